// The one-line text fields: EditField, and the typing part of SpinValue and
// EditChoice. The user's typing goes through the field's key filter and its
// longest length; a character refused is dropped with a beep. The text is
// kept whole whatever the field's settings become.
#pragma once

#include <cstdint>
#include <string>

#include "ui/toolkit/UIViewObject.h"

class EditField : public UIViewObject {
 public:
  EditField(int32_t classCode, const int32_t* tags, int32_t id);
  // The factories of the three class codes.
  static UIViewObject* CreateEditField(const int32_t* tags, int32_t id);
  static UIViewObject* CreateSpinValue(const int32_t* tags, int32_t id);
  static UIViewObject* CreateEditChoice(const int32_t* tags, int32_t id);

  int32_t GetMaxChars() const { return fMaxChars; }
  void SetMaxChars(int32_t chars) { fMaxChars = chars; }
  int32_t GetKeyFilter() const { return fKeyFilter; }
  void SetKeyFilter(int32_t filter) { fKeyFilter = filter; }
  bool IsReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool readOnly) { fReadOnly = readOnly; }
  bool IsPassword() const { return fPassword; }
  bool IsModified() const { return fModified; }
  void ClearModified() { fModified = false; }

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
  // The user types the text over the whole field, character by character.
  void TypeText(const GText& text) override;
  // Inserts the text at the selection, directly: whatever the clipboard
  // holds stays untouched. False (with a beep) when it would make the text
  // too long or the field is read-only.
  bool InsertText(const GText& text);
  // The text and the integer value go together: the value is the text read
  // as a number, and setting a value writes it as decimal text.
  void SetText(const GText& text) override;
  void SetValue(int32_t value) override;

 private:
  std::string Bytes() const;
  void Replace(const std::string& with);

  int32_t fMaxChars = 255;
  int32_t fKeyFilter;
  bool fReadOnly = false;
  bool fAlwaysBroadcast = false;
  bool fPassword = false;
  bool fModified = false;
  int32_t fSelStart = 0, fSelEnd = 0;
};
