/*
 * Selects the elements whose last-added flag is set, reading it from each visited element and
 * changing nothing in it. Text elements take the same path as whole objects, and selected elements
 * are also gathered when a result list is present.
 */
#include "operations/selections/XAVSelectLastAddedObjects.h"

#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kTypeCode = 2082;
constexpr uint32_t kNameText = 410580;

const GStringTableEntry kTexts[] = {
    {kNameText, "Select Last Added Objects"},
    {112082, "-"},
};

XAVOperation* Make() { return new XAVSelectLastAddedObjects; }

XAVSelectionRegistration gRegistration("XAVSelectLastAddedObjects", {Make}, kTexts,
                                       static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

XAVSelectLastAddedObjects::XAVSelectLastAddedObjects() {
  gRegistration.Touch();
  SetTypeCode(kTypeCode);
}

// The result list is the caller's: the copy gathers into none.
XAVSelectLastAddedObjects::XAVSelectLastAddedObjects(const XAVSelectLastAddedObjects& other)
    : XAVOperation(other), XAVSelection(other) {
  gRegistration.Touch();
  fResults = nullptr;
}

void XAVSelectLastAddedObjects::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVSelectLastAddedObjects::VisitGraphicObject(XAElement& e) {
  const bool added = e.GetFlag4();
  e.PushBit(added);
  // The bit is pushed for each element, selected or not; the list takes only the selected ones and
  // may be absent.
  if (added && fResults != nullptr) fResults->Append(&e);
}
