// The native peers of the list controls: ListBox and TabListBox on the
// system's "LISTBOX" (a TabListBox owner-drawn, column by column), and
// PopupMenu on an owner-drawn drop-down "COMBOBOX" list. A peer keeps the
// window's items and selection in step with its control, hands the user's
// choice to the control, and keeps the keys the control handles itself
// (and the dialog keys) away from the system's list.
#pragma once

#include <memory>
#include <vector>

#include "ui/toolkit/UIControlPeers.h"

class ListBox;
class PopupMenu;
class TabListBox;

class ListBoxPeer : public UIControlPeer {
 public:
  static std::unique_ptr<ListBoxPeer> Create(ListBox& control, UINativeDialog& parent);
  // An index outside the list selects none.
  void SetCurSel(int32_t index);
  int32_t GetCurSel();
  int32_t GetCount();
  GText GetItemText(int32_t index);
  void InsertItem(int32_t index, const GText& text);
  // Delete and insert at the index; the selection stays on it (none when
  // the index is now out of range).
  void ReplaceItem(int32_t index, const GText& text);
  void DeleteItem(int32_t index);
  void DeleteAll();
  // The control's column positions as the window's tab stops (TabListBox).
  void SetTabStops();
  void SetFont();
  // Gives the window the focus without moving the handlers.
  void SetFocus();
  bool IsTabList() const { return fTabList != nullptr; }
  // Items and selection from the control.
  void Sync() override;
  // A changed selection is the control's; a double click its double-click
  // message, when it has one.
  void OnNotify(WPARAM parameter) override;
  // Draws one row of a TabListBox, column by column.
  void DrawItem(const DRAWITEMSTRUCT& item);

 private:
  explicit ListBoxPeer(ListBox& control);
  ListBox& fList;
  TabListBox* fTabList;
};

class PopupMenuPeer : public UIControlPeer {
 public:
  static std::unique_ptr<PopupMenuPeer> Create(PopupMenu& control, UINativeDialog& parent);
  void SetCurSel(int32_t index);
  int32_t GetCurSel();
  int32_t GetCount();
  GText GetItemText(int32_t index);
  // "QsDt" is inserted as a separator (an empty item). The first item in
  // an empty list becomes the selection.
  void InsertItem(int32_t index, const GText& text);
  void ReplaceItem(int32_t index, const GText& text);
  // Appends; selects the first item when the list was empty.
  void AddItems(const std::vector<GText>& texts);
  // Replaces every item; selects the first one when there is one.
  void SetItems(const std::vector<GText>& texts);
  void DeleteItem(int32_t index);
  void DeleteAll();
  void SetFont();
  void SetFocus();
  // The dropped list's width plus a scroll bar's, and 22.
  void GetDefaultSize(int32_t& width, int32_t& height);
  // Moves and sizes the window: the frame's height plus room for the list.
  void SetFrame();
  void Sync() override;
  // The end of a choice: an item with text is the control's choice; a
  // separator puts the control's choice back.
  void OnNotify(WPARAM parameter) override;
  void DrawItem(const DRAWITEMSTRUCT& item);

 private:
  explicit PopupMenuPeer(PopupMenu& control);
  // The widest item in the font plus 8, plus a scroll bar's width beyond
  // eight items.
  void UpdateDroppedWidth();
  PopupMenu& fMenu;
};

// The list controls' peers; null for other controls.
std::unique_ptr<UIControlPeer> CreateListPeer(UIViewObject& control, UINativeDialog& parent);
