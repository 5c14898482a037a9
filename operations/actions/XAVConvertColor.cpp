/*
 * Converts an element's fill and stroke colours, or an image's colours, into one device family and
 * remembers enough to undo and redo it. ApplyNewValue picks one of two paths: painted elements and
 * image masks keep their old and new colours, while other images keep the replaced host image in
 * fSavedImage. RestoreOldValue and ReapplyNewValue make the same split, so both depend on the
 * state left by the last apply. Clone passes the saved image on to the copy. WriteReportEntry
 * groups the elements into records by status, and Report turns those records into result lines.
 */
#include "operations/actions/XAVConvertColor.h"

#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Besides identifying the operation, this code selects its records in the report, both when
// WriteReportEntry files them and when Report reads them.
constexpr int32_t kTypeCode = 2007;
constexpr int32_t kTargetKey = 1;
constexpr int32_t kChoiceKey = 2;
// Base of the family names: the target index is added to it, so target 1 gives 440401, "RGB". The
// text order must therefore match the order of the family indexes.
constexpr uint32_t kFamilyTexts = 440400;
constexpr int32_t kFamilyCount = 3;
// The status of a record: 0 converted, 1 not convertible.
constexpr int32_t kStatusConverted = 0;
constexpr int32_t kStatusUnsupported = 1;
// The colour test's mode for colour changes, and fill and stroke together.
constexpr int32_t kMatchMode = 123;
constexpr int32_t kMatchFillAndStroke = kColorSelectFill | kColorSelectStroke;

// The constructor runs when the static gRegistration is built and registers the module hook and
// the operation maker; the texts are registered later, in Init.
class ConvertColorRegistration : public GModule {
 public:
  ConvertColorRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVConvertColor",
                      [] { return static_cast<XAVOperation*>(new XAVConvertColor(kColorIndexDeviceCMYK, 0, false)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {400170, "Convert Color"},
        {400171, "Convert Color to %1"},
        {440400, "Gray"},
        {440401, "RGB"},
        {440402, "CMYK"},
        {451300, "Convert Color to:"},
        {112007, "Color was converted"},
        {308128, "Converted color (%1x)"},
        {308176, "Unsupported object type or color space for color conversion (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ConvertColorRegistration gRegistration;

constexpr int32_t kTargetPopup = 1;
constexpr int32_t kEditorWords[] = {
    kClassView, 500033, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300, 1,
    kClassCaption, 0, 30, 4, 0, 0, 200, 16, 2, 1, 451300, 0,
    kClassPopupMenu, kTargetPopup, 30, 4, 10, 20, 100, 22, 0,
    0};
// The table gives the popup no item names; ToEditor fills them in from the localized family names.
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

bool CoversFill(int32_t choice) { return choice == XAVConvertColor::kFill || choice == XAVConvertColor::kFillAndStroke; }
bool CoversStroke(int32_t choice) {
  return choice == XAVConvertColor::kStroke || choice == XAVConvertColor::kFillAndStroke;
}
}  // namespace

// The second argument is ignored, and logged only decides whether the operation starts enabled.
// The choice starts as fill and stroke from the member's initial value.
XAVConvertColor::XAVConvertColor(int32_t target, int32_t, bool logged) : fTarget(target) {
  SetTypeCode(kTypeCode);
  SetEnabled(logged);
}

// fUnsupported is not copied, so a copy starts with it false, even one made while an unsupported
// image is being reported.
XAVConvertColor::XAVConvertColor(const XAVConvertColor& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVGraphicChange(other),
      fOldFill(other.fOldFill),
      fOldStroke(other.fOldStroke),
      fFillConverted(other.fFillConverted),
      fNewFill(other.fNewFill),
      fNewStroke(other.fNewStroke),
      fStrokeConverted(other.fStrokeConverted),
      fSavedImage(other.fSavedImage),
      fTarget(other.fTarget),
      fChoice(other.fChoice),
      fSpaceParams(other.fSpaceParams) {
  // Both objects now hold the same image and each releases it in its destructor, so the copy needs
  // a reference of its own.
  if (fSavedImage != nullptr) PDEAcquire(fSavedImage);
}

XAVConvertColor::~XAVConvertColor() { ReleaseSavedImage(); }

XAVOperation* XAVConvertColor::Clone() const {
  // The copy constructor has taken a second reference, so releasing this operation's one leaves
  // the count as it was and the clone as the holder. Without clearing the pointer here, the image
  // would be released twice.
  auto* clone = new XAVConvertColor(*this);
  if (fSavedImage != nullptr) {
    PDERelease(fSavedImage);
    fSavedImage = nullptr;
  }
  return clone;
}

void XAVConvertColor::ReleaseSavedImage() {
  if (fSavedImage == nullptr) return;
  PDERelease(fSavedImage);
  fSavedImage = nullptr;
}

void XAVConvertColor::SetTarget(int32_t target) {
  fTarget = target;
  // The device families need no space parameters, so any left from an earlier target are dropped
  // before they can reach a conversion.
  if (target >= kColorIndexDeviceGray && target <= kColorIndexDeviceCMYK) fSpaceParams = nullptr;
}

void XAVConvertColor::GetName(GText& out) const { CopyLocalizedText(400170, out); }

void XAVConvertColor::GetDescription(GText& out) const {
  CopyLocalizedText(400171, out);
  GText family;
  // Works for targets 0 to 2, which have a name text: target 2 reads 440402 and gives "Convert
  // Color to CMYK".
  CopyLocalizedText(kFamilyTexts + static_cast<uint32_t>(fTarget), family);
  out.Format1(family);
}

void XAVConvertColor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The space parameters are not stored, which is why ReadProperties accepts only the device
  // families.
  dict.SetInt(kTargetKey, fTarget);
  dict.SetInt(kChoiceKey, fChoice);
}

void XAVConvertColor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t target = 0;
  if (!dict.GetInt(kTargetKey, target)) target = 0;
  // A stored target outside the device families has no space parameters
  // to go with it; such a setting converts to Gray, the absent key's value.
  if (target < kColorIndexDeviceGray || target > kColorIndexDeviceCMYK) target = kColorIndexDeviceGray;
  SetTarget(target);
  // An absent choice, or one outside 1 to 3, becomes 3; a stored 0 or 7 therefore converts both
  // fill and stroke.
  if (!dict.GetInt(kChoiceKey, fChoice) || fChoice < kFill || fChoice > kFillAndStroke) fChoice = kFillAndStroke;
}

void XAVConvertColor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVConvertColor::ToEditor(UIDialog& dialog) const {
  if (auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(kTargetPopup))) {
    // The items are built only when the count is not yet three, so repeated calls do not refill
    // the list. This comes before the value is set, since the value is an item index.
    if (popup->GetItemCount() != kFamilyCount) {
      std::vector<GText> items;
      for (int32_t i = 0; i < kFamilyCount; ++i) items.push_back(GetLocalizedText(kFamilyTexts + i));
      popup->SetItems(items);
    }
  }
  dialog.SetControlValue(kTargetPopup, fTarget);
}

void XAVConvertColor::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kTargetPopup) return;
  const int32_t item = dialog.GetControlValue(kTargetPopup);
  // Item positions equal the family indexes, so the item serves directly as the target; a value
  // outside 0 to 2, such as no selection, leaves the target unchanged.
  if (item >= 0 && item < kFamilyCount) SetTarget(item);
  dialog.Update();
}

