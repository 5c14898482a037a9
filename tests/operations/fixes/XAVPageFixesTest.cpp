// Change Page Orientation and Change number of pages over documents of pages
// of several sizes and rotations: the pages poppler reads after the run,
// after undo (the document as it was) and after redo; runs over part of the
// document; an earlier run undone after a later one; counts that cannot be
// used.
#include "operations/fixes/XAVChangeNumberOfPages.h"
#include "operations/fixes/XAVChangePageOrientation.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/fixes/PageFixFixture.h"

namespace page_fix_test {
namespace {

// The tests turn pages or add pages and compare what poppler reads with exact strings such as "612
// x 792 r90", where the size is that of the unturned page and the rotation follows it. Document
// gives the snapshot that undo has to restore. Run covers the whole document and RunOn a range of
// pages counted from 0 with both ends included. Several tests run two operations in a row, so that
// each undo step must rely on what its own run changed.
const char* const kPortraitPage = "/MediaBox [0 0 612 792]";
const char* const kLandscapePage = "/MediaBox [0 0 792 612]";
const char* const kSquarePage = "/MediaBox [0 0 500 500]";

// Each entry becomes one page dictionary, and all pages get the same small rectangle as content,
// so pages differ only in their boxes and rotation.
std::vector<PageSpec> Pages(const std::vector<std::string>& entries) {
  std::vector<PageSpec> pages;
  for (const std::string& e : entries) pages.push_back({e, "0 g 10 10 50 80 re f\n"});
  return pages;
}

using OrientationTest = PageFixTest;

TEST_F(OrientationTest, TargetLandscapeTurnsThePortraitPagesOnly) {
  OpenPages(Pages({kPortraitPage, std::string(kLandscapePage) + " /Rotate 90", kSquarePage,
                   std::string(kLandscapePage) + " /Rotate 0"}));
  const std::vector<std::string> before = Document();
  ASSERT_EQ(Poppler(), (std::vector<std::string>{"612 x 792 r0", "792 x 612 r90", "500 x 500 r0", "792 x 612 r0"}));
  XAVChangePageOrientation fix(kOrientationLandscape);
  Run(Logged(new XAVChangePageOrientation(kOrientationLandscape)));
  // The portrait page turns by 90; the landscape page shown turned (portrait
  // as seen) goes back to 0; the square and the landscape page stay.
  const std::vector<std::string> after = {"612 x 792 r90", "792 x 612 r0", "500 x 500 r0", "792 x 612 r0"};
  EXPECT_EQ(Poppler(), after);
  EXPECT_TRUE(QpdfAccepts());
  // The report is read through an object that never ran, so its line comes from what the run
  // recorded.
  const std::vector<std::string> lines = FixedLines(fix);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Has(lines, "Changed page layout to landscape")) << lines[0];
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Poppler(), after);
}

TEST_F(OrientationTest, TargetPortraitAndThePrevailingOrientation) {
  // Three portrait and three landscape pages: the tie goes to portrait.
  OpenPages(Pages({kPortraitPage, kLandscapePage, kPortraitPage, kLandscapePage,
                   std::string(kLandscapePage) + " /Rotate 90", std::string(kPortraitPage) + " /Rotate 270"}));
  Run(Logged(new XAVChangePageOrientation(kOrientationPrevailing)));
  // An unturned landscape page gets 270 to become portrait, where the landscape target uses 90.
  // The last page was sideways already and goes back to 0 instead of being turned further. The
  // page at 90 already shows portrait and stays.
  EXPECT_EQ(Poppler(), (std::vector<std::string>{"612 x 792 r0", "792 x 612 r270", "612 x 792 r0", "792 x 612 r270",
                                                 "792 x 612 r90", "612 x 792 r0"}));
  XAVChangePageOrientation fix(kOrientationPortrait);
  EXPECT_TRUE(Has(FixedLines(fix), "Changed page layout to portrait"));
}

// None of the three needs a turn: the first is portrait, the square has no orientation to correct,
// and the landscape page at 270 is seen as portrait.
TEST_F(OrientationTest, PagesThatShowTheTargetAlreadyAreNotTouchedOrReported) {
  OpenPages(Pages({kPortraitPage, kSquarePage, std::string(kLandscapePage) + " /Rotate 270"}));
  const std::vector<std::string> before = Document();
  XAVChangePageOrientation fix(kOrientationPortrait);
  Run(Logged(new XAVChangePageOrientation(kOrientationPortrait)));
  EXPECT_EQ(Document(), before);
  EXPECT_TRUE(FixedLines(fix).empty());
}

