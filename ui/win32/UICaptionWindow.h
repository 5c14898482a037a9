// The own-drawn window of a static text ("KWEL:Caption"): the text in its
// font and justification (the style's two lowest bits: 0 left, 1 centred,
// 2 right), wrapped at words, or on one line shortened with an ellipsis;
// a hyperlink in blue in the link style's font, a disabled text embossed.
// The caption's flags come as a whole with the private message 0x504.
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"

inline constexpr UINT kCaptionFlagsMessage = WM_USER + 0x104;
enum : uint32_t {
  kCaptionFlagHyperlink = 0x1,
  kCaptionFlagEllipsis = 0x2,
  kCaptionFlagEndEllipsis = 0x4,
  kCaptionFlagClickable = 0x8,
};

// The caption behind the window.
class UICaptionTarget {
 public:
  virtual ~UICaptionTarget() = default;
  // Its own background, which the window is erased with; false for none
  // (the parent shows through).
  virtual bool GetCaptionBackground(COLORREF& color) const = 0;
  // The mouse came over the window; a link or clickable caption sets its
  // cursor here.
  virtual void CaptionMouseOver() = 0;
  // A press: a link opens, a clickable caption is clicked.
  virtual void CaptionPressed() = 0;
};

// The window, hidden and disabled, with the text, justification, font (null:
// the system font) and flags.
HWND CreateCaptionWindow(HWND parent, const char* text, const RECT& frame, int id, int32_t justification, HFONT font,
                         uint32_t flags, UICaptionTarget* target);
// The format of DrawTextA for the justification and flags.
UINT CaptionTextFormat(int32_t justification, uint32_t flags);
