/*
 * Builds push buttons from layout tags and turns a click into messages. The constructors translate
 * the attribute bits into the style word, and HotSpotAction reads that word to tell a two-state
 * button from a plain one. The shared protected constructor brings the value to 0 or 1 before
 * either class reads its own tags.
 */
#include "ui/toolkit/TextButton.h"

#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/UIControlPeers.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t {
  kTagText = 2,
  kTagTextStyle = 3,
  kTagAttributes = 6,
  kTagNormalImage = 8,
  kTagPushedImage = 9,
  kTagImageType = 10,
  kTagOptionalImageName = 28,
};
enum : int32_t {
  kAtDrawBox = 0x8,
  kAtMask = 0x10,
  kAtUseColor = 0x20,
  kAtSetOn = 0x40,
  kAtSetOff = 0x80,
  kAtDontKeepSize = 0x100,
};
constexpr int32_t kResourceIcon = 0x49434F4E;
}  // namespace

TextButton::TextButton(const int32_t* tags, int32_t id) : TextButton(kClassTextButton, tags, id) {
  int32_t style = 0;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    if (entry.Tag() == kTagText) fLabel = GetLocalizedText(static_cast<uint32_t>(entry.Value(0)));
    if (entry.Tag() == kTagTextStyle) fTextStyle = entry.Value(0);
    if (entry.Tag() == kTagAttributes) {
      if (entry.Value(0) & kAtSetOn) style += kButtonSetOn;
      if (entry.Value(0) & kAtSetOff) style += kButtonSetOff;
    }
  }
  SetStyleWord(style);
}

TextButton::TextButton(int32_t classCode, const int32_t* tags, int32_t id) : UIValueControl(classCode, tags, id) {
  // A button is on or off whatever number the layout gives.
  StoreValue(UIValueControl::GetValue() != 0 ? 1 : 0);
  UIValueControl::SetMinValue(0);
  UIValueControl::SetMaxValue(1);
}

void TextButton::FlushNativeMessages() { TextButtonPeer::Flush(fNativeWindow); }

// With both two-state bits each click toggles the value; with only kButtonSetOn, a click on a
// button that is already on sends nothing. A plain button goes to 1, sends its value message and
// then kMessageButtonPressed, and returns to 0.
void TextButton::HotSpotAction(int32_t) {
  const int32_t style = GetStyleWord();
  if (GetValue() != 0 && (style & kButtonSetOff)) {
    SetValue(0);
    BroadcastValueMessage();
  } else if (GetValue() == 0 && (style & kButtonSetOn)) {
    SetValue(1);
    BroadcastValueMessage();
  }
  if (style & (kButtonSetOn | kButtonSetOff)) return;
  SetValue(1);
  BroadcastValueMessage();
  // Listeners get a pointer to this local, so they must read the id during the call.
  int32_t id = GetId();
  BroadcastMessage(kMessageButtonPressed, &id);
  SetValue(0);
}

IconButton::IconButton(const int32_t* tags, int32_t id) : TextButton(kClassIconButton, tags, id) {
  int32_t style = 3;
  bool pushedSet = false;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagNormalImage:
        fNormalImage = entry.Value(0);
        // The pushed image follows the normal one until a pushed tag is read, so the two tags may
        // come in either order.
        if (!pushedSet) fPushedImage = fNormalImage;
        break;
      case kTagPushedImage:
        fPushedImage = entry.Value(0);
        pushedSet = true;
        break;
      case kTagImageType:
        if (entry.Value(0) >= 1 && entry.Value(0) <= 3) fImageKind = entry.Value(0);
        break;
      case kTagOptionalImageName:
        fOptionalImageName = entry.Value(0);
        break;
      case kTagAttributes: {
        const int32_t at = entry.Value(0);
        // This must come before the additions, which it would wipe out: kAtMask with kAtSetOn
        // gives 0 + 8 = 8, kAtSetOn alone 3 + 8 = 11.
        if (at & (kAtDontKeepSize | kAtMask)) style = 0;
        if (at & kAtUseColor) style += 4;
        if (at & kAtSetOn) style += kButtonSetOn;
        if (at & kAtSetOff) style += kButtonSetOff;
        if (at & kAtDrawBox) style += 32;
        break;
      }
      default:
        break;
    }
  }
  SetStyleWord(style);
}

void IconButton::SetImages(int32_t kind, int32_t normalImage, int32_t pushedImage) {
  // Kind 3 can come only from the layout; a code other than kResourceIcon counts as a bitmap here.
  fImageKind = kind == kResourceIcon ? 1 : 2;
  fNormalImage = normalImage;
  fPushedImage = pushedImage;
  Invalidate();
}
