/*
 * Replaces the rendering intent of page elements with a marker name and can undo and redo this.
 * For one element SaveOldValue() reads the old intent, then ApplyNewValue() sets the marker, after
 * which RestoreOldValue() and ReapplyNewValue() can switch between the two states. Elements other
 * than images are undone from the name in fOldIntent. Images are exchanged whole through
 * fSavedImage, so their undo does not use the name. Elements without a graphics state are passed
 * over when values are saved or changed.
 */
#include "operations/fixes/XAVRemoveRenderingIntent.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XAVFixReportLines.h"
#include "operations/framework/OperationLibrary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr uint32_t kNameText = 492760, kSummaryText = 308499;

class RemoveRenderingIntentRegistration : public GModule {
 public:
  RemoveRenderingIntentRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveRenderingIntent",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveRenderingIntent); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Rendering Intent"},
        {113190, "Removed rendering intent"},
        {kSummaryText, "Rendering intent removed "},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// The constructor runs during static initialisation and makes the operation known by its class
// name; the texts follow in Init().
RemoveRenderingIntentRegistration gRegistration;

XAElement* Handled(XANode& node) {
  auto* element = node.AsElement();
  return element != nullptr && element->HasGState() ? element : nullptr;
}

// The intent the element states, the marker not hidden: an image's own
// (its XObject's or its attributes'), else the graphics state's when the
// content sets one. The host's default intent is no intent of the element.
GText StatedIntent(const XAElement& element) {
  GText intent;
  if (const auto* image = dynamic_cast<const XAImage*>(&element)) {
    const CosObj cos = image->GetImageCosObj();
    // An image with a stream is judged by the Intent entry of the stream's dictionary, which must
    // be a name. Without a stream its attributes decide.
    const bool ownIntent = CosObjGetType(cos) == CosStream
                               ? CosObjGetType(CosDictGet(CosStreamDict(cos), ASAtomFromString("Intent"))) == CosName
                               : image->GetAttributes().intent != ASAtomNull;
    if (ownIntent) {
      image->GetRenderingIntent(intent, false);
      return intent;
    }
  }
  PDEGraphicState state;
  element.GetGState(state);
  // The flag tells a state that sets an intent from one that merely has the default. The qualified
  // call bypasses virtual dispatch, so an image without an intent of its own is also read through
  // the base class.
  if ((state.wasSetFlags & kGStateIntentFlag) != 0) element.XAElement::GetRenderingIntent(intent, false);
  return intent;
}

bool HasIntentToRemove(const XAElement& element) {
  const GText intent = StatedIntent(element);
  // An element that carries the marker already counts as done: a stated "Perceptual" gives true,
  // while no intent or the marker gives false.
  return intent.Length() != 0 && !(intent == GText(XAVRemoveRenderingIntent::MarkerAtom()));
}

// The graphics state's own intent: the name, or none for an empty one.
void SetStateIntent(XAElement& element, const GText& intent) {
  if (intent.Length() != 0) {
    element.XAElement::SetRenderingIntent(intent, 1);
    return;
  }
  PDEGraphicState state;
  element.GetGState(state);
  // StatedIntent() goes by the flag, so clearing the name alone would leave the state looking as
  // if it still set an intent.
  state.renderIntent = ASAtomNull;
  state.wasSetFlags &= ~kGStateIntentFlag;
  element.SetGState(state);
}
}  // namespace

XAVRemoveRenderingIntent::XAVRemoveRenderingIntent() { SetTypeCode(kRemoveRenderingIntentCode); }

// XAVOperation, XAVTarget and XAVCommandChange are virtual bases, which the most derived class
// initialises itself. One left out of this list would be default-constructed, and the clone would
// lose its values.
XAVRemoveRenderingIntent::XAVRemoveRenderingIntent(const XAVRemoveRenderingIntent& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      XAVImageChange(other),
      fOldIntent(other.fOldIntent),
      fSavedImage(other.fSavedImage) {}

const char* XAVRemoveRenderingIntent::MarkerAtom() { return kRemoveIntentMarker; }

void XAVRemoveRenderingIntent::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveRenderingIntent::SaveOldValue(XANode& node) {
  // Emptied before the early return, so that the intent of an earlier element cannot be taken for
  // this one's.
  fOldIntent = GText();
  XAElement* element = Handled(node);
  if (element == nullptr) return;
  fOldIntent = StatedIntent(*element);
  if (fOldIntent == GText(MarkerAtom())) fOldIntent = GText();
}

bool XAVRemoveRenderingIntent::ApplyNewValue(XANode& node) {
  fSavedImage.Release();
  XAElement* element = Handled(node);
  if (element == nullptr || !HasIntentToRemove(*element)) return false;
  const GText marker(MarkerAtom());
  auto* image = dynamic_cast<XAImage*>(element);
  if (image == nullptr) {
    element->SetRenderingIntent(marker, 0);
    return true;
  }
  // The replacement is complete before it goes in: a host error leaves the
  // image as it was.
  PDEImage fresh = image->CopyWithoutIntent();
  fSavedImage.Replace(*image, reinterpret_cast<PDEElement>(fresh));
  // The marker is set after the replacement, so it lands on the new image and the saved one keeps
  // its old intent.
  image->SetRenderingIntent(marker, 1);
  return true;
}

void XAVRemoveRenderingIntent::RestoreOldValue(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return;
  if (dynamic_cast<XAImage*>(element) != nullptr) {
    // The replaced image carries its old intent with it.
    fSavedImage.Swap(*element);
    return;
  }
  SetStateIntent(*element, fOldIntent);
}

void XAVRemoveRenderingIntent::ReapplyNewValue(XANode& node) {
  XAElement* element = Handled(node);
  if (element == nullptr) return;
  if (dynamic_cast<XAImage*>(element) != nullptr) {
    // The swap brings back the image made by ApplyNewValue(), so redo needs no second copy.
    fSavedImage.Swap(*element);
    return;
  }
  ApplyNewValue(node);
}

void XAVRemoveRenderingIntent::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
}

bool XAVRemoveRenderingIntent::Report(XACosDict& record, ReportWriter& writer) {
  return ReportFixedObjects(record, writer, GetTypeCode(), kSummaryText, true);
}
