// The runner functions: a sequence or one operation run as an edit command.
#include <memory>

#include "foundation/system/GOSVersion.h"
#include "operations/framework/XAVDocumentEditRunner.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/framework/XAVOperation.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"

namespace {
// The command now running, undoing or redoing; while it is set, the runner functions below refuse
// to start another.
XAEditCommand* gCurrent = nullptr;
int32_t gNextMode = 0;
bool gLogChanges = true;
constexpr int32_t kBusy = 1;

// The current record when it is an ordinary document.
XADocSession* OrdinarySession() { return GetCurrentDocumentSession(); }

bool gNoStepForUnchanged = false;

// The command is on the heap because the undo history may keep it. Its report target and no-step
// flag are set before PushTo, which runs it and may also delete it, so it isn't used afterwards.
void RunAsCommand(XAVActionSequence& sequence, XADocSession* session, XARecordDatabase* report) {
  auto* command = new XAEditCommand(sequence, nullptr, false);
  command->SetReportTarget(report);
  command->SetNoStepWhenUnchanged(gNoStepForUnchanged);
  XAEditUndoEntry::PushTo(command, session);
}

// The command lives on the stack: it and the operations it took over end with this call, and no
// undo step is left.
void RunWithoutUndo(XAVActionSequence& sequence, XADocSession& session, XARecordDatabase* report, bool noRedraw) {
  XAEditCommand command(sequence, &session, noRedraw);
  command.SetReportTarget(report);
  ExecuteWithoutUndo(command, session);
}
}  // namespace

// The earlier value is kept, so instances can nest: an inner one puts back true, and only the
// outermost puts back false.
XANoStepForUnchangedEdits::XANoStepForUnchangedEdits() : fWas(gNoStepForUnchanged) { gNoStepForUnchanged = true; }
XANoStepForUnchangedEdits::~XANoStepForUnchangedEdits() { gNoStepForUnchanged = fWas; }

// The session's lock is released on both the normal and the failing path. After an exception the
// current edit is cleared only if it is still this command, and the "edit ended" notice is posted
// before the exception passes on.
int32_t ExecuteWithoutUndo(XAEditCommand& command, XADocSession& session) {
  session.BeginLock();
  int32_t result = 0;
  try {
    result = command.Execute();
  } catch (...) {
    session.EndLock();
    // Nothing stays current when the run fails.
    if (GetCurrentEdit() == &command) SetCurrentEdit(nullptr, true);
    throw;
  }
  session.EndLock();
  return result;
}

bool EditLibraryBusy() {
  if (!gCurrent) return false;
  GBeep();
  return true;
}

// The pointer changes before the post, so a listener that asks for the current edit already gets
// the new state.
void SetCurrentEdit(XAEditCommand* command, bool post) {
  gCurrent = command;
  if (post) XABroadcaster::Post(command ? kBroadcastEditStarted : kBroadcastEditEnded, 0);
}

XAEditCommand* GetCurrentEdit() { return gCurrent; }
bool IsEditRunning() { return gCurrent != nullptr; }
void SetNextEditMode(int32_t mode) { gNextMode = mode; }
int32_t GetNextEditMode() { return gNextMode; }
void SetEditOptionFlag(bool on) { gLogChanges = on; }
bool GetEditOptionFlag() { return gLogChanges; }

void RunEditCommand(XAVActionSequence* sequence, XARecordDatabase* reportTarget) {
  RunEditCommandFor(sequence, GetCurrentDocumentSession(), reportTarget);
}

// Answers 1 only when another command is current. A null sequence also answers 0, so 0 doesn't
// prove that something ran.
int32_t RunEditCommandFor(XAVActionSequence* sequence, XADocSession* session, XARecordDatabase* reportTarget) {
  if (EditLibraryBusy()) return kBusy;
  if (sequence) RunAsCommand(*sequence, session, reportTarget);
  return 0;
}

