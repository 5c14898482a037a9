// Menus of the window system stand-in: menus and pop-up menus holding
// string items, separators and submenus, with the item information calls
// that a window reads and updates when one of its menus is about to open
// (WM_INITMENU). Menus live until DestroyMenu, which takes their submenus
// with them.
#pragma once

#include "platform/win/WinWindows.h"

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT MIIM_STATE = 0x0001;
inline constexpr UINT MIIM_ID = 0x0002;
inline constexpr UINT MIIM_SUBMENU = 0x0004;
inline constexpr UINT MIIM_TYPE = 0x0010;

inline constexpr UINT MFT_STRING = 0x0000;
inline constexpr UINT MFT_SEPARATOR = 0x0800;

inline constexpr UINT MFS_ENABLED = 0x0000;
inline constexpr UINT MFS_GRAYED = 0x0003;
inline constexpr UINT MFS_CHECKED = 0x0008;

struct MENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  void* hbmpChecked;
  void* hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;  // the text of a string item
  UINT cch;          // in: the buffer's size; out: the text's length
  void* hbmpItem;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// Appends a string item (id), a separator, or with MF_POPUP the submenu
// given as the id; MF_GRAYED and MF_CHECKED set the item's first state.
BOOL AppendMenuA(HMENU menu, UINT flags, uintptr_t idOrSubmenu, LPCSTR text);
// -1 for a menu that does not exist.
int GetMenuItemCount(HMENU menu);
// The item by position (byPosition true) or by command id, searched in the
// submenus too. With MIIM_TYPE the text of a string item is copied into
// dwTypeData (cch - 1 characters at most, terminated) when a buffer is
// given, and cch becomes the text's length.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
// Sets what the mask names; with MIIM_TYPE and a string type the text comes
// from dwTypeData.
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
