#include "pdfmodel/elements/TextWordGap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XATextRun.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/resources/XAFont.h"

namespace {
// A quarter em, the narrowest space that common text faces have.
constexpr int32_t kDefaultSpace = 250;
constexpr double kWordGapShare = 0.625;
// The widest word space that parts words set in running text: a third of
// an em and a little more (DejaVu's and Verdana's). A wider "space" is not
// what such words are parted by: a typewriter face's, or the width that a
// TeX font's table gives code 32, which its encoding does not hold (0.761
// em, T1's visible space, in a DejaVu Serif subset), by which no gap of a
// justified line would count.
constexpr int32_t kWidestSpace = 360;
}  // namespace

double WordSpaces::Of(PDEText text, ASInt32 run) {
  PDEFont font = PDETextGetFont(text, kPDETextRun, run);
  auto known = fWidths.find(font);
  if (known == fWidths.end()) {
    const int32_t width = XAFont::SpaceWidth(font);
    known = fWidths.emplace(font, width > 0 ? width : kDefaultSpace).first;
  }
  // One em along the baseline.
  double m[6];
  GetRunSizedMatrix(text, run, m);
  return known->second / 1000.0 * std::hypot(m[0], m[1]);
}

double WordSpaces::Parting(PDEText text, ASInt32 run) {
  double m[6];
  GetRunSizedMatrix(text, run, m);
  return std::min(Of(text, run), kWidestSpace / 1000.0 * std::hypot(m[0], m[1]));
}

uint32_t CharacterOfCodes(const GBytes& codes, PDEFont font) {
  GText text;
  if (font != nullptr && XAFont::DecodeText(font, codes, text)) {
    GBytes units;
    text.ConvertTo(units, UnicodeEncoding::Instance());
    if (units.Length() != 2) return 0;
    uint16_t unit = 0;
    std::memcpy(&unit, units.Data(), 2);
    return unit;
  }
  return codes.Length() == 1 ? static_cast<uint8_t>(codes.Data()[0]) : 0;
}

bool IsBlankCharacter(uint32_t c) {
  return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool IsHyphenCharacter(uint32_t c) { return c == '-' || c == 0x2010 || c == 0x00AD; }

bool IsWordGap(double gap, double wordSpace) { return gap >= kWordGapShare * wordSpace; }

bool IsWordGapSpacing(PDEFont font, const PDETextState& state) {
  const double spacing = FixedToDouble(state.charSpacing) * FixedToDouble(state.hScale) / 100;
  if (spacing <= 0) return false;
  const int32_t width = XAFont::SpaceWidth(font);
  const double space = (width > 0 ? width : kDefaultSpace) / 1000.0 * std::fabs(FixedToDouble(state.fontSize));
  return IsWordGap(spacing, space);
}

bool IsWordGapBefore(PDEText text, ASInt32 character) {
  if (character <= 0) return false;
  ASFixedMatrix before{}, at{};
  PDETextGetTextMatrix(text, kPDETextChar, character - 1, &before);
  PDETextGetTextMatrix(text, kPDETextChar, character, &at);
  ASFixedPoint advance{};
  PDETextGetAdvance(text, kPDETextChar, character - 1, &advance);
  // The baseline's direction and the end of the character before, on the
  // page.
  const double a = FixedToDouble(before.a), b = FixedToDouble(before.b);
  const double unit = std::hypot(a, b);
  if (unit <= 0) return false;
  const double ax = FixedToDouble(advance.h), ay = FixedToDouble(advance.v);
  const double endX = FixedToDouble(before.h) + ax * a + ay * FixedToDouble(before.c);
  const double endY = FixedToDouble(before.v) + ax * b + ay * FixedToDouble(before.d);
  const double dx = FixedToDouble(at.h) - endX, dy = FixedToDouble(at.v) - endY;
  const double along = (dx * a + dy * b) / unit, across = (dy * a - dx * b) / unit;
  PDETextState state{};
  PDETextGetTextState(text, kPDETextChar, character - 1, &state, sizeof state);
  const double size = std::fabs(FixedToDouble(state.fontSize)) * unit;
  if (size <= 0 || std::fabs(across) > size / 10) return false;
  const int32_t width = XAFont::SpaceWidth(PDETextGetFont(text, kPDETextChar, character - 1));
  return IsWordGap(along, (width > 0 ? width : kDefaultSpace) / 1000.0 * size);
}
