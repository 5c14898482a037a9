/*
 * Keeps an editable text with its selection, its input limits and the choice of when listeners
 * hear of a change. Typed characters, pasted text and deletions meet in Replace, which swaps the
 * selected bytes, sets the caret and calls MarkModified. Such changes are reported when EndEditing
 * runs, and also one by one if the field always broadcasts. SetText is the program's way in: it
 * selects the new text and does not mark the field as changed. SpinValue rewrites such texts with
 * fixed decimals, and EditChoice adds a list of suggestions.
 */
#include "ui/toolkit/EditField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPathText.h"
#include "platform/win/WinWindows.h"
#include "ui/toolkit/UIFocusHandler.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t {
  kTagTextStyle = 3,
  kTagMaxChars = 4,
  kTagKeyFilter = 5,
  kTagAttributes = 6,
  kTagStringList = 7,
  kTagPassWord = 23,
  kTagSpinParams = 39,
};
enum : int32_t { kReadOnly = 0x2, kAlwaysBroadcast = 0x400 };
}  // namespace

EditField::EditField(int32_t classCode, const int32_t* tags, int32_t id)
    : UIViewObject(classCode, tags, id), fKeyFilter(classCode == kClassSpinValue ? kFilterNumber : kFilterPrintingChar) {
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagMaxChars:
        fMaxChars = entry.Value(0);
        break;
      case kTagKeyFilter:
        fKeyFilter = entry.Value(0);
        break;
      case kTagAttributes:
        fReadOnly = entry.Value(0) & kReadOnly;
        fAlwaysBroadcast = entry.Value(0) & kAlwaysBroadcast;
        break;
      case kTagPassWord:
        fPassword = true;
        break;
      case kTagTextStyle:
        fTextStyle = entry.Value(0);
        break;
      default:
        break;
    }
  }
  SelectAll();
  MakeFocusHandler();
  GetFocusHandler()->SetFollowsIdle(true);
}

UIViewObject* EditField::CreateEditField(const int32_t* tags, int32_t id) {
  return new EditField(kClassEditField, tags, id);
}
UIViewObject* EditField::CreateSpinValue(const int32_t* tags, int32_t id) { return new SpinValue(tags, id); }
UIViewObject* EditField::CreateEditChoice(const int32_t* tags, int32_t id) { return new EditChoice(tags, id); }

void EditField::SetTextStyle(int32_t style) {
  if (style == fTextStyle) return;
  fTextStyle = style;
  Invalidate();
}

void EditField::MarkModified() {
  fModified = true;
  if (fAlwaysBroadcast) SendIdMessage();
}

void EditField::BeginEditing() {
  // A second call while editing must not clear fModified, or a change already made would go
  // unreported at the end.
  if (fEditing) return;
  fEditing = true;
  fModified = false;
  SelectAll();
}

void EditField::EndEditing() {
  // fLeaving matters when a listener begins and ends editing again from inside the message: the
  // inner end is ignored instead of sending once more.
  if (!fEditing || fLeaving) return;
  fLeaving = true;
  fEditing = false;
  if (fModified || fAlwaysBroadcast) SendIdMessage();
  fLeaving = false;
}

// Stores the text as it is, through the base class. SetText would select everything after each
// key, and in a SpinValue it would rewrite a half-typed "1." as a finished number.
void EditField::SetTypedText(const GText& text) {
  UIViewObject::SetText(text);
  UIViewObject::SetValue(static_cast<int32_t>(text.ToInteger()));
}

// Selection offsets and the length limit count these bytes, not characters; in a multi-byte code
// page one character can take two.
std::string EditField::Bytes() const { return gpath::Ansi(GetText()); }

// Sorts and clamps the ends, so callers may pass positions outside the text: the Left key at the
// start asks for -1 and gets 0.
void EditField::Select(int32_t start, int32_t end) {
  const auto length = static_cast<int32_t>(Bytes().size());
  fSelStart = std::clamp(std::min(start, end), 0, length);
  fSelEnd = std::clamp(std::max(start, end), 0, length);
}

bool EditField::WouldExceedMaxChars(int32_t n) const {
  // The selected bytes are about to go, so they do not count: with 10 bytes, 3 of them selected,
  // and a limit of 10, one more gives 8 and fits.
  return static_cast<int32_t>(Bytes().size()) + n - (fSelEnd - fSelStart) > fMaxChars;
}

void EditField::Replace(const std::string& with) {
  std::string text = Bytes();
  // Needs fSelStart within the text, since std::string throws beyond it; whatever shortens the
  // text must reset the selection too, as SetText does.
  text.replace(static_cast<size_t>(fSelStart), static_cast<size_t>(fSelEnd - fSelStart), with);
  SetTypedText(GText(text.c_str(), GetSystemEncoding()));
  fSelStart = fSelEnd = fSelStart + static_cast<int32_t>(with.size());
  // Comes last, so a listener finds the new text and caret in place.
  MarkModified();
}

