// Facts of the operating system the foundation asks for: the version code
// that chooses between the wide and the ANSI calls, the version check at
// start, the host's and the plug-in's module paths, the native path
// characters and the beep.
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"

// 0 when the version could not be read (asked again next time), 1000
// Win32s, 2000-2005 the Windows 9x family, 3000-3006 the NT family. The
// first code found is kept for the process.
int32_t GetOSVersionCode();
// The Windows 9x family: ANSI calls with names in the system encoding.
inline bool IsOSVersion9x(int32_t code) { return code >= 2000 && code <= 2005; }
// True when the operating system's major version is above 3.
bool CheckWindowsVersion();

// The plug-in's module handle, handed over by its entry.
void SetModuleInstance(HMODULE module);
HMODULE GetModuleInstance();
// New buffers of 262 bytes (the caller frees them with delete[]) holding the
// path of the host's executable, respectively of the plug-in's module (ANSI,
// at most 260 characters).
char* GetHostModulePath();
char* GetPluginModulePath();
// A new buffer (delete[]) with the host executable's file name without its
// folder and its extension.
char* GetModuleBaseName();

// The native path characters. The native path form of this platform is the
// POSIX path, so its separator is "/".
char GetPathSeparator();
char GetDriveSeparator();
char GetExtensionSeparator();

// The default message beep.
void GBeep();
