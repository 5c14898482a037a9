/*
 * Keeps menus in one process-wide table and serves the menu calls from it. A handle is the address
 * of its menu but is looked up in the table before use, so an unknown one gives an error instead
 * of a memory access. Items refer to submenus by handle, which makes each submenu an ordinary
 * table entry too. The item calls share Locate to find their target by position or command id. The
 * table has no lock.
 */
#include "platform/win/WinMenus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/WinSystem.h"

namespace {

struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = MFS_ENABLED;
  UINT id = 0;
  // A non-null handle is what marks an item as a submenu; its type stays MFT_STRING.
  HMENU submenu = nullptr;
  std::string text;
};

struct Menu {
  std::vector<MenuItem> items;
};

// The menus alive, by handle; a handle is the menu's own address.
std::map<HMENU, std::unique_ptr<Menu>>& Menus() {
  static std::map<HMENU, std::unique_ptr<Menu>> menus;
  return menus;
}

Menu* Find(HMENU handle) {
  auto it = Menus().find(handle);
  return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu() {
  auto menu = std::make_unique<Menu>();
  // Read before the pointer is moved into the table. The menu itself stays at its address when the
  // table changes, so the handle keeps its value.
  HMENU handle = menu.get();
  Menus().emplace(handle, std::move(menu));
  return handle;
}

// The item at a position, or the first with the command id, depth first.
MenuItem* Locate(HMENU handle, UINT item, bool byPosition, int depth = 0) {
  Menu* menu = Find(handle);
  // The depth limit ends the search when menus contain each other in a circle, which AppendMenuA
  // and SetMenuItemInfoA do not prevent.
  if (!menu || depth > 64) return nullptr;
  if (byPosition) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (MenuItem& entry : menu->items) {
    // An item that opens a submenu is not matched by its own id; only the items inside it are
    // searched.
    if (!entry.submenu && entry.id == item) return &entry;
    if (entry.submenu)
      if (MenuItem* inner = Locate(entry.submenu, item, false, depth + 1)) return inner;
  }
  return nullptr;
}

}  // namespace

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL IsMenu(HMENU menu) { return Find(menu) != nullptr; }

BOOL DestroyMenu(HMENU handle) {
  auto it = Menus().find(handle);
  if (it == Menus().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The menu leaves the table before its submenus are destroyed, so one that leads back to it, or
  // is listed twice, is no longer found and the recursion ends.
  std::unique_ptr<Menu> menu = std::move(it->second);
  Menus().erase(it);
  for (const MenuItem& entry : menu->items)
    if (entry.submenu) DestroyMenu(entry.submenu);
  return TRUE;
}

BOOL AppendMenuA(HMENU handle, UINT flags, uintptr_t idOrSubmenu, LPCSTR text) {
  Menu* menu = Find(handle);
  if (!menu) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Built completely before it is appended, so a refused submenu handle leaves the menu as it was.
  MenuItem entry;
  if (flags & MF_SEPARATOR) {
    entry.type = MFT_SEPARATOR;
  } else {
    entry.text = text ? text : "";
    if (flags & MF_POPUP) {
      entry.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
      if (!Find(entry.submenu)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
      }
    } else {
      entry.id = static_cast<UINT>(idOrSubmenu);
    }
  }
  // The state bits differ from the flags: MF_GRAYED is 0x1 but sets 0x3, so a grayed and checked
  // item has state 0xB.
  if (flags & MF_GRAYED) entry.state |= MFS_GRAYED;
  if (flags & MF_CHECKED) entry.state |= MFS_CHECKED;
  menu->items.push_back(std::move(entry));
  return TRUE;
}

int GetMenuItemCount(HMENU handle) {
  Menu* menu = Find(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
  MenuItem* entry = info ? Locate(menu, item, byPosition != FALSE) : nullptr;
  if (!entry) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->fMask & MIIM_STATE) info->fState = entry->state;
  if (info->fMask & MIIM_ID) info->wID = entry->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = entry->submenu;
  if (info->fMask & MIIM_TYPE) {
    info->fType = entry->type;
    if (entry->type == MFT_STRING) {
      if (info->dwTypeData && info->cch > 0) {
        // With the text "Open" and cch 3, "Op" and a zero are written and cch becomes 4, the full
        // length, which tells the caller that the text was cut.
        const size_t n = std::min<size_t>(entry->text.size(), info->cch - 1);
        std::memcpy(info->dwTypeData, entry->text.data(), n);
        info->dwTypeData[n] = '\0';
      }
      info->cch = static_cast<UINT>(entry->text.size());
    } else {
      info->cch = 0;
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  MenuItem* entry = info ? Locate(menu, item, byPosition != FALSE) : nullptr;
  if (!entry) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->fMask & MIIM_STATE) entry->state = info->fState;
  if (info->fMask & MIIM_ID) entry->id = info->wID;
  if (info->fMask & MIIM_SUBMENU) {
    if (info->hSubMenu && !Find(info->hSubMenu)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // The previous submenu is only detached: it stays in the table until DestroyMenu is called on
    // it.
    entry->submenu = info->hSubMenu;
  }
  if (info->fMask & MIIM_TYPE) {
    entry->type = info->fType;
    entry->text = entry->type == MFT_STRING && info->dwTypeData ? info->dwTypeData : "";
  }
  return TRUE;
}
