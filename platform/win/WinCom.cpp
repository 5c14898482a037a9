/*
 * Provides enough COM to read and make shortcuts kept as symbolic links. A count per thread
 * decides whether CoCreateInstance may build a ShellLink, and the caller receives one reference to
 * the interface it asked for. Load or SetPath stores the target as UTF-8, and GetPath, Resolve and
 * Save work from that. Link paths arrive as UTF-16 and target paths use the ANSI code page, so
 * both are converted at the interface.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <string>

#include "platform/win/WinText.h"
#include "platform/win/Windows.h"

using namespace winimpl;

namespace {

thread_local int tComStarts = 0;

// The shell link object over a symbolic link.
class ShellLink final : public IShellLinkA, public IPersistFile {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // Both bases carry an IUnknown of their own. COM compares objects by that pointer, so the same
    // base must answer for it each time.
    if (iid == IID_IUnknown || iid == IID_IShellLinkA) {
      *object = static_cast<IShellLinkA*>(this);
    } else if (iid == IID_IPersistFile) {
      *object = static_cast<IPersistFile*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because refs_ is gone after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Load(LPCOLESTR path, DWORD) override {
    if (!path) return E_INVALIDARG;
    const std::string file = Utf16ToUtf8(path);
    char target[PATH_MAX];
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t n = readlink(file.c_str(), target, sizeof target - 1);
    if (n <= 0) return E_FAIL;
    target[n] = '\0';
    std::string full = target;
    // A relative target counts from the link's folder: "/a/b/x.lnk" pointing to "../c" gives
    // "/a/b/../c".
    if (full[0] != '/') {
      const size_t slash = file.find_last_of('/');
      full = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + full;
    }
    // Set only after success, so a failed Load keeps the earlier target.
    target_ = full;
    file_ = file;
    return S_OK;
  }

  HRESULT Save(LPCOLESTR path, BOOL) override {
    const std::string file = path ? Utf16ToUtf8(path) : file_;
    if (file.empty() || target_.empty()) return E_FAIL;
    if (symlink(target_.c_str(), file.c_str()) != 0) return E_FAIL;
    file_ = file;
    return S_OK;
  }

  HRESULT GetPath(LPSTR path, int size, WIN32_FIND_DATAA* data, DWORD) override {
    if (!path || size <= 0) return E_INVALIDARG;
    path[0] = '\0';
    if (data) std::memset(data, 0, sizeof *data);
    if (target_.empty()) return S_FALSE;
    const std::string ansi = Utf8ToAnsi(target_);
    // A buffer that is too small gets the empty text set above, not a shortened path.
    if (ansi.size() + 1 > static_cast<size_t>(size)) return E_FAIL;
    std::memcpy(path, ansi.c_str(), ansi.size() + 1);
    return S_OK;
  }

  HRESULT SetPath(LPCSTR path) override {
    if (!path) return E_INVALIDARG;
    target_ = AnsiToUtf8(path);
    return S_OK;
  }

  HRESULT Resolve(HWND, DWORD) override {
    struct stat st {};
    // stat follows links, so the final target must exist, not just the first link.
    return !target_.empty() && stat(target_.c_str(), &st) == 0 ? S_OK : E_FAIL;
  }

 private:
  ~ShellLink() = default;
  std::atomic<ULONG> refs_{1};
  std::string target_;
  std::string file_;
};

}  // namespace

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID reserved, DWORD) {
  if (reserved) return E_INVALIDARG;
  return tComStarts++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  // Surplus calls stop at zero; a negative count would make the next CoInitializeEx answer
  // S_FALSE.
  if (tComStarts > 0) --tComStarts;
}

HRESULT CoCreateInstance(REFCLSID cls, IUnknown* outer, DWORD, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (tComStarts == 0) return CO_E_NOTINITIALIZED;
  if (outer) return static_cast<HRESULT>(0x80040110);  // CLASS_E_NOAGGREGATION
  if (!(cls == CLSID_ShellLink)) return REGDB_E_CLASSNOTREG;
  auto* link = new ShellLink();
  // The object starts with one reference. Success raises it to 2 and the Release leaves the
  // caller's 1; an unknown interface leaves 1, and the Release deletes the object.
  const HRESULT hr = link->QueryInterface(iid, object);
  static_cast<IShellLinkA*>(link)->Release();
  return hr;
}
