// Files, folders and their attributes. Paths are the native POSIX paths of
// this platform; the wide calls take them in UTF-16, the ANSI calls in the
// system code page.
//
// Sharing: an open file holds an advisory lock (flock) for as long as it is
// open: a shared one when the open lets others read or write, an exclusive
// one when it shares nothing. An open that cannot take its lock fails with
// ERROR_SHARING_VIOLATION, so "opening for reading without sharing fails"
// means "another handle has the file open", as on Windows.
//
// Attributes: read-only is the absence of write permission (kept even for a
// privileged user); hidden, and a creation time that was set, are kept in
// extended attributes ("user.dv.hidden", "user.dv.created"). A file system
// without extended attributes has no hidden files. Files carry no named
// streams.
#pragma once

#include <cstdio>

#include "platform/win/Windows.h"

inline constexpr DWORD MAX_PATH = 260;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;

inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
inline constexpr UINT DRIVE_CDROM = 5;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

DWORD GetFileAttributesW(LPCWSTR path);
DWORD GetFileAttributesA(LPCSTR path);
// Read-only and hidden can be set and cleared; the other bits are ignored.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

// The pattern's last component may hold the wildcards "*" and "?" (letter
// case ignored; "*.*" matches every name, "." and ".." included); without
// wildcards it names one entry. Entries come in the file system's order.
// Symbolic links are followed, except shortcuts (links named "*.lnk"),
// which are reported as the small files they are on Windows.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);

// Opens or creates a file (or, with FILE_FLAG_BACKUP_SEMANTICS, a folder).
// INVALID_HANDLE_VALUE on failure. A write open of a read-only file fails
// with ERROR_ACCESS_DENIED.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* access, FILETIME* write);
// Null arguments leave their time unchanged.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* access,
                 const FILETIME* write);
BOOL CloseHandle(HANDLE handle);

// Removing a file fails while another handle holds it (sharing violation)
// and when it is read-only (access denied).
BOOL DeleteFileW(LPCWSTR path);
BOOL DeleteFileA(LPCSTR path);
BOOL CreateDirectoryW(LPCWSTR path, void* security);
BOOL CreateDirectoryA(LPCSTR path, void* security);
BOOL RemoveDirectoryW(LPCWSTR path);
BOOL RemoveDirectoryA(LPCSTR path);
// Fails when the target exists.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
BOOL MoveFileA(LPCSTR from, LPCSTR to);
// MOVEFILE_REPLACE_EXISTING replaces a target file in one step (so a file
// written beside its target and moved over it is never seen half written);
// MOVEFILE_COPY_ALLOWED copies across file systems.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
// Copies data, attributes and the last write time. With failIfExists an
// existing target makes the call fail; a read-only target is never replaced.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
// The kind of file system that holds a path (any path, not only a drive
// root): DRIVE_FIXED for local disks, DRIVE_REMOTE for network file systems,
// DRIVE_CDROM for optical ones, DRIVE_NO_ROOT_DIR when the path is missing.
UINT GetDriveTypeW(LPCWSTR path);
UINT GetDriveTypeA(LPCSTR path);

// The C runtime's opens with Windows sharing: the stream holds a shared lock
// while open (_SH_DENYRW: an exclusive one). A mode without "b" opens in
// text mode: CR LF is read as LF and LF written as CR LF. The narrow forms
// take names in the system code page.
inline constexpr int _SH_DENYRW = 0x10;
inline constexpr int _SH_DENYWR = 0x20;
inline constexpr int _SH_DENYRD = 0x30;
inline constexpr int _SH_DENYNO = 0x40;
FILE* _wfopen(LPCWSTR path, LPCWSTR mode);
FILE* _wfsopen(LPCWSTR path, LPCWSTR mode, int share);
FILE* _fsopen(LPCSTR path, LPCSTR mode, int share);
