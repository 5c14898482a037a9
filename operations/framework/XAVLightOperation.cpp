/*
 * Runs a light operation on one element and keeps track of whether it is applied. The execute
 * methods and Reapply capture the old value once, call Apply and set the applied flag; UndoChange
 * calls Restore and clears it. The top byte of the flag stack decides whether a visit or an
 * execution does anything, and a result with the changed bit leads to a report entry if the
 * operation is enabled. Selections replace this path with a test that only pushes its byte.
 */
#include "operations/framework/XAVLightOperation.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr uint32_t kUnknownCheckText = 410331;
constexpr uint32_t kUnknownInformText = 410332;

// Marks the record as one of a graphic element and names the element under
// the key given. Answers the element's page.
int32_t WriteGraphicReference(XAElement& graphic, XACosDict& record, int32_t key) {
  XAObjectRef ref;
  graphic.GetObjectRef(ref);
  record.SetInt(kRecordKindKey, kRecordGraphicElement);
  record.SetObjectRef(key, ref);
  return ref.page;
}
}  // namespace

// The three codes go in ahead of the class's own settings. ReadProperties takes back only the
// settings, so the codes in the store do not alter the object being read into.
void XAVLightOperation::WriteProperties(XAVPropertyDictionary& store, XARepositoryDocument* repository) const {
  store.SetInt(kTypeCodeKey, GetTypeCode());
  store.SetInt(kKindKey, GetKind());
  store.SetInt(kAuxiliaryCodeKey, GetAuxiliaryCode());
  WriteSettings(store, repository);
}

void XAVLightOperation::ReadProperties(const XAVPropertyDictionary& store, XARepositoryDocument* repository) {
  ReadSettings(store, repository);
}

void XAVLightOperation::GetName(GText& out) const { CopyLocalizedText(kUnknownActionText, out); }

// Neither the applied flag nor the capture is touched here, so one object can visit any number of
// elements.
int32_t XAVLightOperation::VisitAndReport(XANode& element, XAVFlagStack& stack, XARecordDatabase* records) {
  if (!Selected(stack)) return 0;
  const int32_t result = Apply(element);
  if ((result & kLightChanged) != 0 && IsEnabled()) ReportObject(element, records);
  return result;
}

int32_t XAVLightOperation::ExecuteAndReport(XANode& element, XAVFlagStack& stack, XARecordDatabase* records) {
  // A second execution without an undo between does nothing, which keeps the captured value from
  // being overwritten by the changed one.
  if (!Selected(stack) || fApplied) return 0;
  if (fCapturePending) CaptureOld(element);
  const int32_t result = Apply(element);
  fApplied = true;
  fCapturePending = false;
  if ((result & kLightChanged) != 0 && IsEnabled()) ReportObject(element, records);
  return result;
}

int32_t XAVLightOperation::ExecuteQuietly(XANode& element, XAVFlagStack& stack) {
  if (!Selected(stack) || fApplied) return 0;
  if (fCapturePending) CaptureOld(element);
  const int32_t result = Apply(element);
  fApplied = true;
  fCapturePending = false;
  return result;
}

// After execute and undo the capture is no longer pending, so a redo applies again and keeps the
// first old value. On a fresh clone this call captures first. The flag stack is not consulted.
int32_t XAVLightOperation::Reapply(XANode& element) {
  if (fApplied) return 0;
  if (fCapturePending) CaptureOld(element);
  const int32_t result = Apply(element);
  fApplied = true;
  fCapturePending = false;
  return result;
}

bool XAVLightOperation::UndoChange(XANode& element) {
  if (!fApplied) return false;
  const bool result = Restore(element);
  // Cleared even if Restore fails, so a second undo returns false and Reapply can run again.
  fApplied = false;
  return result;
}

// Writes either a full entry for this element alone, or one shared entry that counts its hits. The
// separate form needs the caller's request and, besides that, SeparateAlways or report data mode.
void XAVLightOperation::WriteEntry(XANode& element, XACosDict& record, bool separate) {
  const XAVRecordHeader header{GetTypeCode(), GetActionType(), GetReportVersion()};
  auto* graphic = element.IsKindOf(kElementKind) ? element.AsElement() : nullptr;
  if (separate && (SeparateAlways() || IsReportDataMode())) {
    WriteRecordHeader(record, header);
    if (graphic) {
      WriteGraphicReference(*graphic, record, kRecordReferenceKey);
      return;
    }
    const int32_t page = element.GetPageNumber();
    // A negative page number means no page, and the key is then left out.
    if (page >= 0) record.SetInt(kRecordPageKey, page);
    return;
  }
  // A further hit counts (a damaged negative count starts again) and adds
  // the page of a graphic element.
  if (record.CountHit(kRecordOccurrencesKey, graphic ? kRecordKindKey : -1, kRecordGraphicElement, kRecordPageRangeKey,
                      graphic != nullptr, element.GetPageNumber()))
    return;
  // Reached when CountHit did not take the hit: the entry starts here with its header, the first
  // element's reference or page, and a count of 1.
  WriteRecordHeader(record, header);
  if (graphic) {
    GRangeList pages;
    pages.Add(WriteGraphicReference(*graphic, record, kRecordFirstKey));
    record.SetRangeList(kRecordPageRangeKey, pages);
  } else if (element.GetPageNumber() >= 0) {
    record.SetInt(kRecordPageKey, element.GetPageNumber());
  }
  record.SetInt(kRecordOccurrencesKey, 1);
}

int32_t XAVLightAction::GetActionType() const { return kActionTypeChange; }

// The result 1 lacks the changed bit (1 & 2 is 0), so a selection never counts as a change.
int32_t XAVLightSelection::VisitAndReport(XANode& element, XAVFlagStack& stack, XARecordDatabase*) {
  Test(element, stack);
  return 1;
}

int32_t XAVLightSelection::ExecuteAndReport(XANode& element, XAVFlagStack& stack, XARecordDatabase* records) {
  return VisitAndReport(element, stack, records);
}

int32_t XAVLightSelection::ExecuteQuietly(XANode& element, XAVFlagStack& stack) {
  Test(element, stack);
  return 1;
}

void XAVLightGatherer::GetName(GText& out) const { CopyLocalizedText(kUnknownInformText, out); }
int32_t XAVLightGatherer::GetActionType() const { return kActionTypeInform; }

void XAVLightCheck::GetName(GText& out) const { CopyLocalizedText(kUnknownCheckText, out); }
// Only level 2 gives a warning; every other level, 1 included, gives the error type.
int32_t XAVLightCheck::GetActionType() const { return fLevel == 2 ? kActionTypeWarning : kActionTypeError; }
void XAVLightCheck::SetSeverity(int32_t level) {
  // Level 1 disables the check, which stops its reports in VisitAndReport; any other level enables
  // it again.
  SetEnabled(level != 1);
  fLevel = level;
}

void XAVLightCheckEx::ReportObject(XANode& element, XARecordDatabase* records) {
  // Other kinds are passed over without a report, and an image leaves the decision to
  // TestResolution.
  if (!element.IsKindOf(kImageKind)) return;
  auto* image = dynamic_cast<XAImage*>(&element);
  if (image == nullptr) return;
  double x = 0, y = 0;
  image->GetResolution(x, y);
  TestResolution(x, y, element, records);
}
