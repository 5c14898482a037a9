#include "operations/checks/ElementColorMarks.h"

#include "color/XAColor.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
bool IsColouredTiling(const XAColor& color) {
  return color.IsValid() && color.GetFamily() == kColorFamilyPattern &&
         color.GetPatternKind() == kPatternKindColouredTiling;
}
}  // namespace

bool PaintsWithColouredTiling(const XAColor& fill, const XAColor& stroke) {
  return IsColouredTiling(fill) || IsColouredTiling(stroke);
}

bool PaintsWithColouredTiling(const XAElement& element) {
  // Made invalid: a default colour would make a gray colour space of its own
  // only to be replaced.
  XAColor fill(-1.0), stroke(-1.0);
  element.GetFillColor(fill);
  element.GetStrokeColor(stroke);
  return PaintsWithColouredTiling(fill, stroke);
}
