/*
 * Builds the host's own menus and holds them together with those added later, finds them by handle
 * or name, and runs items. Creating and placing are separate steps: NewMenu and NewItem put an
 * object into the owning lists, and AddMenu or AddItem then puts a plain pointer to it in the bar
 * or a menu. Execute asks ComputeEnabled first, and plug-in procedures run inside
 * HostNotifications::Guard, so an exception from one becomes a text for the caller.
 */
#include "platform/host/HostMenus.h"

#include <algorithm>

#include "platform/host/HostExceptions.h"
#include "platform/host/HostNotifications.h"

namespace {
// Keeps the insert position between begin and end, as vector insertion requires: among 3 entries,
// -1 gives 0, 2 gives 2 and 50 gives 3.
size_t Position(ASInt32 index, size_t size) {
  if (index < 0) return 0;
  return std::min(static_cast<size_t>(index), size);
}
}  // namespace

HostMenus::HostMenus() {
  HostMenu* file = HostOwnMenu("File", "File");
  // A title of "-" makes a separator. It still has a name, so FindItem can find it and new items
  // can be placed beside it.
  for (auto [name, title] : {std::pair{"Open", "Open..."}, {"Close", "Close"}, {"Save", "Save"},
                             {"SaveAs", "Save As..."}, {"endSaveGroup", "-"}, {"Print", "Print..."},
                             {"endPrintGroup", "-"}, {"Quit", "Exit"}})
    HostOwnItem(*file, name, title);

  HostMenu* edit = HostOwnMenu("Edit", "Edit");
  for (auto [name, title] : {std::pair{"Undo", "Undo"}, {"Redo", "Redo"}, {"endUndoGroup", "-"}, {"Cut", "Cut"},
                             {"Copy", "Copy"}, {"Paste", "Paste"}, {"Clear", "Delete"},
                             {"SelectAll", "Select All"}, {"endClipboardGroup", "-"}, {"Find", "Find..."},
                             {"endFindGroup", "-"}, {"Properties", "Properties..."}})
    HostOwnItem(*edit, name, title);
  // Built by hand because HostOwnMenu would also place it in the bar. The item takes the raw
  // pointer before menus_ takes ownership; after the move, prefs is null, which is why the next
  // item is added through prefsItem->submenu.
  auto prefs = std::make_unique<HostMenu>();
  prefs->name = "Prefs";
  prefs->title = "Preferences";
  HostMenuItem* prefsItem = HostOwnItem(*edit, "PrefsItem", "Preferences");
  prefsItem->submenu = prefs.get();
  menus_.push_back(std::move(prefs));
  HostOwnItem(*prefsItem->submenu, "GeneralPrefs", "General...");

  HostMenu* view = HostOwnMenu("View", "View");
  for (auto [name, title] : {std::pair{"FirstPage", "First Page"}, {"PrevPage", "Previous Page"},
                             {"NextPage", "Next Page"}, {"LastPage", "Last Page"}, {"endGoGroup", "-"},
                             {"FitPage", "Fit Page"}, {"ActualSize", "Actual Size"}, {"FullScreen", "Full Screen"}})
    HostOwnItem(*view, name, title);

  HostMenu* tools = HostOwnMenu("Tools", "Tools");
  for (auto [name, title] : {std::pair{"HandTool", "Hand"}, {"ZoomTool", "Zoom"}, {"SelectTool", "Select Text"}})
    HostOwnItem(*tools, name, title);

  HostMenu* window = HostOwnMenu("Window", "Window");
  for (auto [name, title] : {std::pair{"Cascade", "Cascade"}, {"TileHorizontal", "Tile Horizontally"},
                             {"endWindowGroup", "-"}})
    HostOwnItem(*window, name, title);

  HostMenu* help = HostOwnMenu("Help", "Help");
  HostOwnItem(*help, "HelpContents", "Help");
  for (auto [name, title] : {std::pair{"UsingExtensions", "Plug-In Help"}, {"AboutExtensions", "About Plug-Ins"}}) {
    auto sub = std::make_unique<HostMenu>();
    sub->name = name;
    sub->title = title;
    // The item's name gets a suffix and the submenu keeps the plain one: FindItem knows
    // "UsingExtensionsItem", FindMenu "UsingExtensions".
    HostOwnItem(*help, std::string(name) + "Item", title)->submenu = sub.get();
    menus_.push_back(std::move(sub));
  }
}

HostMenu* HostMenus::HostOwnMenu(const std::string& name, const std::string& title) {
  HostMenu* menu = NewMenu(title, name, nullptr);
  AddMenu(*menu, kAVMenuIndexLast);
  return menu;
}

// The item ends with two references, one from its creation and one that AddItem counts for the
// menu.
HostMenuItem* HostMenus::HostOwnItem(HostMenu& menu, const std::string& name, const std::string& title) {
  HostMenuItem* item = NewItem(title, name, nullptr, 0, 0, nullptr);
  AddItem(menu, *item, kAVMenuIndexLast);
  return item;
}

HostMenu& HostMenus::Menu(AVMenu menu) const {
  // The handle is only compared with the addresses of owned menus and not dereferenced, so a
  // foreign value raises an error instead of being read.
  for (auto& m : menus_)
    if (Handle(m.get()) == menu) return *m;
  HostExceptions::Raise(kErrBadParameter);
}

HostMenuItem& HostMenus::Item(AVMenuItem item) const {
  for (auto& i : items_)
    if (Handle(i.get()) == item) return *i;
  HostExceptions::Raise(kErrBadParameter);
}

