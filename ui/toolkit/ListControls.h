// The controls that hold a list of text entries: list boxes (with tab
// separated columns in TabListBox), pop-up menus and tab rows. The entries
// start with the layout's StringList (and, for a menu, the localised texts
// after its MinValue); their order is the list's. Setting a value or text
// by code sends nothing; the user's choice sends the control's message.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GText.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIValueControl.h"

class SurroundFrame;

// The entries of one list; indexes out of range are ignored by the
// setters and give an empty text or -1.
class UIEntryList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }
  GText Text(int32_t index) const;
  void SetText(int32_t index, const GText& text);
  int32_t Find(const GText& text) const;
  // The position is clamped to 0..count.
  void Insert(int32_t position, const GText& text);
  void Append(const GText& text) { fEntries.push_back(text); }
  void Delete(int32_t index);
  void DeleteAll() { fEntries.clear(); }
  // The layout's entries: for a menu first the localised texts after its
  // MinValue up to the first empty one, then the language-independent
  // texts from the StringList id on, up to the first id without a text
  // (lists and tabs also stop at an empty one).
  void AppendLayoutEntries(const int32_t* tags, bool menu);

 private:
  std::vector<GText> fEntries;
};

class ListBox : public UIViewObject {
 public:
  ListBox(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new ListBox(kClassListBox, tags, id); }

  // The selected entry, -1 for none; a value out of range selects none.
  int32_t GetValue() const override { return fSelected; }
  void SetValue(int32_t value) override;
  // The selected entry's text; setting selects the equal entry (or none).
  GText GetText() const override { return fEntries.Text(fSelected); }
  void SetText(const GText& text) override { SetValue(fEntries.Find(text)); }

  virtual void SetDoubleClickMessage(int32_t message) { fDoubleClickMessage = message; }
  int32_t GetDoubleClickMessage() const { return fDoubleClickMessage; }
  ~ListBox() override;
  // The frame shown around the list while it has the focus: on makes it
  // (hidden until the list has the focus), off deletes it.
  virtual void SetFocusFrame(bool on);
  SurroundFrame* GetSurroundFrame() const { return fSurround; }
  void TookFocus() override;
  void LostFocus() override;
  bool HasFocusFrame() const { return fFocusFrame; }
  virtual void SetTextStyle(int32_t style) { fTextStyle = style; }
  int32_t GetTextStyle() const { return fTextStyle; }
  virtual int32_t GetItemCount() const { return fEntries.Count(); }
  virtual GText GetItemText(int32_t index) const { return fEntries.Text(index); }
  // The entries changed by code reach the native list at once.
  virtual void SetItemText(int32_t index, const GText& text) {
    fEntries.SetText(index, text);
    UpdateLiveWindow();
  }
  virtual int32_t FindItem(const GText& text) const { return fEntries.Find(text); }
  virtual void InsertItem(int32_t position, const GText& text);
  virtual void AppendItem(const GText& text) {
    fEntries.Append(text);
    UpdateLiveWindow();
  }
  virtual void DeleteItem(int32_t index);
  virtual void DeleteItemByText(const GText& text) { DeleteItem(FindItem(text)); }
  virtual void DeleteAllItems();
  virtual void AppendItemsFrom(const ListBox& other);
  // The selection message: the double-click message with the flag, else
  // the list's id; the data points to the same number.
  virtual void SendSelectionMessage(bool doubleClick);

  // The user selects the entry in the native list.
  void TakeUserValue(int32_t value) override;
  // The native list's double click on the selected entry.
  void DoubleClick();
  // Up, Down, Home, End and Enter; false for keys that go to the parent.
  bool HandleKey(const UIKeyMessage& event);
  bool HandleFocusKey(const UIKeyMessage& event) override { return HandleKey(event); }
  // The focus frame shows while the list has the focus.
  bool IsFocusFrameShown() const { return fFocusFrame && HasFocus() && IsVisible(); }

 protected:
  ListBox(int32_t classCode, const int32_t* tags, int32_t id);

 private:
  UIEntryList fEntries;
  int32_t fSelected = -1;
  int32_t fDoubleClickMessage = 0;
  bool fFocusFrame = false;
  SurroundFrame* fSurround = nullptr;
  int32_t fTextStyle = 4010;
};

class TabListBox : public ListBox {
 public:
  TabListBox(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new TabListBox(tags, id); }

  // The column-th tab-separated piece of a row; empty out of range.
  virtual GText GetCell(int32_t row, int32_t column) const;
  virtual void SetCell(int32_t row, int32_t column, const GText& text);
  // A count outside 1..16 changes nothing.
  virtual void SetColumnPositions(const int32_t* positions, int32_t count);
  // -1 outside 0..count-1.
  virtual int32_t GetColumnPosition(int32_t index) const;
  virtual int32_t GetColumnCount() const { return fColumnCount; }

