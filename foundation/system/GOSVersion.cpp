/*
 * Reads facts about the running Windows and builds module paths. GetVersionExA supplies the
 * version numbers, which are turned into one code and kept in a process-wide variable; for NT 4
 * and older a registry value separates server from workstation. SetModuleInstance stores the
 * handle that the plug-in path is read from, so it has to run before GetPluginModulePath.
 */
#include "foundation/system/GOSVersion.h"

#include <cstring>

#include "foundation/system/GRegistryKey.h"

namespace {
int32_t gVersionCode = 0;
HMODULE gModuleInstance = nullptr;

// The call is given room for 261 characters. It answers 0 on failure, which leaves an empty
// string, and 261 when the path was cut, in which case the terminator goes to index 260.
char* NewPath(HMODULE module, bool host) {
  char* buffer = new char[262];
  buffer[0] = '\0';
  const DWORD n = GetModuleFileNameA(host ? nullptr : module, buffer, 261);
  buffer[n < 261 ? n : 260] = '\0';
  return buffer;
}

// The NT family before Windows 2000 tells a server by its product type.
int32_t NT4Code() {
  GRegistryKey key(HKEY_LOCAL_MACHINE, GText("SYSTEM\\CurrentControlSet\\Control\\ProductOptions"),
                   KEY_QUERY_VALUE);
  if (!key.IsOpen()) return 3000;
  GText type;
  int32_t length = 100;
  DWORD valueType = 0;
  if (!key.QueryText(GText("ProductType"), type, length, valueType)) return 3000;
  return type == GText("SERVERNT") ? 3002 : 3001;
}
}  // namespace

int32_t GetOSVersionCode() {
  if (gVersionCode != 0) return gVersionCode;
  OSVERSIONINFOA info{};
  // GetVersionExA fails unless the structure's size is set beforehand.
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 0;
  int32_t code = 0;
  const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
      code = 1000;
      break;
    case VER_PLATFORM_WIN32_WINDOWS:
      if (major == 4 && minor == 0)
        code = info.szCSDVersion[1] == 'C' ? 2002 : 2001;
      else if (major == 4 && minor == 10)
        code = info.szCSDVersion[1] == 'A' ? 2004 : 2003;
      else if (major == 4 && minor == 90)
        code = 2005;
      else
        code = 2000;
      break;
    case VER_PLATFORM_WIN32_NT:
      if (major <= 4) {
        code = NT4Code();
      } else if (major == 5) {
        OSVERSIONINFOEXA ex{};
        ex.dwOSVersionInfoSize = sizeof ex;
        const bool server = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)) && ex.wProductType == VER_NT_SERVER;
        // Version 5.1 gives 3006 when the product type is VER_NT_SERVER and 3005 otherwise; 5.2
        // has no code of its own and falls to 3000.
        code = minor == 0 ? (server ? 3004 : 3003) : minor == 1 ? (server ? 3006 : 3005) : 3000;
      } else {
        code = 3000;
      }
      break;
    default:
      code = 0;
  }
  // Zero doubles as "not found yet", so after the 0 of an unknown platform the next call asks
  // again.
  gVersionCode = code;
  return code;
}

bool CheckWindowsVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) && info.dwMajorVersion > 3;
}

void SetModuleInstance(HMODULE module) { gModuleInstance = module; }
HMODULE GetModuleInstance() { return gModuleInstance; }
char* GetHostModulePath() { return NewPath(nullptr, true); }
char* GetPluginModulePath() { return NewPath(gModuleInstance, false); }

char* GetModuleBaseName() {
  char* path = GetHostModulePath();
  const char* slash = std::strrchr(path, GetPathSeparator());
  const char* start = slash ? slash + 1 : path;
  const char* dot = std::strrchr(start, GetExtensionSeparator());
  const size_t n = dot ? static_cast<size_t>(dot - start) : std::strlen(start);
  // start points into path, so the name is copied out before path is freed.
  char* name = new char[n + 1];
  std::memcpy(name, start, n);
  name[n] = '\0';
  delete[] path;
  return name;
}

char GetPathSeparator() { return '/'; }
char GetDriveSeparator() { return ':'; }
char GetExtensionSeparator() { return '.'; }

void GBeep() { MessageBeep(MB_OK); }
