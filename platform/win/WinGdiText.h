// Text in device contexts and pictures of memory bitmaps, drawn through
// cairo.
#pragma once

#include "platform/win/Windows.h"

// Text. A device context draws text in its text colour (black at first)
// with the system's sans-serif face; a memory context's 32-bit bitmap takes
// the pixels, other contexts only record the call ("text", the rectangle's
// corners, the colour). The text is in the system code page.
inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_WORDBREAK = 0x10;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_NOCLIP = 0x100;    // text may run past the rectangle
// Draws nothing: the rectangle is set to what the text takes (its width to
// the widest line, or to the one line; its bottom to the last line) and
// the height is answered.
inline constexpr UINT DT_CALCRECT = 0x400;
inline constexpr UINT DT_NOPREFIX = 0x800;  // "&" is an ordinary character (the stand-in never underlines)
// A single line too wide for the rectangle ends in "..." (END), or loses
// characters before its last path component, which stays whole where it
// can, for "..." (PATH; a line without "\\" or "/" is cut at its end).
inline constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
COLORREF SetTextColor(HDC dc, COLORREF color);

// Measuring with the context's selected font: its face (as the system's
// font matching finds it), a height of -lfHeight pixels for a negative
// lfHeight (the character height), weight and slant. tmHeight is the ascent
// plus descent, tmExternalLeading the line spacing beyond that, rounded.
struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
};
struct SIZE {
  LONG cx, cy;
};
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The advance width and the font's height of count bytes of the text.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);  // the previous colour, CLR_INVALID on failure
// Draws the text inside the rectangle by the format; answers the height of
// the text drawn, 0 on failure. count -1: up to the terminating zero.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
// Stand-in control: writes the 32-bit bitmap selected into a memory context
// as a PNG file; false when there is none or the file cannot be written.
bool StandInWriteBitmapPNG(HDC dc, const char* path);
