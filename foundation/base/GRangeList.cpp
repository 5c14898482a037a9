/*
 * Keeps a set of 32-bit integers as ranges in two parallel arrays, one of first and one of last
 * values. The ranges are sorted, do not overlap and do not touch, because Add and AddRange join
 * neighbours; the searches rely on this. While the all-inclusive flag is set, adding changes
 * nothing and Contains answers true without looking at the ranges. Reading text clears the flag
 * and rebuilds the ranges through the same two adding methods, and ToText writes the stored ranges
 * in the same notation.
 */
#include "foundation/base/GRangeList.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"

GRangeList::GRangeList(const GRangeList& other) : fAllInclusive(other.fAllInclusive) {
  fFirsts.AppendArray(other.fFirsts);
  fLasts.AppendArray(other.fLasts);
}

GRangeList& GRangeList::operator=(const GRangeList& other) {
  if (&other != this) {
    fAllInclusive = other.fAllInclusive;
    fFirsts.Assign(other.fFirsts);
    fLasts.Assign(other.fLasts);
  }
  return *this;
}

// Index i must name the same range in both arrays, so insertions and removals go through this pair
// of methods.
void GRangeList::InsertRange(int place, int32_t first, int32_t last) {
  fFirsts.InsertAt(place, first);
  fLasts.InsertAt(place, last);
}

void GRangeList::RemoveRange(int place) {
  fFirsts.RemoveAt(place);
  fLasts.RemoveAt(place);
}

// Finds the first range starting after the value; only the one before it can contain the value.
// With 1-3 and 5-7, adding 4 touches both, so the first becomes 1-7 and the second is removed.
int GRangeList::Add(int32_t value) {
  if (fAllInclusive) return kUnchanged;
  const int n = Count();
  int next = 0;
  while (next < n && fFirsts[next] <= value) ++next;
  // The neighbour tests use 64 bits because one past the largest 32-bit value would overflow.
  const int64_t v = value;
  if (next > 0 && v <= fLasts[next - 1]) return kUnchanged;
  const bool joinsPrevious = next > 0 && v == int64_t{fLasts[next - 1]} + 1;
  const bool joinsNext = next < n && v == int64_t{fFirsts[next]} - 1;
  if (joinsPrevious && joinsNext) {
    fLasts[next - 1] = fLasts[next];
    RemoveRange(next);
  } else if (joinsPrevious) {
    fLasts[next - 1] = value;
  } else if (joinsNext) {
    fFirsts[next] = value;
  } else {
    InsertRange(next, value, value);
  }
  return kAdded;
}

// Takes the ends in either order. A range already inside a stored one changes nothing, which must
// be settled first: the loop below looks only for stored ends near the new range and would miss a
// range enclosing it.
int GRangeList::AddRange(int32_t a, int32_t b) {
  if (fAllInclusive) return kUnchanged;
  int32_t c = a < b ? a : b;
  int32_t d = a < b ? b : a;
  for (int i = 0; i < Count(); ++i) {
    if (fFirsts[i] <= c && d <= fLasts[i]) return kUnchanged;
  }
  bool overlapped = false;
  // Absorbs one stored range per round and searches again with the widened ends. With 1-3 and
  // 8-10, adding 4-9 first takes in 1-3, which merely touches, then 8-10, which overlaps; the
  // result is 1-10 and kMergedOverlap.
  for (;;) {
    const int64_t low = int64_t{c} - 1;
    const int64_t high = int64_t{d} + 1;
    int found = -1;
    for (int i = 0; i < Count() && found < 0; ++i) {
      const int32_t f = fFirsts[i];
      const int32_t l = fLasts[i];
      if ((f >= low && f <= high) || (l >= low && l <= high)) found = i;
    }
    if (found < 0) break;
    const int32_t f = fFirsts[found];
    const int32_t l = fLasts[found];
    if (!(l == low || f == high)) overlapped = true;
    if (f < c) c = f;
    if (l > d) d = l;
    RemoveRange(found);
  }
  int place = 0;
  while (place < Count() && fFirsts[place] <= c) ++place;
  InsertRange(place, c, d);
  return overlapped ? kMergedOverlap : kAdded;
}

