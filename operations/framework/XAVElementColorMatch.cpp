#include "operations/framework/XAVElementColorMatch.h"

#include "color/XAColor.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
void MatchPattern(const XAColor& painted, int32_t flag, int32_t& hits, int32_t& kinds) {
  if (!painted.IsValid() || painted.GetFamily() != kColorFamilyPattern) return;
  switch (painted.GetPatternKind()) {
    case kPatternKindUncolouredTiling:
      kinds |= kColorKindUncolouredTiling;
      hits |= kColorHitPattern;
      break;
    case kPatternKindColouredTiling:
      kinds |= kColorKindColouredTiling;
      hits |= kColorHitPattern;
      break;
    case kPatternKindShading:
      if (flag == 1) {
        kinds |= kColorKindShadingPattern;
        hits |= kColorHitPattern;
      }
      break;
    default:
      break;
  }
}
}  // namespace

bool MatchElementColors(XAElement& element, XARecordDatabase*, const XAColor& color, int32_t& hits, int32_t& kinds,
                        int32_t flag, int32_t, int32_t selector) {
  hits = 0;
  kinds = 0;
  const bool fill = (selector & kColorSelectFill) != 0;
  const bool stroke = (selector & kColorSelectStroke) != 0;
  if (element.IsKindOf(kShadingElementKind)) {
    if (flag == 1) {
      XAColor current(-1.0);
      element.GetFillColor(current);
      if (!color.IsValid() || !current.IsValid() || !current.SameColorSpace(color)) hits |= kColorHitShading;
    }
    return hits != 0;
  }
  if (auto* run = dynamic_cast<XATextRun*>(&element); run != nullptr && run->GetFont().GetFontType() == 2) {
    hits |= kColorHitType3Text;
    kinds |= kColorKindType3Text;
  }
  if (fill && element.HasFill()) {
    XAColor painted(-1.0);
    element.GetFillColor(painted);
    MatchPattern(painted, flag, hits, kinds);
  }
  if (stroke && element.HasStroke()) {
    XAColor painted(-1.0);
    element.GetStrokeColor(painted);
    MatchPattern(painted, flag, hits, kinds);
  }
  return hits != 0 || kinds != 0;
}
