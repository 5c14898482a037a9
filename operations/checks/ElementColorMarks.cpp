#include "operations/checks/ElementColorMarks.h"

#include "color/XAColor.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
bool IsColouredTiling(const XAColor& color) {
  return color.IsValid() && color.GetFamily() == kColorFamilyPattern &&
         color.GetPatternKind() == kPatternKindColouredTiling;
}
}  // namespace

bool PaintsWithColouredTiling(const XAElement& element) {
  XAColor fill, stroke;
  element.GetFillColor(fill);
  element.GetStrokeColor(stroke);
  return IsColouredTiling(fill) || IsColouredTiling(stroke);
}