// A negative count runs downwards from start: 10 with -3 adds 8-10. The far end must fit in 32
// bits.
int GRangeList::AddSpan(int32_t start, int32_t count) {
  if (count == 0 || fAllInclusive) return kUnchanged;
  const int64_t s = start;
  const int64_t other = count > 0 ? s + count - 1 : s + count + 1;
  return AddRange(start, static_cast<int32_t>(other));
}

// The answer is the bitwise or of the codes of the single ranges.
int GRangeList::AddList(const GRangeList& other) {
  if (fAllInclusive) return kUnchanged;
  int result = kUnchanged;
  // Range by range; the other list's full range would not fit a 32-bit span.
  for (int i = 0; i < other.Count(); ++i) result |= AddRange(other.fFirsts[i], other.fLasts[i]);
  return result;
}

// A bad index leaves both outputs as they were.
void GRangeList::GetRange(int index, int32_t& first, int32_t& length) const {
  if (index < 0 || index >= Count()) return;
  first = fFirsts[index];
  length = static_cast<int32_t>(int64_t{fLasts[index]} - fFirsts[index] + 1);
}

void GRangeList::Clear() {
  fAllInclusive = 0;
  fFirsts.RemoveAll();
  fLasts.RemoveAll();
}

// Answers 2 when a range of r is not inside c, 1 when both hold the same ranges, and 0 when r is
// contained but differs. For r = 2-3 and c = 1-5 that is 0; swapped, it is 2. Looking for one
// enclosing range is enough because touching ranges are stored joined.
int GRangeList::CompareContainment(const GRangeList& r, const GRangeList& c) {
  bool equal = true;
  for (int i = 0; i < r.Count(); ++i) {
    const int32_t first = r.fFirsts[i], last = r.fLasts[i];
    if (c.IsAllInclusive()) {
      equal = false;
      continue;
    }
    int found = -1;
    for (int j = 0; j < c.Count() && found < 0; ++j)
      if (c.fFirsts[j] <= first && last <= c.fLasts[j]) found = j;
    if (found < 0) return 2;
    if (c.fFirsts[found] != first || c.fLasts[found] != last) equal = false;
  }
  // Even when each range of r has its exact match, c may hold further ranges, hence the comparison
  // of counts.
  return equal && r.Count() >= c.Count() ? 1 : 0;
}

bool GRangeList::Contains(int32_t value) const {
  if (fAllInclusive) return true;
  for (int i = 0; i < Count() && fFirsts[i] <= value; ++i) {
    if (value <= fLasts[i]) return true;
  }
  return false;
}

// The next member after the value, or the value itself when there is none, which is how a caller
// notices the end. With 1-3 and 7-9: 2 gives 3, 3 and 5 give 7, 9 gives 9. A value before the
// first range also comes back unchanged.
int32_t GRangeList::Next(int32_t value) const {
  if (fAllInclusive) return value == kOpenEnd ? value : value + 1;
  int range = -1;
  while (range + 1 < Count() && fFirsts[range + 1] <= value) ++range;
  if (range < 0) return value;
  if (value < fLasts[range]) return value + 1;
  return range + 1 < Count() ? fFirsts[range + 1] : value;
}

// Mirrors Next, starting from the first range that ends at or after the value. With 1-3 and 7-9: 8
// gives 7, 7 and 5 give 3, 1 gives 1. A value past the last range comes back unchanged.
int32_t GRangeList::Previous(int32_t value) const {
  if (fAllInclusive) return value == kOpenStart ? value : value - 1;
  int range = 0;
  while (range < Count() && fLasts[range] < value) ++range;
  if (range == Count()) return value;
  if (value > fFirsts[range] && value - 1 <= fLasts[range]) return value - 1;
  return range > 0 ? fLasts[range - 1] : value;
}

// An empty list answers -1 for both, the same as a list holding just -1; Count tells them apart.
void GRangeList::Bounds(int32_t& first, int32_t& last) const {
  if (Count() == 0) {
    first = last = -1;
    return;
  }
  first = fFirsts[0];
  last = fLasts[Count() - 1];
}

