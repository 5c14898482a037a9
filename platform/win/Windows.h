// The operating-system services the plug-ins call, with the Windows names and
// behaviour they rely on, made to work on this platform.
#pragma once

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

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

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
