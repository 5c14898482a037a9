/*
 * Checks that width tables are read from a font dictionary, written to another and compared
 * correctly, with oversized ranges and cut-off groups among the input. A simple font has one run
 * of widths bounded by FirstChar and LastChar. A CID font keeps its widths in the descendant
 * dictionary, as lists or ranges, with separate entries for vertical writing. RefHolder wraps
 * either kind of table and shares it by reference count, which one test follows directly.
 */
#include "pdfmodel/resources/XAFontWidths.h"

#include <functional>
#include <memory>

#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class FontWidthsTest : public CosTest {
 protected:
  CosObj Ints(std::initializer_list<int> values) {
    CosObj a = Array();
    for (int v : values) CosArrayPut(a, CosArrayLength(a), Int(v));
    return a;
  }
  // A Type0 font whose descendant holds the given entries.
  CosObj CIDFont(CosObj* descendant) {
    // The descendant handed back is the same dictionary that the font lists, so entries the caller
    // puts into it later belong to the font. They must be there before a width table is built from
    // it.
    CosObj font = Dict(true), d = Dict(true), list = Array();
    CosArrayPut(list, 0, d);
    Put(font, "DescendantFonts", list);
    *descendant = d;
    return font;
  }
  std::vector<int> IntsIn(CosObj array) {
    std::vector<int> out;
    for (ASInt32 i = 0; i < CosArrayLength(array); ++i) {
      CosObj e = CosArrayGet(array, i);
      // A nested array becomes the marker -99999, so a comparison shows where a list stands but
      // not what it holds.
      out.push_back(CosObjGetType(e) == CosArray ? -99999 : CosIntegerValue(e));
    }
    return out;
  }
};

TEST_F(FontWidthsTest, SimpleWidthsReadAndWrite) {
  CosObj font = Dict(true);
  // With neither FirstChar nor LastChar given, the single width is still read, and the copy is
  // written without a FirstChar too.
  Put(font, "Widths", Ints({250}));
  XASimpleFontWidths w(font);
  EXPECT_EQ(w.widths, std::vector<int32_t>{250});
  CosObj out = Dict(true);
  w.WriteTo(out);
  EXPECT_FALSE(CosDictKnown(out, ASAtomFromString("FirstChar")));
  EXPECT_EQ(IntsIn(Get(out, "Widths")), std::vector<int>{250});
  EXPECT_TRUE(CosObjIsIndirect(Get(out, "Widths")));

  CosObj full = Dict(true);
  Put(full, "FirstChar", Int(32)), Put(full, "LastChar", Int(34)), Put(full, "Widths", Ints({1, 2, 3}));
  XASimpleFontWidths f(full);
  EXPECT_EQ(f.widths, (std::vector<int32_t>{1, 2, 3}));
  // First and last are combined by XOR with last moved up 16 bits, then the sum of the widths is
  // added: 32 ^ (34 << 16) is 2228256, plus 1 + 2 + 3 gives 2228262.
  EXPECT_EQ(f.Hash(), (32u ^ (34u << 16)) + 6u);
}

TEST_F(FontWidthsTest, HostileSimpleBoundsReadOnlyWhatIsThere) {
  const struct {
    int first, last;
    std::vector<int32_t> widths;
  } cases[] = {
      {0, 2000000000, {1, 2, 3}},   // huge range, short array
      {-2147483647, 2147483647, {1, 2, 3}},
      {10, 5, {}},                  // last below first
  };
  // The array length has to limit the read. In the second case last - first + 1 is 4294967295,
  // more than a 32-bit int holds, yet three widths come back. With last below first nothing is
  // read, although the array has entries.
  for (const auto& c : cases) {
    CosObj font = Dict(true);
    Put(font, "FirstChar", Int(c.first)), Put(font, "LastChar", Int(c.last)), Put(font, "Widths", Ints({1, 2, 3}));
    XASimpleFontWidths w(font);
    EXPECT_EQ(w.widths, c.widths) << c.first << ".." << c.last;
  }
  CosObj many = Dict(true), big = Array();
  // Range and array agree on 400 widths here, so only the cap kMaxSimpleWidths can shorten the
  // result.
  for (int i = 0; i < 400; ++i) CosArrayPut(big, i, Int(i));
  Put(many, "FirstChar", Int(0)), Put(many, "LastChar", Int(399)), Put(many, "Widths", big);
  EXPECT_EQ(XASimpleFontWidths(many).widths.size(), static_cast<size_t>(kMaxSimpleWidths));
}

