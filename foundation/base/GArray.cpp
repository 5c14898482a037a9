/*
 * Keeps iterators in step with an array that changes under them. An iterator joins a linked list
 * headed in the array when constructed and leaves it when destroyed; insertions and removals walk
 * that list and shift the stored places. When the array goes away, its iterators are marked
 * finished and stop using it.
 */
#include "foundation/base/GArray.h"

void GArrayBase::DetachIterator(GArrayIterator* iterator) {
  for (GArrayIterator** link = &fIterators; *link != nullptr; link = &(*link)->fNext) {
    if (*link == iterator) {
      *link = iterator->fNext;
      return;
    }
  }
}

void GArrayBase::FixIteratorsAfterInsert(int n, int p) {
  for (GArrayIterator* it = fIterators; it != nullptr; it = it->fNext) it->AdjustForInsert(n, p);
}

void GArrayBase::FixIteratorsAfterRemove(int n, int p) {
  for (GArrayIterator* it = fIterators; it != nullptr; it = it->fNext) it->AdjustAfterRemove(n, p);
}

void GArrayBase::FinishIterators() {
  GArrayIterator* it = fIterators;
  while (it != nullptr) {
    GArrayIterator* next = it->fNext;
    it->fIndex = -1;
    it->fState = GArrayIterator::kFinished;
    it = next;
  }
  fIterators = nullptr;
}

GArrayIterator::GArrayIterator(GArrayBase& array, bool backward)
    : fArray(&array),
      fBackward(backward ? 1 : 0),
      fIndex(backward ? array.fCount : -1),
      fState(kNormal),
      fNext(array.fIterators) {
  array.fIterators = this;
}

GArrayIterator::~GArrayIterator() {
  // A finished iterator may outlive its array, so fArray must not be followed then.
  if (fState != kFinished) fArray->DetachIterator(this);
}

bool GArrayIterator::Step() {
  if (fState == kFinished) return false;
  fState = kNormal;
  if (fBackward) {
    if (--fIndex >= 0) return true;
    fIndex = -1;
  } else {
    if (++fIndex < fArray->fCount) return true;
    fIndex = fArray->fCount;
  }
  return false;
}

bool GArrayIterator::NextPtr(void*& out) {
  if (!Step()) return false;
  out = static_cast<void**>(fArray->fData)[fIndex];
  return true;
}

int GArrayIterator::Index() const {
  if (fState != kNormal || fIndex == -1 || fIndex == fArray->fCount) return -1;
  return fIndex;
}

void GArrayIterator::AdjustForInsert(int n, int p) {
  if (fState == kFinished) return;
  // Going forward, removing place 2 leaves fIndex at 1; inserting one element at 2 moves it to 2,
  // and the next step reaches 3, the old follower. Going backward, fIndex stays at 2 and the next
  // step reaches 1.
  if (fState == kRemoved && p == (fBackward ? fIndex : fIndex + 1)) {
    // Elements put into the gap of a removed element are not visited.
    if (!fBackward) fIndex += n;
  } else if (fIndex >= p) {
    fIndex += n;
  }
}

void GArrayIterator::AdjustAfterRemove(int n, int p) {
  if (fState == kFinished) return;
  // The whole removed range lies before the iterator: taking 2 elements at place 1 moves fIndex
  // from 5 to 3.
  if (fIndex > p + n - 1) {
    fIndex -= n;
  } else if (fIndex >= p) {
    // The element stood on is gone: hold the gap so that the next step
    // reaches the element that followed it in the walking direction.
    fState = kRemoved;
    fIndex = fBackward ? p : p - 1;
  }
}
