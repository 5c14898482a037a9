/*
 * Runs a check's test on a visited node, reads back hit records for the Report methods and enters
 * check classes into the operation library. TestObject writes the record during the walk; the
 * helpers here later take severity, count and first hit from it.
 */
#include "operations/checks/XAVCheckScope.h"

#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"

void XAVCheckScope::Visit(XANode& item) {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr || !item.TopBit()) return;
  XARecordDatabase* report = edit->GetReportTarget();
  if (report == nullptr || !IsEnabled()) return;
  TestObject(item, report);
}

// A record without an action type is no warning, so SeverityTextOf makes it an error.
bool IsWarningRecord(const XACosDict& record) {
  ParamKeyRef type;
  return record.GetName(kRecordActionTypeKey, type) && type.key == kActionTypeWarning;
}

int32_t SeverityTextOf(const XACosDict& record) {
  return IsWarningRecord(record) ? kCautionSeverityText : kErrorSeverityText;
}

int32_t OccurrencesOf(const XACosDict& record) {
  int32_t n = 0;
  return record.GetInt(kRecordOccurrencesKey, n) ? n : 0;
}

void FirstObjectRef(const XACosDict& record, XAObjectRef& out) {
  record.GetObjectRef(record.HasObjectRef(kRecordFirstKey) ? kRecordFirstKey : kRecordReferenceKey, out);
}

void AddObjectResult(ReportWriter& writer, const XACosDict& record, const GText& message) {
  XAObjectRef ref;
  FirstObjectRef(record, ref);
  writer.AddCountedTextResult(SeverityTextOf(record), message, OccurrencesOf(record), 1, ref.page + 1, ref);
}

void EndCheckReport(ReportWriter& writer) {
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
}

GText CheckText(uint32_t id) {
  GText text;
  GetNeutralText(id, text);
  return text;
}

XAVCheckRegistration::XAVCheckRegistration(const char* className, OperationMaker make, const GStringTableEntry* texts,
                                           int32_t count, SharedTextsRegistrar shared)
    : fTexts(texts), fCount(count), fShared(shared) {
  // The maker is added at once, during static initialization, while the texts wait for Init, which
  // the hook makes possible.
  RegisterEditModuleHook(this);
  AddOperationMaker(OperationGroup::kChecks, className, make);
}

void XAVCheckRegistration::Init() {
  // A check without texts of its own passes 0 and relies on a table registered elsewhere.
  if (fCount > 0) RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), fTexts, fCount);
  if (fShared) fShared();
  SetStarted(true);
}
