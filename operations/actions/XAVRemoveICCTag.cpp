/*
 * Converts ICC-based fills, strokes and image spaces to device ones through ConvertICCToDevice, as
 * an edit that can be undone. ApplyNewValue records the old and new colours with a flag for fill
 * and for stroke, while an ordinary image is rebuilt and the host element it replaced is kept.
 * Undo and redo read that state, so they must follow an apply. The kept image belongs to one
 * operation at a time, and Clone passes it on.
 */
#include "operations/actions/XAVRemoveICCTag.h"

#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr int32_t kTypeCode = 2074;

class RemoveICCTagRegistration : public GModule {
 public:
  RemoveICCTagRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveICCTag",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveICCTag(false)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400445, "Remove ICC tag"},
        {112074, "Removed ICC tag"},
        {308113, "Removed ICC profile tag from color space (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveICCTagRegistration gRegistration;

// Apply, undo and redo share this test, so an image that was rebuilt is also undone by swapping,
// while an image with a fill goes the way of colours.
bool IsPlainImage(const XAElement& element) { return element.IsKindOf(kImageKind) && !element.HasFill(); }
}  // namespace

XAVRemoveICCTag::XAVRemoveICCTag(bool logged) {
  SetTypeCode(kTypeCode);
  SetEnabled(logged);
}

XAVRemoveICCTag::XAVRemoveICCTag(const XAVRemoveICCTag& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      fOldFill(other.fOldFill),
      fOldStroke(other.fOldStroke),
      fNewFill(other.fNewFill),
      fNewStroke(other.fNewStroke),
      fSavedImage(other.fSavedImage),
      fFillChanged(other.fFillChanged),
      fStrokeChanged(other.fStrokeChanged) {
  // The destructor of each copy releases the image, so each needs its own reference.
  if (fSavedImage != nullptr) PDEAcquire(fSavedImage);
}

XAVRemoveICCTag::~XAVRemoveICCTag() {
  if (fSavedImage != nullptr) PDERelease(fSavedImage);
}

XAVOperation* XAVRemoveICCTag::Clone() const {
  auto* clone = new XAVRemoveICCTag(*this);
  // The clone has acquired the image by now, so giving up this reference leaves it as the holder
  // for undo.
  if (fSavedImage != nullptr) {
    PDERelease(fSavedImage);
    fSavedImage = nullptr;
  }
  return clone;
}

void XAVRemoveICCTag::GetName(GText& out) const { CopyLocalizedText(400445, out); }

bool XAVRemoveICCTag::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308113);
}

bool XAVRemoveICCTag::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  // Cleared before anything can return, so that undo never acts on flags from an earlier element.
  fFillChanged = false;
  fStrokeChanged = false;
  if (element == nullptr) return false;
  if (fSavedImage != nullptr) {
    PDERelease(fSavedImage);
    fSavedImage = nullptr;
  }
  if (IsPlainImage(*element)) return ApplyToImage(*element);
  if (element->HasFill()) {
    element->GetFillColor(fOldFill);
    // The conversion works in place, so it is done on a second colour and fOldFill keeps the value
    // for undo.
    fNewFill.Assign(fOldFill);
    if (fNewFill.ConvertICCToDevice()) {
      element->SetFillColor(fNewFill, false);
      fFillChanged = true;
    }
  }
  // Fill and stroke are judged separately: if the fill converts and the stroke does not, the
  // result is true and undo sets just the fill.
  if (element->HasStroke()) {
    element->GetStrokeColor(fOldStroke);
    fNewStroke.Assign(fOldStroke);
    if (fNewStroke.ConvertICCToDevice()) {
      element->SetStrokeColor(fNewStroke, false);
      fStrokeChanged = true;
    }
  }
  return fFillChanged || fStrokeChanged;
}

bool XAVRemoveICCTag::ApplyToImage(XAElement& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  if (image == nullptr) return false;
  image->GetFillColor(fOldFill);
  fNewFill.Assign(fOldFill);
  if (!fNewFill.ConvertICCToDevice()) return false;
  // The image is rebuilt in the device space; the one it replaces is kept
  // as it was for undo.
  PDEElement held = image->GetHostElement();
  // Without this reference the rebuild could free the old image, and the comparison below would
  // look at a dead pointer.
  PDEAcquire(held);
  image->ReplaceColorSpace(fNewFill);
  // A different host element shows that the image was really replaced, and the reference then
  // moves to fSavedImage. If it is the same one, nothing changed and the call returns false.
  if (image->GetHostElement() != held) {
    fSavedImage = held;
    fFillChanged = true;
  } else {
    PDERelease(held);
  }
  return fFillChanged;
}

void XAVRemoveICCTag::SetColors(XAElement& element, bool newValues) {
  // The flags keep a colour that was not converted from being overwritten with a value left from
  // another element.
  if (fFillChanged && element.HasFill()) element.SetFillColor(newValues ? fNewFill : fOldFill, false);
  if (fStrokeChanged && element.HasStroke()) element.SetStrokeColor(newValues ? fNewStroke : fOldStroke, false);
}

void XAVRemoveICCTag::SwapSavedImage(XAElement& image) {
  if (fSavedImage == nullptr) return;
  PDEElement saved = fSavedImage;
  // The element takes the saved image and hands back the one it showed, so the same call serves
  // undo and redo in turn.
  fSavedImage = image.ReplaceHostElement(saved);
}

void XAVRemoveICCTag::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (IsPlainImage(*element))
    SwapSavedImage(*element);
  else
    SetColors(*element, false);
}

void XAVRemoveICCTag::ReapplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (IsPlainImage(*element))
    SwapSavedImage(*element);
  else
    SetColors(*element, true);
}

void XAVRemoveICCTag::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  WriteTargetReportEntry(*this, report, node);
}