TEST_F(OrientationTest, ARunOverPartOfTheDocumentTurnsItsOwnPages) {
  OpenPages(Pages({kPortraitPage, kPortraitPage, kPortraitPage, kPortraitPage}));
  const std::vector<std::string> before = Document();
  // The range 2 to 3 means the third and fourth page; the first two must stay at 0 through run,
  // undo and redo.
  RunOn(Logged(new XAVChangePageOrientation(kOrientationLandscape)), 2, 3);
  const std::vector<std::string> after = {"612 x 792 r0", "612 x 792 r0", "612 x 792 r90", "612 x 792 r90"};
  EXPECT_EQ(Poppler(), after);
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Poppler(), after);
}

TEST_F(OrientationTest, AnEarlierRunUndoneAfterALaterOneKeepsItsOwnRotations) {
  OpenPages(Pages({kPortraitPage, kLandscapePage}));
  const std::vector<std::string> before = Document();
  Run(Logged(new XAVChangePageOrientation(kOrientationLandscape)));
  const std::vector<std::string> first = {"612 x 792 r90", "792 x 612 r0"};
  EXPECT_EQ(Poppler(), first);
  Run(Logged(new XAVChangePageOrientation(kOrientationPortrait)));
  // The second run reverses both pages: the first goes from 90 back to 0, the second from 0 to
  // 270.
  EXPECT_EQ(Poppler(), (std::vector<std::string>{"612 x 792 r0", "792 x 612 r270"}));
  // This undo must restore the rotations left by the first run, 90 and 0, and not those of the
  // original document. The next undo then brings back the original, so each run has to keep its
  // own old values.
  History().Undo();
  EXPECT_EQ(Poppler(), first);
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Poppler(), first);
}

TEST_F(OrientationTest, StoredSettingsAndTheConstructorsRange) {
  OpenPages(Pages({kPortraitPage}));
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  XAVChangePageOrientation(kOrientationPrevailing).WriteProperties(stored, nullptr);
  XAVChangePageOrientation read;
  read.ReadProperties(stored, nullptr);
  EXPECT_EQ(read.GetOrientation(), kOrientationPrevailing);
  // A number outside the known orientations falls back to portrait, while 582 is accepted
  // unchanged.
  EXPECT_EQ(XAVChangePageOrientation(600).GetOrientation(), kOrientationPortrait);
  EXPECT_EQ(XAVChangePageOrientation(582).GetOrientation(), 582);
}

using NumberOfPagesTest = PageFixTest;

// One row of the table: the mode and its count n, the pages the document starts with, and the
// pages the run should add.
struct CountCase {
  int32_t mode;
  int32_t n;
  int pages;
  int added;
};

TEST_F(NumberOfPagesTest, ModesAddTheMissingPagesAtTheEnd) {
  // With 5 pages, at least 8 adds 3, and a multiple of 4 also adds 3 to reach 8. Odd turns 6 into
  // 7 and even turns 7 into 8; both ignore the count, which is 0 here. The rows with 0 added
  // already meet their rule.
  const CountCase cases[] = {
      {XAVChangeNumberOfPages::kAtLeast, 8, 5, 3},    {XAVChangeNumberOfPages::kAtLeast, 8, 9, 0},
      {XAVChangeNumberOfPages::kMultipleOf, 4, 5, 3}, {XAVChangeNumberOfPages::kMultipleOf, 4, 8, 0},
      {XAVChangeNumberOfPages::kOdd, 0, 6, 1},        {XAVChangeNumberOfPages::kEven, 0, 7, 1},
      {XAVChangeNumberOfPages::kOdd, 0, 7, 0},
  };
  for (const CountCase& c : cases) {
    std::vector<std::string> entries(static_cast<size_t>(c.pages), kLandscapePage);
    // Only the first page has this size and a trim box. The others are landscape, so the checks
    // below can tell that new pages are modelled on the first page and not on the last.
    entries[0] = "/MediaBox [0 0 300 400] /TrimBox [10 10 290 390]";
    OpenPages(Pages(entries));
    const std::vector<std::string> before = Document();
    Run(Logged(new XAVChangeNumberOfPages(c.mode, c.n)));
    const std::vector<std::string> pages = Poppler();
    ASSERT_EQ(static_cast<int>(pages.size()), c.pages + c.added) << c.mode << " " << c.n << " " << c.pages;
    EXPECT_TRUE(QpdfAccepts());
    for (int i = c.pages; i < c.pages + c.added; ++i) {
      // The new pages take the first page's media and trim boxes and no
      // box it lacks.
      EXPECT_EQ(pages[static_cast<size_t>(i)], "300 x 400 r0");
      EXPECT_EQ(Boxes(i), "/MediaBox 0 0 300 400 /CropBox - /TrimBox 10 10 290 390 /BleedBox - /ArtBox - ");
    }
    // A default object is enough here, as the number of added pages in the line comes from the
    // run's records.
    XAVChangeNumberOfPages fix;
    const std::vector<std::string> lines = FixedLines(fix);
    if (c.added == 0) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      // The wording changes between one page and several, so both forms are checked.
      const std::string expected = std::to_string(c.added) +
                                   (c.added == 1 ? " blank page added to end of the document"
                                                 : " blank pages added to end of the document");
      EXPECT_TRUE(Has(lines, expected)) << lines[0];
    }
    History().Undo();
    EXPECT_EQ(Document(), before);
    History().Redo();
    EXPECT_EQ(static_cast<int>(Poppler().size()), c.pages + c.added);
    records_.reset();
    Close();
  }
}

