#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/win/Windows.h"

namespace {
DWORD CopyPath(const char* path, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0 || !path || !*path) return 0;
  size_t n = std::strlen(path);
  if (n >= size) n = size - 1;
  std::memcpy(buffer, path, n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

bool ProgramPath(char* out, size_t size) {
  ssize_t n = readlink("/proc/self/exe", out, size - 1);
  if (n <= 0) return false;
  out[n] = '\0';
  return true;
}
}  // namespace

// No thread notifications are sent here; the call only has to succeed.
BOOL DisableThreadLibraryCalls(HMODULE) { return TRUE; }

BOOL GetModuleHandleExA(DWORD flags, LPCSTR nameOrAddress, HMODULE* module) {
  if (!module) return FALSE;
  *module = nullptr;
  void* handle = nullptr;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    Dl_info info{};
    if (!dladdr(nameOrAddress, &info) || !info.dli_fname) return FALSE;
    char program[PATH_MAX];
    if (ProgramPath(program, sizeof program) && std::strcmp(program, info.dli_fname) == 0)
      handle = dlopen(nullptr, RTLD_LAZY);
    else
      handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  } else {
    handle = dlopen(nameOrAddress, RTLD_LAZY | RTLD_NOLOAD);
  }
  if (!handle) return FALSE;
  // The module stays loaded by whoever loaded it; this look-up keeps no count.
  if (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) dlclose(handle);
  *module = handle;
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  char program[PATH_MAX];
  if (module) {
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
      return CopyPath(map->l_name, buffer, size);
  }
  return ProgramPath(program, sizeof program) ? CopyPath(program, buffer, size) : 0;
}

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  if (!buffer || !format) return 0;
  char out[1025];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(out, sizeof out, format, args);
  va_end(args);
  if (n < 0) return 0;
  if (n > 1024) n = 1024;
  std::memcpy(buffer, out, static_cast<size_t>(n) + 1);
  return n;
}
