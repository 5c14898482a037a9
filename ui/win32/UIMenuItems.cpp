/*
 * Walks a native menu by position, going down into each submenu as it meets it. Each command item
 * is read, shown to the handler with its current text, and written back if the answer differs.
 */
#include "ui/win32/UIMenuItems.h"

namespace {

constexpr UINT kSystemCommands = 0xF000;
constexpr UINT kTextBuffer = 256;
// Menus nested deeper than this are not refreshed (a menu that holds
// itself).
constexpr int kMaxDepth = 32;

void Update(HMENU menu, UIMenuCommandStatus& handler, int depth) {
  if (depth > kMaxDepth) return;
  // An invalid menu gives -1, and the loop does not run.
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    char text[kTextBuffer] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = kTextBuffer;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) continue;
    // Submenus are entered before the test of the id, because the item that opens one need not
    // have a command of its own.
    if (info.hSubMenu) Update(info.hSubMenu, handler, depth + 1);
    if (info.wID == 0 || info.wID >= kSystemCommands || (info.fType & MFT_SEPARATOR)) continue;
    bool enabled = true, checked = false;
    std::string title = text;
    handler.GetMenuCommandStatus(static_cast<int32_t>(info.wID), enabled, checked, title);
    const UINT state = (enabled ? MFS_ENABLED : MFS_GRAYED) | (checked ? MFS_CHECKED : 0);
    if (state == info.fState && title == text) continue;
    MENUITEMINFOA change{};
    change.cbSize = sizeof change;
    change.fMask = MIIM_STATE | MIIM_TYPE;
    // MIIM_TYPE writes type and text together, so the type just read goes back unchanged.
    change.fType = info.fType;
    change.fState = state;
    change.dwTypeData = title.data();
    change.cch = static_cast<UINT>(title.size());
    SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &change);
  }
}

}  // namespace

void UpdateMenuItems(HMENU menu, UIMenuCommandStatus& handler) { Update(menu, handler, 0); }
