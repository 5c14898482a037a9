/*
 * Holds a multi-line text with CR LF line ends and derives from it the content size given to the
 * View. Text set by code, typed or inserted passes through SetText, and UpdateContentSize follows
 * each change of text, style, wrapping or wrapped width. The user's changes also set fModified,
 * which nothing here clears again. BeginEditing and EndEditing bracket the editing, and the latter
 * sends the id.
 */
#include "ui/toolkit/EditText.h"

#include <algorithm>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPathText.h"
#include "ui/toolkit/UIFocusHandler.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t { kTagText = 2, kTagTextStyle = 3, kTagAttributes = 6 };
enum : int32_t {
  kAtWordWrap = 0x1,
  kAtReadOnly = 0x2,
  kAtNonSelectable = 0x4,
  kAtAlwaysBroadcast = 0x400,
  kAtHorScrollBar = 0x2000,
};
// The line height the stand-in's text styles measure for this style.
constexpr int32_t kLineHeight = 16;

// Carriage returns, alone or before a line feed, become CR LF.
std::string PlatformLineEnds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // Takes both characters of a CR LF as one line end, so text already converted passes
      // unchanged and InsertText can run the old content through again.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

EditText::EditText(const int32_t* tags, int32_t id) : View(kClassEditText, tags, id) {
  bool hasImageWidth = false;
  for (UITagCursor entry(tags); !entry.AtEnd(); entry.Next()) {
    switch (entry.Tag()) {
      case kTagText: {
        GText text;
        if (FindLanguageText(GText("Neutral"), static_cast<uint32_t>(entry.Value(0)), text)) SetText(text);
        break;
      }
      case kTagTextStyle:
        fTextStyle = entry.Value(0);
        break;
      case kTagAttributes: {
        const int32_t at = entry.Value(0);
        fWordWrap = at & kAtWordWrap;
        fAlwaysBroadcast = at & kAtAlwaysBroadcast;
        if (at & kAtNonSelectable) fSelectable = false;
        if (at & kAtReadOnly) fEditable = false;
        fHorizontalBar = at & kAtHorScrollBar;
        break;
      }
      case 46:  // ImageSize
        hasImageWidth = entry.Value(0) > 0;
        break;
      default:
        break;
    }
  }
  // A text that cannot be selected cannot be edited either.
  if (!fSelectable) fEditable = false;
  int32_t width = 0, height = 0;
  GetImageSize(width, height);
  fContentWidth = fWordWrap || !hasImageWidth ? GetWidth() : width;
  UpdateContentSize();
  MakeFocusHandler();
  GetFocusHandler()->SetFollowsIdle(true);
}

void EditText::SetText(const GText& text) {
  const std::string lines = PlatformLineEnds(gpath::Ansi(text));
  fContent = GText(lines.c_str(), GetSystemEncoding());
  UpdateContentSize();
  Invalidate();
}

void EditText::SetTextBytes(const std::string& bytes) { SetText(GText(bytes.c_str(), GetSystemEncoding())); }

void EditText::SetTextStyle(int32_t style) {
  if (style == fTextStyle) return;
  fTextStyle = style;
  UpdateContentSize();
  Invalidate();
}

void EditText::SetWordWrap(bool on) {
  fWordWrap = on;
  if (on) fContentWidth = GetWidth();
  UpdateContentSize();
}

void EditText::SetSelectable(bool on) {
  // Editable text must stay selectable, so SetEditable(false) has to come before selecting can be
  // turned off.
  if (!fEditable) fSelectable = on;
}

void EditText::SetEditable(bool on) {
  fEditable = on;
  if (on) fSelectable = true;
}

void EditText::MarkModified() {
  fModified = true;
  if (fAlwaysBroadcast) BroadcastMessage(GetId(), nullptr);
}

bool EditText::InsertText(const GText& text) {
  if (!fEditable) {
    GBeep();
    return false;
  }
  GText joined = fContent;
  joined.Append(text);
  SetText(joined);
  MarkModified();
  return true;
}

void EditText::UpdateContentSize() {
  const std::string text = gpath::Ansi(fContent);
  // An empty text has no lines; otherwise each CR LF adds one to the first, so "a\r\nb\r\n" counts
  // 3 lines and is 48 high. A lone CR or LF is not counted, which relies on the conversion in
  // SetText.
  int32_t lines = text.empty() ? 0 : 1;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
  SetImageSize(fContentWidth, lines * kLineHeight, false);
}

void EditText::ResizeBy(int32_t dw, int32_t dh) {
  // The base class resizes first, so that GetWidth below gives the new frame width.
  View::ResizeBy(dw, dh);
  if (fWordWrap) {
    fContentWidth = GetWidth();
    UpdateContentSize();
  }
}

void EditText::BeginEditing() {
  if (fEditing || !fEditable || !IsEnabled()) return;
  // The modified state is left as it is: once changed, it stays changed.
  fEditing = true;
}

void EditText::EndEditing() {
  if (!fEditing) return;
  // Cleared before the broadcast, so a receiver that causes another EndEditing does not send the
  // id twice.
  fEditing = false;
  if (fModified || fAlwaysBroadcast) BroadcastMessage(GetId(), nullptr);
}

void EditText::TypeText(const GText& text) {
  if (!fEditable || !IsEnabled()) {
    GBeep();
    return;
  }
  // Without the focus the editing is begun directly, so that a later EndEditing still sends the
  // id.
  if (!TakeFocus()) BeginEditing();
  SetText(text);
  MarkModified();
}
