/*
 * Puts questions about the current document to an installed table of calls; a missing table or
 * entry answers false.
 */
#include "operations/framework/XAVDocumentEditRunner.h"

namespace {
const XAVDocumentEditRunner* gRunner = nullptr;
}  // namespace

void SetDocumentEditRunner(const XAVDocumentEditRunner* runner) { gRunner = runner; }

bool HasOrdinaryCurrentDocument() {
  return gRunner != nullptr && gRunner->hasOrdinaryDocument != nullptr && gRunner->hasOrdinaryDocument();
}

bool RunOnCurrentDocumentWithoutUndo(XAVActionSequence* sequence, int32_t progressMode) {
  // HasOrdinaryCurrentDocument also establishes that gRunner is not null, so it must come before
  // runWithoutUndo is read.
  if (sequence == nullptr || !HasOrdinaryCurrentDocument() || gRunner->runWithoutUndo == nullptr) return false;
  return gRunner->runWithoutUndo(sequence, progressMode);
}
