// The operating-system services the plug-ins call, with the Windows names and
// behaviour they rely on, made to work on this platform.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;
using HANDLE = void*;
using HINSTANCE = void*;
using HMODULE = void*;
using HWND = void*;
using SIZE_T = size_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Further value types of the system calls. Wide text is UTF-16 in char16_t.
using CHAR = char;
using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using SHORT = int16_t;
using USHORT = uint16_t;
using ULONG = uint32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORDLONG = uint64_t;
using SIZE_T = size_t;
using DWORD_PTR = uintptr_t;
using INT_PTR = intptr_t;
using LPBOOL = BOOL*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using LPCVOID = const void*;
using HRESULT = int32_t;
using LANGID = WORD;
using HKEY = struct WinRegistryKey*;
using HGLOBAL = void*;
using FARPROC = void (*)();

// The services by family; each header names its own calls.
#include "platform/win/WinSystem.h"
#include "platform/win/WinFiles.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinRegistry.h"
#include "platform/win/WinClipboard.h"
#include "platform/win/WinVersion.h"
#include "platform/win/WinShell.h"
#include "platform/win/WinCom.h"
#include "platform/win/WinNetwork.h"
#include "platform/win/WinIdentity.h"
#include "platform/win/WinLibraries.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinStandIn.h"

// Reasons of a library entry procedure.
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// Modules. A module handle is the handle of the loaded library; null names
// the program itself.
BOOL DisableThreadLibraryCalls(HMODULE module);
BOOL GetModuleHandleExA(DWORD flags, LPCSTR nameOrAddress, HMODULE* module);
// The full path of the module file; the length written, 0 on failure. A path
// longer than the buffer is cut to size - 1 characters.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// Debugger output: goes to the standard error stream, where a debugger of this
// platform would read it.
void OutputDebugStringA(LPCSTR text);
// Formats at most 1024 characters, like its Windows namesake; answers the
// number of characters written.
int wsprintfA(LPSTR buffer, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

// Code pages, converted through iconv. The system's default ANSI code page is
// 1252 unless the environment variable DV_SYSTEM_CODEPAGE names another.
using LCID = DWORD;
using LCTYPE = DWORD;
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
// Answers the units written (or needed, when dstUnits is 0); 0 on failure:
// an unknown code page, a too small buffer, or with MB_ERR_INVALID_CHARS a
// byte sequence the code page does not define (without it such bytes become
// U+FFFD). srcBytes -1: up to and with the terminating zero.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, char16_t* dst,
                        int dstUnits);
// Answers the bytes written (or needed); characters the code page lacks
// become defaultChar ('?' when null) and set *usedDefaultChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* src, int srcUnits, LPSTR dst,
                        int dstBytes, LPCSTR defaultChar, BOOL* usedDefaultChar);
LCID GetSystemDefaultLCID();
// LOCALE_IDEFAULTANSICODEPAGE only: the code page in decimal; answers the
// characters written with the terminating zero.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
UINT GetACP();

// Memory status. The available physical memory is the system's own figure
// unless a test has set one with StandInSetAvailablePhysicalMemory.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);
// Stand-in control: the available physical memory that GlobalMemoryStatus
// reports from now on; 0 returns to the system's figure.
void StandInSetAvailablePhysicalMemory(SIZE_T bytes);
