#include "ui/toolkit/EditField.h"

#include <algorithm>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPathText.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t { kTagMaxChars = 4, kTagKeyFilter = 5, kTagAttributes = 6, kTagPassWord = 23 };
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
      default:
        break;
    }
  }
  SelectAll();
}

UIViewObject* EditField::CreateEditField(const int32_t* tags, int32_t id) {
  return new EditField(kClassEditField, tags, id);
}
UIViewObject* EditField::CreateSpinValue(const int32_t* tags, int32_t id) {
  return new EditField(kClassSpinValue, tags, id);
}
UIViewObject* EditField::CreateEditChoice(const int32_t* tags, int32_t id) {
  return new EditField(kClassEditChoice, tags, id);
}

std::string EditField::Bytes() const { return gpath::Ansi(GetText()); }

void EditField::Select(int32_t start, int32_t end) {
  const auto length = static_cast<int32_t>(Bytes().size());
  fSelStart = std::clamp(std::min(start, end), 0, length);
  fSelEnd = std::clamp(std::max(start, end), 0, length);
}

bool EditField::WouldExceedMaxChars(int32_t n) const {
  return static_cast<int32_t>(Bytes().size()) + n - (fSelEnd - fSelStart) > fMaxChars;
}

void EditField::Replace(const std::string& with) {
  std::string text = Bytes();
  text.replace(static_cast<size_t>(fSelStart), static_cast<size_t>(fSelEnd - fSelStart), with);
  UIViewObject::SetText(GText(text.c_str(), GetSystemEncoding()));
  UIViewObject::SetValue(static_cast<int32_t>(GetText().ToInteger()));
  fSelStart = fSelEnd = fSelStart + static_cast<int32_t>(with.size());
  fModified = true;
}

bool EditField::TypeCharacter(char character) {
  if (fReadOnly || !PassesKeyFilter(fKeyFilter, static_cast<unsigned char>(character)) || WouldExceedMaxChars(1)) {
    GBeep();
    return false;
  }
  Replace(std::string(1, character));
  return true;
}

void EditField::TypeText(const GText& text) {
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
  UIViewObject::SetValue(static_cast<int32_t>(text.ToInteger()));
  SelectAll();
}

void EditField::SetValue(int32_t value) { SetText(GText(value)); }
