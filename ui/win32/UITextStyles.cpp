/*
 * Holds the style table and the fonts made from it, and measures text with them.
 * CreateTextStyleFonts has to run first: it picks the Japanese or the general columns once, and
 * the lookups then follow that choice. Table, fonts and line heights share one index, so a row's
 * position ties them together. Lookups hand out fonts that stay owned by this state and are gone
 * after DeleteTextStyleFonts. The shared state has no lock.
 */
#include "ui/win32/UITextStyles.h"

#include <cstring>

namespace {

// One style with its two variants; justification and style bits apply to both.
struct StyleRow {
  int32_t id;
  const char* face;
  int32_t pointSize;
  const char* japaneseFace;
  int32_t japanesePointSize;
  int32_t justification;
  int32_t styleBits;
};

enum : int32_t { L = kTextJustifyLeft, C = kTextJustifyCentered, R = kTextJustifyRight };
enum : int32_t { kB = kTextStyleBold, kI = kTextStyleItalic, kU = kTextStyleUnderline };

// The first row is the link style, whose font is also the fallback.
constexpr StyleRow kStyles[] = {
    {1001, "Arial", 8, "MS PGothic", 9, L, kU},         //
    {4010, "Arial", 8, "MS PGothic", 9, L, 0},          // tsFieldLeft
    {4020, "Arial", 8, "MS PGothic", 9, R, 0},          // tsFieldRight
    {4030, "Arial", 8, "MS PGothic", 9, L, 0},          // tsCaptionLeft
    {4031, "Arial", 8, "MS PGothic", 9, L, kI},         // tsCaptionLeftItalic
    {4040, "Arial", 8, "MS PGothic", 9, C, 0},          // tsCaptionCentered
    {4050, "Arial", 8, "MS PGothic", 9, R, 0},          // tsCaptionRight
    {4060, "Arial", 8, "MS PGothic", 9, L, kB},         // tsCaptionLeftBold
    {4061, "Arial", 8, "MS PGothic", 9, C, kB},         // tsCaptionCenteredBold
    {4062, "Arial", 8, "MS PGothic", 9, R, kB},         // tsCaptionRightBold
    {4070, "Arial", 8, "MS PGothic", 9, C, 0},          // tsButtonsCentered
    {4080, "Arial", 9, "MS PGothic", 10, L, kB},        // tsAlertLeftBold
    {4090, "Arial", 8, "MS PGothic", 9, C, kB},         // tsButtonsCenteredBold
    {5000, "Courier New", 8, "Courier New", 9, L, 0},   // tsFixedWidthFont
    {10680, "Arial", 9, "MS PGothic", 10, C, 0},        // tsToolbarCentered
};
constexpr int kStyleCount = static_cast<int>(sizeof kStyles / sizeof kStyles[0]);
constexpr UINT kJapaneseCodePage = 932;
constexpr int32_t kUnknownPointSize = 9;
constexpr int32_t kUnknownLineHeight = 10;
// Font heights are figured at this resolution whatever the display reports,
// so that layouts measured in points keep their proportions.
constexpr int kPixelsPerInch = 96;

struct StyleState {
  bool japanese = false;
  // A null entry is a font that was not created or has been deleted.
  HFONT fonts[kStyleCount] = {};
  // Measured when a style is first asked for (-1 until then): measuring
  // loads the system's font configuration, which most runs never need.
  int32_t lineHeights[kStyleCount] = {};
};
StyleState gStyles;

// Gives the row of the id, or -1 when the table lacks it; callers must test for that before
// indexing.
int IndexOf(int32_t id) {
  for (int i = 0; i < kStyleCount; ++i)
    if (kStyles[i].id == id) return i;
  return -1;
}

LOGFONTA LogFontOf(const char* face, int32_t pointSize, int32_t bits) {
  LOGFONTA f{};
  // Points become pixels at 96 per inch, rounded: 8 points give 11, 9 give 12 and 10 give 13. The
  // minus sign asks for that character height without the internal leading; a positive value would
  // mean the whole cell.
  f.lfHeight = -MulDiv(pointSize, kPixelsPerInch, 72);
  f.lfWeight = (bits & kTextStyleBold) ? FW_BOLD : FW_NORMAL;
  f.lfItalic = (bits & kTextStyleItalic) ? 1 : 0;
  f.lfUnderline = (bits & kTextStyleUnderline) ? 1 : 0;
  f.lfStrikeOut = (bits & kTextStyleStrikeout) ? 1 : 0;
  f.lfCharSet = DEFAULT_CHARSET;
  f.lfOutPrecision = OUT_DEVICE_PRECIS;
  f.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  f.lfQuality = PROOF_QUALITY;
  f.lfPitchAndFamily = DEFAULT_PITCH;
  // The structure starts zeroed and the last byte is never written, so even a cut face name stays
  // terminated.
  std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

int32_t LineHeightOn(HDC dc, HFONT font) {
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  const bool measured = GetTextMetricsA(dc, &metrics) != FALSE;
  // The font is taken out of the context again, because a font should not be deleted while it is
  // selected.
  if (previous != nullptr) SelectObject(dc, previous);
  return measured ? metrics.tmHeight + metrics.tmExternalLeading : 0;
}

}  // namespace

// Stops at the first font that fails. The fonts made before it stay usable until
// DeleteTextStyleFonts is called.
bool CreateTextStyleFonts() {
  // A second start must not leave the first start's fonts behind.
  DeleteTextStyleFonts();
  gStyles.japanese = GetACP() == kJapaneseCodePage;
  bool all = true;
  for (int i = 0; i < kStyleCount && all; ++i) {
    const StyleRow& row = kStyles[i];
    const LOGFONTA request = gStyles.japanese ? LogFontOf(row.japaneseFace, row.japanesePointSize, row.styleBits)
                                              : LogFontOf(row.face, row.pointSize, row.styleBits);
    gStyles.fonts[i] = CreateFontIndirectA(&request);
    if (gStyles.fonts[i] == nullptr) {
      all = false;
      break;
    }
    // Marks the height as unmeasured, which also drops a value kept from an earlier start.
    gStyles.lineHeights[i] = -1;
  }
  return all;
}

void DeleteTextStyleFonts() {
  for (HFONT& font : gStyles.fonts) {
    if (font != nullptr) DeleteObject(font);
    // Clearing the entry makes a second call harmless and keeps the lookups from handing out a
    // deleted font.
    font = nullptr;
  }
}

// The face points into the constant table and must not be freed.
bool GetTextStyle(int32_t id, const char*& face, int32_t& pointSize, int32_t& justification, int32_t& styleBits,
                  HFONT& font, int32_t& lineHeight) {
  const int i = IndexOf(id);
  if (i < 0) {
    face = nullptr;
    pointSize = kUnknownPointSize;
    justification = kTextJustifyLeft;
    styleBits = 0;
    font = gStyles.fonts[0];
    lineHeight = kUnknownLineHeight;
    return false;
  }
  const StyleRow& row = kStyles[i];
  face = gStyles.japanese ? row.japaneseFace : row.face;
  pointSize = gStyles.japanese ? row.japanesePointSize : row.pointSize;
  justification = row.justification;
  styleBits = row.styleBits;
  font = gStyles.fonts[i];
  // Measures on the first request only. A result of 0, from a missing font or a failed
  // measurement, is kept as well and not tried again until the fonts are created anew.
  if (gStyles.lineHeights[i] < 0) gStyles.lineHeights[i] = font != nullptr ? GetFontLineHeight(font) : 0;
  lineHeight = gStyles.lineHeights[i];
  return true;
}

bool GetTextStyleFont(int32_t id, HFONT& font) {
  const int i = IndexOf(id);
  // An id such as 4000, which has no row, gives index -1 and so takes the font of row 0.
  font = gStyles.fonts[i < 0 ? 0 : i];
  return i >= 0;
}

// For callers that don't need to know whether the id was found. The result is null when that font
// does not exist.
HFONT TextStyleFont(int32_t id) {
  HFONT font = nullptr;
  GetTextStyleFont(id, font);
  return font;
}

int32_t GetFontLineHeight(HFONT font) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (dc == nullptr) return 0;
  const int32_t height = LineHeightOn(dc, font);
  DeleteDC(dc);
  return height;
}

// The caller's context gets its former font back, and only a context made here is deleted. If the
// measuring itself fails, the size also keeps its old value, so callers should set it beforehand.
void MeasureText(HDC dc, HFONT font, const char* text, SIZE& size) {
  if (text == nullptr || *text == 0) {
    size = {0, 0};
    return;
  }
  HDC own = dc == nullptr ? CreateDCA("DISPLAY", nullptr, nullptr, nullptr) : nullptr;
  HDC target = dc != nullptr ? dc : own;
  if (target == nullptr) return;
  HGDIOBJ previous = font != nullptr ? SelectObject(target, font) : nullptr;
  SIZE measured{0, 0};
  if (GetTextExtentPoint32A(target, text, static_cast<int>(std::strlen(text)), &measured)) size = measured;
  // This has to come before the deletion below, while the context still exists.
  if (previous != nullptr) SelectObject(target, previous);
  if (own != nullptr) DeleteDC(own);
}
