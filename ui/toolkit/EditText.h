// The text area: several lines that scroll, optionally wrapped at the
// frame, optionally read-only or not even selectable. Like the one-line
// fields it sends its id (no data) when the user leaves it after a change;
// once changed, it stays changed, so every later leaving sends it again.
#pragma once

#include <cstdint>
#include <string>

#include "ui/toolkit/View.h"

class EditText : public View {
 public:
  EditText(const int32_t* tags, int32_t id);
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new EditText(tags, id); }

  GText GetText() const override { return fContent; }
  // Line ends become the platform's; the content size follows.
  void SetText(const GText& text) override;
  int32_t GetValue() const override { return static_cast<int32_t>(fContent.ToInteger()); }
  void SetValue(int32_t value) override { SetText(GText(value)); }
  // A byte string in the system code page.
  void SetTextBytes(const std::string& bytes);
  void SetTextContent(const GText& text) { SetText(text); }

  int32_t GetTextStyle() const { return fTextStyle; }
  void SetTextStyle(int32_t style);
  bool IsWordWrap() const { return fWordWrap; }
  void SetWordWrap(bool on);
  bool IsSelectable() const { return fSelectable; }
  // Only while the text is not editable: a selectable text may be edited.
  void SetSelectable(bool on);
  bool IsEditable() const { return fEditable; }
  // Editable also makes the text selectable.
  void SetEditable(bool on);
  void SetAlwaysBroadcast(bool on) { fAlwaysBroadcast = on; }
  bool HasHorizontalBar() const { return fHorizontalBar; }
  void MarkModified();
  bool IsModified() const { return fModified; }
  // The text the user typed into the native area: kept, and the area
  // counts as changed (nothing is sent).
  void TakeTypedText(const GText& text) {
    SetText(text);
    fModified = true;
  }
  // The height of one line of the native area, which its peer measures.
  int32_t GetLineHeight() const { return fLineHeight; }
  void SetLineHeight(int32_t height) { fLineHeight = height; }
  // Inserts at the caret (the end), directly: the clipboard stays as the
  // user left it. False with a beep when the text is not editable.
  bool InsertText(const GText& text);
  // The content: the content width by the height of the lines.
  void UpdateContentSize();
  void ResizeBy(int32_t dw, int32_t dh) override;

  // The user takes the area, types the text over it and leaves it.
  void TypeText(const GText& text) override;
  void BeginEditing();
  void EndEditing();
  bool CanTakeFocus() const override { return fEditable && IsEnabled(); }
  void TookFocus() override { BeginEditing(); }
  void LostFocus() override { EndEditing(); }

 private:
  GText fContent;
  int32_t fTextStyle = 4010;
  bool fWordWrap = false;
  bool fSelectable = true;
  bool fEditable = true;
  bool fAlwaysBroadcast = false;
  bool fHorizontalBar = false;
  bool fModified = false;
  bool fEditing = false;
  int32_t fContentWidth = 0;
  int32_t fLineHeight = 0;
};
