// The native peers of the text-entry controls: EditField and SpinValue on a
// one-line "EDIT" (a SpinValue with an up-down control beside it), EditText
// on a multi-line "EDIT", EditChoice on a drop-down "COMBOBOX" with its own
// edit field. A peer keeps the window's text in step with its control,
// takes the dialog keys (Tab, Enter, Escape) away from the edit for the
// control's handler, lets through only the characters the control's key
// filter accepts, and applies the control's alignment, font, limit and
// read-only state, re-creating a one-line edit when its style must change.
#pragma once

#include <memory>

#include "ui/toolkit/UIControlPeers.h"

class EditChoice;
class EditField;
class EditText;
class SpinValue;

// What the edit-based peers share.
class EditPeerBase : public UIControlPeer {
 public:
  void SetModified(bool on);
  bool IsModified();
  void SelectAll();
  void Deselect();
  int32_t SelectionLength();
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  // Takes the focus away from the edit (to no window) when it has it.
  void ReleaseFocus();
  // Gives the edit the focus without moving the handlers.
  void SetFocus();
  // The control's text into the window.
  void SetText();
  virtual GText GetText();
  // The subclass procedures' part: true for a message kept from the
  // system's edit (or combo box).
  bool Swallows(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // The keys that go to the control's handler instead of the edit.
  virtual bool IsHandlerKey(WPARAM key) const = 0;
  // Whether a typed character reaches the edit.
  virtual bool PassesCharacter(WPARAM character) const = 0;
  virtual bool TracksMouseOver() const { return true; }
  EditPeerBase(UIViewObject& control, UINativeDialog& parent) : UIControlPeer(control), fParent(parent) {}
  // The edit window, which a combo box keeps as its child.
  virtual HWND EditWindow() { return Window(); }
  virtual bool& FocusGuard() = 0;
  UINativeDialog& fParent;
};

class EditFieldPeer : public EditPeerBase {
 public:
  static std::unique_ptr<EditFieldPeer> Create(EditField& control, UINativeDialog& parent);
  // Line 0 of the edit; empty when it is empty.
  GText GetText() override;
  int32_t TextLength();
  // Alignment, password and the state bits: a new window in the old one's
  // place when they change, with the old one's whole text; then font,
  // limit, read-only state and margins.
  virtual void ApplyTextStyle();
  void Sync() override;
  // EN_UPDATE is the control's id to its listeners with atAlwaysBroadcast;
  // the user's changes become the control's text.
  void OnNotify(WPARAM parameter) override;
  static void GetDefaultSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 20;
  }

 protected:
  EditFieldPeer(EditField& control, UINativeDialog& parent);
  bool& FocusGuard() override;
  bool IsHandlerKey(WPARAM key) const override;
  bool PassesCharacter(WPARAM character) const override;
  // The style the edit should have, from the current one.
  virtual DWORD WantedStyle(DWORD current);
  // Makes the edit window (hidden and disabled), subclassed.
  HWND MakeEdit(DWORD style);
  bool ReCreate(DWORD style);
  EditField& fField;
};

class SpinValuePeer : public EditFieldPeer {
 public:
  static std::unique_ptr<SpinValuePeer> Create(SpinValue& control, UINativeDialog& parent);
  ~SpinValuePeer() override;
  HWND UpDownWindow() const { return fUpDown; }
  void ApplyTextStyle() override;
  // The edit over the frame, the up-down over its right 16 pixels.
  void Sync() override;
  // An arrow of the up-down steps the control; the up-down's own position
  // is not used.
  void OnNotify(WPARAM parameter) override;

 protected:
  bool& FocusGuard() override;
  bool TracksMouseOver() const override { return false; }
  DWORD WantedStyle(DWORD current) override;

 private:
  SpinValuePeer(SpinValue& control, UINativeDialog& parent);
  SpinValue& fSpin;
  HWND fUpDown = nullptr;
};

class EditTextPeer : public EditPeerBase {
 public:
  static std::unique_ptr<EditTextPeer> Create(EditText& control, UINativeDialog& parent);
  // A copy of the bytes, ended by a NUL, as the window's text.
  void SetTextBytes(const std::string& bytes);
  int32_t TextLength();
  // The line count times the control's line height.
  int32_t ContentHeight();
  // Columns and a distance in pixels, scrolled by whole lines.
  void ScrollBy(int32_t columns, int32_t pixels);
  // The I-beam while the text can be selected, else the arrow.
  void SetCursor();
  // Style changed in place; the line height measured and kept by the
  // control; read-only state, font, margins.
  void ApplyTextStyle();
  void Sync() override;
  // The user's changes become the control's text.
  void OnNotify(WPARAM parameter) override;

 protected:
  bool& FocusGuard() override;
  bool IsHandlerKey(WPARAM key) const override;
  bool PassesCharacter(WPARAM) const override { return true; }

 private:
  EditTextPeer(EditText& control, UINativeDialog& parent);
  EditText& fText;
};

class EditChoicePeer : public EditPeerBase {
 public:
  static std::unique_ptr<EditChoicePeer> Create(EditChoice& control, UINativeDialog& parent);
  void SetCurSel(int32_t index);
  int32_t GetCurSel();
  int32_t GetCount();
  GText GetItemText(int32_t index);
  // Selects the first item when the list has just become one item long.
  void InsertItem(int32_t index, const GText& text);
  void ReplaceItem(int32_t index, const GText& text);
  void DeleteItem(int32_t index);
  void DeleteAll();
  // The edit field's selection, through the combo box.
  void SelectAllText();
  void DeselectText();
  int32_t EditSelectionLength();
  void SetChanged(bool on);
  bool IsChanged();
  // The selected item's text, else the edit field's line 0.
  GText GetText() override;
  // Font (combo box and edit field), limit, margins and dropped width,
  // when the control names a text style.
  void ApplyTextStyle();
  void SetFrame();
  void Sync() override;
  // A typed change or a chosen item marks the control changed and tells
  // its listeners its id.
  void OnNotify(WPARAM parameter) override;

 protected:
  HWND EditWindow() override;
  bool& FocusGuard() override;
  bool IsHandlerKey(WPARAM key) const override;
  bool PassesCharacter(WPARAM character) const override;

 private:
  EditChoicePeer(EditChoice& control, UINativeDialog& parent);
  // The widest item plus 6, plus a scroll bar's width beyond 8 items.
  void UpdateDroppedWidth();
  EditChoice& fChoice;
};

// The text-entry controls' peers; null for other controls.
std::unique_ptr<UIControlPeer> CreateTextEntryPeer(UIViewObject& control, UINativeDialog& parent);
