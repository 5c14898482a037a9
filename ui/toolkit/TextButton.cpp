#include "ui/toolkit/TextButton.h"

#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t { kTagAttributes = 6, kTagValue = 16, kTagValueMessage = 17, kSetOnBit = 0x40, kSetOffBit = 0x80 };
}  // namespace

TextButton::TextButton(int32_t classCode, const int32_t* tags, int32_t id)
    : UIViewObject(classCode, tags, id), fId(id) {
  int32_t style = 0;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() == kTagValueMessage) fValueMessage = entry.Value(0);
    if (entry.Tag() == kTagValue) SetValue(entry.Value(0) != 0 ? 1 : 0);
    if (entry.Tag() == kTagAttributes) {
      if (entry.Value(0) & kSetOnBit) style += kButtonSetOn;
      if (entry.Value(0) & kSetOffBit) style += kButtonSetOff;
    }
  }
  if (fValueMessage == 0) fValueMessage = id;
  SetStyleWord(style);
}

UIViewObject* TextButton::CreateTextButton(const int32_t* tags, int32_t id) {
  return new TextButton(kClassTextButton, tags, id);
}
UIViewObject* TextButton::CreateIconButton(const int32_t* tags, int32_t id) {
  return new TextButton(kClassIconButton, tags, id);
}

void TextButton::SendValue() {
  int32_t value = GetValue();
  BroadcastMessage(fValueMessage, &value);
}

void TextButton::HandleClick() {
  if (!IsEnabled()) return;
  const int32_t style = GetStyleWord();
  if (GetValue() != 0 && (style & kButtonSetOff)) {
    SetValue(0);
    SendValue();
  } else if (GetValue() == 0 && (style & kButtonSetOn)) {
    SetValue(1);
    SendValue();
  }
  if (style & (kButtonSetOn | kButtonSetOff)) return;
  SetValue(1);
  SendValue();
  int32_t id = fId;
  BroadcastMessage(kMessageButtonPressed, &id);
  SetValue(0);
}
