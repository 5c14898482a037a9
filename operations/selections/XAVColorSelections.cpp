/*
 * Decides from the colours an element paints with whether it belongs to a selection. Select Color
 * reads fill and stroke in VisitGraphicObject, compares them with its wanted colours through
 * Matches and pushes a bit; Select Color Range does the like in Test, through TestColor, and
 * appends to the flag stack it is given. Both give an answer for rejected items too, so results
 * stay in step with the items. Settings are stored under numeric keys, and the static
 * registrations tie class names to factories.
 */
#include "operations/selections/XAVColorSelections.h"

#include <string>

#include "foundation/base/GNumeric.h"
#include "operations/framework/XAVColorBlockEditor.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kSelectColorCode = 2011;
constexpr int32_t kSeparationFamily = 8;
constexpr int32_t kPatternFamily = 11;
constexpr double kComponentTolerance = 0.001;

// Some ids are computed, so their runs must stay unbroken: GetDescription reaches Fill, Stroke and
// Fill & Stroke as 400121 plus the paint, and the range editor counts up from a model's first
// channel name.
const GStringTableEntry kTexts[] = {
    {410260, "Select Color"},
    {410261, "Select Fill Color"},
    {410262, "Select Stroke Color"},
    {410263, "Select Fill and Stroke Color"},
    {410264, "Select Nothing"},
    {400120, "Select Color Range"},
    {400121, "Select %1 %2 Color"},
    {400122, "Fill"},
    {400123, "Stroke"},
    {400124, "Fill & Stroke"},
    {440250, "Gray"},
    {440251, "RGB"},
    {440252, "CMYK"},
    {450600, "Select:"},
    {450601, "Fill Color"},
    {450602, "Stroke Color"},
    {450603, "Color Space:"},
    {450604, "from:"},
    {450605, "to:"},
    {440350, "Gray"},
    {440351, "Red"},
    {440352, "Green"},
    {440353, "Blue"},
    {440354, "Cyan"},
    {440355, "Magenta"},
    {440356, "Yellow"},
    {440357, "Black"},
};

XAVSelectionRegistration gColor("XAVSelectColor", {[] { return static_cast<XAVOperation*>(new XAVSelectColor); }},
                                kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVSelectionRegistration gRange(
    "XAVSelectColorRange",
    {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVSelectColorRange)); }}, nullptr, 0);
}  // namespace

// Select Color.

XAVSelectColor::XAVSelectColor(int32_t mode) : fMode(mode) {
  gColor.Touch();
  SetTypeCode(kSelectColorCode);
}

// A null colour leaves its flag clear, and a mode that needs that colour then selects nothing. The
// colours are copied, so the caller keeps its own.
XAVSelectColor::XAVSelectColor(int32_t mode, const XAColor* fill, const XAColor* stroke, bool exactTint)
    : XAVSelectColor(mode) {
  if (fill != nullptr) {
    fFill = *fill;
    fHasFill = true;
  }
  if (stroke != nullptr) {
    fStroke = *stroke;
    fHasStroke = true;
  }
  fExactTint = exactTint;
}

XAVSelectColor::XAVSelectColor(const XAVSelectColor& other)
    : XAVOperation(other), XAVSelection(other), fFill(other.fFill), fHasFill(other.fHasFill), fStroke(other.fStroke),
      fHasStroke(other.fHasStroke), fMode(other.fMode), fFillSource(other.fFillSource),
      fStrokeSource(other.fStrokeSource), fExactTint(other.fExactTint) {
  gColor.Touch();
}

void XAVSelectColor::GetName(GText& out) const { CopyLocalizedText(410260, out); }

void XAVSelectColor::GetDescription(GText& out) const {
  // Indexed by mode less one: mode 2 takes entry 1, Select Fill Color. Mode 0, left by
  // ReadProperties when key 1 is missing, yields an empty text.
  static constexpr uint32_t kByMode[] = {410264, 410261, 410262, 410263};
  if (fMode >= 1 && fMode <= 4)
    CopyLocalizedText(kByMode[fMode - 1], out);
  else
    out = GText();
}

