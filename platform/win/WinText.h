// Text and path helpers shared by the stand-in's sources (not a Windows
// header): UTF-8, UTF-16 and the ANSI code page, and the mapping of the POSIX
// error numbers to Windows error codes.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace winimpl {

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t c);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(const char16_t* text, size_t length);
std::string Utf16ToUtf8(const char16_t* text);
std::u16string Utf8ToUtf16(const std::string& text);

// Names given to the ANSI calls are in the system code page; the file system
// here names files in UTF-8.
std::string AnsiToUtf8(const char* text);
// UTF-8 to the system code page; characters it lacks become '?'.
std::string Utf8ToAnsi(const std::string& text);

// Copies text and a terminating zero into a buffer of size units. Answers
// the length copied, or, when it does not fit, 0 with nothing written except
// that `needed` (when given) receives the size the text needs with its zero.
DWORD CopyOut(const std::string& text, char* buffer, DWORD size, DWORD* needed = nullptr);
DWORD CopyOut(const std::u16string& text, char16_t* buffer, DWORD size, DWORD* needed = nullptr);

// The Windows error code of a POSIX error number.
DWORD ErrorFromErrno(int error);
// Sets the calling thread's last error from errno and answers it.
DWORD SetLastErrorFromErrno();

// Creates a folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

// Windows wildcard match ("*", "?"; "*.*" matches every name), ignoring
// ASCII letter case.
bool MatchesWildcard(const std::string& pattern, const std::string& name);

bool EqualsIgnoreCase(const std::string& a, const std::string& b);
std::string ToLowerAscii(std::string text);

}  // namespace winimpl
