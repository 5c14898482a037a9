/*
 * Works out how wide a space is in a piece of text and judges from it whether a gap separates two
 * words. A gap measured by the caller and a font's character spacing both end in the same test,
 * against a share of that width.
 */
#include "tools/TextWordGap.h"

#include <cmath>

#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"

namespace {
// A quarter em, the narrowest space that common text faces have.
constexpr int32_t kDefaultSpace = 250;
// With a space width of 250 at 12 points a space is 3 points, so a gap counts from 2.25.
constexpr double kWordGapShare = 0.75;
}  // namespace

double WordSpaces::Of(PDEText text, ASInt32 run) {
  PDEFont font = PDETextGetFont(text, kPDETextRun, run);
  auto known = fWidths.find(font);
  if (known == fWidths.end()) {
    // A font that reports no positive width is stored with the default, so later runs in it skip
    // the question too.
    const int32_t width = XAFont::SpaceWidth(font);
    known = fWidths.emplace(font, width > 0 ? width : kDefaultSpace).first;
  }
  // One em along the baseline.
  double m[6];
  GetRunSizedMatrix(text, run, m);
  return known->second / 1000.0 * std::hypot(m[0], m[1]);
}

bool IsWordGap(double gap, double wordSpace) { return gap >= kWordGapShare * wordSpace; }

bool IsWordGapSpacing(PDEFont font, const PDETextState& state) {
  const double spacing = FixedToDouble(state.charSpacing) * FixedToDouble(state.hScale) / 100;
  if (spacing <= 0) return false;
  const int32_t width = XAFont::SpaceWidth(font);
  const double space = (width > 0 ? width : kDefaultSpace) / 1000.0 * std::fabs(FixedToDouble(state.fontSize));
  return IsWordGap(spacing, space);
}
