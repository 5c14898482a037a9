// The session's text editor and the commit of its typed text.
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/resources/XAFont.h"
#include "session/XAActiveTextLayout.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XAUndoManager.h"

namespace {
constexpr int32_t kCommitLineCode = 1105, kCommitParagraphCode = 1106;
}

// The array is created on first use, so callers never meet a null one.
XAFontArray& XADocSession::GetAcceptedFonts() {
  if (!fAcceptedFonts) fAcceptedFonts = std::make_unique<XAFontArray>();
  return *fAcceptedFonts;
}

bool XADocSession::ForgetLastEdit(int32_t nameCode, bool neededSave) {
  // Only the latest undo entry is considered, and only if its name code matches; an older match is
  // not searched for.
  if (fUndo == nullptr || IsEditRunning() || HasHidden() || fUndo->LastNameCode() != nameCode) return false;
  HoldViewChanges();
  BeginLock();
  bool taken = false;
  try {
    taken = fUndo->TakeBackLast();
  } catch (...) {
    // The lock must end before the view changes are released: the release may call Refresh, which
    // returns at once while the session is locked.
    EndLock();
    ReleaseViewChanges();
    throw;
  }
  EndLock();
  ReleaseViewChanges();
  if (taken && !neededSave) ClearNeedsSave();
  return taken;
}

bool XADocSession::IsEditingText() const { return fTextLayout != nullptr && fTextLayout->IsEditing(); }

void XADocSession::CommitPendingTextEdit() {
  // The flag keeps a commit that is reached again from within the running command from starting a
  // second one.
  if (fTextLayout == nullptr || fCommittingText) return;
  XAVOperation* action = fTextLayout->MakeCommitAction();
  if (action == nullptr) return;
  fCommittingText = true;
  XAVActionSequence sequence(fTextLayout->EditsParagraph() ? kCommitParagraphCode : kCommitLineCode, 2, -1, -1);
  sequence.Append(action);
  // The typed text is no change of the user's to report to the
  // certification engine.
  const bool logging = GetEditOptionFlag();
  SetEditOptionFlag(false);
  try {
    // Only a nonzero result makes this function delete the action.
    if (RunEditCommandFor(&sequence, this, nullptr) != 0) delete action;
  } catch (...) {
    SetEditOptionFlag(logging);
    fCommittingText = false;
    throw;
  }
  // The earlier value is put back, not simply true, so logging that was already off stays off.
  SetEditOptionFlag(logging);
  fCommittingText = false;
}
