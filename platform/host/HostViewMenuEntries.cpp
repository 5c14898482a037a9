// The menu and toolbar entries of "AcroView".
#include "platform/host/Host.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostApplication.h"
#include "platform/hostapi/AcroView.h"

namespace {
// Dereferences Host::Running() without a test, so a host must be running before the entries below
// do their work.
Host& H() { return *Host::Running(); }
HostMenus& Menus() { return H().App().Menus(); }
HostToolbars& Bars() { return H().App().Toolbars(); }
// Copies a C string that the caller must supply. Null raises kErrBadParameter here, since building
// a std::string from a null pointer is undefined; an empty string passes through.
std::string Text(const char* text) {
  if (!text) HostExceptions::Raise(kErrBadParameter);
  return text;
}
// The owner recorded for toolbars and buttons, whose creating entries take no owner argument,
// unlike MenuNew and MenuItemNew. Null when no plug-in is marked as running.
ASExtension RunningExtension() {
  LoadedPlugin* p = H().Plugins().Running();
  return p ? p->Extension() : nullptr;
}

AVMenubar AppGetMenubar() { return Menus().Bar(); }
// An unknown name gives null and changes no count. A menu that is found gains one reference, which
// the caller gives back through MenuRelease.
AVMenu MenubarAcquireMenuByName(AVMenubar bar, const char* name) {
  Menus().CheckBar(bar);
  HostMenu* menu = Menus().FindMenu(Text(name));
  if (!menu) return nullptr;
  ++menu->references;
  return HostMenus::Handle(menu);
}
// Searches by item name alone; the bar is only checked. A hit adds a reference to be returned
// through MenuItemRelease.
AVMenuItem MenubarAcquireMenuItemByName(AVMenubar bar, const char* name) {
  Menus().CheckBar(bar);
  HostMenuItem* item = Menus().FindItem(Text(name));
  if (!item) return nullptr;
  ++item->references;
  return HostMenus::Handle(item);
}
ASInt32 MenuGetMenuItemIndex(AVMenu menu, AVMenuItem item) {
  // A null handle on either side means "no index" rather than an error, so it is answered before
  // the handles are resolved.
  if (!menu || !item) return kAVMenuIndexNone;
  return Menus().IndexOf(Menus().Menu(menu), Menus().Item(item));
}
ASInt32 MenubarGetMenuIndex(AVMenubar bar, AVMenu menu) {
  Menus().CheckBar(bar);
  // Only the menu may be null here; the bar has already been checked, even when the answer is
  // kAVMenuIndexNone.
  return menu ? Menus().MenuIndex(Menus().Menu(menu)) : kAVMenuIndexNone;
}
AVMenu MenuNew(const char* title, const char* name, ASExtension owner) {
  return HostMenus::Handle(Menus().NewMenu(Text(title), Text(name), owner));
}
void MenubarAddMenu(AVMenubar bar, AVMenu menu, ASInt32 index) {
  Menus().CheckBar(bar);
  Menus().AddMenu(Menus().Menu(menu), index);
}
AVMenuItem MenuItemNew(const char* title, const char* name, AVMenu submenu, char shortcut, ASInt16 modifiers,
                       ASExtension owner) {
  // The submenu is optional: a null handle stays a null pointer and is not looked up. Title and
  // name are required, as Text raises on null.
  HostMenu* sub = submenu ? &Menus().Menu(submenu) : nullptr;
  return HostMenus::Handle(Menus().NewItem(Text(title), Text(name), sub, shortcut, modifiers, owner));
}
void MenuItemSetExecuteProc(AVMenuItem item, ASCallback proc, void* clientData) {
  // Procedure and client data are replaced together, so a new procedure is not paired with the
  // data of the one before. The two setters that follow keep the same rule for their own pairs.
  HostMenuItem& i = Menus().Item(item);
  i.execute = proc;
  i.executeData = clientData;
}
void MenuItemSetComputeEnabledProc(AVMenuItem item, ASCallback proc, void* clientData) {
  HostMenuItem& i = Menus().Item(item);
  i.enabled = proc;
  i.enabledData = clientData;
}
void MenuItemSetComputeMarkedProc(AVMenuItem item, ASCallback proc, void* clientData) {
  HostMenuItem& i = Menus().Item(item);
  i.marked = proc;
  i.markedData = clientData;
}
void MenuAddMenuItem(AVMenu menu, AVMenuItem item, ASInt32 index) {
  Menus().AddItem(Menus().Menu(menu), Menus().Item(item), index);
}
// Hands back the same handle with one more reference, so each acquire needs its own
// MenuItemRelease.
AVMenuItem MenuItemAcquire(AVMenuItem item) {
  ++Menus().Item(item).references;
  return item;
}
void MenuItemRelease(AVMenuItem item) {
  if (!item) return;
  HostMenuItem& i = Menus().Item(item);
  // The count stops at zero: after one acquire, two releases take it from 1 to 0 and leave it
  // there. Nothing is destroyed here, even at zero.
  if (i.references > 0) --i.references;
}
void MenuRelease(AVMenu menu) {
  // Null is accepted, so the result of a failed MenubarAcquireMenuByName can be released without a
  // test.
  if (!menu) return;
  HostMenu& m = Menus().Menu(menu);
  if (m.references > 0) --m.references;
}
void MenuItemSetTitle(AVMenuItem item, const char* title) { Menus().Item(item).title = Text(title); }

AVToolBar AppGetToolBar() { return HostToolbars::Handle(&Bars().HostBar()); }
AVToolBar ToolBarNew(const char* name, const char* title) {
  return HostToolbars::Handle(Bars().NewBar(Text(name), Text(title), false, RunningExtension()));
}
void AppRegisterToolBarPosition(AVToolBar bar, const AVToolBarPositionRec* position, ASInt32 value) {
  // Tested before the bar is changed, so a null record leaves an earlier position in place.
  if (!position) HostExceptions::Raise(kErrBadParameter);
  HostToolBar& b = Bars().Bar(bar);
  // hasPosition tells a registered position from the initial state. The record is assigned by
  // value, and a later call replaces both it and the value.
  b.hasPosition = true;
  b.position = *position;
  b.positionValue = value;
}
// Unlike the menu lookups, this adds no reference, so there is nothing to release afterwards.
AVToolButton ToolBarGetButtonByName(AVToolBar bar, ASAtom name) {
  return HostToolbars::Handle(Bars().FindButton(Bars().Bar(bar), name));
}
AVToolButton ToolButtonNew(ASAtom name, void* icon, ASBool flag1, ASBool isSeparator) {
  // The atom is what ToolBarGetButtonByName searches by, so a button cannot be made without one.
  if (name == ASAtomNull) HostExceptions::Raise(kErrBadParameter);
  return HostToolbars::Handle(Bars().NewButton(name, icon, flag1 != 0, isSeparator != 0, RunningExtension()));
}
void ToolButtonSetIcon(AVToolButton button, void* icon) { Bars().Button(button).icon = icon; }
void ToolButtonSetHelpText(AVToolButton button, const char* text) { Bars().Button(button).helpText = Text(text); }
void ToolButtonSetExecuteProc(AVToolButton button, ASCallback proc, void* clientData) {
  HostToolButton& b = Bars().Button(button);
  b.execute = proc;
  b.executeData = clientData;
}
void ToolButtonSetComputeEnabledProc(AVToolButton button, ASCallback proc, void* clientData) {
  HostToolButton& b = Bars().Button(button);
  b.enabled = proc;
  b.enabledData = clientData;
}
void ToolButtonSetComputeMarkedProc(AVToolButton button, ASCallback proc, void* clientData) {
  HostToolButton& b = Bars().Button(button);
  b.marked = proc;
  b.markedData = clientData;
}
void ToolBarAddButton(AVToolBar bar, AVToolButton button, ASBool before, AVToolButton anchor) {
  HostToolBar& b = Bars().Bar(bar);
  // A null anchor is passed on as a null pointer, leaving the placement to AddButton; a non-null
  // one must resolve to a button.
  HostToolButton* a = anchor ? &Bars().Button(anchor) : nullptr;
  Bars().AddButton(b, Bars().Button(button), before != 0, a);
}
// Shares NewBar with ToolBarNew but has no name or title to search or show, and passes true where
// that entry passes false.
AVToolBar ToolBarNewFlyout() { return HostToolbars::Handle(Bars().NewBar("", "", true, RunningExtension())); }
// Keeps both ends of the link: the button's flyout and the bar's attachedTo. A null flyout just
// detaches the present one.
void ToolButtonSetFlyout(AVToolButton button, AVToolBar flyout) {
  HostToolButton& b = Bars().Button(button);
  HostToolBar* f = flyout ? &Bars().Bar(flyout) : nullptr;
  // An ordinary toolbar is refused before anything changes, so the button keeps its old flyout
  // when this raises.
  if (f && !f->flyout) HostExceptions::Raise(kErrBadParameter);
  // The old bar must be cleared before the new one is set. If the same flyout is given again,
  // attachedTo goes to null and then back to this button; in the other order it would end as null.
  if (b.flyout) b.flyout->attachedTo = nullptr;
  b.flyout = f;
  if (f) f->attachedTo = &b;
}
void ToolButtonSetAttribute(AVToolButton button, ASInt32 attribute) { Bars().Button(button).attribute = attribute; }
void ToolButtonExecute(AVToolButton button) {
  // Receives the failure text from Execute. The entry returns nothing, so the text is not passed
  // on to the caller.
  std::string failure;
  Bars().Execute(Bars().Button(button), &failure);
}
}  // namespace