// Wraps the operation in a sequence of one item. The command takes over the operation, so only the
// sequence object is deleted on return. When the answer is 1, the operation hasn't been touched.
int32_t RunActionAsEdit(XAVOperation* operation, int32_t typeCode, int32_t scope, int32_t firstPage, int32_t lastPage,
                        XARecordDatabase* reportTarget) {
  if (EditLibraryBusy()) return kBusy;
  if (!operation) return 0;
  if (typeCode == 0) typeCode = operation->GetTypeCode();
  auto sequence = std::make_unique<XAVActionSequence>(typeCode, scope, firstPage, lastPage);
  sequence->Append(operation);
  RunAsCommand(*sequence, GetCurrentDocumentSession(), reportTarget);
  return 0;
}

// Works as RunActionAsEdit does, but AppendLight puts the light operation into the sequence.
int32_t RunLightActionAsEdit(XAVLightOperation* operation, int32_t typeCode, int32_t scope, int32_t firstPage,
                             int32_t lastPage, XARecordDatabase* reportTarget) {
  if (EditLibraryBusy()) return kBusy;
  if (!operation) return 0;
  if (typeCode == 0) typeCode = operation->GetTypeCode();
  auto sequence = std::make_unique<XAVActionSequence>(typeCode, scope, firstPage, lastPage);
  sequence->AppendLight(operation);
  RunAsCommand(*sequence, GetCurrentDocumentSession(), reportTarget);
  return 0;
}

// The sequence object stays the caller's to delete, whether or not it ran.
void RunEditWithoutUndo(XAVActionSequence* sequence, XARecordDatabase* reportTarget) {
  if (EditLibraryBusy()) return;
  XADocSession* session = OrdinarySession();
  if (!session || !sequence) return;
  RunWithoutUndo(*sequence, *session, reportTarget, false);
}

void RunActionWithoutUndo(XAVOperation* operation, int32_t typeCode, int32_t scope, int32_t firstPage, int32_t lastPage,
                          XARecordDatabase* reportTarget) {
  if (EditLibraryBusy()) return;
  XADocSession* session = OrdinarySession();
  // No command will take over the operation here, so it is deleted.
  if (!session) {
    delete operation;
    return;
  }
  RunActionWithoutUndoOn(session, operation, typeCode, scope, firstPage, lastPage, reportTarget);
}

// Takes over the operation: without a session it is deleted unrun, otherwise the command owns it.
void RunActionWithoutUndoOn(XADocSession* session, XAVOperation* operation, int32_t typeCode, int32_t scope,
                            int32_t firstPage, int32_t lastPage, XARecordDatabase* reportTarget) {
  if (EditLibraryBusy()) return;
  if (!session || !operation) {
    delete operation;
    return;
  }
  if (typeCode == 0) typeCode = operation->GetTypeCode();
  XAVActionSequence sequence(typeCode, scope, firstPage, lastPage);
  sequence.Append(operation);
  // When there is no current document record, the command runs with its redraw turned off.
  RunWithoutUndo(sequence, *session, reportTarget, GetCurrentDocumentRecord() == nullptr);
}

// The operation editors run their analyses on the current ordinary document
// through this.
namespace {
// The record must be of kind 1 and a current session must exist as well.
bool HasOrdinaryDocument() {
  const XADocumentRecord* record = GetCurrentDocumentRecord();
  return record != nullptr && record->GetKind() == 1 && OrdinarySession() != nullptr;
}
// Tests gCurrent directly instead of calling EditLibraryBusy, so a refusal is silent and answers
// false. The progress mode is set only after the checks; otherwise a refused run would leave it
// for the next command.
bool RunSequenceWithoutUndo(XAVActionSequence* sequence, int32_t progressMode) {
  XADocSession* session = OrdinarySession();
  if (gCurrent != nullptr || session == nullptr || sequence == nullptr) return false;
  SetNextEditMode(progressMode);
  RunWithoutUndo(*sequence, *session, nullptr, false);
  return true;
}
// Has static storage because the framework is given its address and not a copy.
const XAVDocumentEditRunner kDocumentEditRunner = {&HasOrdinaryDocument, &RunSequenceWithoutUndo};
// The initializer installs the runner while the program's static objects are set up, with no
// explicit call; the comma expression only supplies a value for the constant.
const bool gDocumentEditRunnerInstalled = (SetDocumentEditRunner(&kDocumentEditRunner), true);
}  // namespace
