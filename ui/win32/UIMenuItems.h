// Bringing a native menu up to date just before it opens: every command item
// asks the active handler whether it is enabled and checked, and under which
// text it stands.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/WinMenus.h"

// The active handler as the menus see it.
class UIMenuCommandStatus {
 public:
  virtual ~UIMenuCommandStatus() = default;
  // `text` comes in as the item's current text and may be changed.
  virtual void GetMenuCommandStatus(int32_t command, bool& enabled, bool& checked, std::string& text) = 0;
};

// Refreshes every item of the menu and its submenus. Separators, items
// without a command and the system commands (0xF000 and up) are left alone;
// an item is written back only when its state or text changed.
void UpdateMenuItems(HMENU menu, UIMenuCommandStatus& handler);
