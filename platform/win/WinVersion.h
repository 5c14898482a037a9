// Version information of files. A file's version resource is the block that
// Windows keeps in its resources (VS_VERSIONINFO: the fixed information
// followed by "StringFileInfo" and "VarFileInfo"); here it is found by its
// signature inside the file, whatever the file's format, so a Windows
// module, a shared library that carries the block in a section, or the bare
// block all answer. The file is only read: nothing of it runs.
#pragma once

#include "platform/win/Windows.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

// The size of the buffer GetFileVersionInfo needs; 0 (last error
// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_FILE_NOT_FOUND) when the file has
// no version resource. A bare name is looked for in the current, the system
// and the Windows folder.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle);
DWORD GetFileVersionInfoSizeW(LPCWSTR path, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, LPVOID data);
// "\\" gives the VS_FIXEDFILEINFO; "\\VarFileInfo\\Translation" the
// language and code-page pairs; "\\StringFileInfo\\<lang><cp>\\<name>" a
// text (ANSI form: in the system code page, length in characters with the
// zero). Names ignore letter case. The answer points into the data block.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* value, UINT* length);

// A library's own version entry ("DllGetVersion").
struct DLLVERSIONINFO {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};
using DLLGETVERSIONPROC = HRESULT (*)(DLLVERSIONINFO*);
