// What a preflight run needs of the document sessions: the edit that runs
// it on the checked document, the stop request, and the links between the
// checked document's record and its report's.
#include "operations/framework/XAVOperation.h"
#include "report/RunAndReport.h"
#include "session/SVPageRunCommand.h"
#include "session/XABatchState.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAReportRecord.h"

namespace {
XADocSession* SessionOf(PDDoc document) {
  // The cast relies on the records of ordinary documents being sessions.
  if (XADocumentRecord* record = GetDocumentRecordOfKind(document, kOrdinaryDocument))
    return static_cast<XADocSession*>(record);
  return nullptr;
}

bool RunAsEdit(PDDoc checked, XAVActionSequence& sequence, XARecordDatabase& results) {
  XADocSession* session = SessionOf(checked);
  // A document without a session of its own is run in the current one; RunPages has no such
  // fallback and refuses.
  if (!session) session = GetCurrentDocumentSession();
  if (!session || IsEditRunning()) return false;
  return RunEditCommandFor(&sequence, session, &results) == 0;
}

bool RunPages(PDDoc checked, XAVActionSequence& sequence, XARecordDatabase& results, bool compressAfterRun,
              ReportRunServices::PageRunOutcome& outcome) {
  XADocSession* session = SessionOf(checked);
  if (!session || IsEditRunning()) return false;
  // The run reads this setting while it works, so it is set first. The outcome flags are read
  // after the run, because they describe the latest one.
  SVPageRunCommand::SetCompressAfterRun(compressAfterRun);
  const bool ran = SVPageRunCommand::Run(sequence, *session, &results) == 0;
  outcome.cancelled = SVPageRunCommand::WasCancelled();
  outcome.failed = SVPageRunCommand::HasFailed();
  return ran;
}

bool WasCancelled() { return XABatchState::Instance().IsCancelled(); }

void LinkReport(PDDoc checked, PDDoc report) {
  XADocumentRecord* checkedRecord = GetDocumentRecordOfKind(checked, kOrdinaryDocument);
  auto* reportRecord = static_cast<XAReportRecord*>(GetDocumentRecordOfKind(report, kReportDocument));
  // The links are set both ways or not at all, so that each record can reach the other.
  if (!checkedRecord || !reportRecord) return;
  checkedRecord->SetLinked(kReportDocument, reportRecord);
  reportRecord->SetLinked(kOrdinaryDocument, checkedRecord);
  reportRecord->SetOrigin(kReportLinked);
}

// Initializing this constant installs the four services at load; their order in the braces must
// match the fields of ReportRunServices.
const bool gInstalled = (SetReportRunServices(ReportRunServices{&RunAsEdit, &WasCancelled, &LinkReport, &RunPages}), true);
}  // namespace
