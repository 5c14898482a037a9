/*
 * Carries a profile item through a run and back into a property dictionary. The constructor takes
 * type code, severity and enabled state from the item, and SetSeverity later changes the last two
 * together. VisitItem leads to NoteInReport, whose fNoted flag BeginRun clears for the next run.
 */
#include "report/ProfileStoredOperation.h"

#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"

ProfileStoredOperation::ProfileStoredOperation(const ProfileItem& item) : fItem(item), fSeverity(item.GetSeverity()) {
  SetTypeCode(item.TypeCode());
  // Severity -1 means the item has none, so its log flag decides.
  if (fSeverity != -1)
    XAVOperation::SetEnabled(fSeverity != 1);
  else
    XAVOperation::SetEnabled(item.GetLogFlag() == 1);
}

void ProfileStoredOperation::SetSeverity(int32_t level) {
  fSeverity = level;
  SetEnabled(level != 1);
}

void ProfileStoredOperation::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  fItem.WriteTo(dict);
  // The current state wins over the converted one.
  dict.SetBool(kEnabledKey, IsEnabled());
  if (fSeverity != -1) dict.SetInt(kSeverityKey, fSeverity);
}

void ProfileStoredOperation::VisitItem(XANode& node) {
  if (GetKind() == kSelectionOperation) node.PushBit(false);
  NoteInReport();
}

void ProfileStoredOperation::NoteInReport() {
  // fNoted is set only after the record is written, so a visit without a report target leaves
  // later ones free to try.
  if (fNoted || (GetKind() == kCheckOperation && !IsEnabled())) return;
  XAEditContext* edit = XAEditContext::Current();
  XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WriteRecordHeader(record, XAVRecordHeader{GetTypeCode(), kActionTypeError, GetReportVersion()});
  fNoted = true;
}