// Blanks are dropped before parsing, even between digits, so "1 2" reads as 12. A bad character is
// found before the old ranges are removed, so they survive it; a syntax error comes later and
// leaves the ranges read up to that point.
int GRangeList::FromText(const GText& text) {
  fAllInclusive = 0;
  GBytes ascii;
  text.ConvertTo(ascii, ASCIIEncoding::Instance());
  GBytes kept;
  for (int32_t i = 0; i < ascii.Length(); ++i) {
    const uint8_t c = ascii[i];
    if (c == ' ' || c == '\t') continue;
    if (!((c >= '0' && c <= '9') || c == '-' || c == ',')) return kBadCharacter;
    kept.AppendByte(c);
  }
  fFirsts.RemoveAll();
  fLasts.RemoveAll();
  return ParseText(kept.CStr(), kept.Length());
}

// Reads items separated by commas, each a number, a closed range or a range with an open end.
// "1,3-5,8-" adds 1, then 3-5, then 8 up to kOpenEnd; a lone "-" runs from kOpenStart to kOpenEnd.
int GRangeList::ParseText(const char* s, int n) {
  enum { kItemStart, kAfterNumber, kAfterDash, kAfterItem } state = kItemStart;
  int32_t v = 0;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // atoi of the run of digits at i; i moves past it.
  auto readNumber = [&](int& i) {
    const int start = i;
    while (i < n && isDigit(s[i])) ++i;
    char run[32];
    const int len = i - start < 31 ? i - start : 31;
    for (int k = 0; k < len; ++k) run[k] = s[start + k];
    run[len] = 0;
    return static_cast<int32_t>(std::atoi(run));
  };
  int i = 0;
  while (i < n) {
    const char c = s[i];
    switch (state) {
      case kItemStart:
        if (isDigit(c)) {
          v = readNumber(i);
        } else if (c == '-') {
          v = kOpenStart;  // the dash is read in the next state
        } else {
          return kSyntaxError;
        }
        state = kAfterNumber;
        break;
      case kAfterNumber:
        if (c == '-') {
          ++i;
          state = kAfterDash;
        } else if (c == ',') {
          Add(v);
          // The comma is not consumed here; kAfterItem reads it, as it does after a range.
          state = kAfterItem;
        } else {
          return kSyntaxError;
        }
        break;
      case kAfterDash:
        if (isDigit(c)) {
          AddRange(v, readNumber(i));
        } else if (c == ',') {
          AddRange(v, kOpenEnd);
        } else {
          return kSyntaxError;
        }
        state = kAfterItem;
        break;
      case kAfterItem:
        if (c != ',') return kSyntaxError;
        ++i;
        state = kItemStart;
        break;
    }
  }
  switch (state) {
    case kAfterDash:
      AddRange(v, kOpenEnd);
      break;
    case kAfterNumber:
      Add(v);
      break;
    case kAfterItem:
      break;
    // Empty text and a trailing comma both end here, since an item was still expected.
    case kItemStart:
      return kSyntaxError;
  }
  return kTextRead;
}

// Adds the offset to the written numbers only: 0-2 and 5 with offset 1 become "1-3,6". An empty
// list gives empty text.
void GRangeList::ToText(GText& out, int32_t offset) const {
  GBytes bytes;
  char item[40];
  for (int i = 0; i < Count(); ++i) {
    const int32_t first = fFirsts[i];
    const int32_t last = fLasts[i];
    // Open ends are told by the stored values, so that an offset never turns
    // them into numbers.
    const int f = static_cast<int>(static_cast<uint32_t>(first) + static_cast<uint32_t>(offset));
    const int l = static_cast<int>(static_cast<uint32_t>(last) + static_cast<uint32_t>(offset));
    if (first == last) {
      std::snprintf(item, sizeof item, "%d", f);
    } else if (first == kOpenStart) {
      if (last == kOpenEnd) {
        std::snprintf(item, sizeof item, "-");
      } else {
        std::snprintf(item, sizeof item, "-%d", l);
      }
    } else if (last == kOpenEnd) {
      std::snprintf(item, sizeof item, "%d-", f);
    } else {
      std::snprintf(item, sizeof item, "%d-%d", f, l);
    }
    if (i > 0) bytes.AppendByte(',');
    bytes.AppendCString(item);
  }
  out.AssignBytes(bytes, ASCIIEncoding::Instance());
}
