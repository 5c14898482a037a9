#include "certification/shell/SVMenuCommands.h"

#include "binding/HostFrame.h"
#include "certification/engine/SVEditLog.h"
#include "certification/engine/SVHistoryDialog.h"
#include "certification/engine/SVPropertiesDialog.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/engine/SVStatusDialog.h"
#include "certification/shell/SVPersonalInfoDialog.h"
#include "certification/shell/SVPrefsDialog.h"
#include "certification/shell/SVVerifyOriginalDialog.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "certification/shell/SVWorkflowContext.h"

namespace {
// Runs the command on the current ordinary document when it is certified.
template <class Command>
void OnCertifiedDocument(Command&& command) {
  AtHost([&] {
    SVSessionRecord* record = CurrentOrdinaryRecord();
    if (record && IsCertificationDictionary(record->GetCertData().GetCertInfo())) command(*record);
  });
}
}  // namespace

SVSessionRecord* CurrentOrdinaryRecord() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != kOrdinaryDocument) return nullptr;
  return dynamic_cast<SVSessionRecord*>(record);
}

SVCertData* CurrentOrdinaryCertData() {
  SVSessionRecord* record = CurrentOrdinaryRecord();
  return record ? &record->GetCertData() : nullptr;
}

std::vector<GFile> ClientFileList() {
  std::vector<ClientItem> items;
  SVWorkflowContext::Instance().CollectClientItems(items);
  std::vector<GFile> files;
  BuildClientFileList(items, files);
  const GFile none;
  bool present = false;
  for (const GFile& file : files) present = present || file == none;
  if (!present) files.push_back(none);
  return files;
}

ASBool IsStartEnabled(void*) {
  return AtHost(ASBool(false), []() -> ASBool {
    SVCertData* data = CurrentOrdinaryCertData();
    return data && !IsCertificationDictionary(data->GetCertInfo()) && CurrentOrdinaryRecord()->CanModify();
  });
}

ASBool IsCertifiedCommandEnabled(void*) {
  return AtHost(ASBool(false), []() -> ASBool {
    SVCertData* data = CurrentOrdinaryCertData();
    return data && IsCertificationDictionary(data->GetCertInfo());
  });
}

ASBool IsAlwaysEnabled(void*) { return true; }

void DoEditProperties(void*) {
  OnCertifiedDocument([](SVSessionRecord& record) { EditPropertiesDialog(record.GetDocument(), nullptr); });
}

// Asks for the session comment, saves afterwards and opens the report also
// when it has no findings.
void DoPreflightAndSave(void*) {
  OnCertifiedDocument([](SVSessionRecord& record) {
    EngineFlagsRecord flags;
    flags.flags[0] = true;
    flags.flags[1] = true;
    flags.flags[2] = false;
    flags.flags[3] = true;
    RunWorkflowPreflight(record.GetDocument(), flags);
  });
}

void DoShowStatus(void*) {
  OnCertifiedDocument([](SVSessionRecord& record) { StatusDialogRun(record.GetDocument(), ClientFileList()); });
}

void DoShowPreflightReport(void*) {
  OnCertifiedDocument([](SVSessionRecord&) { ConfirmWorkflowPreflight(nullptr); });
}

void DoShowEditLog(void*) {
  OnCertifiedDocument([](SVSessionRecord& record) { WriteEditLogDocument(record.GetCertData(), ClientFileList()); });
}

void DoShowHistory(void*) {
  OnCertifiedDocument([](SVSessionRecord& record) { HistoryDialogRun(record.GetDocument(), ClientFileList()); });
}

void DoPreferences(void*) {
  AtHost([] { SVPrefsDialog::Run(ClientFileList(), 1); });
}

void DoShowJobInfo(void*) {
  AtHost([] { JobInfoDialog(); });
}

void DoShowPersonalInfo(void*) {
  AtHost([] { ShowPersonalInfoDialog(); });
}

void DoVerifyOriginalDocument(void*) {
  AtHost([] { VerifyOriginalDocumentDialog(); });
}