TEST_F(NumberOfPagesTest, ARunOverTheFirstPagesAddsAtTheEndOfTheDocument) {
  OpenPages(Pages({kPortraitPage, kLandscapePage, kSquarePage}));
  const std::vector<std::string> before = Document();
  // The run covers one page, but the count is taken over the whole document: 3 pages need 2 more
  // to reach 5. Counting only the range would add 4.
  RunOn(Logged(new XAVChangeNumberOfPages(XAVChangeNumberOfPages::kAtLeast, 5)), 0, 0);
  // The pages already there keep their places; two new ones follow.
  EXPECT_EQ(Poppler(), (std::vector<std::string>{"612 x 792 r0", "792 x 612 r0", "500 x 500 r0", "612 x 792 r0",
                                                 "612 x 792 r0"}));
  History().Undo();
  EXPECT_EQ(Document(), before);
}

TEST_F(NumberOfPagesTest, AnEarlierRunUndoneAfterALaterOneRemovesItsOwnPages) {
  OpenPages(Pages({kPortraitPage, kPortraitPage, kPortraitPage}));
  const std::vector<std::string> before = Document();
  // Even brings 3 pages to 4, and the second run then adds 3 to reach 7. The undo steps must take
  // away 3 and then 1, each removing just the pages its own run added.
  Run(Logged(new XAVChangeNumberOfPages(XAVChangeNumberOfPages::kEven, 1)));
  ASSERT_EQ(Poppler().size(), 4u);
  Run(Logged(new XAVChangeNumberOfPages(XAVChangeNumberOfPages::kAtLeast, 7)));
  ASSERT_EQ(Poppler().size(), 7u);
  History().Undo();
  EXPECT_EQ(Poppler().size(), 4u);
  History().Undo();
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Poppler().size(), 4u);
}

TEST_F(NumberOfPagesTest, ACountBelowOneIsRefused) {
  OpenPages(Pages({kPortraitPage, kPortraitPage}));
  const std::vector<std::string> before = Document();
  for (int32_t mode : {XAVChangeNumberOfPages::kAtLeast, XAVChangeNumberOfPages::kMultipleOf}) {
    XAVChangeNumberOfPages zero(mode, 0);
    GText message;
    EXPECT_FALSE(zero.Validate(message));
    EXPECT_EQ(S(message), "The number of pages must be 1 or more");
    // Validation refuses the count, and the calculation itself also answers 0. The runs below
    // therefore change nothing even when the operation is started without being validated; for the
    // multiple mode this also matters because a remainder by 0 is undefined.
    EXPECT_EQ(zero.PagesToAdd(5), 0);
    Run(Logged(new XAVChangeNumberOfPages(mode, 0)));
    Run(Logged(new XAVChangeNumberOfPages(mode, -3)));
    EXPECT_EQ(Document(), before);
  }
  GText message;
  // Odd and even do not use the count, so 0 is valid there.
  EXPECT_TRUE(XAVChangeNumberOfPages(XAVChangeNumberOfPages::kOdd, 0).Validate(message));
}

TEST_F(NumberOfPagesTest, StoredSettings) {
  OpenPages(Pages({kPortraitPage}));
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  XAVChangeNumberOfPages(XAVChangeNumberOfPages::kMultipleOf, 16).WriteProperties(stored, nullptr);
  int32_t n = 0, mode = 0;
  // Key 1 holds the count and key 2 the mode, the reverse of the constructor's order. The raw keys
  // and the number 2 for the multiple mode are checked directly, because a write followed by a
  // read would still agree if both sides changed together.
  ASSERT_TRUE(stored.GetInt(1, n));
  ASSERT_TRUE(stored.GetInt(2, mode));
  EXPECT_EQ(n, 16);
  EXPECT_EQ(mode, 2);
  XAVChangeNumberOfPages read;
  read.ReadProperties(stored, nullptr);
  EXPECT_EQ(read.GetMode(), 2);
  EXPECT_EQ(read.GetCount(), 16);
}

}  // namespace
}  // namespace page_fix_test
