/*
 * Sorts an array in two stages: partitioning splits it until no piece exceeds 16 items, then one
 * insertion pass over the whole range finishes the order. The exported functions only bind the
 * shared templates to texts or byte strings. The comparison must be false for equal items, because
 * the unchecked scans stop on that.
 */
#include "panels/RangeSorts.h"

#include <utility>

namespace {
// Runs of this many items or fewer are left to insertion.
constexpr long kInsertionRun = 16;

// The value must not refer to an item in the range being shifted, since the first move would
// overwrite it. SortRange therefore passes a copy.
template <class T, class Less>
void LinearInsert(T* position, const T& value, Less less) {
  T* gap = position;
  while (less(value, *(gap - 1))) {
    *gap = *(gap - 1);
    --gap;
  }
  *gap = value;
}

// For 5, 9, 7 the first test holds, 9 is not before 7, and 5 is before 7, so c, the 7, is
// returned.
template <class T, class Less>
const T& MedianOfThree(const T& a, const T& b, const T& c, Less less) {
  if (less(a, b)) return less(b, c) ? b : less(a, c) ? c : a;
  return less(a, c) ? a : less(b, c) ? c : b;
}

// Neither scan checks bounds: the pivot's value occurs in the range and stops both, and later the
// swapped items do. With 3 1 2 and pivot 2, the swap gives 2 1 3 and the cut falls before the 3.
template <class T, class Less>
T* Partition(T* first, T* last, const T& pivot, Less less) {
  T* left = first;
  T* right = last;
  for (;;) {
    while (less(*left, pivot)) ++left;
    --right;
    while (less(pivot, *right)) --right;
    if (!(left < right)) return left;
    std::swap(*left, *right);
    ++left;
  }
}

template <class T, class Less>
void Partitions(T* first, T* last, Less less) {
  while (last - first > kInsertionRun) {
    // A copy: the pivot's item may move while the range is split.
    const T pivot = MedianOfThree(*first, first[(last - first) / 2], *(last - 1), less);
    T* cut = Partition(first, last, pivot, less);
    // The smaller part holds at most half the items, so the recursion depth grows with the
    // logarithm of the length even when the cuts are uneven.
    if (cut - first < last - cut) {
      Partitions(first, cut, less);
      first = cut;
    } else {
      Partitions(cut, last, less);
      last = cut;
    }
  }
}

template <class T, class Less>
void SortRange(T* first, T* last, Less less) {
  if (last - first < 2) return;
  Partitions(first, last, less);
  // The first run is insertion-sorted with a bound check; after the
  // partitions every later item has one not greater than it before it.
  T* guarded = last - first > kInsertionRun ? first + kInsertionRun : last;
  for (T* item = first + 1; item < guarded; ++item) {
    const T value = *item;
    // A new smallest item would run past the start in LinearInsert, so it is moved to the front
    // here. Otherwise the first item is the stop.
    if (less(value, *first)) {
      for (T* p = item; p > first; --p) *p = *(p - 1);
      *first = value;
    } else {
      LinearInsert(item, value, less);
    }
  }
  for (T* item = guarded; item < last; ++item) {
    const T value = *item;
    LinearInsert(item, value, less);
  }
}
}  // namespace

void SortTextRange(GText* first, GText* last, GTextLess less) { SortRange(first, last, less); }
void SortByteStringRange(GBytes* first, GBytes* last, GBytesLess less) { SortRange(first, last, less); }
void LinearInsertText(GText* position, const GText& value, GTextLess less) { LinearInsert(position, value, less); }
void LinearInsertByteString(GBytes* position, const GBytes& value, GBytesLess less) {
  LinearInsert(position, value, less);
}

bool TextLess(const GText& a, const GText& b) { return a < b; }
bool ByteStringLess(const GBytes& a, const GBytes& b) { return a < b; }
