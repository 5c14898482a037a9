#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

namespace {
// Cuts a path that does not fit: "/a/bc" into 4 bytes gives "/a/" and the answer 3. The result
// counts no terminator, and 0 means nothing was written.
DWORD CopyPath(const char* path, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0 || !path || !*path) return 0;
  size_t n = std::strlen(path);
  if (n >= size) n = size - 1;
  std::memcpy(buffer, path, n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

bool ProgramPath(char* out, size_t size) {
  // readlink writes no terminator, so one byte is held back for the zero added below.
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
    // An address inside the program itself is answered by opening a null name, which stands for
    // the main program. For other objects RTLD_NOLOAD gives a handle only if they are already in
    // memory, so the look-up loads nothing.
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

// The module file's path as the file system names it (UTF-8).
static std::string ModulePath(HMODULE module) {
  char program[PATH_MAX];
  if (module) {
    link_map* map = nullptr;
    // The loader keeps an empty name for the main program, so its handle falls through to the host
    // path below, just as a null module does.
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
      return map->l_name;
  }
  // The host executable, unless a test placed another under its root.
  if (const char* host = std::getenv("DV_WIN_HOST_EXE"); host && *host) return host;
  return ProgramPath(program, sizeof program) ? std::string(program) : std::string();
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  return CopyPath(winimpl::Utf8ToAnsi(ModulePath(module)).c_str(), buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  // A size of 0 has to be refused here, since size - 1 below would wrap around.
  if (!buffer || size == 0) return 0;
  std::u16string wide = winimpl::Utf8ToUtf16(ModulePath(module));
  if (wide.empty()) return 0;
  if (wide.size() >= size) wide.resize(size - 1);  // cut to size - 1, as the ANSI form
  std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
  return static_cast<DWORD>(wide.size());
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
  // vsnprintf answers the length the whole text would have had, so 3000 is brought down to the
  // 1024 characters that out really holds. The caller's buffer needs room for up to 1025 bytes, as
  // its size is not known here.
  if (n > 1024) n = 1024;
  std::memcpy(buffer, out, static_cast<size_t>(n) + 1);
  return n;
}

// Run-time binding: libraries served by stand-ins, data-file maps, and
// shared libraries loaded by path.
namespace {
struct PseudoModule {
  static constexpr uint32_t kMagic = 0x4D4F444C;
  uint32_t magic = kMagic;
  const StandInLibrary* library = nullptr;  // a served library, or
  bool dataFile = false;                    // a file mapped as data
  // Starts at 1 for the load that creates the module; FreeLibrary deletes it when the count
  // reaches 0.
  int uses = 1;
};

// Guards both lists below. The callbacks present, byOrdinal and byName run while it is held and it
// is not recursive, so they must not call back into the functions that lock it.
std::mutex gLibraryMutex;
std::vector<StandInLibrary>& Libraries() {
  static std::vector<StandInLibrary> libraries;
  return libraries;
}
std::vector<PseudoModule*>& Pseudo() {
  static std::vector<PseudoModule*> modules;
  return modules;
}

// Compares addresses only and never reads through the handle, so a dlopen handle can be passed in
// as well. The caller holds the mutex.
PseudoModule* AsPseudo(HMODULE module) {
  for (PseudoModule* m : Pseudo())
    if (m == module) return m;
  return nullptr;
}

// Lower-cases the name and drops a final ".dll", so "Foo.DLL" and "foo" compare equal. Folders are
// kept: "/x/foo.dll" becomes "/x/foo" and does not match "foo".
std::string BaseName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) name.resize(name.size() - 4);
  return name;
}

const StandInLibrary* Served(const char* name) {
  const std::string wanted = BaseName(name);
  for (const StandInLibrary& library : Libraries())
    if (BaseName(library.name) == wanted) return &library;
  return nullptr;
}

HMODULE LoadServed(const char* name) {
  const StandInLibrary* library = Served(name);
  // A library without a present callback counts as present. One that reports itself absent is
  // treated like an unknown name.
  if (!library || (library->present && !library->present())) return nullptr;
  for (PseudoModule* m : Pseudo())
    if (m->library == library) {
      // Another load of a module already made for this entry hands out the same handle, so every
      // load needs its own FreeLibrary.
      ++m->uses;
      return m;
    }
  auto* m = new PseudoModule();
  m->library = library;
  Pseudo().push_back(m);
  return m;
}
}  // namespace

void StandInRegisterLibrary(const StandInLibrary& library) {
  std::lock_guard<std::mutex> lock(gLibraryMutex);
  // The first registration of a name stands; later ones are ignored.
  if (!Served(library.name)) Libraries().push_back(library);
}

HMODULE LoadLibraryExA(LPCSTR name, HANDLE, DWORD flags) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(gLibraryMutex);
  if (HMODULE served = LoadServed(name)) return served;
  const std::string path = winimpl::AnsiToUtf8(name);
  if (path.find('/') == std::string::npos) {
    SetLastError(ERROR_MOD_NOT_FOUND);  // a system library this platform lacks
    return nullptr;
  }
  if (flags & LOAD_LIBRARY_AS_DATAFILE) {
    if (access(path.c_str(), R_OK) != 0) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    // Each data-file load gets a module of its own, even for the same path. Its library stays
    // null, which is why GetProcAddress finds nothing in it.
    auto* m = new PseudoModule();
    m->dataFile = true;
    Pseudo().push_back(m);
    return m;
  }
  // RTLD_NOW makes a library with unresolved functions fail here and not at a later call;
  // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) SetLastError(ERROR_MOD_NOT_FOUND);
  return handle;
}

HMODULE LoadLibraryA(LPCSTR name) { return LoadLibraryExA(name, nullptr, 0); }

HMODULE LoadLibraryW(LPCWSTR name) {
  const std::string ansi = winimpl::Utf8ToAnsi(winimpl::Utf16ToUtf8(name));
  return LoadLibraryExA(ansi.c_str(), nullptr, 0);
}

HMODULE GetModuleHandleA(LPCSTR name) {
  std::lock_guard<std::mutex> lock(gLibraryMutex);
  if (!name) return dlopen(nullptr, RTLD_LAZY);
  if (const StandInLibrary* library = Served(name)) {
    // A served library has a handle only while it is loaded; being registered is not enough. The
    // use count is left alone, so the caller must not free this handle.
    for (PseudoModule* m : Pseudo())
      if (m->library == library && (!library->present || library->present())) return m;
  }
  const std::string path = winimpl::AnsiToUtf8(name);
  void* handle = path.find('/') == std::string::npos ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  dlclose(handle);  // the look-up keeps no count
  return handle;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  FARPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (PseudoModule* m = AsPseudo(module)) {
      // Ordinals and names go to separate callbacks, and either may be null. A missing callback, a
      // data file and an unknown entry all end in ERROR_PROC_NOT_FOUND.
      if (m->library)
        proc = IS_INTRESOURCE(name) ? (m->library->byOrdinal ? m->library->byOrdinal(static_cast<unsigned>(reinterpret_cast<uintptr_t>(name))) : nullptr)
                                    : (m->library->byName ? m->library->byName(name) : nullptr);
      if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
      return proc;
    }
  }
  // This test must precede dlsym, which would read the small number as the address of a text.
  if (IS_INTRESOURCE(name)) {
    SetLastError(ERROR_PROC_NOT_FOUND);  // shared libraries here export no ordinals
    return nullptr;
  }
  void* symbol = dlsym(module, name);
  if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (PseudoModule* m = AsPseudo(module)) {
      if (--m->uses == 0) {
        auto& all = Pseudo();
        // Taken off the list before deletion, so AsPseudo no longer recognises the handle.
        all.erase(std::find(all.begin(), all.end(), m));
        delete m;
      }
      return TRUE;
    }
  }
  // The mutex is already released here, so finalisers run by dlclose may use the library calls
  // themselves.
  return dlclose(module) == 0 ? TRUE : FALSE;
}