TEST_F(FontWidthsTest, CIDWidthsReadAndWriteInOrder) {
  CosObj d;
  CosObj font = CIDFont(&d);
  // The array takes both forms of W: 1 [500 600] gives CIDs 1 and 2 their own widths, and 10 20
  // 700 gives CIDs 10 to 20 the width 700.
  CosObj w = Array();
  CosArrayPut(w, 0, Int(1));
  CosArrayPut(w, 1, Ints({500, 600}));
  for (int v : {10, 20, 700}) CosArrayPut(w, CosArrayLength(w), Int(v));
  Put(d, "W", w);
  // A W2 range takes five numbers: CIDs 1 to 2, vertical advance -1000, then the origin 500, 880.
  Put(d, "W2", Ints({1, 2, -1000, 500, 880}));
  Put(d, "DW2", Ints({900, -1000}));
  XACIDFontWidths widths(font);
  ASSERT_EQ(widths.horizontal.size(), 2u);
  // Kind 0 is a list and kind 1 a range. The static_casts that follow are valid only for the
  // matching kind, so a wrong one must stop the test here.
  ASSERT_EQ(widths.horizontal[0]->Kind(), 0);
  EXPECT_EQ(static_cast<const CIDWidthList&>(*widths.horizontal[0]).widths, (std::vector<int32_t>{500, 600}));
  ASSERT_EQ(widths.horizontal[1]->Kind(), 1);
  EXPECT_EQ(static_cast<const CIDWidthRange&>(*widths.horizontal[1]).width, 700);
  ASSERT_EQ(widths.vertical.size(), 1u);
  ASSERT_EQ(widths.vertical[0]->Kind(), 1);
  EXPECT_EQ(static_cast<const CIDVerticalRange&>(*widths.vertical[0]).originY, 880);

  CosObj outD;
  CosObj out = CIDFont(&outD);
  widths.WriteTo(out);
  EXPECT_FALSE(CosDictKnown(outD, ASAtomFromString("DW")));
  EXPECT_EQ(IntsIn(Get(outD, "W")), (std::vector<int>{1, -99999, 10, 20, 700}));
  EXPECT_EQ(IntsIn(Get(outD, "W2")), (std::vector<int>{1, 2, -1000, 500, 880}));
  EXPECT_EQ(IntsIn(Get(outD, "DW2")), (std::vector<int>{900, -1000}));
  // Reading the output back also compares the widths inside the list, which IntsIn hides behind
  // its marker.
  XACIDFontWidths reread(out);
  EXPECT_TRUE(reread == widths);
  EXPECT_EQ(reread.Hash(), widths.Hash());
}

TEST_F(FontWidthsTest, DefaultsAreWrittenOnlyWhenTheyDiffer) {
  CosObj d;
  CosObj font = CIDFont(&d);
  // A DW found in the source is written back even at 1000, the default in PDF, while a DW2 equal
  // to the default pair 880 and -1000 is left out.
  Put(d, "DW", Int(1000));
  Put(d, "DW2", Ints({880, -1000}));
  XACIDFontWidths widths(font);
  CosObj outD;
  CosObj out = CIDFont(&outD);
  widths.WriteTo(out);
  EXPECT_EQ(CosIntegerValue(Get(outD, "DW")), 1000);
  EXPECT_FALSE(CosDictKnown(outD, ASAtomFromString("DW2")));
}