bool EditField::TypeCharacter(char character) {
  // The cast keeps bytes above 0x7F from reaching the filter as negative numbers.
  if (fReadOnly || !PassesKeyFilter(fKeyFilter, static_cast<unsigned char>(character)) || WouldExceedMaxChars(1)) {
    GBeep();
    return false;
  }
  Replace(std::string(1, character));
  return true;
}

void EditField::TypeText(const GText& text) {
  if (!CanTakeFocus()) {
    GBeep();
    return;
  }
  // If the focus is not taken, editing is started by hand. Selecting the whole text then makes the
  // first accepted character replace the old content, so an empty text changes nothing.
  if (!TakeFocus()) BeginEditing();
  SelectAll();
  for (char c : gpath::Ansi(text)) TypeCharacter(c);
}

bool EditField::InsertText(const GText& text) {
  const std::string bytes = gpath::Ansi(text);
  if (fReadOnly || WouldExceedMaxChars(static_cast<int32_t>(bytes.size()))) {
    GBeep();
    return false;
  }
  Replace(bytes);
  return true;
}

void EditField::SetText(const GText& text) {
  UIViewObject::SetText(text);
  // Names the base class because this class's own SetValue calls SetText, which would recurse
  // without end.
  UIViewObject::SetValue(static_cast<int32_t>(text.ToInteger()));
  SelectAll();
}

void EditField::SetValue(int32_t value) { SetText(GText(value)); }

// ---- SpinValue ------------------------------------------------------------------

SpinValue::SpinValue(const int32_t* tags, int32_t id) : EditField(kClassSpinValue, tags, id) {
  double start = 1.0;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() != kTagSpinParams) continue;
    const int32_t d = entry.Value(0);
    // 10 to the power -d: decimals above 0 scale down, 0 or below up.
    const double scale = std::pow(10.0, -d);
    fDecimals = d;
    // Parameters 2, 100 and 25 give a scale of 0.01, a start of 1.00 and a step of 0.25. With -1
    // the scale is 10, and the clamp below turns the decimals shown into 0.
    start = entry.Value(1) * scale;
    fStep = entry.Value(2) * scale;
  }
  SetTypedText(GText(start, std::clamp(fDecimals, 0, 9)));
  SelectAll();
}

void SpinValue::SetText(const GText& text) {
  if (text.Length() == 0) {
    EditField::SetText(text);
    return;
  }
  EditField::SetText(GText(text.ToDouble(), std::clamp(fDecimals, 0, 9)));
}

void SpinValue::SetValue(int32_t value) { SetText(GText(value)); }

bool SpinValue::Step(int32_t direction) {
  if (direction != 0 && direction != 1) return false;
  // Starts from the text as it stands, so a number just typed counts. From 1.00 with a step of
  // 0.25, direction 0 gives 1.25 and direction 1 gives 0.75.
  const double now = GetText().ToDouble();
  SetText(GText(direction == 0 ? now + fStep : now - fStep, std::clamp(fDecimals, 0, 9)));
  SendIdMessage();
  return true;
}

// ---- EditChoice -----------------------------------------------------------------

EditChoice::EditChoice(const int32_t* tags, int32_t id) : EditField(kClassEditChoice, tags, id) {
  // The suggestions: language-independent texts from the StringList id on,
  // up to the first id without a text or with an empty one.
  constexpr int32_t kMostEntries = 1000;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() != kTagStringList) continue;
    GText text;
    for (int32_t i = 0; i < kMostEntries; ++i) {
      if (!FindLanguageText(GText("Neutral"), static_cast<uint32_t>(entry.Value(0) + i), text)) break;
      if (text.Length() == 0) break;
      fItems.push_back(text);
    }
  }
}

GText EditChoice::GetItemText(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? fItems[static_cast<size_t>(index)] : GText();
}

void EditChoice::SetItemText(int32_t index, const GText& text) {
  if (index < 0 || index >= GetItemCount()) return;
  fItems[static_cast<size_t>(index)] = text;
  UpdateLiveWindow();
}

int32_t EditChoice::FindItem(const GText& text) const {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (fItems[static_cast<size_t>(i)] == text) return i;
  return -1;
}

void EditChoice::InsertItem(int32_t position, const GText& text) {
  // A position below 0 inserts at the front, one past the end appends.
  position = std::clamp(position, 0, GetItemCount());
  fItems.insert(fItems.begin() + position, text);
  UpdateLiveWindow();
}

void EditChoice::DeleteItem(int32_t index) {
  if (index < 0 || index >= GetItemCount()) return;
  fItems.erase(fItems.begin() + index);
  UpdateLiveWindow();
}

void EditChoice::OnListSelection() {
  if (fListSelection < 0 || fListSelection >= GetItemCount()) return;
  const GText& chosen = fItems[static_cast<size_t>(fListSelection)];
  if (chosen == GetText()) return;
  SetText(chosen);
  MarkModified();
  SendIdMessage();
}

void EditChoice::TakeUserValue(int32_t value) {
  // Here the value is an index into the suggestions, not a number for the text.
  if (!IsEnabled() || value < 0 || value >= GetItemCount()) return;
  fListSelection = value;
  OnListSelection();
}

