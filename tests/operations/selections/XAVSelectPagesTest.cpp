// The page selections over documents written for them: pages by number, by
// their boxes and by piece information, and elements by their size.
#include "operations/selections/XAVSelectPages.h"

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/selections/SelectionFixture.h"
#include "ui/toolkit/UnitField.h"

namespace {

using PageList = std::vector<int>;

class PageSelectionsTest : public SelectionTest {
 protected:
  PDDoc Numbered(int n) {
    std::vector<std::pair<std::string, std::string>> pages(n, {"", "0 0 5 5 re f"});
    return Pages(pages);
  }
  // Runs one selection, reads the selected pages and pops its bit again.
  PageList Selected(XAVOperation& select) {
    Run({&select});
    PageList out = SelectedPages();
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
  static PageList Span(int first, int last, int step = 1) {
    PageList out;
    for (int i = first; i <= last; i += step) out.push_back(i);
    return out;
  }
  static PageList Join(std::initializer_list<PageList> lists) {
    PageList out;
    for (const PageList& l : lists) out.insert(out.end(), l.begin(), l.end());
    return out;
  }
};

TEST_F(PageSelectionsTest, PagesAreSelectedByNumberWithTheirElements) {
  ASSERT_NE(Numbered(25), nullptr);
  auto ranged = [](const char* text, bool odd, bool even) {
    auto select = std::make_unique<XAVSelectPages>(4, odd, even);
    select->Range().FromText(GText(text));
    return select;
  };
  const struct {
    std::unique_ptr<XAVSelectPages> select;
    PageList pages;
  } cases[] = {
      {std::make_unique<XAVSelectPages>(1), {1}},
      {std::make_unique<XAVSelectPages>(2), {25}},
      {std::make_unique<XAVSelectPages>(3, false, true), Span(2, 24, 2)},
      {std::make_unique<XAVSelectPages>(3, true, false), Span(1, 25, 2)},
      {std::make_unique<XAVSelectPages>(3, false, false), {}},
      {ranged("5,7,10-15,20-", true, true), Join({{5, 7}, Span(10, 15), Span(20, 25)})},
      {ranged("5,7,10-15,20-", true, false), Join({{5, 7, 11, 13, 15}, Span(21, 25, 2)})},
      {ranged("-3", true, true), {1, 2, 3}},
      {ranged("", true, true), {}},
      {std::make_unique<XAVSelectPages>(5), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Selected(*c.select), c.pages) << Description(*c.select);

  // Every element of a selected page follows its page; the document, visited
  // before the pages, gets the result kept from before: 0 for a new object.
  XAVSelectPages last(2);
  Run({&last});
  EXPECT_TRUE(pageKinds[0].empty());
  EXPECT_EQ(pageKinds[24], (std::vector<uint32_t>{kPageKind, kContentKind, kSubPathKind}));
  EXPECT_FALSE(document->TopBit());
  XAVSelectPages again(last);
  again.VisitDocument(*document);  // the copy keeps the last page's result
  EXPECT_TRUE(document->TopBit());
}

TEST_F(PageSelectionsTest, OnePageIsBothFirstAndLast) {
  ASSERT_NE(Numbered(1), nullptr);
  XAVSelectPages first(1), last(2);
  EXPECT_EQ(Selected(first), PageList{1});
  EXPECT_EQ(Selected(last), PageList{1});
}

TEST_F(PageSelectionsTest, SelectPagesIsStoredInBothForms) {
  SetGlobalUnit(0);
  const struct {
    XAVSelectPages select;
    const char* description;
  } cases[] = {
      {XAVSelectPages(1), "Select First Page"}, {XAVSelectPages(2), "Select Last Page"},
      {XAVSelectPages(3, true, true), "Select All Pages"}, {XAVSelectPages(3, false, true), "Select Even Pages"},
      {XAVSelectPages(3, true, false), "Select Odd Pages"}, {XAVSelectPages(3, false, false), "Select No Pages"},
      {XAVSelectPages(4), "Select Page Range"}, {XAVSelectPages(9), "Select "},
  };
  for (const auto& c : cases) EXPECT_EQ(Description(c.select), c.description);

  // An older dictionary: key 1 = 2 and no key 10 reads as odd pages only.
  XAVPropertyDictionary old(CosNewDict(cos, false, 8));
  old.SetInt(1, 2);
  XAVSelectPages read(1);
  read.Range().FromText(GText("4-6"));
  read.ReadProperties(old, nullptr);
  EXPECT_EQ(read.GetMode(), 3);
  EXPECT_TRUE(read.GetOdd());
  EXPECT_FALSE(read.GetEven());
  XAVPropertyDictionary written(CosNewDict(cos, false, 8));
  read.WriteProperties(written, nullptr);
  int32_t value = 0;
  bool flag = true;
  GText range;
  ASSERT_TRUE(written.GetInt(10, value));
  EXPECT_EQ(value, 3);
  ASSERT_TRUE(written.GetBool(11, flag));
  EXPECT_FALSE(flag);
  ASSERT_TRUE(written.GetBool(12, flag));
  EXPECT_TRUE(flag);
  ASSERT_TRUE(written.GetText(13, range));
  EXPECT_EQ(Utf8(range), "4-6");
  ASSERT_TRUE(written.GetInt(1, value));
  EXPECT_EQ(value, 2);
  // A dictionary with key 10 and no range keeps the range; an open end is
  // written as such.
  XAVSelectPages ranged(4);
  ranged.Range().FromText(GText("20-"));
  XAVPropertyDictionary current(CosNewDict(cos, false, 8));
  ranged.WriteProperties(current, nullptr);
  ASSERT_TRUE(current.GetText(13, range));
  EXPECT_EQ(Utf8(range), "20-");
  ASSERT_TRUE(current.GetInt(1, value));
  EXPECT_EQ(value, 3);
  XAVPropertyDictionary noRange(CosNewDict(cos, false, 8));
  noRange.SetInt(10, 4);
  read.ReadProperties(noRange, nullptr);
  EXPECT_EQ(read.GetMode(), 4);
  read.Range().ToText(range, 0);
  EXPECT_EQ(Utf8(range), "4-6");

  RegisterSelectionPrototypes();
  for (int32_t code : {1231, 3118, 2083, 2053}) {
    std::unique_ptr<XAVOperation> proto(CreateOperationByType(code));
    ASSERT_NE(proto, nullptr) << code;
    EXPECT_EQ(proto->GetKind(), kSelectionOperation);
  }
}

TEST_F(PageSelectionsTest, PageBoxesAreTested) {
  // 1: no boxes. 2: a TrimBox reaching beyond the media box. 3: a TrimBox
  // wholly outside it. 4: a TrimBox one step (1/65536) inside the crop box.
  // 5: two steps inside. 6: a BleedBox 3 points around the TrimBox.
  ASSERT_NE(Pages({{"", ""},
                   {"/TrimBox [0 0 120 100]", ""},
                   {"/TrimBox [200 200 300 300]", ""},
                   {"/TrimBox [0 0 99.9999847 100]", ""},
                   {"/TrimBox [0 0 99.9999695 100]", ""},
                   {"/TrimBox [10 10 90 90] /BleedBox [7 7 93 93]", ""}}),
            nullptr);
  XAVSelectPageByPageBox cropDefined(kBoxDefinedTest, kCropBox, false), cropUndefined(kBoxDefinedTest, kCropBox, true);
  XAVSelectPageByPageBox trimDefined(kBoxDefinedTest, kTrimBox, false), bleedUndefined(kBoxDefinedTest, kBleedBox, true);
  EXPECT_EQ(Selected(cropDefined), Span(1, 6));
  EXPECT_EQ(Selected(cropUndefined), PageList{});
  EXPECT_EQ(Selected(trimDefined), Span(2, 6));
  EXPECT_EQ(Selected(bleedUndefined), Span(1, 5));
  // Beyond the media box: the box is read as it stands.
  XAVSelectPageByPageBox outside(kBoxOutsideMediaTest, kTrimBox, false);
  EXPECT_EQ(Selected(outside), (PageList{2, 3}));
  // Different from the crop box beyond the selections' tolerance (boxes
  // limited to the media box: page 2's TrimBox then equals it).
  XAVSelectPageByPageBox differ(kBoxesDifferTest, kTrimAndCropPair);
  EXPECT_EQ(Selected(differ), (PageList{3, 5, 6}));
  XAVSelectPageByPageBox differArt(kBoxesDifferTest, kTrimAndArtPair);
  EXPECT_EQ(Selected(differArt), PageList{});
  // Bleed distance: pages without a BleedBox are selected whenever the
  // reference box is there.
  const struct {
    int32_t reference, comparison;
    double distance;
    PageList pages;
  } bleeds[] = {
      {kCropBox, 3, 3, Span(1, 5)},  {kTrimBox, 3, 3, {2, 3, 4, 5, 6}}, {kTrimBox, 1, 3, {2, 3, 4, 5}},
      {kTrimBox, 2, 3, Span(2, 6)},  {kTrimBox, 6, 2, Span(2, 6)},      {kTrimBox, 4, 3, {2, 3, 4, 5}},
      {kTrimBox, 9, 3, {2, 3, 4, 5}}, {3, 3, 3, {}},
  };
  for (const auto& b : bleeds) {
    XAVSelectPageByPageBox bleed(kBleedDistanceTest, 0, false);
    bleed.SetBleedTest(b.reference, b.comparison, b.distance);
    EXPECT_EQ(Selected(bleed), b.pages) << b.reference << " " << b.comparison;
  }
}

TEST_F(PageSelectionsTest, OutsideTheMediaBoxComparesWithItsOwnEdges) {
  // A media box away from the origin: a TrimBox wholly outside it, and one
  // inside.
  ASSERT_NE(Pages({{"/MediaBox [10 10 100 100] /TrimBox [200 200 300 300]", ""},
                   {"/MediaBox [10 10 100 100] /TrimBox [20 20 90 90]", ""}}),
            nullptr);
  XAVSelectPageByPageBox outside(kBoxOutsideMediaTest, kTrimBox, false);
  EXPECT_EQ(Selected(outside), PageList{1});
}

TEST_F(PageSelectionsTest, PieceInfoSelectsOnlyPagesWithEntries) {
  ASSERT_NE(Pages({{"/PieceInfo << >>", "0 0 5 5 re f"},
                   {"/PieceInfo << /App << /LastModified (D:20200101) >> >>", "0 0 5 5 re f"},
                   {"", "0 0 5 5 re f"}}),
            nullptr);
  XAVSelectPagesWithPieceInfo piece;
  GPtrArray results;
  piece.SetResultList(&results);
  Run({&piece});
  EXPECT_EQ(SelectedPages(), PageList{2});
  EXPECT_EQ(pageKinds[1], std::vector<uint32_t>{kPageKind});
  // Only the second page went into the list (the document has released it
  // since).
  EXPECT_EQ(results.Count(), 1);
  EXPECT_EQ(Name(piece), "Select Pages with Piece Info");
}

TEST_F(PageSelectionsTest, SizeIsComparedWithinAHundredthOfAPoint) {
  // Widths 10.005, 10.02, 9.995 and 9.98, heights 5.
  ASSERT_NE(Pages({{"", "0 0 10.005 5 re f 0 10 10.02 5 re f 0 20 9.995 5 re f 0 30 9.98 5 re f"}}), nullptr);
  auto bits = [&] {
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kSubPathKind) out.push_back(m.selected);
    return out;
  };
  const struct {
    int32_t dimension, comparison;
    double value;
    std::vector<bool> bits;
  } cases[] = {
      {1, 3, 10, {1, 0, 1, 0}}, {1, 1, 10, {0, 0, 0, 1}}, {1, 6, 10, {0, 1, 0, 0}},
      {1, 5, 10, {1, 1, 1, 0}}, {2, 3, 5, {1, 1, 1, 1}},  {3, 3, 0, {1, 1, 1, 1}},
      {1, 0, 10, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    GPtrArray results;
    XAVSelectSize size(c.dimension, c.comparison, c.value, &results);
    Run({&size});
    EXPECT_EQ(bits(), c.bits) << c.dimension << " " << c.comparison;
    EXPECT_FALSE(Page().TopBit());
    EXPECT_EQ(results.Count(), static_cast<int>(std::count(c.bits.begin(), c.bits.end(), true)));
    XAVSelectionOperator pop(5);
    Run({&pop});
  }
  SetGlobalUnit(0);
  XAVSelectSize size(2, 2, 12.5);
  EXPECT_EQ(Description(size), "Select Object with height <= 12.50 pt");
  EXPECT_EQ(size.GetTypeCode(), 2053);
}

}  // namespace
