#include "session/SVPageRunCommand.h"

#include "operations/framework/XAVOperation.h"
#include "session/XABatchState.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"

namespace {
// The last run's state, kept until the next run for the caller to read: the
// user's cancel (1) or not (0), and whether the run failed.
int32_t gCancelState = 0;
bool gRunFailed = false;
}  // namespace

int32_t SVPageRunCommand::Run(XAVActionSequence& sequence, XADocSession& session, XARecordDatabase* report) {
  if (EditLibraryBusy()) return 1;
  gCancelState = 0;
  gRunFailed = false;
  XAEditCommand command(sequence, &session, false);
  command.SetReportTarget(report);
  session.BeginLock();
  try {
    command.Do();
  } catch (...) {
    session.EndLock();
    SetCurrentEdit(nullptr, true);
    throw;
  }
  session.EndLock();
  gRunFailed = !command.IsComplete() || command.GetMissingContentPage() >= 0;
  gCancelState = XABatchState::Instance().IsCancelled() ? 1 : 0;
  return 0;
}

bool SVPageRunCommand::WasCancelled() { return gCancelState > 0; }

bool SVPageRunCommand::HasFailed() { return gRunFailed; }
