// What operation editors ask of the document sessions, which sit above the
// operations, to look into the current document: whether it is an ordinary
// document, and running a sequence on it as an edit without an undo step.
// The sessions install it at start-up; without it there is no ordinary
// document and nothing runs.
#pragma once

#include <cstdint>

class XAVActionSequence;

struct XAVDocumentEditRunner {
  bool (*hasOrdinaryDocument)() = nullptr;
  // The progress mode is that of the edit's progress display (0 automatic,
  // 1 progress bar, 2 wait cursor, 3 silent). The edit takes over the
  // sequence's items and deletes them; false when nothing ran (and nothing
  // was taken over).
  bool (*runWithoutUndo)(XAVActionSequence* sequence, int32_t progressMode) = nullptr;
};

// Null withdraws it.
void SetDocumentEditRunner(const XAVDocumentEditRunner* runner);

bool HasOrdinaryCurrentDocument();
// False when nothing ran; the items then stay the caller's.
bool RunOnCurrentDocumentWithoutUndo(XAVActionSequence* sequence, int32_t progressMode);
