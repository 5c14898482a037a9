// A set of integers kept as sorted closed ranges: page ranges and index sets.
// Ranges never overlap or touch. The text form is what users type, such as
// "1-3,5,8-", where an open start stands for the lowest and an open end for
// the highest 32-bit value. The all-inclusive flag makes the list stand for
// every integer; only the list's owner sets it.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"

class GText;

class GRangeList {
 public:
  static constexpr int32_t kOpenStart = INT32_MIN;
  static constexpr int32_t kOpenEnd = INT32_MAX;

  // Results of the adding operations.
  static constexpr int kUnchanged = 0;
  static constexpr int kAdded = 1;
  static constexpr int kMergedOverlap = 3;

  // Results of FromText.
  static constexpr int kTextRead = 0;
  static constexpr int kBadCharacter = 1;
  static constexpr int kSyntaxError = 2;

  GRangeList() = default;
  GRangeList(const GRangeList& other);
  GRangeList& operator=(const GRangeList& other);

  bool IsAllInclusive() const { return fAllInclusive != 0; }
  void SetAllInclusive(bool all) { fAllInclusive = all ? 1 : 0; }
  int Count() const { return fFirsts.Count(); }

  int Add(int32_t value);
  int AddRange(int32_t a, int32_t b);
  // count > 0: [start, start + count - 1]; count < 0: [start + count + 1, start].
  int AddSpan(int32_t start, int32_t count);
  int AddList(const GRangeList& other);

  // First value and number of values of a range; outputs untouched for an
  // index out of range.
  void GetRange(int index, int32_t& first, int32_t& length) const;
  void Clear();
  bool Contains(int32_t value) const;
  // The next (previous) member after (before) value; value itself when there
  // is none.
  int32_t Next(int32_t value) const;
  int32_t Previous(int32_t value) const;
  // Smallest first and largest last value; -1, -1 when empty.
  void Bounds(int32_t& first, int32_t& last) const;

  // How the ranges of r lie in those of c: 2 when a range of r lies in no
  // range of c; 1 when every range of r is also a range of c and r has at
  // least as many ranges as c; 0 otherwise (a range of r lies inside a
  // larger one of c, c is all-inclusive, or c has more ranges).
  static int CompareContainment(const GRangeList& r, const GRangeList& c);

  int FromText(const GText& text);
  // Each value plus offset, in ASCIIEncoding.
  void ToText(GText& out, int32_t offset) const;

 private:
  void InsertRange(int place, int32_t first, int32_t last);
  void RemoveRange(int place);
  // Reads the characters of the text form (no blanks) into the ranges.
  int ParseText(const char* s, int n);

  uint8_t fAllInclusive = 0;
  GArray<int32_t> fFirsts;
  GArray<int32_t> fLasts;
};
