/*
 * Checks number and matrix conversion, deep comparison, collecting of entries, object number sets,
 * read rounds and scratch pages. The number conversions run without a host; the other tests use
 * the fixture, which has started the library once and made an empty document. Comparison tests
 * build pairs of separate objects, so that a true answer has to come from content and not from
 * identity. Where a function stops early or keeps state, the inputs sit on both sides of that
 * edge.
 */
#include "pdfmodel/cos/CosUtilities.h"

#include <cmath>
#include <string>

#include "binding/SupportCalls.h"
#include "foundation/system/GFoundation.h"
#include "pdfmodel/cos/CosCopyRecord.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

// The nearest 16.16 value, half-way away from zero, on both sides of zero:
// -1 is -1, not a unit short of it.
TEST(CosNumbers, DoublesBecomeTheNearestFixedValue) {
  // Values are multiplied by 65536 and rounded: -0.00001 gives -0.655 and so -1, while -0.000007
  // gives -0.459 and so 0. Numbers out of range stop at the ends of the 32-bit range, and NAN
  // becomes 0.
  const struct {
    double in;
    ASFixed out;
  } cases[] = {{1.5, 98304},   {-1.5, -98304},     {0.5, 32768},      {-0.5, -32768},     {-1, -65536},
               {-20, -1310720}, {-0.00001, -1},      {-0.000007, 0},    {0, 0},             {1e12, INT32_MAX},
               {-1e12, INT32_MIN}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(DoubleToFixed(c.in), c.out) << c.in;
  // The values are whole numbers or halves, which 16.16 holds exactly, so the way back can be
  // compared without a tolerance. f[2] is -1.5 * 65536 = -98304.
  double m[6] = {1, 0.5, -1.5, 2, 3, 4};
  ASFixed f[6];
  double back[6];
  DoubleMatrixToFixed(m, f);
  FixedMatrixToDoubles(f, back);
  EXPECT_EQ(f[2], -98304);
  EXPECT_DOUBLE_EQ(back[1], 0.5);
}

TEST(CosNumbers, HostRectanglesComeOutAsLeftBottomRightTop) {
  ASFixedRect r;
  // The doubles run left, bottom, right, top, so top = 65536 has to arrive as 1 in the last place
  // and right = 131072 as 2 in the third.
  r.left = 0, r.top = 65536, r.right = 131072, r.bottom = 0;
  double d[4];
  FixedRectToDoubles(r, d);
  EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{0, 0, 2, 1}));
  ASFixedRect back;
  DoubleRectToFixed(d, back);
  EXPECT_EQ(back.top, 65536);
  EXPECT_EQ(back.right, 131072);
}

TEST_F(CosTest, NumbersOfEitherKindReadAsTheirValues) {
  // A 16.16 number ends just below 32768, so 100000 comes out right only if integers are read as
  // integers and not by way of a fixed value.
  const struct {
    CosObj value;
    double number;
  } numbers[] = {{Int(3), 3}, {Int(-7), -7}, {Int(100000), 100000},  // beyond the fixed range
                 {Fixed(0.5), 0.5}, {Fixed(-2.25), -2.25}};
  for (const auto& n : numbers) {
    EXPECT_TRUE(CosIsNumber(n.value));
    EXPECT_DOUBLE_EQ(CosNumberValue(n.value), n.number);
  }
  // The string "1" looks like a number but is told apart by its type.
  for (CosObj other : {Name("N"), Str("1"), CosNewBoolean(cos, 0, true), Array(), CosNewNull()})
    EXPECT_FALSE(CosIsNumber(other));
}

TEST_F(CosTest, SpotFunctionsHaveDisplayNamesAndUnknownNamesComeBackUnchanged) {
  const struct {
    const char* name;
    const char* display;
  } cases[] = {{"EllipseA", "Ellipse A"}, {"InvertedDouble", "Inverted Double"}, {"Round", "Round"},
               {"NoSuchSpot", "NoSuchSpot"}};
  for (const auto& c : cases) {
    GBytes out;
    SpotFunctionDisplayName(c.name, out);
    EXPECT_STREQ(out.CStr(), c.display);
  }
}

