// The shell: opening documents and addresses, file operations, file
// information. "open" is recorded (StandInShellRequests), never carried out.
#pragma once

#include "platform/win/Windows.h"

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// Answers a value above 32 on success: 42 for an address (a text with a
// scheme, "https://...", "mailto:...") or an existing file or folder; 2
// (file not found) for a missing one, 31 (no association) for a verb other
// than "open" and the default (null) verb.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int show);
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, int show);

inline constexpr UINT FO_MOVE = 1;
inline constexpr UINT FO_COPY = 2;
inline constexpr UINT FO_DELETE = 3;
inline constexpr UINT FO_RENAME = 4;
inline constexpr WORD FOF_SILENT = 0x0004;
inline constexpr WORD FOF_RENAMEONCOLLISION = 0x0008;
inline constexpr WORD FOF_NOCONFIRMATION = 0x0010;
inline constexpr WORD FOF_ALLOWUNDO = 0x0040;
inline constexpr WORD FOF_NOCONFIRMMKDIR = 0x0200;
inline constexpr WORD FOF_NOERRORUI = 0x0400;

struct SHFILEOPSTRUCTA {
  HWND hwnd;
  UINT wFunc;
  LPCSTR pFrom;  // paths, each ended by a zero, the list by a second zero
  LPCSTR pTo;
  WORD fFlags;
  BOOL fAnyOperationsAborted;
  LPVOID hNameMappings;
  LPCSTR lpszProgressTitle;
};
// FO_DELETE only (other operations answer ERROR_CALL_NOT_IMPLEMENTED).
// With FOF_ALLOWUNDO the files and folders go to the recycle bin (the trash
// folder, with its ".trashinfo" records); without it they are removed.
// Answers 0 on success, else an error code (ERROR_FILE_NOT_FOUND when a
// source is missing; nothing after it is deleted).
int SHFileOperationA(SHFILEOPSTRUCTA* operation);

inline constexpr UINT SHGFI_ATTRIBUTES = 0x000000800;
inline constexpr DWORD SFGAO_LINK = 0x00010000;
inline constexpr DWORD SFGAO_FOLDER = 0x20000000;
inline constexpr DWORD SFGAO_FILESYSTEM = 0x40000000;
struct SHFILEINFOA {
  HANDLE hIcon;
  int iIcon;
  DWORD dwAttributes;
  CHAR szDisplayName[260];
  CHAR szTypeName[80];
};
struct SHFILEINFOW {
  HANDLE hIcon;
  int iIcon;
  DWORD dwAttributes;
  WCHAR szDisplayName[260];
  WCHAR szTypeName[80];
};
// SHGFI_ATTRIBUTES: SFGAO_LINK for a shortcut (a symbolic link whose name
// ends in ".lnk", any letter case), SFGAO_FOLDER for a folder. Non-zero
// when the path exists.
DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size,
                         UINT flags);
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size,
                         UINT flags);
