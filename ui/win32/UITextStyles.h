// The toolkit's text styles: one fixed table of the fonts, sizes,
// justifications and line heights that controls draw their text with, by
// style id. Systems whose ANSI code page is Japanese (932) get a variant
// with a Japanese face one point larger. The fonts exist from the toolkit's
// native start to its stop.
#pragma once

#include <cstdint>

#include "platform/win/WinGdiText.h"
#include "platform/win/Windows.h"

enum : int32_t { kTextJustifyLeft = 0, kTextJustifyCentered = 1, kTextJustifyRight = 2 };
enum : int32_t { kTextStyleBold = 1, kTextStyleItalic = 2, kTextStyleUnderline = 4, kTextStyleStrikeout = 8 };

// Chooses the variant by the system code page and creates every style's
// font; its line height is measured on the display when the style is first
// asked for. False when a font cannot be
// created: the styles after it keep no font.
bool CreateTextStyleFonts();
// Deletes every style's font that exists.
void DeleteTextStyleFonts();

// The fields of the style. For an id not in the table: no face, 9 points,
// left, no bits, the first style's font, line height 10, and false.
bool GetTextStyle(int32_t id, const char*& face, int32_t& pointSize, int32_t& justification, int32_t& styleBits,
                  HFONT& font, int32_t& lineHeight);
// The style's font; the first style's font and false for an unknown id.
bool GetTextStyleFont(int32_t id, HFONT& font);
// The style's font, the first style's for an unknown id.
HFONT TextStyleFont(int32_t id);
// The font's height plus its external leading on the display; 0 when the
// display cannot be measured.
int32_t GetFontLineHeight(HFONT font);
// The size of the ANSI text drawn in the font (the context's own font when
// none is given). Without a context a display context is made for the call;
// when none can be made the size is left as it was. (0, 0) for a null or
// empty text.
void MeasureText(HDC dc, HFONT font, const char* text, SIZE& size);