TEST_F(CosTest, LibraryStartsAndStopsByCount) {
  EXPECT_EQ(CosUtilitiesStartCount(), 1);
  // Taken as a baseline, because the checks below are about changes in this count and not its
  // absolute value.
  const int32_t foundation = GetFoundationUseCount();
  EXPECT_GE(foundation, 1);  // the first start started the foundation
  // Going from 1 to 2 must leave the foundation's count alone; it moves only on the steps between
  // 0 and 1.
  StartCosUtilities();
  EXPECT_EQ(CosUtilitiesStartCount(), 2);
  EXPECT_EQ(GetFoundationUseCount(), foundation);
  StopCosUtilities();
  StopCosUtilities();
  EXPECT_EQ(GetFoundationUseCount(), foundation - 1);  // and the last stop stopped it
  StopCosUtilities();  // unbalanced: stays at 0
  EXPECT_EQ(CosUtilitiesStartCount(), 0);
  EXPECT_EQ(GetFoundationUseCount(), foundation - 1);
  // The count is 0 here. Without this start, the stop in the fixture's TearDown would have no
  // matching start.
  StartCosUtilities();  // for the fixture's stop
}

TEST_F(CosTest, DeepEqualityComparesByContent) {
  CosObj d1 = Dict(), d2 = Dict(), d3 = Dict();
  Put(d1, "A", Int(1)), Put(d1, "B", Name("X"));
  Put(d2, "B", Name("X")), Put(d2, "A", Int(1));  // other order
  // Keys and values are the same sets as in d1 but paired the other way round, which a comparison
  // of keys and values apart from each other would miss.
  Put(d3, "A", Name("X")), Put(d3, "B", Int(1));  // values under other keys
  // The lengths lie on both sides of 256. s257b differs at index 256 alone, so looking at the
  // first 256 bytes would wrongly find it equal.
  const std::string s256(256, 'q'), s257(257, 'q');
  std::string s257b = s257;
  s257b[256] = 'r';
  CosObj a1 = Array(), a2 = Array();
  CosArrayPut(a1, 0, Str("x")), CosArrayPut(a2, 0, Str("y"));
  // The type counts as well as the value: integer 1 and fixed 1.0 differ. Being direct or indirect
  // does not count, as the two sevens show.
  const struct {
    const char* what;
    CosObj a, b;
    bool equal;
  } cases[] = {
      {"two nulls", CosNewNull(), CosNewNull(), true},
      {"integer 1 and fixed 1.0", Int(1), Fixed(1.0), false},
      {"equal integers", Int(7), Int(7, true), true},
      {"dictionaries in other order", d1, d2, true},
      {"same values under other keys", d1, d3, false},
      {"256-byte strings", Str(s256.c_str()), Str(s256.c_str()), true},
      {"257-byte strings", Str(s257.c_str()), Str(s257.c_str()), true},
      {"257-byte strings differing last", Str(s257.c_str()), Str(s257b.c_str()), false},
      {"arrays of other strings", a1, a2, false},
      {"booleans", CosNewBoolean(cos, 0, 1), CosNewBoolean(cos, 0, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(CosObjDeepEqual(c.a, c.b), c.equal) << c.what;
}

TEST_F(CosTest, StreamComparisonsReadTheStoredBytes) {
  CosObj da = Dict(), db = Dict(), dc = Dict();
  Put(db, "K", Int(1));
  CosObj empty1 = Stream("", Dict()), empty2 = Stream("", Dict());
  CosObj s1 = Stream("same bytes across more than sixteen bytes", da);
  CosObj s2 = Stream("same bytes across more than sixteen bytes", db);
  CosObj s3 = Stream("same bytes across more than sixteen bytes", dc);
  // The difference is in the last byte, far beyond the first sixteen, so the comparison has to go
  // on to the end.
  CosObj s4 = Stream("same bytes across more than sixteen byteZ", dc);
  EXPECT_TRUE(CosStreamsEqual(empty1, empty2));
  EXPECT_TRUE(CosObjDeepEqual(empty1, empty2));
  // The extra K in db matters to CosObjDeepEqual but not to CosStreamsEqual, which looks at the
  // data alone.
  EXPECT_TRUE(CosStreamsEqual(s1, s2));
  EXPECT_FALSE(CosObjDeepEqual(s1, s2));  // dictionaries differ
  EXPECT_TRUE(CosObjDeepEqual(s1, s3));   // after a stream comparison
  EXPECT_TRUE(CosStreamsEqual(s1, s3));   // and the reverse
  EXPECT_FALSE(CosStreamsEqual(s3, s4));
  EXPECT_FALSE(CosObjDeepEqual(s3, s4));
  // An object that is no stream gives false instead of an error.
  EXPECT_FALSE(CosStreamsEqual(s1, Int(1)));
}

TEST_F(CosTest, CyclicStructuresCompareWithoutEndlessRecursion) {
  // Two distinct parent/child cycles, equal in content, and one that differs.
  auto cycle = [&](int leaf) {
    // Both are indirect, so that they can refer to each other; the way back through Parent closes
    // the cycle.
    CosObj parent = Dict(true), child = Dict(true);
    Put(parent, "Kids", child);
    Put(child, "Parent", parent);
    Put(child, "Leaf", Int(leaf));
    return parent;
  };
  CosObj a = cycle(1), b = cycle(1), c = cycle(2);
  // Running into the depth limit would give false, so true shows that a pair met again is accepted
  // instead of entered once more. With c, the differing Leaf is still found inside the child.
  EXPECT_TRUE(CosObjDeepEqual(a, b));
  EXPECT_FALSE(CosObjDeepEqual(a, c));
  // A self-referencing array against another.
  CosObj x = Array(true), y = Array(true);
  CosArrayPut(x, 0, x);
  CosArrayPut(y, 0, y);
  EXPECT_TRUE(CosObjDeepEqual(x, y));
}

TEST_F(CosTest, NestingBeyondTheLimitComparesUnequalInsteadOfOverflowing) {
  // Builds depth + 1 arrays, one inside the other, the innermost empty. Two calls share no object,
  // so identity cannot shorten the comparison.
  auto nest = [&](int depth) {
    CosObj top = Array(true), cur = top;
    for (int i = 0; i < depth; ++i) {
      CosObj next = Array(true);
      CosArrayPut(cur, 0, next);
      cur = next;
    }
    return top;
  };
  EXPECT_TRUE(CosObjDeepEqual(nest(kCosMaxCompareDepth - 2), nest(kCosMaxCompareDepth - 2)));
  EXPECT_FALSE(CosObjDeepEqual(nest(kCosMaxCompareDepth + 10), nest(kCosMaxCompareDepth + 10)));
}

TEST_F(CosTest, DictionaryEntriesAreCollectedInKeyOrder) {
  CosObj d = Dict();
  Put(d, "Zeta", Int(1)), Put(d, "Alpha", Int(2)), Put(d, "Mid", Int(3));
  GArray<CosDictEntry> entries;
  // The order is that of the atoms' numbers, taken as unsigned 16-bit values, and not the
  // alphabet: Alpha need not come first.
  CollectSortedDictEntries(d, entries);
  ASSERT_EQ(entries.Count(), 3);
  for (int i = 1; i < 3; ++i)
    EXPECT_LT(static_cast<uint16_t>(entries[i - 1].key), static_cast<uint16_t>(entries[i].key));
}

TEST_F(CosTest, ArrayItemsComeInOrderFromOneCall) {
  CosObj inner = Dict(true);
  CosObj a = Array();
  const CosObj items[] = {Int(7), Name("N"), inner, Str("s"), Int(-3, true)};
  for (ASInt32 i = 0; i < 5; ++i) CosArrayInsert(a, i, items[i]);
  // The item already present shows that the function appends: it stays at 0, and array item i is
  // found at i + 1.
  std::vector<CosObj> out{Int(99)};
  AppendCosArrayItems(a, out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_TRUE(CosObjEqual(out[0], Int(99)));
  for (ASInt32 i = 0; i < 5; ++i) EXPECT_TRUE(CosObjEqual(out[i + 1], CosArrayGet(a, i))) << i;
  out.clear();
  AppendCosArrayItems(Array(), out);
  EXPECT_TRUE(out.empty());
}

// Numbers a file commonly uses take a bit each; any other number (a crafted
// file's) is kept too, without a bit array of its size.
TEST_F(CosTest, ObjectNumberSetsTakeEachNumberOnce) {
  // Insert tells whether the number was new. The numbers lie on both sides of 64 and of 1 << 24 =
  // 16777216, with a very large and a negative one added.
  CosObjIdSet set;
  for (ASInt32 id : {1, 64, 63, 200000, (1 << 24) - 1, 1 << 24, 2000000000, -5}) {
    EXPECT_TRUE(set.Insert(id)) << id;
    EXPECT_FALSE(set.Insert(id)) << id;
  }
  // 2 and 65 are neighbours of 1 and 64, which are already in the set; true shows that inserting
  // those did not mark the numbers beside them.
  EXPECT_TRUE(set.Insert(2));
  EXPECT_TRUE(set.Insert(65));
}

// Answers may be kept while the run lets only reading visits at the
// document: a visit that may change it, or a page written back, starts a
// new round; outside a run, and for another document, nothing is kept.
TEST_F(CosTest, ReadRoundsLastWhileTheRunOnlyReads) {
  EXPECT_EQ(CosReadRound(cos), 0u);
  // Creating the run is not enough: the round stays 0, meaning that nothing may be kept, until
  // Allow(true).
  CosCopyRecord run(cos, GetScratchCosDoc());
  EXPECT_EQ(CosReadRound(cos), 0u);
  run.Allow(true);
  const uint32_t first = CosReadRound(cos);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(CosReadRound(cos), first);
  // Allowing reading visits again does not end the round, so answers kept under its number stay
  // good.
  run.Allow(true);
  EXPECT_EQ(CosReadRound(cos), first);
  EXPECT_EQ(CosReadRound(GetScratchCosDoc()), 0u);
  run.Allow(false);
  EXPECT_EQ(CosReadRound(cos), 0u);
  run.Allow(true);
  const uint32_t second = CosReadRound(cos);
  EXPECT_NE(second, 0u);
  // Reusing the first number would bring back answers kept before a visit that may have changed
  // the document.
  EXPECT_NE(second, first);
  run.Forget();
  EXPECT_NE(CosReadRound(cos), second);
}

TEST_F(CosTest, ScratchPagesAreAddedAtTheEndAndReleasedByIdentity) {
  ASFixedRect r;
  r.right = 612 << 16, r.top = 792 << 16;
  PDPage first = CreateScratchPage(r);
  PDPage second = CreateScratchPage(r);
  PDDoc scratch = CosDocGetPDDoc(GetScratchCosDoc());
  // Counts on the scratch document having no pages at the start of the test.
  EXPECT_EQ(PDDocGetNumPages(scratch), 2);
  ReleaseScratchPage(first);
  ReleaseScratchPage(first);  // not in the list any more: nothing
  EXPECT_EQ(PDDocGetNumPages(scratch), 1);
  // The second page has moved from index 1 to 0. Page numbers shift with a release, which is why
  // pages are released by identity.
  EXPECT_EQ(PDPageGetNumber(second), 0);
  EXPECT_NE(GetScratchObjectPool(), nullptr);
}

TEST_F(CosTest, MatricesAreReadFromCosArrays) {
  CosObj m = Array();
  const double values[6] = {1, 0, 0, -1, 10.5, 20};
  // Only 10.5 needs a fixed value; the others are whole and lose nothing in the cast. The array
  // thus mixes both kinds of number, and the reader has to take either.
  for (int i = 0; i < 6; ++i) CosArrayPut(m, i, i == 4 ? Fixed(values[i]) : Int(static_cast<int>(values[i])));
  double out[6];
  ReadCosMatrix(m, out);
  EXPECT_EQ(std::vector<double>(out, out + 6), std::vector<double>(values, values + 6));
}

}  // namespace
