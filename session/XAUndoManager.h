// The undo history of a document session: a ring of undoable entries with a
// position that separates what can be undone from what can be redone. The
// ring always keeps one empty slot between the newest and the oldest entry.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/base/GText.h"

// One undoable change. Apply runs it (the first time: its first run, later:
// its redo); Revert runs its undo.
class XAUndoable {
 public:
  virtual ~XAUndoable() = default;
  virtual void Apply() = 0;
  virtual void Revert() = 0;
  virtual bool IsApplied() const = 0;
  // The entry's name code; its name for the Undo and Redo menu items is the
  // localised text 100000 + the code.
  virtual int32_t GetNameCode() const = 0;
  void GetName(GText& out) const;
  // After its first Apply: whether it changed nothing and is to be no step
  // of the history then.
  virtual bool ChangedNothing() const { return false; }
  // Whether the newer entry may be folded into this one (it is then
  // deleted); no merging by default.
  virtual bool MergeWith(XAUndoable* newer) {
    (void)newer;
    return false;
  }
};

class XAUndoManager {
 public:
  // Depth n: n steps for n of 3 or more, else 3.
  explicit XAUndoManager(int32_t depth);
  ~XAUndoManager();
  XAUndoManager(const XAUndoManager&) = delete;
  XAUndoManager& operator=(const XAUndoManager&) = delete;

  // Applies the entry and stores it (null does nothing); the redo entries
  // after it go. Right after another push the entry before may absorb it.
  // An entry that changed nothing and asks to be no step then is deleted
  // and leaves the history as it was, but that the next push does not
  // merge.
  void Push(XAUndoable* entry);
  // An undo or redo whose entry raises empties the ring and passes the
  // error on.
  void Undo();
  void Redo();
  // Undoes the last entry only when the last change of the ring was a push.
  void UndoIfAny();
  // Undoes the last entry and forgets it with whatever could be redone
  // after it, as if it had never been pushed; false when there is none.
  bool TakeBackLast();
  // The name code of the entry Undo would take back, or 0.
  int32_t LastNameCode() const { return CanUndo() ? fEntries[Before(fTop)]->GetNameCode() : 0; }
  // Deletes every entry.
  void Clear();
  bool CanUndo() const;
  bool CanRedo() const;
  // "Undo <name>" / "Can't Undo" and "Redo <name>" / "Can't Redo".
  void UndoMenuText(GText& out) const;
  void RedoMenuText(GText& out) const;
  int32_t GetCapacity() const { return fCapacity; }
  // A second read position for the Action List editor's grab of recent
  // edits: set to the push position, then stepped back entry by entry.
  void MarkUndoPosition() { fGrab = fTop; }
  XAUndoable* PeekLast() const { return fEntries[Before(fGrab)]; }
  // False when the slot before the grab position is empty; else the grab
  // position moves there and the entry is handed out (still owned here).
  bool StepBack(XAUndoable*& out);
  // Keeps the next push from merging into the last entry.
  void ClearUndoFlag() { fMerge = false; }
  // Visits the entries Undo would take back, the last first.
  void VisitUndoEntries(const std::function<void(XAUndoable&)>& visit) const;

 private:
  int32_t Before(int32_t slot) const { return slot == 0 ? fCapacity - 1 : slot - 1; }
  int32_t After(int32_t slot) const { return slot == fCapacity - 1 ? 0 : slot + 1; }
  void Delete(int32_t slot);
  void Abandon();

  XAUndoable** fEntries;
  int32_t fCapacity;
  int32_t fTop = 0;
  bool fMerge = false;
  bool fUndoing = false;
  int32_t fGrab = 0;
};
