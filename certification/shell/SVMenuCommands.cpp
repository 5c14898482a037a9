/*
 * Answers whether the certification commands are available and runs them. The procedures that
 * depend on a document start from the front view's record, accept it only if it is an ordinary
 * document, and then look at its certification dictionary. Finding that record also changes which
 * record is current, so even an enable check has this side effect.
 */
#include "certification/shell/SVMenuCommands.h"

#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVEditLogWriter.h"
#include "certification/engine/SVHistoryDialog.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVPersonalInfoDialog.h"
#include "certification/shell/SVVerifyOriginalDialog.h"
#include "certification/shell/SVWorkflowContext.h"

SVSessionRecord* CurrentOrdinaryRecord() {
  // The document of the front view, whose record becomes the current one;
  // without a front view, the record made last.
  XADocumentRecord* record = nullptr;
  RunInHostFrame([&] {
    if (AVDoc front = AVAppGetActiveDoc()) record = GetDocumentRecordOf(AVDocGetPDDoc(front));
  });
  // The fallback also serves a front document that has no record. The current record stays set
  // even if the checks below then return null.
  if (record)
    SetCurrentDocumentRecord(record);
  else
    record = GetCurrentDocumentRecord();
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
  // A default-constructed GFile stands for the empty entry. Files {a, b} become {a, b, empty}, {a,
  // empty} stays as it is, and no files at all give {empty}, so the result has at least one entry.
  bool present = false;
  for (const GFile& file : files) present = present || file == none;
  if (!present) files.push_back(none);
  return files;
}

ASBool IsStartEnabled(void*) {
  return AtHost(ASBool(false), []() -> ASBool {
    SVCertData* data = CurrentOrdinaryCertData();
    // Non-null data implies a record, which is why the second lookup is used without a null check.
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

void DoShowJobInfo(void*) {
  AtHost([] { JobInfoDialog(); });
}

void DoShowPersonalInfo(void*) {
  AtHost([] { ShowPersonalInfoDialog(); });
}

void DoVerifyOriginalDocument(void*) {
  AtHost([] { VerifyOriginalDocumentDialog(); });
}

void DoShowEditLog(void*) {
  AtHost([] {
    SVCertData* data = CurrentOrdinaryCertData();
    // Repeats the test of IsCertifiedCommandEnabled, so a call that bypasses the enable procedure
    // writes nothing.
    if (data && IsCertificationDictionary(data->GetCertInfo())) WriteEditLogDocument(*data, ClientFileList());
  });
}

void DoShowHistory(void*) {
  AtHost([] { HistoryDialogRun(ClientFileList()); });
}