void XAVSelectColor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fMode);
  dict.SetInt(2, fFillSource);
  dict.SetInt(3, fStrokeSource);
  if (repository == nullptr) return;
  // The two colours as named elements of the repository document, their
  // names under the repository keys.
  int32_t key = GetRepositoryKey();
  int32_t mode = fMode;
  const XAVColorBlockState state{fHasFill, fFill, fHasStroke, fStroke, mode, fFillSource, fStrokeSource};
  SaveColorBlock(dict, *repository, key, GBytes(std::to_string(kSelectColorCode).c_str()), state);
}

void XAVSelectColor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Cleared first so that a dictionary without key 1 gives mode 0, which selects nothing. A
  // missing source falls back to 1.
  fMode = 0;
  dict.GetInt(1, fMode);
  if (!dict.GetInt(2, fFillSource)) fFillSource = 1;
  if (!dict.GetInt(3, fStrokeSource)) fStrokeSource = 1;
  // Without a repository the colours and their flags stay as they were before the call.
  if (repository == nullptr) return;
  int32_t key = GetRepositoryKey();
  XAVColorBlockState state{fHasFill, fFill, fHasStroke, fStroke, fMode, fFillSource, fStrokeSource};
  LoadColorBlock(dict, *repository, key, state);
}

bool XAVSelectColor::Matches(const XAColor& painted, const XAColor& wanted) const {
  if (!fExactTint && painted.GetFamily() == kSeparationFamily && wanted.GetFamily() == kSeparationFamily) {
    // Only the colourant and its alternate space decide.
    XAColor tinted(painted);
    // The painted tint is replaced by the wanted one in a copy, so Equals can find a difference
    // only elsewhere: painted 0.4 against wanted 1.0 is compared as 1.0 against 1.0.
    tinted.SetComponent(0, wanted.GetComponent(0));
    return tinted.Equals(wanted);
  }
  return painted.Equals(wanted);
}

void XAVSelectColor::VisitGraphicObject(XAElement& e) {
  bool selected = false;
  XAColor fill = e.ColorToRead(), stroke = e.ColorToRead();
  switch (fMode) {
    case 2:
      if (e.HasFill() && fHasFill) {
        e.GetFillColor(fill);
        selected = Matches(fill, fFill);
      }
      break;
    case 3:
      if (e.HasStroke() && fHasStroke) {
        e.GetStrokeColor(stroke);
        selected = Matches(stroke, fStroke);
      }
      break;
    case 4:
      // Both paints must be present and both must match; an element that only fills is not taken
      // here even when its fill is the wanted colour.
      if (e.HasFill() && e.HasStroke() && fHasFill && fHasStroke) {
        e.GetFillColor(fill);
        e.GetStrokeColor(stroke);
        selected = Matches(fill, fFill) && Matches(stroke, fStroke);
      }
      break;
    default:
      break;
  }
  e.PushBit(selected);
}

// Select Color Range.

XAVSelectColorRange::XAVSelectColorRange(double grayMin, double grayMax, int32_t paint) : fPaint(paint) {
  gRange.Touch();
  SetTypeCode(1229);
  fMin[0] = grayMin;
  fMax[0] = grayMax;
}

XAVSelectColorRange::XAVSelectColorRange(const double rgbMin[3], const double rgbMax[3], int32_t paint)
    : XAVSelectColorRange(0.0, 0.0, paint) {
  fModel = 2;
  for (int i = 0; i < 3; ++i) {
    fMin[i] = rgbMin[i];
    fMax[i] = rgbMax[i];
  }
}

// The unnamed bool is never read: array parameters decay to pointers, so without it this
// constructor would have the same signature as the RGB one.
XAVSelectColorRange::XAVSelectColorRange(const double cmykMin[4], const double cmykMax[4], int32_t paint, bool)
    : XAVSelectColorRange(0.0, 0.0, paint) {
  fModel = 3;
  for (int i = 0; i < 4; ++i) {
    fMin[i] = cmykMin[i];
    fMax[i] = cmykMax[i];
  }
}

