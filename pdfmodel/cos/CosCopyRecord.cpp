/*
 * Live records form a stack linked through fOuter, with gCurrent the innermost, so they must be
 * destroyed in reverse order of construction. A lookup through For consults only the innermost,
 * while TargetClosing walks the whole chain.
 */
#include "pdfmodel/cos/CosCopyRecord.h"

#include "binding/CosCalls.h"

namespace {

CosCopyRecord* gCurrent = nullptr;
uint32_t gLastRound = 0;

// The step after 4294967295 gives 0, which becomes 1.
uint32_t NextRound() {
  // 0 stands for no record.
  if (++gLastRound == 0) gLastRound = 1;
  return gLastRound;
}

}  // namespace

CosCopyRecord::CosCopyRecord(CosDoc source, CosDoc target)
    : fSource(source), fTarget(target), fRound(NextRound()), fOuter(gCurrent) {
  gCurrent = this;
}

CosCopyRecord::~CosCopyRecord() {
  if (gCurrent == this) gCurrent = fOuter;
}

void CosCopyRecord::Allow(bool keep) {
  if (keep == fAllowed) return;
  // Either switch starts a new round; repeating the present setting leaves copies and round alone.
  Forget();
  fAllowed = keep;
}

void CosCopyRecord::Forget() {
  fCopies.clear();
  fRound = NextRound();
}

CosCopyRecord* CosCopyRecord::For(CosDoc source, CosDoc target) {
  CosCopyRecord* record = gCurrent;
  if (record == nullptr || !record->fAllowed || record->fTarget == nullptr) return nullptr;
  return record->fSource == source && record->fTarget == target ? record : nullptr;
}

CosCopyRecord* CosCopyRecord::Current() { return gCurrent; }

void CosCopyRecord::TargetClosing(CosDoc target) {
  for (CosCopyRecord* record = gCurrent; record != nullptr; record = record->fOuter) {
    if (record->fTarget != target) continue;
    record->Forget();
    // With a null target For refuses this record for good, even after Allow(true).
    record->fTarget = nullptr;
  }
}

bool CosCopyRecord::Find(CosObj source, CosObj& copy) const {
  const auto found = fCopies.find(source);
  if (found == fCopies.end()) return false;
  copy = found->second;
  return true;
}

void CosCopyRecord::Enter(CosObj source, CosObj copy) {
  // A source entered twice keeps the later copy.
  if (CosObjIsIndirect(source)) fCopies[source] = copy;
}