void EditChoice::HandleClick() {
  if (!IsEnabled()) return;
  BeginEditing();
  fListSelection = FindItem(GetText());
  OnListSelection();
}

// ---- keys and edit commands -------------------------------------------------------

namespace {
enum : int32_t { kCommandCut = 12, kCommandCopy = 13, kCommandPaste = 14, kCommandClear = 15, kCommandSelectAll = 16 };

bool IsDialogKey(const UIKeyMessage& event) {
  for (uint32_t key : {kKeyCancel, kKeyTab, kKeyEnter, kKeyEscape, kKeyPageUp, kKeyPageDown})
    if (IsKeyDown(event, key)) return true;
  return false;
}
}  // namespace

// True means the key is used up. Characters arrive as WM_CHAR, caret keys and Delete as
// WM_KEYDOWN; a printing key's WM_KEYDOWN returns false, as its character follows in WM_CHAR.
bool EditField::HandleFocusKey(const UIKeyMessage& event) {
  if (fReadOnly || IsControlKeyDown() || IsDialogKey(event)) return false;
  if (event.message == WM_CHAR) {
    const auto character = static_cast<char>(event.wParam);
    if (character == '\b') {
      // Backspace: the selection, else the character before the caret.
      if (fSelStart == fSelEnd && fSelStart > 0) --fSelStart;
      // A caret at 3 has become a selection from 2 to 3, which Replace empties; at 0 there is
      // nothing to remove, but the key is still used up.
      if (fSelStart != fSelEnd) Replace(std::string());
      return true;
    }
    TypeCharacter(character);
    return true;
  }
  if (event.message != WM_KEYDOWN) return false;
  const int32_t length = static_cast<int32_t>(Bytes().size());
  switch (event.wParam) {
    case kKeyHome: Select(0, 0); break;
    case kKeyEnd: Select(length, length); break;
    // With a selection, Left goes one before its start and Right one past its end; Select holds
    // both within the text.
    case kKeyLeft: Select(fSelStart - 1, fSelStart - 1); break;
    case kKeyRight: Select(fSelEnd + 1, fSelEnd + 1); break;
    case kKeyUp:
    case kKeyDown: break;
    case kKeyDelete:
      if (fSelStart == fSelEnd && fSelEnd < length) ++fSelEnd;
      if (fSelStart != fSelEnd) Replace(std::string());
      break;
    default: return false;
  }
  // The native edit took an editing key: the field counts as changed.
  MarkModified();
  return true;
}

// True means the command is known, even where the field's state lets nothing happen.
bool EditField::ObeyEditCommand(int32_t command) {
  GClipboardService* clipboard = GetClipboardService();
  const std::string selected = Bytes().substr(static_cast<size_t>(fSelStart), static_cast<size_t>(fSelEnd - fSelStart));
  switch (command) {
    case kCommandCut:
    case kCommandCopy:
      if (fPassword || selected.empty() || !clipboard) return true;
      if (command == kCommandCut && fReadOnly) return true;
      clipboard->SetText(GText(selected.c_str(), GetSystemEncoding()));
      if (command == kCommandCut) Replace(std::string());
      return true;
    case kCommandPaste: {
      if (fPassword || fReadOnly || !clipboard) return true;
      GText text;
      clipboard->GetText(text);
      InsertText(text);
      return true;
    }
    case kCommandClear:
      if (!fPassword && !fReadOnly && !selected.empty()) Replace(std::string());
      return true;
    case kCommandSelectAll:
      SelectAll();
      return true;
    default:
      return false;
  }
}

// The answers follow the conditions in ObeyEditCommand, so a change there belongs here too. For an
// unknown command enabled is left untouched.
bool EditField::FindEditCommandStatus(int32_t command, bool& enabled) {
  const bool selection = fSelStart != fSelEnd;
  const bool writable = !fReadOnly && !fPassword;
  switch (command) {
    case kCommandCut:
    case kCommandClear: enabled = selection && writable; return true;
    case kCommandCopy: enabled = selection && !fPassword; return true;
    case kCommandPaste: enabled = writable && GetClipboardTextLength() > 0; return true;
    // Off when everything is selected already, and so for an empty text too, where 0 < 0 fails.
    case kCommandSelectAll: enabled = fSelEnd - fSelStart < static_cast<int32_t>(Bytes().size()); return true;
    default: return false;
  }
}

GText ShownTextOf(const UIViewObject& view) {
  const GText text = view.GetText();
  const auto* field = dynamic_cast<const EditField*>(&view);
  if (!field || !field->IsPassword() || text.Length() == 0) return text;
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  // One mark per character: UTF-8 continuation bytes are no characters.
  std::string marks;
  // An e with an acute accent has the UTF-8 bytes C3 A9; A9 & C0 is 80, so the pair gives one
  // mark.
  for (int32_t i = 0; i < bytes.Length(); ++i)
    if ((bytes[i] & 0xC0) != 0x80) marks.push_back('*');
  return GText(marks.c_str());
}