TEST_F(FontWidthsTest, TruncatedGroupsAreDropped) {
  // The same numbers are used for W and W2. In W, 1 2 3 is a whole range and the 4 left over is
  // dropped, which makes one group. A W2 range needs five numbers, so no case gives a vertical
  // entry.
  const struct {
    std::initializer_list<int> w;
    size_t groups;
  } cases[] = {{{1, 2}, 0}, {{1, 2, 3, 4}, 1}, {{}, 0}};
  for (const auto& c : cases) {
    CosObj d;
    CosObj font = CIDFont(&d);
    Put(d, "W", Ints(c.w));
    Put(d, "W2", Ints(c.w));
    XACIDFontWidths widths(font);
    EXPECT_EQ(widths.horizontal.size(), c.groups);
    EXPECT_TRUE(widths.vertical.empty());
  }
}

TEST_F(FontWidthsTest, HoldersShareCompareAndHash) {
  CosObj a = Dict(true), b = Dict(true);
  for (CosObj f : {a, b}) Put(f, "FirstChar", Int(1)), Put(f, "LastChar", Int(1)), Put(f, "Widths", Ints({9}));
  RefHolder ha, hb, empty1, empty2, cid;
  // The second argument selects the table to build, 1 for simple and 2 for CID fonts, and Kind()
  // returns the same number; an empty holder has kind 0.
  ha.SetFromFontDict(a, 1);
  hb.SetFromFontDict(b, 1);
  CosObj d;
  cid.SetFromFontDict(CIDFont(&d), 2);
  // The two holders were filled from separate dictionaries, so they are equal by content and not
  // by sharing a table.
  EXPECT_TRUE(ha == hb);
  EXPECT_EQ(ha.Hash(), hb.Hash());
  EXPECT_TRUE(empty1 == empty2);
  EXPECT_FALSE(ha == empty1);
  EXPECT_FALSE(ha == cid);
  EXPECT_EQ(empty1.Kind(), 0);
  EXPECT_EQ(cid.Kind(), 2);
  {
    RefHolder copy(ha);
    // Copies share one table: ha and copy make 2, assigned makes 3, and leaving the block brings
    // the count back to 1.
    EXPECT_EQ(ha.Table()->refCount, 2);
    RefHolder assigned;
    assigned = copy;
    EXPECT_EQ(ha.Table()->refCount, 3);
  }
  EXPECT_EQ(ha.Table()->refCount, 1);
}

}  // namespace

namespace {

// Entries compare by kind and every field: a list and a range over the same
// CIDs, or lists with other widths, make unequal tables.
TEST_F(FontWidthsTest, CIDEntriesCompareByKindAndFields) {
  // fill has to add its entries before the table is constructed, since the widths are read from W
  // at that point.
  auto table = [&](std::function<void(CosObj)> fill) {
    CosObj d;
    CosObj font = CIDFont(&d);
    CosObj w = Array();
    fill(w);
    Put(d, "W", w);
    return std::make_unique<XACIDFontWidths>(font);
  };
  auto list = [&](int a, int b) {
    // The returned lambda runs after list() has ended, so a and b are captured by value;
    // references to them would dangle.
    return [=, this](CosObj w) {
      CosArrayPut(w, 0, Int(1));
      CosArrayPut(w, 1, Ints({a, b}));
    };
  };
  auto range = [&](int width) {
    return [=, this](CosObj w) {
      for (int v : {1, 2, width}) CosArrayPut(w, CosArrayLength(w), Int(v));
    };
  };
  EXPECT_TRUE(*table(list(500, 500)) == *table(list(500, 500)));
  EXPECT_FALSE(*table(list(500, 500)) == *table(list(500, 600)));
  // Both forms give CIDs 1 and 2 the width 500, yet the tables differ: entries are compared as
  // they were written, not by the widths they lead to.
  EXPECT_FALSE(*table(list(500, 500)) == *table(range(500)));
  EXPECT_TRUE(*table(range(500)) == *table(range(500)));
  EXPECT_FALSE(*table(range(500)) == *table(range(501)));
}

}  // namespace
