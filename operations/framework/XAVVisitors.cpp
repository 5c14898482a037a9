#include "operations/framework/XAVVisitors.h"

#include "color/XAColor.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kICCBasedFamily = 7;
constexpr int32_t kSeparationFamily = 8;
constexpr int32_t kDeviceNFamily = 9;
constexpr int32_t kIndexedFamily = 10;
constexpr int32_t kPatternFamily = 11;
}  // namespace

void XAVValueVisitor::VisitGraphicObject(XAElement& e) {
  if (fMode == 0) {
    e.SetMark(fValue);
  } else if (fMode == 1) {
    e.PushBit(fValue);
    if (fValue)
      e.PopOr();
    else
      e.PopAnd();
  }
}

void XAVObjectRefVisitor::Add(const XAColor& source) {
  XAColor color(source);
  const int32_t family = color.GetFamily();
  if (family == kSeparationFamily || family == kDeviceNFamily)
    color.ConvertToProcess(true);
  else if (family == kIndexedFamily || family == kPatternFamily)
    color.ResolveToBase(false);
  if (color.GetFamily() != kICCBasedFamily) return;
  for (const XAColor& known : *fColors)
    if (known.Equals(color)) return;
  fColors->Append(color);
}

void XAVObjectRefVisitor::AddPaint(XAElement& e) {
  XAColor color;
  if (e.HasFill()) {
    e.GetFillColor(color);
    Add(color);
  }
  if (e.HasStroke()) {
    e.GetStrokeColor(color);
    Add(color);
  }
}

void XAVObjectRefVisitor::VisitImage(XAElement& e) {
  XAColor color;
  e.GetFillColor(color);
  Add(color);
}

void XAVPageContentTest::VisitItem(XANode& node) {
  if ((node.GetKind() & fKindMask) == 0) return;
  fFound = fFound || (fUseMark ? node.GetMark() : node.TopBit());
}
