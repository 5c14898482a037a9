#include "operations/fixes/XAVPageScalingFactor.h"

#include <algorithm>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kRemoveNameText = 433060, kApplyNameText = 433061;
constexpr uint32_t kRemovedLine = 309302, kAppliedLine = 309308, kFailedLine = 309304;
constexpr int32_t kApplyKey = 1;
constexpr int32_t kRecordFitsKey = 17, kRecordApplyKey = 20;
// How far a coordinate may move on its way through fixed point.
constexpr double kFitTolerance = 0.1;

class PageScalingFactorRegistration : public GModule {
 public:
  PageScalingFactorRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVPageScalingFactor",
                      [] { return static_cast<XAVOperation*>(new XAVPageScalingFactor(false)); });
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVPageScalingFactor",
                      [] { return static_cast<XAVOperation*>(new XAVPageScalingFactor(true)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kRemoveNameText, "Remove Page Scaling Factor"},
        {kApplyNameText, "Apply Page Scaling Factor"},
        {kRemovedLine, "Removed page scaling factor"},
        {kAppliedLine, "Applied page scaling factor"},
        {kFailedLine, "Failed to apply page scaling factor"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
PageScalingFactorRegistration gRegistration;

// The page's "UserUnit" when it is an integer; anything else is no factor.
bool ReadIntegerUserUnit(const XAPage& page, int32_t& out) {
  const CosObj value = CosDictGet(page.GetPageDict(), ASAtomFromString("UserUnit"));
  if (CosObjGetType(value) != CosInteger) return false;
  out = CosIntegerValue(value);
  return true;
}

XARect ScaledBy(const XARect& r, double k) { return XARect{r.left * k, r.bottom * k, r.right * k, r.top * k}; }
}  // namespace

XAVPageScalingFactor::XAVPageScalingFactor(bool apply) : fApply(apply) {
  SetTypeCode(apply ? kApplyPageScalingFactorCode : kRemovePageScalingFactorCode);
}

void XAVPageScalingFactor::GetName(GText& out) const {
  CopyLocalizedText(GetTypeCode() == kApplyPageScalingFactorCode ? kApplyNameText : kRemoveNameText, out);
}

void XAVPageScalingFactor::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kApplyKey, fApply);
}

void XAVPageScalingFactor::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetBool(kApplyKey, fApply)) fApply = false;
}

bool XAVPageScalingFactor::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return false;
  fHadFactor = ReadIntegerUserUnit(*page, fFactor);
  if (!fHadFactor) fFactor = 1;
  // The area the scaled page must cover: its contents and its media box.
  XARect area{}, media{};
  page->GetMediaBox(media);
  if (!page->GetContentBounds(area) || area.IsEmpty()) {
    area = media;
  } else {
    area.left = std::min(area.left, media.left), area.bottom = std::min(area.bottom, media.bottom);
    area.right = std::max(area.right, media.right), area.top = std::max(area.top, media.top);
  }
  const double scaled[4] = {area.left * fFactor, area.bottom * fFactor, area.right * fFactor, area.top * fFactor};
  // A unit of 0 or less would flatten or mirror the page: no valid factor.
  fFits = fFactor > 0 && RectFitsFixedPoint(scaled, kFitTolerance);
  if (fHadFactor && (fFits || !fApply)) page->RemoveUserUnit();
  if (fHadFactor && fApply && !fFits) {
    // Nothing changed, so nothing is recorded; the failure is reported.
    XAEditContext* edit = XAEditContext::Current();
    if (edit != nullptr && edit->GetReportTarget() != nullptr && IsEnabled())
      WriteReportEntry(*page, edit->GetReportTarget());
    return false;
  }
  if (!Scaled()) return fHadFactor;
  // The boxes as they were, before the contents scaling moves the art box.
  for (int32_t n = 1; n <= 5; ++n) fPresent[n - 1] = page->GetBox(n, false, fBoxes[n - 1]);
  XARect stated{};
  fCropStated = page->GetBoxFromDict(ASAtomFromString("CropBox"), false, stated);
  // A page without a crop box of its own or of its tree crops at its media
  // box, which the scaling gives it: it gets no crop box it lacked.
  const XARect& crop = fBoxes[1];
  fPresent[0] = true;
  fPresent[1] = fCropStated || crop.left != media.left || crop.bottom != media.bottom || crop.right != media.right ||
                crop.top != media.top;
  // Scaled about the origin of page space: the media box's lower left
  // corner stays where it is scaled to.
  fContents = std::make_shared<XAVChangePageContents>(fFactor, fFactor, 1, 2);
  fContents->SetReferenceRect(media);
  fContents->SaveOldValue(*page);
  fContents->ApplyNewValue(*page);
  // The media box first, so that the larger boxes after it fit inside.
  XARect out{};
  for (int32_t n = 1; n <= 5; ++n)
    if (fPresent[n - 1]) page->SetBox(out, n, ScaledBy(fBoxes[n - 1], fFactor));
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
  return true;
}

void XAVPageScalingFactor::RestoreOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  if (fHadFactor && (fFits || !fApply)) page->SetUserUnit(fFactor);
  if (!Scaled()) return;
  if (fContents) fContents->RestoreOldValue(*page);
  XARect out{};
  for (int32_t n = 1; n <= 5; ++n)
    if (fPresent[n - 1]) page->SetBox(out, n, fBoxes[n - 1]);
  // A crop box the page only had through its media box goes again.
  if (!fCropStated) page->RemoveBox(kCropBox);
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
}

void XAVPageScalingFactor::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  WritePageEntry(record, page, true);
  record.SetBool(kRecordFitsKey, fFits);
  record.SetBool(kRecordApplyKey, fApply);
}

bool XAVPageScalingFactor::Report(XACosDict& record, ReportWriter& writer) {
  int32_t removed = 0, applied = 0, failed = 0;
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    bool apply = false, fits = false;
    if (!record.GetBool(kRecordApplyKey, apply)) apply = false;
    if (!record.GetBool(kRecordFitsKey, fits)) fits = false;
    if (!apply)
      ++removed;
    else if (fits)
      ++applied;
    else
      ++failed;
  }
  const struct {
    int32_t count;
    int32_t severity;
    uint32_t text;
  } lines[] = {{removed, kFixedSeverityText, kRemovedLine},
               {applied, kFixedSeverityText, kAppliedLine},
               {failed, kErrorSeverityText, kFailedLine}};
  for (const auto& line : lines) {
    if (line.count <= 0) continue;
    GText text;
    CopyLocalizedText(line.text, text);
    writer.AddCountSuffix(line.severity, text, line.count);
    if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  }
  return true;
}
