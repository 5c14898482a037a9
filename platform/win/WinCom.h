// COM, as far as the shell link object needs it. COM is started per thread
// and counted: CoInitialize answers S_OK the first time on a thread and
// S_FALSE when already started; each successful call wants its
// CoUninitialize. Objects can be made only while COM is started.
//
// A shortcut here is a symbolic link named "*.lnk"; the shell link object
// reads (Load, Resolve, GetPath) and makes (SetPath, Save) such links.
#pragma once

#include "platform/win/Windows.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCOLESTR = const WCHAR*;
inline bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         __builtin_memcmp(a.Data4, b.Data4, 8) == 0;
}

inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD STGM_READ = 0x0;
inline constexpr DWORD SLR_NO_UI = 0x1;
inline constexpr DWORD SLR_ANY_MATCH = 0x2;
inline constexpr DWORD SLGP_SHORTPATH = 0x1;
inline constexpr DWORD SLGP_UNCPRIORITY = 0x2;
inline constexpr DWORD SLGP_RAWPATH = 0x4;

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IPersistFile : IUnknown {
  // Reads the shortcut file.
  virtual HRESULT Load(LPCOLESTR path, DWORD mode) = 0;
  // Writes the shortcut to the path (null: the loaded one); it must not
  // exist yet.
  virtual HRESULT Save(LPCOLESTR path, BOOL remember) = 0;

 protected:
  ~IPersistFile() = default;
};

struct IShellLinkA : IUnknown {
  // The target path (in the system code page); S_FALSE and an empty text
  // when there is none.
  virtual HRESULT GetPath(LPSTR path, int size, WIN32_FIND_DATAA* data, DWORD flags) = 0;
  virtual HRESULT SetPath(LPCSTR path) = 0;
  // S_OK when the target exists, E_FAIL when it does not (no user
  // interface is ever shown).
  virtual HRESULT Resolve(HWND owner, DWORD flags) = 0;

 protected:
  ~IShellLinkA() = default;
};

HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD mode);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID cls, IUnknown* outer, DWORD context, REFIID iid, void** object);