bool XAVConvertColor::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t status = -1, count = 0;
    // A record without a status is skipped, as is one whose status is neither 0 nor 1. A missing
    // count is shown as 0, and a count of 3 gives "Converted color (3x)".
    if (!record.GetInt(kRecordValueKey, status)) continue;
    if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
    const bool converted = status == kStatusConverted;
    if (!converted && status != kStatusUnsupported) continue;
    GText line;
    CopyLocalizedText(converted ? 308128 : 308176, line);
    line.Format1(GText(count));
    writer.AddResult(converted ? kFixedSeverityText : kErrorSeverityText, line);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

bool XAVConvertColor::ApplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return false;
  // A saved image left from an element changed outside an edit is not
  // anybody's undo data.
  ReleaseSavedImage();
  return element->IsKindOf(kImageKind) ? ApplyToImage(*element) : ApplyToGraphic(*element);
}

bool XAVConvertColor::ApplyToGraphic(XAElement& element) {
  // Cleared first because undo and redo trust these flags; a value left from the previous element
  // would make SetColors write that element's colours into this one.
  fFillConverted = false;
  fStrokeConverted = false;
  XAEditContext* edit = XAEditContext::Current();
  XAColorSpec spec{};
  spec.space = CreateColorSpace(fTarget, fSpaceParams);
  XAColor target(-1.0);
  if (spec.space != nullptr) {
    target.InitFrom(spec);
    // Gives back the reference from CreateColorSpace once the target colour has been set up. If no
    // space could be made, the target keeps its initial -1.0.
    PDERelease(reinterpret_cast<PDEObject>(spec.space));
  }
  int32_t hits = 0, kinds = 0;
  if (MatchElementColors(element, edit != nullptr ? edit->GetReportTarget() : nullptr, target, hits, kinds, 1,
                         kMatchMode, kMatchFillAndStroke)) {
    // Type 3 text and uncoloured tiling patterns convert like plain paint.
    if ((kinds & kColorKindType3Text) != 0) {
      kinds &= ~kColorKindType3Text;
      hits &= ~kColorHitType3Text;
    }
    if ((kinds & kColorKindUncolouredTiling) != 0) {
      kinds &= ~kColorKindUncolouredTiling;
      hits &= ~kColorHitPattern;
    }
    // Whatever remains after the two exceptions are masked out rules the element out. An element
    // whose only kind is uncoloured tiling, with only the pattern hit, ends at 0 and 0 and goes on
    // to conversion.
    if (hits > 0 || kinds > 0) return false;
  }
  if (CoversFill(fChoice) && element.HasFill()) {
    // The old colour must be read before ConvertColor changes the element. Fill and stroke are
    // handled separately, so one may convert while the other stays, and the flags record which
    // did.
    element.GetFillColor(fOldFill);
    if (element.ConvertColor(fTarget, true, fSpaceParams)) {
      element.GetFillColor(fNewFill);
      fFillConverted = true;
    }
  }
  if (CoversStroke(fChoice) && element.HasStroke()) {
    element.GetStrokeColor(fOldStroke);
    if (element.ConvertColor(fTarget, false, fSpaceParams)) {
      element.GetStrokeColor(fNewStroke);
      fStrokeConverted = true;
    }
  }
  return fFillConverted || fStrokeConverted;
}

