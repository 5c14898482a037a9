// The host's menu bar: its own menus and items ("File", "Edit" with "Redo",
// "Paste" and "endFindGroup", the "Prefs" submenu, "Window", "Tools", "Help"
// with "UsingExtensions" and "AboutExtensions") and the menus and items the
// plug-ins add. Items keep their procedures; enable and mark are computed on
// demand, as a host showing the menu would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/hostapi/AcroView.h"

struct HostMenu;

struct HostMenuItem {
  std::string name;
  std::string title;  // "-" is a separator
  HostMenu* submenu = nullptr;
  char shortcut = 0;
  ASInt16 modifiers = 0;
  ASExtension owner = nullptr;  // null for the host's own items
  ASCallback execute = nullptr, enabled = nullptr, marked = nullptr;
  void* executeData = nullptr;
  void* enabledData = nullptr;
  void* markedData = nullptr;
  int references = 1;
  HostMenu* parent = nullptr;
  // The host's own command behind one of its items.
  std::function<void()> hostExecute;
  std::function<bool()> hostEnabled;

  bool IsSeparator() const { return title == "-"; }
};

struct HostMenu {
  std::string name;
  std::string title;
  ASExtension owner = nullptr;
  std::vector<HostMenuItem*> items;
  int references = 1;
  bool inBar = false;
};

class HostMenus {
 public:
  HostMenus();

  AVMenubar Bar() { return reinterpret_cast<AVMenubar>(this); }
  // Validated handles; raise kErrBadParameter for anything else.
  HostMenu& Menu(AVMenu menu) const;
  HostMenuItem& Item(AVMenuItem item) const;
  void CheckBar(AVMenubar bar) const;
  static AVMenu Handle(HostMenu* menu) { return reinterpret_cast<AVMenu>(menu); }
  static AVMenuItem Handle(HostMenuItem* item) { return reinterpret_cast<AVMenuItem>(item); }

  // By language-independent name, in the bar and every submenu; null if none.
  HostMenu* FindMenu(const std::string& name) const;
  HostMenuItem* FindItem(const std::string& name) const;

  HostMenu* NewMenu(const std::string& title, const std::string& name, ASExtension owner);
  HostMenuItem* NewItem(const std::string& title, const std::string& name, HostMenu* submenu, char shortcut,
                        ASInt16 modifiers, ASExtension owner);
  // Index 9999 or past the end appends; a negative index inserts at the top.
  void AddMenu(HostMenu& menu, ASInt32 index);
  void AddItem(HostMenu& menu, HostMenuItem& item, ASInt32 index);
  ASInt32 IndexOf(const HostMenu& menu, const HostMenuItem& item) const;
  ASInt32 MenuIndex(const HostMenu& menu) const;
  const std::vector<HostMenu*>& BarMenus() const { return bar_; }

  bool ComputeEnabled(HostMenuItem& item, std::string* failure = nullptr);
  bool ComputeMarked(HostMenuItem& item, std::string* failure = nullptr);
  enum class Run { Ran, Disabled, NoProcedure, Failed };
  // Runs an item as a user's pick: only when it is enabled.
  Run Execute(HostMenuItem& item, std::string* failure);

 private:
  HostMenu* HostOwnMenu(const std::string& name, const std::string& title);
  HostMenuItem* HostOwnItem(HostMenu& menu, const std::string& name, const std::string& title);

  std::vector<std::unique_ptr<HostMenu>> menus_;
  std::vector<std::unique_ptr<HostMenuItem>> items_;
  std::vector<HostMenu*> bar_;
};