XAVSelectColorRange::XAVSelectColorRange(const XAVSelectColorRange& other)
    : XAVLightSelection(other), fModel(other.fModel), fPaint(other.fPaint) {
  gRange.Touch();
  for (int i = 0; i < 4; ++i) {
    fMin[i] = other.fMin[i];
    fMax[i] = other.fMax[i];
  }
}

void XAVSelectColorRange::GetName(GText& out) const { CopyLocalizedText(400120, out); }

void XAVSelectColorRange::GetDescription(GText& out) const {
  GText model, paint;
  CopyLocalizedText(fModel == 1 ? 440250 : fModel == 2 ? 440251 : 440252, model);
  // Model 1 with paint 3 takes text 400124 and reads Select Gray Fill & Stroke Color. A paint
  // outside 1 to 3 leaves its part empty.
  if (fPaint >= 1 && fPaint <= 3) CopyLocalizedText(400121 + static_cast<uint32_t>(fPaint), paint);
  CopyLocalizedText(400121, out);
  out.Format2(model, paint);
}

void XAVSelectColorRange::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetInt(1, fModel);
  store.SetInt(2, fPaint);
  for (int i = 0; i < 4; ++i) {
    store.SetReal(10 + i, fMin[i]);
    store.SetReal(20 + i, fMax[i]);
  }
}

void XAVSelectColorRange::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  // Zero marks a missing setting: with paint 0 Test looks at neither fill nor stroke, so nothing
  // is selected.
  fModel = fPaint = 0;
  store.GetInt(1, fModel);
  store.GetInt(2, fPaint);
  for (int i = 0; i < 4; ++i) {
    fMin[i] = fMax[i] = 0;
    store.GetReal(10 + i, fMin[i]);
    store.GetReal(20 + i, fMax[i]);
  }
}

bool XAVSelectColorRange::TestColor(const XAColor& color) const {
  if (color.GetFamily() == kPatternFamily && color.GetPatternKind() != 1) return false;
  // Model numbers are compared directly with family numbers, so 1, 2 and 3 can't be renumbered on
  // their own.
  if (color.GetBaseFamily(false) != fModel) return false;
  const int32_t channels = fModel == 1 ? 1 : fModel == 2 ? 3 : 4;
  XAColor base(color);
  base.ResolveToBase(false);
  double values[4] = {0, 0, 0, 0};
  base.GetComponents(values, channels);
  for (int32_t i = 0; i < channels; ++i) {
    const double v = values[i];
    // Both ends belong to the range. The fallback below compares v with the two ends at once: for
    // 0.5 to 0.5 it takes 0.5004, but for 0 to 1 it refuses 1.0004, which is far from the lower
    // end.
    const bool inside = fMin[i] <= v && v <= fMax[i];
    // A range narrower than the tolerance still takes the values near both
    // of its ends.
    if (!inside && !PointsNearlyEqual(v, v, fMin[i], fMax[i], kComponentTolerance)) return false;
  }
  return true;
}

void XAVSelectColorRange::Test(XANode& item, XAVFlagStack& stack) {
  bool selected = false;
  auto* element = item.IsKindOf(kElementKind) ? item.AsElement() : nullptr;
  if (element != nullptr) {
    XAColor color = element->ColorToRead();
    if ((fPaint == 1 || fPaint == 3) && element->HasFill()) {
      element->GetFillColor(color);
      selected = TestColor(color);
    }
    // Paint 3 means either paint, unlike mode 4 of Select Color, so the stroke is read only when
    // the fill has not already matched.
    if (!selected && (fPaint == 2 || fPaint == 3) && element->HasStroke()) {
      element->GetStrokeColor(color);
      selected = TestColor(color);
    }
  }
  stack.Append(selected ? 1 : 0);
}
