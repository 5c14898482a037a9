/*
 * Checks a set of 32-bit integers that is kept as sorted, merged ranges. The tests build a list
 * with Make, act on it, then turn it into a string with Ranges, so one comparison covers the
 * number, order and ends of the ranges. Later cases cover the return codes of the adding calls,
 * the all-inclusive flag, stepping between members, the text form in both directions and
 * containment of one list in another. Many cases sit at the ends of the 32-bit range, where a last
 * value or a length could overflow.
 */
#include "foundation/base/GRangeList.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;

// The ranges as "f..l" items, for comparisons.
std::string Ranges(const GRangeList& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    int32_t first = 0, length = 0;
    list.GetRange(i, first, length);
    // A length of 0 is the full 32-bit range, whose 2^32 values do not fit.
    const int64_t count = length == 0 ? int64_t{1} << 32 : static_cast<uint32_t>(length);
    // The sum is done in 64 bits. The full range gives -2147483648 + 4294967296 - 1 = 2147483647,
    // which 32-bit arithmetic could not carry. Reading the length as unsigned before that keeps
    // spans of more than 2^31 - 1 values positive.
    const int64_t last = first + count - 1;
    if (!out.empty()) out += ' ';
    out += std::to_string(first) + ".." + std::to_string(last);
  }
  return out;
}

GRangeList Make(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  GRangeList list;
  // Ranges go in one at a time through AddRange, so reversed, touching or overlapping pairs are
  // normalised here too.
  for (auto [a, b] : ranges) list.AddRange(a, b);
  return list;
}

std::string Text(const GRangeList& list, int32_t offset) {
  GText out;
  list.ToText(out, offset);
  // ToText has to set ASCII as the encoding even for an empty list, since the empty case below
  // also passes through here.
  EXPECT_EQ(out.Encoding(), ASCIIEncoding::Instance());
  return std::string(out.CStr(), out.Length());
}

TEST(GRangeListTest, AddMergesTouchingValues) {
  GRangeList list;
  EXPECT_EQ(list.Add(1), 1);
  EXPECT_EQ(list.Add(2), 1);
  EXPECT_EQ(list.Add(3), 1);
  EXPECT_EQ(Ranges(list), "1..3");
  // A value that is already present reports 0 and leaves the list as it was.
  EXPECT_EQ(list.Add(2), 0);
  EXPECT_EQ(list.Add(5), 1);
  EXPECT_EQ(Ranges(list), "1..3 5..5");
  // 4 closes the gap between 1..3 and 5..5, so both neighbours have to collapse into one range.
  EXPECT_EQ(list.Add(4), 1);
  EXPECT_EQ(Ranges(list), "1..5");
  EXPECT_EQ(list.Add(-7), 1);
  EXPECT_EQ(list.Add(kMax), 1);
  // Adding below the largest value must join the range above it without computing kMax + 1.
  EXPECT_EQ(list.Add(kMax - 1), 1);
  EXPECT_EQ(Ranges(list), "-7..-7 1..5 2147483646..2147483647");
}

TEST(GRangeListTest, AddRangeResults) {
  // The result is 0 when nothing new came in, 1 when the added values were all new, and 3 when
  // some were new and others already there. For example 3..7 on 1..4 brings in 5 to 7 but meets 3
  // and 4, hence 3, while 3..7 between 1..2 and 8..9 merely touches, hence 1.
  struct Case {
    std::initializer_list<std::pair<int32_t, int32_t>> before;
    int32_t a, b;
    int result;
    const char* after;
  };
  const Case cases[] = {
      {{{1, 2}, {8, 9}}, 3, 7, 1, "1..9"},          // touching only
      {{{1, 4}}, 3, 7, 3, "1..7"},                  // overlapping
      {{{1, 10}}, 4, 6, 0, "1..10"},                // inside: nothing changes
      {{{1, 10}}, 6, 4, 0, "1..10"},
      {{}, 7, 3, 1, "3..7"},                        // reversed ends
      {{{1, 2}, {5, 6}, {9, 9}}, 3, 20, 3, "1..20"},
      {{{1, 2}, {10, 12}}, 5, 6, 1, "1..2 5..6 10..12"},
      {{{0, 0}}, kMin, kMax, 3, "-2147483648..2147483647"},
      {{{kMax, kMax}}, kMin, kMax - 1, 1, "-2147483648..2147483647"},
  };
  for (const Case& c : cases) {
    GRangeList list = Make(c.before);
    // AddRange has already changed the list when the message is built, so the starting ranges are
    // rebuilt from the case.
    EXPECT_EQ(list.AddRange(c.a, c.b), c.result) << c.a << "," << c.b << " on " << Ranges(Make(c.before));
    EXPECT_EQ(Ranges(list), c.after);
  }
}