bool XAVConvertColor::ApplyToImage(XAElement& element) {
  fFillConverted = false;
  fStrokeConverted = false;
  // Image colours are handled through the fill side only, so a stroke-only choice leaves images
  // alone.
  if (fChoice == kStroke) return false;
  element.GetFillColor(fOldFill);
  bool converted = false;
  if (element.HasFill()) {
    // An image mask: its paint is a colour like any fill.
    converted = element.ConvertColor(fTarget, true, fSpaceParams);
  } else {
    // The conversion puts a new host image in place; the one it replaces is
    // kept as it was for undo.
    PDEElement held = element.GetHostElement();
    // The extra reference keeps the old host image alive through the conversion. It passes to
    // fSavedImage if a different host took its place; otherwise it is released, as there is
    // nothing to swap back. ApplyNewValue has already emptied fSavedImage, so no earlier reference
    // is overwritten.
    PDEAcquire(held);
    converted = element.ConvertColor(fTarget, true, fSpaceParams);
    if (converted && element.GetHostElement() != held)
      fSavedImage = held;
    else
      PDERelease(held);
  }
  if (converted) {
    element.GetFillColor(fNewFill);
    fFillConverted = true;
  } else if (fOldFill.DiffersFromFamily(fTarget)) {
    // The image needed converting and could not be (a filter the host cannot
    // write again, say): the report says so, as unsupported.
    fUnsupported = true;
    ReportUnmadeChange(*this, *this, element);
    fUnsupported = false;
  }
  return converted;
}

void XAVConvertColor::SetColors(XAElement& element, bool newValues) {
  const XAColor& fill = newValues ? fNewFill : fOldFill;
  const XAColor& stroke = newValues ? fNewStroke : fOldStroke;
  // Only a side that was converted is written, so undo and redo leave an unconverted stroke or
  // fill as it is.
  if (fFillConverted && CoversFill(fChoice) && element.HasFill() && fill.IsValid()) element.SetFillColor(fill, false);
  if (fStrokeConverted && CoversStroke(fChoice) && element.HasStroke() && stroke.IsValid())
    element.SetStrokeColor(stroke, false);
}

void XAVConvertColor::SwapSavedImage(XAElement& element) {
  if (fSavedImage == nullptr) return;
  PDEElement saved = fSavedImage;
  // The element hands back its reference to the image it wrapped, which is
  // what the next swap puts back.
  fSavedImage = element.ReplaceHostElement(saved);
}

void XAVConvertColor::RestoreOldValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  // An image with a fill is a mask and was converted as a colour; this must stay the same test as
  // in ApplyToImage, or undo would look for a saved image that was never kept.
  if (!element->IsKindOf(kImageKind) || element->HasFill())
    SetColors(*element, false);
  else
    SwapSavedImage(*element);
}

void XAVConvertColor::ReapplyNewValue(XANode& node) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (!element->IsKindOf(kImageKind) || element->HasFill())
    SetColors(*element, true);
  else
    SwapSavedImage(*element);
}

void XAVConvertColor::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  const int32_t wanted = fUnsupported ? kStatusUnsupported : kStatusConverted;
  XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), 0);
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    int32_t status = -1;
    // Elements with the same status share one record, so ten converted elements add to a single
    // status 0 record. The -1 keeps a record without a status from matching.
    if (record.GetInt(kRecordValueKey, status) && status == wanted) {
      WriteObjectEntry(record, *element, true);
      return;
    }
  }
  // No record has this status yet, so a new one is started and given the status that later calls,
  // and Report, look for.
  XACosDict fresh = XACosDict::OpenChild(report, GetTypeCode(), true);
  WriteObjectEntry(fresh, *element, true);
  fresh.SetInt(kRecordValueKey, wanted);
}
