/*
 * Compares the line width of a stroked element with a stored weight and reports the answer as one
 * flag on the stack that the caller hands to Test. The mode and the weight come from the
 * constructor or from ReadSettings, and GetDescription puts the same two values into words. The
 * registered prototype is the selection inside an XAVItemWrapper, which serves as the operation.
 */
#include "operations/selections/XAVSelectByLineWeight.h"

#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVComparisonMode.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/UnitField.h"

namespace {
constexpr int32_t kTypeCode = 1232;
constexpr uint32_t kNameText = 400115;
constexpr uint32_t kDescriptionText = 400116;

const GStringTableEntry kTexts[] = {
    {400115, "Select by Line Weight"},
    {400116, "Select if Line Weight is %1 %2"},
    {450200, "Select Objects with Line Weight:"},
};

XAVSelectionRegistration gRegistration(
    "XAVSelectByLineWeight",
    {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVSelectByLineWeight)); }}, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

XAVSelectByLineWeight::XAVSelectByLineWeight(int32_t mode, double lineWeight) : fMode(mode), fLineWeight(lineWeight) {
  gRegistration.Touch();
  SetTypeCode(kTypeCode);
}

XAVSelectByLineWeight::XAVSelectByLineWeight(const XAVSelectByLineWeight& other)
    : XAVLightSelection(other), fMode(other.fMode), fLineWeight(other.fLineWeight) {
  gRegistration.Touch();
}

void XAVSelectByLineWeight::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVSelectByLineWeight::GetDescription(GText& out) const {
  GText symbol, weight;
  ComparisonSymbol(fMode, symbol);
  FormatNumberAsText(weight, fLineWeight, 2);
  CopyLocalizedText(kDescriptionText, out);
  out.Format2(symbol, weight);
}

void XAVSelectByLineWeight::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetInt(1, fMode);
  store.SetReal(2, fLineWeight);
}

void XAVSelectByLineWeight::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  // Reset first, so that a key missing from the store gives 0 and not the value this object held
  // before.
  fMode = 0;
  fLineWeight = 0;
  store.GetInt(1, fMode);
  store.GetReal(2, fLineWeight);
}

void XAVSelectByLineWeight::Test(XANode& item, XAVFlagStack& stack) {
  bool selected = false;
  if (item.IsKindOf(kElementKind)) {
    auto* element = item.AsElement();
    // A line width is part of the graphics state even for an element that is only filled, so the
    // stroke is asked for first.
    if (element != nullptr && element->HasStroke())
      selected = CompareByMode(fMode, element->GetLineWidth(), fLineWeight);
  }
  // One flag is appended on every path, 0 for items that are no elements.
  stack.Append(selected ? 1 : 0);
}
