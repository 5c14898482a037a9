// The version of a module or file as three numbers (major, minor, build).
// Only version data is read: a module is asked through its "DllGetVersion"
// entry only when it is already loaded in this process; a file is never
// loaded for its version, so asking it never runs its code. Otherwise the
// file's version resource is looked for in the Windows folder, the system
// folder, the current folder and under the name itself. Texts are ANSI in
// the system code page.
#pragma once

#include <cstdint>

// True when a version was found; the numbers are written only then.
bool GetModuleVersion(const char* name, int32_t& major, int32_t& minor, int32_t& build);
// One attempt through the version resource: variant 0 the Windows folder, 1
// the system folder, 2 the current folder, 3 (and any other) the name as
// given.
bool GetVersionFromResource(const char* name, int32_t variant, int32_t& major, int32_t& minor,
                            int32_t& build);
// The file's "FileVersion" text in a process-wide buffer that the next
// request overwrites; null when there is none.
const char* GetFileVersionString(const char* path);
