// The registry: one file per root key under the stand-in's "Registry"
// folder ("HKEY_CLASSES_ROOT.reg", "HKEY_CURRENT_USER.reg",
// "HKEY_LOCAL_MACHINE.reg", "HKEY_USERS.reg"), in the text form of the
// registry editor's export ("Windows Registry Editor Version 5.00", "[key]",
// "name"="text", dword:0000000a, hex(type):bytes), written in UTF-8 with
// LF line ends. Key and value names ignore letter case. Changes are written
// at once (a new file moved over the old one); a file changed by another
// process is read again at the next open. Lines that cannot be read are
// skipped and the file is kept as "<name>.bak" before it is first rewritten.
//
// Built in (answered when the files do not say otherwise):
//   HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\ProductOptions
//     "ProductType"="WinNT"
//
// The ANSI calls give and take texts in the system code page; a value
// longer than the caller's buffer answers ERROR_MORE_DATA with the size it
// needs, never a cut value.
#pragma once

#include "platform/win/Windows.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results are Windows error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND,
// ERROR_ACCESS_DENIED for a change through a key opened without write
// access, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS, ERROR_INVALID_HANDLE).
LONG RegOpenKeyExA(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key);
LONG RegCreateKeyExA(HKEY root, LPCSTR path, DWORD reserved, LPSTR keyClass, DWORD options,
                     REGSAM access, void* security, PHKEY key, LPDWORD disposition);
LONG RegCloseKey(HKEY key);
// A null or empty name is the key's default value. Without a data buffer
// the size is answered; texts come with their terminating zero.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
// Deletes a key without subkeys.
LONG RegDeleteKeyA(HKEY root, LPCSTR path);
// Values in the order they were first set. nameSize is in characters (in:
// the buffer, out: the length without the zero); a name or data larger than
// its buffer answers ERROR_MORE_DATA with the sizes needed.
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                   LPDWORD type, LPBYTE data, LPDWORD dataSize);
