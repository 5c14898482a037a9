/*
 * Reaches the undo history of the front document and turns its edits back into Action List
 * operations. The calls go through GetCurrentEditSession, so they follow whichever record is
 * current at that moment. Asking whether an edit can be used and actually taking it share
 * CollectStorable, which keeps both answers by the same rule.
 */
#include "session/EditUndoHelpers.h"

#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "session/XAUndoManager.h"

namespace {
XAUndoManager* CurrentHistory() {
  XADocSession* session = GetCurrentEditSession();
  return session ? session->GetUndoManager() : nullptr;
}

// The edit's operations when every one of them can be stored in an Action
// List (an internal visitor of a tool cannot); the sequence only borrows
// them.
bool CollectStorable(XAUndoable* entry, XAVActionSequence& borrowed) {
  auto* edit = dynamic_cast<XAEditUndoEntry*>(entry);
  // A null entry fails the cast above; an edit without operations is refused too, as it would add
  // nothing to a list.
  if (!edit || !edit->CopySequenceTo(borrowed) || borrowed.Count() == 0) return false;
  for (int32_t i = 0; i < borrowed.Count(); ++i)
    if (!borrowed.At(i) || borrowed.At(i)->GetListCategory() == 0) return false;
  return true;
}
}  // namespace

XADocSession* GetCurrentEditSession() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != kOrdinaryDocument) return nullptr;
  // The kind alone does not prove the class, so a record of another class gives null here.
  return dynamic_cast<XADocSession*>(record);
}

void ClearUndoFlag() {
  if (XAUndoManager* history = CurrentHistory()) history->ClearUndoFlag();
}

void MarkUndoPosition() {
  if (XAUndoManager* history = CurrentHistory()) history->MarkUndoPosition();
}

bool CanBuildActionListFromUndo() {
  XAUndoManager* history = CurrentHistory();
  if (!history) return false;
  XAVActionSequence borrowed(0, -1, -1, -1);
  // Peeking leaves the read position alone, so this can be asked repeatedly.
  return CollectStorable(history->PeekLast(), borrowed);
}

bool BuildActionListFromUndo(XAVActionSequence& out) {
  XAUndoManager* history = CurrentHistory();
  XAUndoable* entry = nullptr;
  if (!history || !history->StepBack(entry)) return false;
  XAVActionSequence borrowed(0, -1, -1, -1);
  if (!CollectStorable(entry, borrowed)) return false;
  // Copies first, so that an operation without a copy adds nothing at all.
  GPtrArray copies;
  for (int32_t i = 0; i < borrowed.Count(); ++i) {
    XAVOperation* copy = borrowed.At(i)->Clone();
    if (!copy) {
      // If the third of three copies fails, the two already made are deleted and out is unchanged.
      for (int32_t j = 0; j < copies.Count(); ++j) delete static_cast<XAVOperation*>(copies[j]);
      return false;
    }
    copies.Append(copy);
  }
  // From here the copies belong to out; the local array only carried the pointers.
  for (int32_t i = 0; i < copies.Count(); ++i) out.Append(static_cast<XAVOperation*>(copies[i]));
  return true;
}
