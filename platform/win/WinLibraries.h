// Libraries loaded at run time. A path names a shared library, which is
// loaded (its initialisers run, as a DLL's entry does). A bare Windows
// library name is answered only when a stand-in serves that library
// (StandInRegisterLibrary); every other one is absent (ERROR_MOD_NOT_FOUND),
// "ntdll.dll" among them, so callers take their paths for a system without it.
#pragma once

#include "platform/win/Windows.h"

// Maps the file for reading its data only; nothing of it runs, and
// GetProcAddress finds nothing in it.
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x2;

// The wide form of GetModuleFileNameA (declared with the module calls).
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

HMODULE LoadLibraryA(LPCSTR name);
HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE reserved, DWORD flags);
HMODULE GetModuleHandleA(LPCSTR name);
// name is a text or an ordinal given as MAKEINTRESOURCEA(ordinal).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

inline LPCSTR MAKEINTRESOURCEA(unsigned ordinal) {
  return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal & 0xFFFF));
}
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }
