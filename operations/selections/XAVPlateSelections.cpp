/*
 * Tests single items for the ink they put down and answers with one flag per item on a stack. The
 * plates selection hands the fill colour to TestColor, and the stroke colour only if the fill did
 * not match; TestColor counts the non-zero components and lets CompareCounts weigh them against
 * fPlates. The other selection has no settings and looks at the render mode of text runs and the
 * paint operator of sub-paths. The two registrations create the prototypes by class name.
 */
#include "operations/selections/XAVPlateSelections.h"

#include <vector>

#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVComparisonMode.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
constexpr int32_t kCMYKFamily = 3;
constexpr int32_t kDeviceNFamily = 9;
constexpr int32_t kInvisibleText = 3;

const GStringTableEntry kTexts[] = {
    {400080, "Select by Number of Color Plates"},
    {400081, "Select if nr. of Color Plates is %1 %2"},
    {410290, "Select Objects that use Stroke nor Fill"},
    {450300, "Select Objects that appear on:"},
    {450301, "Color Plates"},
};

XAVSelectionRegistration gPlates(
    "XAVSelectByColorPlates",
    {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVSelectByColorPlates)); }}, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gNothing(
    "XAVSelectNoStrokeNoFill",
    {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVSelectNoStrokeNoFill)); }}, nullptr, 0);

// The counted number stands on the left: mode 6 with 2 plates takes 3 and refuses 2. A mode
// outside 1 to 6 matches nothing.
bool CompareCounts(int32_t mode, int32_t n, int32_t plates) {
  switch (mode) {
    case 1: return n < plates;
    case 2: return n <= plates;
    case 3: return n == plates;
    case 4: return n != plates;
    case 5: return n >= plates;
    case 6: return n > plates;
    default: return false;
  }
}
}  // namespace

XAVSelectByColorPlates::XAVSelectByColorPlates(int32_t mode, int32_t plates) : fMode(mode), fPlates(plates) {
  gPlates.Touch();
  SetTypeCode(1226);
}

XAVSelectByColorPlates::XAVSelectByColorPlates(const XAVSelectByColorPlates& other)
    : XAVLightSelection(other), fMode(other.fMode), fPlates(other.fPlates) {
  gPlates.Touch();
}

void XAVSelectByColorPlates::GetName(GText& out) const { CopyLocalizedText(400080, out); }

void XAVSelectByColorPlates::GetDescription(GText& out) const {
  GText symbol;
  ComparisonSymbol(fMode, symbol);
  CopyLocalizedText(400081, out);
  out.Format2(symbol, GText(fPlates));
}

void XAVSelectByColorPlates::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetInt(1, fMode);
  store.SetInt(2, fPlates);
}

void XAVSelectByColorPlates::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  int32_t value = 0;
  if (store.GetInt(1, value)) fMode = value;
  if (store.GetInt(2, value)) fPlates = value;
}

bool XAVSelectByColorPlates::TestColor(const XAColor& color) const {
  // Other families are refused before any counting, so an RGB colour is not selected even by a
  // test such as fewer than 2.
  const int32_t family = color.GetBaseFamily(false);
  if (family != kCMYKFamily && family != kDeviceNFamily) return false;
  XAColor base(color);
  base.ResolveToBase(false);
  const int32_t count = base.GetComponentCount();
  // Without this a colour with no components would count as 0 and pass a test such as equal to 0.
  if (count <= 0) return false;
  int32_t inked = 0;
  for (int32_t i = 0; i < count; ++i) {
    const double v = base.GetComponent(i);
    if (v != 0.0 && v == v) ++inked;  // a value that does not compare counts as 0
  }
  // The CMYK colour 0.2, 0.4, 0.1, 0 counts 3 and passes the default test of more than 2; 0, 0, 0,
  // 1 counts 1 and does not.
  return CompareCounts(fMode, inked, fPlates);
}

// Appends exactly one flag whatever the item is, 0 for one that is no element. Fill and stroke are
// judged separately and their plates are not added up.
void XAVSelectByColorPlates::Test(XANode& item, XAVFlagStack& stack) {
  bool selected = false;
  auto* element = item.IsKindOf(kElementKind) ? item.AsElement() : nullptr;
  if (element != nullptr) {
    XAColor color = element->ColorToRead();
    if (element->HasFill()) {
      element->GetFillColor(color);
      selected = TestColor(color);
    }
    if (!selected && element->HasStroke()) {
      element->GetStrokeColor(color);
      selected = TestColor(color);
    }
  }
  stack.Append(selected ? 1 : 0);
}

XAVSelectNoStrokeNoFill::XAVSelectNoStrokeNoFill() {
  gNothing.Touch();
  SetTypeCode(2025);
}

XAVSelectNoStrokeNoFill::XAVSelectNoStrokeNoFill(const XAVSelectNoStrokeNoFill& other) : XAVLightSelection(other) {
  gNothing.Touch();
}

void XAVSelectNoStrokeNoFill::GetName(GText& out) const { CopyLocalizedText(410290, out); }

void XAVSelectNoStrokeNoFill::Test(XANode& item, XAVFlagStack& stack) {
  bool selected = false;
  // Text render mode 3 neither fills nor strokes in PDF. Items of other kinds keep the flag 0.
  if (item.IsKindOf(kTextRunKind)) {
    if (auto* run = dynamic_cast<XATextRun*>(&item)) selected = run->GetRenderMode() == kInvisibleText;
  } else if (item.IsKindOf(kSubPathKind)) {
    if (auto* sub = dynamic_cast<XASubPath*>(&item)) selected = sub->GetPaintOp() == 0;
  }
  stack.Append(selected ? 1 : 0);
}
