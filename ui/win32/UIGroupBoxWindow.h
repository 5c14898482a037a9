// The own-drawn window of a group box ("KWEL:GroupBox"): a frame with its
// caption in the top edge, or a line with the caption in it, in the depth
// feel and justification of the group box, the caption embossed while the
// window is disabled.
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"
#include "platform/win/WinWindows.h"

// The look, in the words of the layouts.
struct UIGroupBoxLook {
  int32_t objectType = 1;     // otRectangle 1, otHorizontalLine 2
  int32_t depthFeel = 1;      // dfSunkenBorder 1, dfSunkenPanel 2, dfRaisedBorder 3, dfRaisedPanel 4, dfDottedBorder 5
  int32_t justification = 1;  // tjLeft 1, tjLeftIndent 2, tjCentered 3, tjRightIndent 4, tjRight 5
  bool hasBackground = false;  // a panel's own fill
  COLORREF background = 0;
};

// The window, hidden and disabled, with the caption and font (null: the
// system font). WM_SETFONT changes the font.
HWND CreateGroupBoxWindow(HWND parent, const char* text, const RECT& frame, int id, HFONT font,
                          const UIGroupBoxLook& look);
// Draws the group box's face over the client area.
void PaintGroupBox(HDC dc, const RECT& client, const char* text, HFONT font, const UIGroupBoxLook& look,
                   bool enabled);
