// The one-line text fields: EditField, SpinValue (a number with up and down
// steps) and EditChoice (a text with a list of suggestions). The user's
// typing goes through the field's key filter and its longest length; a
// character refused is dropped with a beep. The text is kept whole whatever
// the field's settings become. A field does not report every keystroke: it
// sends its id (no data) when the user leaves it after changing it, and
// with atAlwaysBroadcast on every change and every leaving.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/UIViewObject.h"

class EditField : public UIViewObject {
 public:
  EditField(int32_t classCode, const int32_t* tags, int32_t id);
  // The factories of the three class codes.
  static UIViewObject* CreateEditField(const int32_t* tags, int32_t id);
  static UIViewObject* CreateSpinValue(const int32_t* tags, int32_t id);
  static UIViewObject* CreateEditChoice(const int32_t* tags, int32_t id);

  int32_t GetTextStyle() const { return fTextStyle; }
  void SetTextStyle(int32_t style);
  void SetRefreshFlag(bool on) { fRefresh = on; }
  bool GetRefreshFlag() const { return fRefresh; }
  void SetAlwaysBroadcast(bool on) { fAlwaysBroadcast = on; }
  bool IsAlwaysBroadcast() const { return fAlwaysBroadcast; }
  // Marks the text changed; with always-broadcast the id is sent at once.
  void MarkModified();
  // Whether the field can take the keyboard focus: enabled in effect and
  // not read-only.
  bool CanTakeFocus() const override { return IsEnabled() && !fReadOnly; }
  // Taking the focus begins the editing, giving it up ends it.
  void TookFocus() override { BeginEditing(); }
  void LostFocus() override { EndEditing(); }
  // The typing keys: characters through the filter, editing keys; the
  // dialog's keys (Tab, Enter, Escape, Page Up and Down), keys with Ctrl
  // and every key of a read-only field go to the parent.
  bool HandleFocusKey(const UIKeyMessage& event) override;
  // Cut, copy, paste, clear and select all, through the clipboard.
  bool ObeyEditCommand(int32_t command) override;
  bool FindEditCommandStatus(int32_t command, bool& enabled) override;
  // The field takes the focus: its modified state is cleared.
  virtual void BeginEditing();
  // The field gives the focus up: it sends its id when it was changed or
  // always broadcasts. A leaving inside a leaving does nothing.
  virtual void EndEditing();
  bool IsEditing() const { return fEditing; }

  int32_t GetMaxChars() const { return fMaxChars; }
  void SetMaxChars(int32_t chars) { fMaxChars = chars; }
  int32_t GetKeyFilter() const { return fKeyFilter; }
  void SetKeyFilter(int32_t filter) { fKeyFilter = filter; }
  bool IsReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool readOnly) { fReadOnly = readOnly; }
  bool IsPassword() const { return fPassword; }
  bool IsModified() const { return fModified; }
  void ClearModified() { fModified = false; }
  void SetModified(bool on) { fModified = on; }
  // The text the user typed into the native field: kept as it is, and the
  // field counts as changed (nothing is sent).
  void TakeTypedText(const GText& text) {
    SetTypedText(text);
    fModified = true;
  }

  // The selection, in characters; a caret where start equals end.
  void Select(int32_t start, int32_t end);
  void SelectAll() { Select(0, INT32_MAX); }
  int32_t GetSelectionStart() const { return fSelStart; }
  int32_t GetSelectionEnd() const { return fSelEnd; }
  // Whether n more characters, replacing the selection, pass the longest
  // length.
  bool WouldExceedMaxChars(int32_t n) const;
  // One typed character, replacing the selection; false (with a beep) when
  // the field is read-only, the filter refuses it or the text would grow
  // too long.
  bool TypeCharacter(char character);
  // The user takes the field (it keeps the focus) and types the text over
  // it character by character.
  void TypeText(const GText& text) override;
  // Inserts the text at the selection, directly: whatever the clipboard
  // holds stays untouched. False (with a beep) when it would make the text
  // too long or the field is read-only.
  bool InsertText(const GText& text);
  // The text and the integer value go together: the value is the text read
  // as a number, and setting a value writes it as decimal text.
  void SetText(const GText& text) override;
  void SetValue(int32_t value) override;

 protected:
  void SendIdMessage() { BroadcastMessage(GetId(), nullptr); }
  // The text as it is typed, without the number form a subclass gives it.
  void SetTypedText(const GText& text);

 private:
  std::string Bytes() const;
  void Replace(const std::string& with);

  int32_t fTextStyle = 4010;
  bool fRefresh = true;
  bool fEditing = false;
  bool fLeaving = false;
  int32_t fMaxChars = 255;
  int32_t fKeyFilter;
  bool fReadOnly = false;
  bool fAlwaysBroadcast = false;
  bool fPassword = false;
  bool fModified = false;
  int32_t fSelStart = 0, fSelEnd = 0;
};

// A number with up and down steps, written with its number of decimals.
class SpinValue : public EditField {
 public:
  SpinValue(const int32_t* tags, int32_t id);

  double GetStep() const { return fStep; }
  void SetStep(double step) { fStep = step; }
  int32_t GetDecimals() const { return fDecimals; }
  void SetDecimals(int32_t decimals) { fDecimals = decimals; }
  // 0 up, 1 down: the number moves by the step and the id is sent; false
  // for any other direction.
  bool Step(int32_t direction);
  // A number text is written again with the decimals; an empty one stays.
  void SetText(const GText& text) override;
  void SetValue(int32_t value) override;

 private:
  double fStep = 0.5;
  int32_t fDecimals = 1;
};

// A text with a drop-down list of suggestions; choosing one makes it the
// text and sends the id.
class EditChoice : public EditField {
 public:
  EditChoice(const int32_t* tags, int32_t id);

  int32_t GetItemCount() const { return static_cast<int32_t>(fItems.size()); }
  GText GetItemText(int32_t index) const;
  void SetItemText(int32_t index, const GText& text);
  int32_t FindItem(const GText& text) const;
  void InsertItem(int32_t position, const GText& text);
  void AppendItem(const GText& text) {
    fItems.push_back(text);
    UpdateLiveWindow();
  }
  void DeleteItem(int32_t index);
  void DeleteAllItems() {
    fItems.clear();
    UpdateLiveWindow();
  }
  // The list's selection: an entry whose text differs from the field's
  // becomes the text, and the id is sent.
  void OnListSelection();
  // The user chooses the entry in the list.
  void TakeUserValue(int32_t value) override;
  // A press selects the entry equal to the text.
  void HandleClick() override;

 private:
  std::vector<GText> fItems;
  int32_t fListSelection = -1;
};

// The text a control shows: a password field shows a mark for each
// character, so that no picture or record of a dialog holds the password.
GText ShownTextOf(const UIViewObject& view);
