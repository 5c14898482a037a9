// The base of every entry that a document session's undo manager holds, and
// the process-wide undo-failure flag with which undo code tells the manager
// that an undo could not be carried out.
#pragma once

#include <cstdint>

#include "foundation/base/GModule.h"
#include "foundation/base/GText.h"

class XAUndoEntry {
 public:
  XAUndoEntry();
  virtual ~XAUndoEntry();
  // The type code of the edit; its display name is text 100000 + the code.
  virtual int32_t GetType() const = 0;
  // Carries the edit out (again).
  virtual void Apply() = 0;
  // Takes it back.
  virtual void Revert() = 0;
  // Whether this entry absorbs the next one; the base does not.
  virtual bool Merge(XAUndoEntry* next);

  bool IsUndone() const { return fDone == 0; }
  // Applies the edit unless it is applied already; called when the entry is
  // pushed and on redo.
  void Do();
  // Takes the edit back when it is applied.
  void Undo();
  GText GetName() const;

  bool IsFresh() const { return fFresh != 0; }

 private:
  uint8_t fDone = 0;
  uint8_t fFresh = 1;
};

// The undo-failure flag: undo code that finds an element no longer as it
// recorded it sets 1; the undo manager reads it after an undo, drops all its
// entries when set and clears it.
void SetPendingFlag(uint8_t flag);
uint8_t GetPendingFlag();

// The module object of the undo entries: clears the flag at the core
// library's start and stop.
class XAUndoEntryModule : public GModule {
 public:
  static XAUndoEntryModule& Instance();
  void Init() override;
  void Exit() override;
};
