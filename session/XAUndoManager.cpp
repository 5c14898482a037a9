/*
 * Keeps applied and undone changes in one ring of owned pointers, with fTop as the slot for the
 * next push: undo entries lie before it, redo entries start at it. An empty slot ends a walk in
 * either direction, so slots are nulled when their entries are deleted. Push, Undo and Redo move
 * fTop and set fMerge, which tells whether the last change was a push that the next one may join.
 */
#include "session/XAUndoManager.h"

#include "color/XAUndoEntry.h"
#include "foundation/base/GLocalizedText.h"

namespace {
constexpr int32_t kCantUndoText = 1200, kCantRedoText = 1201, kUndoText = 1202, kRedoText = 1203;

void Caption(int32_t id, const char* fallback, GText& out) {
  out = GetLocalizedText(id);
  if (out.IsEmpty()) out = GText(fallback);
}
}  // namespace

void XAUndoable::GetName(GText& out) const { CopyLocalizedText(static_cast<uint32_t>(100000 + GetNameCode()), out); }

// One slot stays empty, so depth 10 allocates 11 and a depth of 2 or 3 allocates 4. The slots
// start null because even an empty ring is read at Before(fTop).
XAUndoManager::XAUndoManager(int32_t depth) : fCapacity(depth < 3 ? 4 : depth + 1) {
  fEntries = new XAUndoable*[fCapacity]();
}

XAUndoManager::~XAUndoManager() {
  for (int32_t i = 0; i < fCapacity; ++i) delete fEntries[i];
  delete[] fEntries;
}

void XAUndoManager::Delete(int32_t slot) {
  delete fEntries[slot];
  fEntries[slot] = nullptr;
}

void XAUndoManager::Push(XAUndoable* entry) {
  if (!entry) return;
  entry->Apply();
  if (entry->ChangedNothing()) {
    delete entry;
    fMerge = false;
    return;
  }
  // The new entry has already been applied, so merging only folds its record into the last one.
  // fTop and fMerge stay, letting a run of pushes collapse into one step.
  XAUndoable* last = fEntries[Before(fTop)];
  if (fMerge && last && last->MergeWith(entry)) {
    delete entry;
    return;
  }
  // With 4 slots and fTop at 3, the entry goes into slot 3, fTop wraps to 0 and the oldest entry
  // there is deleted, leaving three steps. The emptied slot also blocks Redo.
  Delete(fTop);
  fEntries[fTop] = entry;
  fTop = After(fTop);
  Delete(fTop);
  fMerge = true;
}

void XAUndoManager::VisitUndoEntries(const std::function<void(XAUndoable&)>& visit) const {
  for (int32_t slot = Before(fTop); slot != fTop && fEntries[slot] != nullptr; slot = Before(slot)) visit(*fEntries[slot]);
}

void XAUndoManager::Undo() {
  const int32_t slot = Before(fTop);
  if (fEntries[slot]) {
    // fTop moves before Revert, so UndoMenuText can name the entry while it is being undone.
    fTop = slot;
    fUndoing = true;
    try {
      if (fEntries[slot]->IsApplied()) fEntries[slot]->Revert();
    } catch (...) {
      Abandon();
      throw;
    }
    fUndoing = false;
    // An undo that could not be carried out leaves nothing to undo or redo.
    if (GetPendingFlag()) {
      Clear();
      SetPendingFlag(0);
    }
  }
  fMerge = false;
}

void XAUndoManager::Redo() {
  if (fEntries[fTop]) {
    try {
      fEntries[fTop]->Apply();
    } catch (...) {
      Abandon();
      throw;
    }
    fTop = After(fTop);
  }
  fMerge = false;
}

void XAUndoManager::Abandon() {
  // An entry that raised may have changed part of the document: the ring no
  // longer fits it, and a flag it left must not fail the next undo.
  fUndoing = false;
  Clear();
  SetPendingFlag(0);
}

void XAUndoManager::UndoIfAny() {
  if (fMerge) Undo();
}

bool XAUndoManager::TakeBackLast() {
  if (!CanUndo()) return false;
  Undo();
  // After Undo, fTop is the slot of the entry just taken back, so the loop deletes it first and
  // then its redo entries up to the empty slot.
  for (int32_t slot = fTop; fEntries[slot] != nullptr; slot = After(slot)) Delete(slot);
  return true;
}

void XAUndoManager::Clear() {
  for (int32_t i = 0; i < fCapacity; ++i) Delete(i);
  fTop = 0;
  fMerge = false;
}

bool XAUndoManager::CanUndo() const {
  const XAUndoable* entry = fEntries[Before(fTop)];
  return entry && entry->IsApplied();
}

bool XAUndoManager::CanRedo() const {
  const XAUndoable* entry = fEntries[fTop];
  return entry && !entry->IsApplied();
}

void XAUndoManager::UndoMenuText(GText& out) const {
  const XAUndoable* entry = fUndoing ? fEntries[fTop] : CanUndo() ? fEntries[Before(fTop)] : nullptr;
  if (!entry) {
    Caption(kCantUndoText, "Can't Undo", out);
    return;
  }
  GText name;
  entry->GetName(name);
  Caption(kUndoText, "Undo ", out);
  out.Append(name);
}

void XAUndoManager::RedoMenuText(GText& out) const {
  if (!CanRedo()) {
    Caption(kCantRedoText, "Can't Redo", out);
    return;
  }
  GText name;
  fEntries[fTop]->GetName(name);
  Caption(kRedoText, "Redo ", out);
  out.Append(name);
}

bool XAUndoManager::StepBack(XAUndoable*& out) {
  const int32_t slot = Before(fGrab);
  if (!fEntries[slot]) return false;
  fGrab = slot;
  out = fEntries[slot];
  return true;
}