TEST(GRangeListTest, SpansListsAndTheAllInclusiveFlag) {
  GRangeList list;
  EXPECT_EQ(list.AddSpan(10, 0), 0);
  EXPECT_EQ(list.AddSpan(10, 3), 1);
  // A negative length counts backwards from the start, which is itself included: 5 with -2 covers
  // 4..5.
  EXPECT_EQ(list.AddSpan(5, -2), 1);
  EXPECT_EQ(Ranges(list), "4..5 10..12");
  GRangeList other = Make({{6, 7}, {11, 20}});
  // 6..7 just touches 4..5, but 11..20 overlaps 10..12, and the overlap shows in the combined
  // result of 3.
  EXPECT_EQ(list.AddList(other), 3);
  EXPECT_EQ(Ranges(list), "4..7 10..20");

  GRangeList copy(list);
  // With the flag set, adding reports 0 and Contains accepts -99, yet the stored ranges remain and
  // Bounds still starts at 4.
  copy.SetAllInclusive(true);
  EXPECT_EQ(copy.Add(100), 0);
  EXPECT_EQ(copy.AddRange(1, 2), 0);
  EXPECT_EQ(copy.AddList(other), 0);
  EXPECT_TRUE(copy.Contains(-99));
  EXPECT_EQ(copy.Next(5), 6);
  EXPECT_EQ(copy.Previous(5), 4);
  int32_t first, last;
  copy.Bounds(first, last);
  EXPECT_EQ(first, 4);
  // Clear resets the flag as well as the ranges. An empty list then reports -1 for both bounds.
  copy.Clear();
  EXPECT_FALSE(copy.IsAllInclusive());
  EXPECT_EQ(copy.Count(), 0);
  copy.Bounds(first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(Ranges(list), "4..7 10..20") << "the copy is independent";

  // The list has two ranges, so 2 is one past the end. A bad index must leave the caller's
  // variables alone, which the marker values 77 and 88 show.
  int32_t f = 77, n = 88;
  list.GetRange(2, f, n);
  list.GetRange(-1, f, n);
  EXPECT_EQ(f, 77);
  EXPECT_EQ(n, 88);
}

TEST(GRangeListTest, ContainsNextPrevious) {
  const GRangeList list = Make({{1, 3}, {7, 9}});
  // In the gap, 5 steps to 7 or back to 3. A value with no further member in that direction
  // returns itself, as 9 does for Next. Values outside 1..9 return themselves both ways, so
  // Next(0) is 0 and not 1.
  struct Case {
    int32_t value, next, previous;
    bool contains;
  };
  const Case cases[] = {
      {0, 0, 0, false}, {1, 2, 1, true}, {3, 7, 2, true},  {5, 7, 3, false},
      {7, 8, 3, true},  {9, 9, 8, true}, {12, 12, 12, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.Next(c.value), c.next) << c.value;
    EXPECT_EQ(list.Previous(c.value), c.previous) << c.value;
    EXPECT_EQ(list.Contains(c.value), c.contains) << c.value;
  }
}

TEST(GRangeListTest, FromText) {
  // Result 0 means the text was read, 1 that it holds a character that is not allowed, 2 that its
  // structure is wrong. A minus at the start of an item means an open start, so "-4" runs from the
  // smallest value up to 4. Blanks are dropped before the digits are read, which turns "3 4" into
  // 34.
  struct Case {
    const char* text;
    int result;
    const char* ranges;
  };
  const Case cases[] = {
      {"1-3, 5,8-", 0, "1..3 5..5 8..2147483647"},
      {"-4", 0, "-2147483648..4"},
      {"5-,7", 0, "5..2147483647"},
      {"-", 0, "-2147483648..2147483647"},
      {"\t7 - 3 ", 0, "3..7"},
      {"1,2,3", 0, "1..3"},
      {"1;2", 1, "9..9"},   // refused before anything is touched
      {"a", 1, "9..9"},
      {"1,,2", 2, "1..1"},  // what was read before the error stays
      {"1,", 2, "1..1"},
      {"", 2, ""},
      {"1-2-3", 2, "1..2"},
      {"1--", 2, ""},
      {"3 4", 0, "34..34"},
  };
  for (const Case& c : cases) {
    // The starting 9..9 tells a list that was left alone from one that was emptied: it survives
    // result 1 but not result 2.
    GRangeList list = Make({{9, 9}});
    list.SetAllInclusive(true);
    EXPECT_EQ(list.FromText(GText(c.text)), c.result) << c.text;
    // The flag is reset whatever the result, even when the ranges stay at 9..9.
    EXPECT_FALSE(list.IsAllInclusive()) << c.text;
    EXPECT_EQ(Ranges(list), c.ranges) << c.text;
  }
  GRangeList unicode;
  EXPECT_EQ(unicode.FromText(GText(u"2-4")), 0);
  EXPECT_EQ(Ranges(unicode), "2..4");
}

TEST(GRangeListTest, ToTextAndBack) {
  // The offset is added to the numbers as they are written, so a list counted from 0 can be shown
  // counted from 1.
  EXPECT_EQ(Text(Make({{0, 2}, {4, 4}}), 1), "1-3,5");
  EXPECT_EQ(Text(Make({{0, 2}, {4, 4}}), 0), "0-2,4");
  EXPECT_EQ(Text(Make({{kMin, kMax}}), 0), "-");
  EXPECT_EQ(Text(Make({{kMin, 4}, {8, kMax}}), 0), "-4,8-");
  EXPECT_EQ(Text(GRangeList(), 0), "");
  // Open ends stay open whatever the offset.
  EXPECT_EQ(Text(Make({{kMin, 4}, {8, kMax}}), 1), "-5,9-");
  EXPECT_EQ(Text(Make({{-5, -3}}), 0), "-5--3");

  // These texts are already sorted and merged, so they must come back unchanged. Their leading
  // minus signs stand for open starts, not negative numbers.
  for (const char* text : {"1-3,5,8-", "-4,6", "-", "0,2,4-9"}) {
    GRangeList list;
    ASSERT_EQ(list.FromText(GText(text)), 0) << text;
    EXPECT_EQ(Text(list, 0), text);
  }
}

TEST(GRangeListTest, ContainmentOfOneListInAnother) {
  const GRangeList none;
  GRangeList all;
  all.SetAllInclusive(true);
  // The result is 1 for equal lists, 0 when r lies within c without being equal, and 2 when some
  // of r is outside c. One strictly smaller range is enough for 0, as 5..6 inside 5..9 shows next
  // to an identical 1..2.
  struct {
    const char* name;
    GRangeList r, c;
    int result;
  } cases[] = {
      {"inside a larger range", Make({{5, 9}}), Make({{1, 20}}), 0},
      {"the same range", Make({{5, 9}}), Make({{5, 9}}), 1},
      {"partly outside", Make({{5, 9}}), Make({{6, 20}}), 2},
      {"a second range outside", Make({{5, 9}, {12, 12}}), Make({{5, 9}}), 2},
      {"fewer ranges than the other", Make({{5, 9}}), Make({{5, 9}, {12, 15}}), 0},
      {"both empty", none, none, 1},
      {"empty in a non-empty one", none, Make({{5, 9}}), 0},
      {"in an all-inclusive list", Make({{5, 9}}), all, 0},
      {"several in an all-inclusive list", Make({{1, 1}, {5, 9}}), all, 0},
      {"in no range at all", Make({{5, 9}}), none, 2},
      {"the same ranges", Make({{1, 2}, {5, 9}}), Make({{1, 2}, {5, 9}}), 1},
      {"one same, one inside", Make({{1, 2}, {5, 6}}), Make({{1, 2}, {5, 9}}), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GRangeList::CompareContainment(c.r, c.c), c.result) << c.name;
}

}  // namespace
