#include "operations/actions/XAVChangeColor.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"

namespace {
constexpr int32_t kTypeCode = 2009;
constexpr int32_t kModeKey = 1;
constexpr int32_t kFillSourceKey = 2;
constexpr int32_t kStrokeSourceKey = 3;
constexpr int32_t kStrokeFamilyKey = 19;
// The colour test's mode for colour changes.
constexpr int32_t kMatchMode = 123;

class ChangeColorRegistration : public GModule {
 public:
  ChangeColorRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeColor",
                      [] { return static_cast<XAVOperation*>(new XAVChangeColor); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410200, "Change Color"},        {410201, "Change Fill Color"},
        {410202, "Change Stroke Color"}, {410203, "Change Fill and Stroke Color"},
        {410204, "Do not Change Color"}, {112009, "Changed color"},
        {308127, "Changed color (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeColorRegistration gRegistration;
}  // namespace

XAVChangeColor::XAVChangeColor() { SetTypeCode(kTypeCode); }

XAVChangeColor::XAVChangeColor(const XAColor& color, bool fill, bool keepTint)
    : fNewFill(color),
      fFillEnabled(true),
      fNewStroke(color),
      fStrokeEnabled(true),
      fMode(fill ? kFill : kStroke),
      fKeepTint(keepTint) {
  SetTypeCode(kTypeCode);
}

XAVChangeColor::XAVChangeColor(const XAVChangeColor& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVMergeableChange(other),
      XAVGraphicChange(other),
      fOldFill(other.fOldFill),
      fFillChanged(other.fFillChanged),
      fOldStroke(other.fOldStroke),
      fStrokeChanged(other.fStrokeChanged),
      fNewFill(other.fNewFill),
      fFillEnabled(other.fFillEnabled),
      fNewStroke(other.fNewStroke),
      fStrokeEnabled(other.fStrokeEnabled),
      fMode(other.fMode),
      fFillSource(other.fFillSource),
      fStrokeSource(other.fStrokeSource),
      fKeepTint(other.fKeepTint) {}

void XAVChangeColor::GetName(GText& out) const { CopyLocalizedText(410200, out); }

void XAVChangeColor::GetDescription(GText& out) const {
  switch (fMode) {
    case kNoChange:
      CopyLocalizedText(410204, out);
      break;
    case kStroke:
      CopyLocalizedText(410202, out);
      break;
    case kFillAndStroke:
      CopyLocalizedText(410203, out);
      break;
    default:
      CopyLocalizedText(410201, out);
      break;
  }
}

void XAVChangeColor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kModeKey, fMode);
  dict.SetInt(kFillSourceKey, fFillSource);
  dict.SetInt(kStrokeSourceKey, fStrokeSource);
}

void XAVChangeColor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(kModeKey, fMode)) fMode = 0;
  if (!dict.GetInt(kFillSourceKey, fFillSource)) fFillSource = 1;
  if (!dict.GetInt(kStrokeSourceKey, fStrokeSource)) fStrokeSource = 1;
}

bool XAVChangeColor::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, 308127);
}

bool XAVChangeColor::Replaceable(XAElement& element, const XAColor& color, int32_t selector) const {
  XAEditContext* edit = XAEditContext::Current();
  int32_t hits = 0, kinds = 0;
  if (!MatchElementColors(element, edit != nullptr ? edit->GetReportTarget() : nullptr, color, hits, kinds, 1,
                          kMatchMode, selector))
    return true;
  // Type 3 text and uncoloured tiling patterns take the colour.
  if ((kinds & kColorKindType3Text) != 0) {
    kinds &= ~kColorKindType3Text;
    hits &= ~kColorHitType3Text;
  }
  if ((kinds & kColorKindUncolouredTiling) != 0) {
    kinds &= ~kColorKindUncolouredTiling;
    hits &= ~kColorHitPattern;
  }
  return hits <= 0 && kinds <= 0;
}

void XAVChangeColor::SaveOldValue(XANode& node) {
  fFillChanged = false;
  fStrokeChanged = false;
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr) return;
  if ((fMode == kFill || fMode == kFillAndStroke) && fFillEnabled) {
    element->GetFillColor(fOldFill);
    const bool plainImage = element->IsKindOf(kImageKind) && !element->HasFill();
    if (!plainImage && fOldFill.IsValid())
      fFillChanged = Replaceable(*element, fNewFill, kColorSelectFill);
  }
  if ((fMode == kStroke || fMode == kFillAndStroke) && fStrokeEnabled) {
    element->GetStrokeColor(fOldStroke);
    if (fOldStroke.IsValid()) fStrokeChanged = Replaceable(*element, fNewStroke, kColorSelectStroke);
  }
}

bool XAVChangeColor::ApplyNewValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr) return false;
  if (fFillChanged) element->SetFillColor(fNewFill, fKeepTint);
  if (fStrokeChanged) element->SetStrokeColor(fNewStroke, fKeepTint);
  return fFillChanged || fStrokeChanged;
}

void XAVChangeColor::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = dynamic_cast<XAElement*>(&node);
  if (report == nullptr || element == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteObjectEntry(record, *element, true);
  record.SetInt(kRecordReferenceValueKey, fFillEnabled ? fNewFill.GetFamily() : 0);
  record.SetInt(kStrokeFamilyKey, fStrokeEnabled ? fNewStroke.GetFamily() : 0);
}

void XAVChangeColor::RestoreOldValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr) return;
  if (fFillChanged) element->SetFillColor(fOldFill, fKeepTint);
  if (fStrokeChanged) element->SetStrokeColor(fOldStroke, fKeepTint);
}

bool XAVChangeColor::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  const auto* other = dynamic_cast<const XAVChangeColor*>(&asking);
  return kind == kMergeChangeColor && other != nullptr && other->fFillChanged == fFillChanged &&
         other->fStrokeChanged == fStrokeChanged && other->fKeepTint == fKeepTint;
}

void XAVChangeColor::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  auto* other = dynamic_cast<XAVChangeColor*>(&target);
  if (kind != kMergeChangeColor || other == nullptr) return;
  if (fFillChanged) other->fNewFill = fNewFill;
  if (fStrokeChanged) other->fNewStroke = fNewStroke;
}