void InstallViewMenuEntries(Host& host) {
  // The cast to void* drops the function's type, so the compiler cannot check an entry against its
  // selector: a changed signature must be matched by hand in the declaration plug-ins call
  // through. HostGuarded takes the function as a template argument, which gives each entry its own
  // plain function pointer without captured state.
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kAcroViewHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kAcroViewSel_AVAppGetMenubar, HostGuarded<&AppGetMenubar>);
  set(kAcroViewSel_AVMenubarAcquireMenuByName, HostGuarded<&MenubarAcquireMenuByName>);
  set(kAcroViewSel_AVMenubarAcquireMenuItemByName, HostGuarded<&MenubarAcquireMenuItemByName>);
  set(kAcroViewSel_AVMenuGetMenuItemIndex, HostGuarded<&MenuGetMenuItemIndex>);
  set(kAcroViewSel_AVMenubarGetMenuIndex, HostGuarded<&MenubarGetMenuIndex>);
  set(kAcroViewSel_AVMenuNew, HostGuarded<&MenuNew>);
  set(kAcroViewSel_AVMenubarAddMenu, HostGuarded<&MenubarAddMenu>);
  set(kAcroViewSel_AVMenuItemNew, HostGuarded<&MenuItemNew>);
  set(kAcroViewSel_AVMenuItemSetExecuteProc, HostGuarded<&MenuItemSetExecuteProc>);
  set(kAcroViewSel_AVMenuItemSetComputeEnabledProc, HostGuarded<&MenuItemSetComputeEnabledProc>);
  set(kAcroViewSel_AVMenuItemSetComputeMarkedProc, HostGuarded<&MenuItemSetComputeMarkedProc>);
  set(kAcroViewSel_AVMenuAddMenuItem, HostGuarded<&MenuAddMenuItem>);
  set(kAcroViewSel_AVMenuItemAcquire, HostGuarded<&MenuItemAcquire>);
  set(kAcroViewSel_AVMenuItemRelease, HostGuarded<&MenuItemRelease>);
  set(kAcroViewSel_AVMenuRelease, HostGuarded<&MenuRelease>);
  set(kAcroViewSel_AVMenuItemSetTitle, HostGuarded<&MenuItemSetTitle>);
  set(kAcroViewSel_AVAppGetToolBar, HostGuarded<&AppGetToolBar>);
  set(kAcroViewSel_AVToolBarNew, HostGuarded<&ToolBarNew>);
  set(kAcroViewSel_AVAppRegisterToolBarPosition, HostGuarded<&AppRegisterToolBarPosition>);
  set(kAcroViewSel_AVToolBarGetButtonByName, HostGuarded<&ToolBarGetButtonByName>);
  set(kAcroViewSel_AVToolButtonNew, HostGuarded<&ToolButtonNew>);
  set(kAcroViewSel_AVToolButtonSetIcon, HostGuarded<&ToolButtonSetIcon>);
  set(kAcroViewSel_AVToolButtonSetHelpText, HostGuarded<&ToolButtonSetHelpText>);
  set(kAcroViewSel_AVToolButtonSetExecuteProc, HostGuarded<&ToolButtonSetExecuteProc>);
  set(kAcroViewSel_AVToolButtonSetComputeEnabledProc, HostGuarded<&ToolButtonSetComputeEnabledProc>);
  set(kAcroViewSel_AVToolButtonSetComputeMarkedProc, HostGuarded<&ToolButtonSetComputeMarkedProc>);
  set(kAcroViewSel_AVToolBarAddButton, HostGuarded<&ToolBarAddButton>);
  set(kAcroViewSel_AVToolBarNewFlyout, HostGuarded<&ToolBarNewFlyout>);
  set(kAcroViewSel_AVToolButtonSetFlyout, HostGuarded<&ToolButtonSetFlyout>);
  set(kAcroViewSel_AVToolButtonSetAttribute, HostGuarded<&ToolButtonSetAttribute>);
  set(kAcroViewSel_AVToolButtonExecute, HostGuarded<&ToolButtonExecute>);
}
