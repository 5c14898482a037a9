// The clipboard and the global memory blocks that carry its data. The
// clipboard is shared by every process and plug-in that uses the same root:
// each format is a file "<format>.bin" in the root's "Clipboard" folder, and
// an open clipboard holds the lock of that folder's ".lock" file, so a
// second opener elsewhere waits its turn (OpenClipboard fails) as on
// Windows. Formats are kept as placed; none is made from another.
#pragma once

#include "platform/win/Windows.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_UNICODETEXT = 13;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// Null on success, the block when it could not be freed.
HGLOBAL GlobalFree(HGLOBAL memory);

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard owns a placed block from then on (the caller must not free
// it). Answers the block, null when the clipboard is not open.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// A block the clipboard owns; valid until the clipboard is opened again.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The first of the formats that the clipboard holds; 0 when the clipboard
// is empty, -1 when it holds none of them.
int GetPriorityClipboardFormat(UINT* formats, int count);