void HostMenus::CheckBar(AVMenubar bar) const {
  // The bar has no object of its own; its handle is the address of this HostMenus.
  if (bar != reinterpret_cast<AVMenubar>(const_cast<HostMenus*>(this))) HostExceptions::Raise(kErrBadParameter);
}

HostMenu* HostMenus::FindMenu(const std::string& name) const {
  for (auto& m : menus_)
    if (m->name == name && (m->inBar || std::any_of(items_.begin(), items_.end(), [&](auto& i) {
                              // A submenu counts as findable once an item that opens it stands in
                              // some menu. A menu that was created but not placed is passed over,
                              // and among equal names the one created first wins.
                              return i->submenu == m.get() && i->parent;
                            })))
      return m.get();
  return nullptr;
}

HostMenuItem* HostMenus::FindItem(const std::string& name) const {
  for (auto& i : items_)
    if (i->name == name && i->parent) return i.get();
  return nullptr;
}

HostMenu* HostMenus::NewMenu(const std::string& title, const std::string& name, ASExtension owner) {
  auto menu = std::make_unique<HostMenu>();
  menu->title = title;
  menu->name = name;
  menu->owner = owner;
  // The list owns menus through unique_ptr, so its growth moves only the pointers and the returned
  // address stays good.
  menus_.push_back(std::move(menu));
  return menus_.back().get();
}

HostMenuItem* HostMenus::NewItem(const std::string& title, const std::string& name, HostMenu* submenu,
                                 char shortcut, ASInt16 modifiers, ASExtension owner) {
  auto item = std::make_unique<HostMenuItem>();
  item->title = title;
  item->name = name;
  item->submenu = submenu;
  item->shortcut = shortcut;
  item->modifiers = modifiers;
  item->owner = owner;
  items_.push_back(std::move(item));
  return items_.back().get();
}

void HostMenus::AddMenu(HostMenu& menu, ASInt32 index) {
  // A menu can stand in the bar once; inBar guards against a second entry.
  if (menu.inBar) HostExceptions::Raise(kErrBadParameter);
  bar_.insert(bar_.begin() + static_cast<long>(Position(index, bar_.size())), &menu);
  menu.inBar = true;
}

void HostMenus::AddItem(HostMenu& menu, HostMenuItem& item, ASInt32 index) {
  if (item.parent) HostExceptions::Raise(kErrBadParameter);  // an item stands in one menu
  menu.items.insert(menu.items.begin() + static_cast<long>(Position(index, menu.items.size())), &item);
  item.parent = &menu;
  ++item.references;  // the menu keeps its own reference
}

ASInt32 HostMenus::IndexOf(const HostMenu& menu, const HostMenuItem& item) const {
  auto it = std::find(menu.items.begin(), menu.items.end(), &item);
  return it == menu.items.end() ? kAVMenuIndexNone : static_cast<ASInt32>(it - menu.items.begin());
}

ASInt32 HostMenus::MenuIndex(const HostMenu& menu) const {
  auto it = std::find(bar_.begin(), bar_.end(), &menu);
  return it == bar_.end() ? kAVMenuIndexNone : static_cast<ASInt32>(it - bar_.begin());
}

bool HostMenus::ComputeEnabled(HostMenuItem& item, std::string* failure) {
  if (item.IsSeparator()) return false;
  // A plug-in's enable procedure takes precedence over the host's own test, and an item with
  // neither counts as enabled. If the procedure throws, the item counts as disabled and failure
  // receives the reason.
  if (item.enabled) {
    bool answer = false;
    std::string why;
    if (!HostNotifications::Guard(
            [&] { answer = reinterpret_cast<AVComputeEnabledProc>(item.enabled)(item.enabledData) != 0; }, &why)) {
      if (failure) *failure = "the enable procedure of " + item.name + " " + why;
      return false;
    }
    return answer;
  }
  if (item.hostEnabled) return item.hostEnabled();
  return true;
}

bool HostMenus::ComputeMarked(HostMenuItem& item, std::string* failure) {
  // Unlike the enabled state, a mark has no host-side test: without a procedure the item is
  // unmarked.
  if (!item.marked) return false;
  bool answer = false;
  std::string why;
  if (!HostNotifications::Guard(
          [&] { answer = reinterpret_cast<AVComputeMarkedProc>(item.marked)(item.markedData) != 0; }, &why)) {
    if (failure) *failure = "the mark procedure of " + item.name + " " + why;
    return false;
  }
  return answer;
}

HostMenus::Run HostMenus::Execute(HostMenuItem& item, std::string* failure) {
  // A disabled item and a failed enable procedure both come back as false, and only the text in
  // failure tells them apart. The string must therefore be empty on entry, or a plainly disabled
  // item is reported as Failed.
  if (!ComputeEnabled(item, failure)) return failure && !failure->empty() ? Run::Failed : Run::Disabled;
  if (item.execute) {
    std::string why;
    if (!HostNotifications::Guard([&] { reinterpret_cast<AVExecuteProc>(item.execute)(item.executeData); }, &why)) {
      *failure = "the procedure of " + item.name + " " + why;
      return Run::Failed;
    }
    return Run::Ran;
  }
  // Reached only when no execute procedure is set. The host's command runs outside Guard, so what
  // it throws goes on to the caller.
  if (item.hostExecute) {
    item.hostExecute();
    return Run::Ran;
  }
  // The item is enabled but has nothing to run, as with one of the host's items that was given no
  // command.
  return Run::NoProcedure;
}
