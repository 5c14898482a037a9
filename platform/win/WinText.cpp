/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page, maps errno values to Windows error
 * codes, creates folder chains and matches wildcard names. UTF-16 is the middle step for ANSI
 * text: it is widened by the system call and then encoded with Utf16ToUtf8, and the way back
 * decodes with Utf8ToUtf16 before narrowing. The two hand-written converters do not stop at
 * malformed input but put U+FFFD in its place. The code keeps no data between calls; errno and the
 * thread's last error are the only shared state it touches.
 */
#include "platform/win/WinText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace winimpl {

// The ranges pick the shortest form, with the high bits in the lead byte and six bits in each byte
// after it: 0x20AC becomes E2 82 AC. Surrogate values are not filtered here; Utf16ToUtf8 replaces
// them before it calls.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf16ToUtf8(const char16_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    uint32_t c = text[i];
    // The test of i + 1 keeps the look at the second half inside the text. The pair D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* text) {
  if (!text) return {};
  size_t n = 0;
  while (text[n]) ++n;
  return Utf16ToUtf8(text, n);
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    uint32_t c = s[i];
    // The leading one bits of the first byte tell how many bytes follow. A continuation byte (0x80
    // to 0xBF) or a byte from 0xF8 up cannot start a character and gives -1.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = extra >= 0 && i + extra < n;
    if (ok && extra > 0) {
      // Keeps only the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two
      // or three following bytes.
      c &= (0x3Fu >> extra);
      for (int k = 1; k <= extra; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        c = (c << 6) | (s[i + k] & 0x3F);
      }
    }
    if (!ok) {
      out += u'\uFFFD';  // a malformed byte
      // Only one byte is skipped, so a good character right after the damage is still found: E2 82
      // 41 gives two U+FFFD and then "A".
      ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string AnsiToUtf8(const char* text) {
  if (!text || !*text) return {};
  const int n = static_cast<int>(std::strlen(text));
  // The first call only measures. The length passed leaves out the terminating zero, so the result
  // has none to strip.
  const int units = MultiByteToWideChar(CP_ACP, 0, text, n, nullptr, 0);
  // When the conversion fails, the bytes are handed back unchanged rather than lost; Utf8ToAnsi
  // answers an empty string instead.
  if (units <= 0) return text;
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, n, wide.data(), units);
  return Utf16ToUtf8(wide.data(), wide.size());
}

std::string Utf8ToAnsi(const std::string& text) {
  if (text.empty()) return {};
  const std::u16string wide = Utf8ToUtf16(text);
  const int n = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), n, out.data(), bytes, nullptr, nullptr);
  return out;
}

DWORD CopyOut(const std::string& text, char* buffer, DWORD size, DWORD* needed) {
  // The size counts the zero: a text of 5 needs a buffer of 6 and answers 5. An empty text that
  // fits also answers 0, so callers that must tell it from a failure need `needed`.
  const DWORD want = static_cast<DWORD>(text.size()) + 1;
  if (needed) *needed = want;
  if (!buffer || size < want) return 0;
  std::memcpy(buffer, text.c_str(), want);
  return want - 1;
}

DWORD CopyOut(const std::u16string& text, char16_t* buffer, DWORD size, DWORD* needed) {
  const DWORD want = static_cast<DWORD>(text.size()) + 1;
  if (needed) *needed = want;
  if (!buffer || size < want) return 0;
  // Sizes are in UTF-16 units, while memcpy counts bytes.
  std::memcpy(buffer, text.c_str(), want * sizeof(char16_t));
  return want - 1;
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case ENOSPC: return 112;  // ERROR_DISK_FULL
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_INVALID_FUNCTION;
  }
}

DWORD SetLastErrorFromErrno() {
  // errno is read before SetLastError runs, since a later call may change it. For the same reason
  // this belongs directly after the failed call.
  const DWORD error = ErrorFromErrno(errno);
  SetLastError(error);
  return error;
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  // Ends the recursion at the first part that exists; a plain file in that place makes the whole
  // call fail.
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  // EEXIST counts as success because another process may create the folder after the stat above. A
  // path such as "a/" needs it too: the recursion creates "a", and mkdir then finds it there.
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

namespace {
// Bytes outside A to Z stay as they are, so UTF-8 sequences survive, but accented letters keep
// their case and compare as different.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Match(const char* p, const char* s) {
  for (; *p; ++p, ++s) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      if (!p[1]) return true;
      // Tries the rest of the pattern at each later position: for "*b" against "ab" it fails at
      // "a" and succeeds at "b".
      for (const char* t = s; *t; ++t)
        if (Match(p + 1, t)) return true;
      return Match(p + 1, s + std::strlen(s));
    }
    if (!*s) return false;
    if (*p != '?' && Lower(*p) != Lower(*s)) return false;
  }
  return *s == '\0';
}
}  // namespace

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
  // "*.*" needs this shortcut because Match would insist on a dot in the name.
  if (pattern == "*" || pattern == "*.*") return true;
  if (Match(pattern.c_str(), name.c_str())) return true;
  // "name.*" also matches "name" without an extension, as on Windows.
  if (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return Match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  return false;
}

std::string ToLowerAscii(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace winimpl