 private:
  int32_t fColumns[16] = {};
  int32_t fColumnCount = 1;
};

class PopupMenu : public UIValueControl {
 public:
  PopupMenu(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new PopupMenu(tags, id); }

  // The chosen entry; a value out of range chooses none (-1).
  void SetValue(int32_t value) override;
  int32_t GetMaxValue() const override { return fEntries.Count() - 1; }
  GText GetText() const override { return fEntries.Text(GetValue()); }
  void SetText(const GText& text) override { SetValue(fEntries.Find(text)); }

  virtual bool GetFlag() const { return fFlag; }
  virtual void SetFlag(bool flag) {
    fFlag = flag;
    Invalidate();
  }
  virtual void SetTextStyle(int32_t style) { fTextStyle = style; }
  int32_t GetTextStyle() const { return fTextStyle; }
  virtual int32_t GetItemCount() const { return fEntries.Count(); }
  virtual GText GetItemText(int32_t index) const { return fEntries.Text(index); }
  // Replaces the entry, keeping the choice when it was that entry.
  virtual void ReplaceItem(int32_t index, const GText& text);
  virtual int32_t FindItem(const GText& text) const { return fEntries.Find(text); }
  // "QsDt" stands for a separator, an empty entry.
  virtual void InsertItem(int32_t position, const GText& text);
  virtual void AppendItem(const GText& text) { InsertItem(fEntries.Count(), text); }
  virtual void DeleteItem(int32_t index);
  virtual void DeleteItemByText(const GText& text) { DeleteItem(FindItem(text)); }
  virtual void AppendItems(const std::vector<GText>& texts);
  virtual void SetItems(const std::vector<GText>& texts);
  virtual void DeleteAllItems();
  // The drop-down's width: the widest entry, plus a scroll bar's width
  // beyond 8 entries.
  int32_t GetDropDownWidth() const { return fDropDownWidth; }

  // The user ends a choice in the native menu: a separator puts the last
  // choice back and sends nothing; another entry is the new choice.
  void TakeUserValue(int32_t value) override;
  // Up, Down, Home and End move the choice; false for other keys.
  bool HandleKey(const UIKeyMessage& event);
  bool HandleFocusKey(const UIKeyMessage& event) override { return HandleKey(event); }

 protected:
  // The choice reading: the native choice becomes the value and is sent
  // when it changed (always when the selection is volatile).
  void HotSpotAction(int32_t) override;
  bool TrackHotSpot(int32_t, int32_t, int32_t) override { return true; }

 private:
  void EntriesChanged();
  UIEntryList fEntries;
  // The native control's choice, which a press reads.
  int32_t fNativeChoice = -1;
  int32_t fTextStyle = 4010;
  bool fVolatile = false;
  bool fFlag = false;
  int32_t fDropDownWidth = 0;
};

class TabPages : public UIValueControl {
 public:
  TabPages(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new TabPages(tags, id); }

  // The selected tab; a value out of range selects none (-1).
  void SetValue(int32_t value) override;
  int32_t GetMaxValue() const override { return fEntries.Count() - 1; }
  GText GetText() const override { return fEntries.Text(GetValue()); }
  void SetText(const GText& text) override { SetValue(fEntries.Find(text)); }

  virtual void SetTextStyle(int32_t style) { fTextStyle = style; }
  int32_t GetTextStyle() const { return fTextStyle; }
  virtual int32_t GetItemCount() const { return fEntries.Count(); }
  virtual GText GetItemText(int32_t index) const { return fEntries.Text(index); }
  // The tabs changed by code reach the native tab row at once.
  virtual void SetItemText(int32_t index, const GText& text) {
    fEntries.SetText(index, text);
    UpdateLiveWindow();
  }
  virtual int32_t FindItem(const GText& text) const { return fEntries.Find(text); }
  virtual void InsertItem(int32_t position, const GText& text) {
    fEntries.Insert(position, text);
    UpdateLiveWindow();
  }
  virtual void AppendItem(const GText& text) {
    fEntries.Append(text);
    UpdateLiveWindow();
  }
  virtual void DeleteItem(int32_t index);
  virtual void DeleteItemByText(const GText& text) { DeleteItem(FindItem(text)); }
  virtual void DeleteAllItems();

  // The native tab row's new selection: sent when it changed. The
  // listener shows the tab's view and hides the others.
  void TakeUserValue(int32_t value) override;

 protected:
  // Presses are the native tab row's.
  int32_t FindHotSpot(int32_t, int32_t) override { return 0; }

 private:
  UIEntryList fEntries;
  int32_t fTextStyle = 4030;
};
