// The page box, page size and page box difference checks over documents
// whose pages carry the boxes of each case.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckPageBox.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the page box checks over documents whose pages differ only in their boxes, and compares the
// report lines word for word. Pages builds the document, Box or Make supplies a check, and RunOne
// runs that check alone and returns its lines. The lines show lengths rounded to whole points and
// rectangles as left, right, bottom, top, whereas PDF arrays and XARect go left, bottom, right,
// top.
class PageBoxTest : public CheckTest {
 protected:
  // One page per entry of page dictionary entries (boxes).
  PDDoc Pages(const std::vector<std::string>& boxes) {
    const int n = static_cast<int>(boxes.size());
    // The second entry holds the place of the page tree, which can be written only once the loop
    // has gathered the kids.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < n; ++i) {
      // Each page takes two objects, itself and its contents: page 2 (i = 1) is object 5 with
      // contents 6. The pushes below must keep that order.
      kids += std::to_string(3 + 2 * i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R " + boxes[i] + " /Contents " + std::to_string(4 + 2 * i) +
                        " 0 R /Resources << >> >>");
      objects.push_back(StreamObject("", ""));
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>";
    return Open(objects);
  }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  // With sizeOnly the width and height of rect are the size asked for. Level 2 is reported as
  // Caution, 3 as Error.
  static std::unique_ptr<XAVOperation> Box(int32_t kind, XARect rect, bool sizeOnly, int32_t level = 2) {
    auto check = std::make_unique<XAVCheckPageBox>(kind, rect, sizeOnly);
    check->SetSeverity(level);
    return check;
  }
};

TEST_F(PageBoxTest, SizesPassWithinFivePoints) {
  PDDoc pdf = Pages({"/MediaBox [0 0 595 842]", "/MediaBox [0 0 590 842]"});
  ASSERT_NE(pdf, nullptr);
  // Page 1 is off by 0.276 and 0.11 points and passes; page 2 is 5.276 points too narrow.
  auto a4 = Box(kPageSizeBoxKind, XARect{0, 0, 595.276, 841.89}, true);
  EXPECT_EQ(a4->GetTypeCode(), kCheckPageSizeCode);
  EXPECT_EQ(RunOne(pdf, *a4), Lines{"Caution: Page size (590, 842) pt of page 2 is not equal to (595, 842) pt"});
  ASSERT_EQ(ReportWriter::Get().GetLocations().size(), 1u);
  EXPECT_EQ(ReportWriter::Get().GetLocations()[0].page, 2);
}

TEST_F(PageBoxTest, RectanglesPassWithinFivePointsPerCoordinate) {
  PDDoc pdf = Pages({"/MediaBox [0 0 612 792]", "/MediaBox [4.9 0 612 792]", "/MediaBox [5 0 612 792]"});
  ASSERT_NE(pdf, nullptr);
  // The tolerance excludes its bound: a left edge off by 4.9 passes, one off by exactly 5 is
  // reported.
  auto letter = Box(1, XARect{0, 0, 612, 792}, false, 3);
  EXPECT_EQ(letter->GetTypeCode(), 1193);
  EXPECT_EQ(RunOne(pdf, *letter),
            Lines{"Error: MediaBox rectangle (5, 612, 0, 792) pt of page 3 is not equal to (0, 612, 0, 792) pt"});
}

TEST_F(PageBoxTest, AbsentBoxesFallBackAndPrototypesReportEveryRealPage) {
  // A trim box check measures the crop box, else the media box.
  PDDoc pdf = Pages({"/MediaBox [0 0 600 800] /CropBox [0 0 500 700]", "/MediaBox [0 0 600 800]",
                     "/MediaBox [0 0 600 800] /TrimBox [10 10 510 710]"});
  ASSERT_NE(pdf, nullptr);
  // Page 1 is measured by its crop box and fits, page 2 by its media box and doesn't. Page 3 fits
  // because 510 - 10 is 500 and 710 - 10 is 700; where the box lies has no part in a size check.
  auto trim = Box(4, XARect{0, 0, 500, 700}, true);
  // The code is 1192, plus 2 for each box kind after the first, plus 1 for a rectangle: kind 4 by
  // size gives 1192 + 2 * 3 = 1198.
  EXPECT_EQ(trim->GetTypeCode(), 1198);
  EXPECT_EQ(RunOne(pdf, *trim),
            Lines{"Caution: TrimBox size (600, 800) pt of page 2 is not equal to (500, 700) pt"});
  // Every code's prototype (zero rectangle) reports every page.
  for (int32_t code = 1192; code <= 1201; ++code) {
    std::unique_ptr<XAVOperation> check = Make(code);
    ASSERT_NE(check, nullptr) << code;
    EXPECT_EQ(RunOne(pdf, *check).size(), 3u) << code;
  }
  EXPECT_EQ(Make(1192)->GetListCategory(), 4);
  EXPECT_EQ(Make(1165)->GetListCategory(), 1);
}

TEST_F(PageBoxTest, PageBoxSettingsAreStored) {
  XAVCheckPageBox check(5, XARect{1, 2, 3, 4}, false);
  check.SetRequiredSize(100, 200);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check.WriteProperties(dict, nullptr);
  // Starts with other settings throughout, so what matches later can only come from the
  // dictionary.
  XAVCheckPageBox back(1, XARect{0, 0, 0, 0}, true);
  back.ReadProperties(dict, nullptr);
  // Derives the code from the settings just read: 1192 + 2 * 4 + 1 = 1201.
  back.SetTypeCodeFromSettings();
  EXPECT_EQ(back.GetTypeCode(), 1201);
  back.SetSeverity(2);
  // Neither page has a bleed box, so both are measured by their media box.
  PDDoc pdf = Pages({"/MediaBox [1 2 3 4]", "/MediaBox [0 0 100 200]"});
  EXPECT_EQ(RunOne(pdf, back), Lines{"Caution: BleedBox rectangle (0, 100, 0, 200) pt of page 2 is not equal to (1, 3, 2, 4) pt"});
  // The size was stored apart from the rectangle.
  dict.SetBool(2, true);
  // Property 2 is the size-only flag. With it on, the stored 100 by 200 applies, and the page that
  // passed as a rectangle now fails while the other passes.
  back.ReadProperties(dict, nullptr);
  back.SetTypeCodeFromSettings();
  back.SetSeverity(2);
  EXPECT_EQ(RunOne(pdf, back), Lines{"Caution: BleedBox size (2, 2) pt of page 1 is not equal to (100, 200) pt"});
}

TEST_F(PageBoxTest, PagesOfTheFirstPagesSizeWithinHalfAPoint) {
  // Page 1 sets the size. Page 2 is off by 0.4 and 0.3 and passes; page 3, off by exactly 0.5, and
  // page 4 fail.
  PDDoc pdf = Pages({"/MediaBox [0 0 612 792]", "/MediaBox [0 0 612.4 792.3]", "/MediaBox [0 0 612.5 792]",
                     "/MediaBox [0 0 300 300]"});
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckPagesHaveSameSizeCode);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(RunOne(pdf, *check), Lines{"Caution: Not all pages in the document have the same size"});
  // The report has a single line for the document, but each differing page leaves its own record,
  // here pages 3 and 4.
  EXPECT_EQ(XACosDict::OpenChildAt(records.get(), kCheckPagesHaveSameSizeCode, 0)
                .CountChildren(kCheckPagesHaveSameSizeCode),
            2);
  // Run again over another document, the check takes that document's first
  // page as its reference.
  PDDoc small = Pages({"/MediaBox [0 0 300 300]", "/MediaBox [0 0 300 300]"});
  EXPECT_EQ(RunOne(small, *check), Lines{});
  PDDoc single = Pages({"/MediaBox [0 0 10 10]"});
  EXPECT_EQ(RunOne(single, *check), Lines{});
}

TEST_F(PageBoxTest, DifferencesBetweenBoxes) {
  // The trim box is 600 by 800, so page 1 differs by the wanted 6 both ways. Page 2 differs by
  // 5.99 in height and fails: the five points allowed for sizes don't apply here.
  PDDoc pdf = Pages({"/MediaBox [0 0 700 900] /TrimBox [3 3 603 803] /BleedBox [0 0 606 806]",
                     "/MediaBox [0 0 700 900] /TrimBox [3 3 603 803] /BleedBox [0 0 606 805.99]"});
  ASSERT_NE(pdf, nullptr);
  XAVCheckDifferencesInPageBoxes bleed(5, 4, 6, 6);
  bleed.SetSeverity(2);
  EXPECT_EQ(bleed.GetTypeCode(), kCheckBleedTrimDifferenceCode);
  EXPECT_EQ(RunOne(pdf, bleed), Lines{"Caution: Difference between BleedBox and TrimBox on page 2 is incorrect"});
  // The trim box is 100 points smaller than the media box in both directions, so a wanted
  // difference of 0 fails on both pages.
  XAVCheckDifferencesInPageBoxes trim(4, 1, 0, 0);
  trim.SetSeverity(3);
  EXPECT_EQ(trim.GetTypeCode(), kCheckBoxDifferencesCode);
  EXPECT_EQ(RunOne(pdf, trim), (Lines{"Error: Difference between Trim Box and Media Box on page 1 is incorrect",
                                      "Error: Difference between Trim Box and Media Box on page 2 is incorrect"}));
  // Stored and read back: the code stays the reading check's, the line
  // names the boxes of the record.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  bleed.WriteProperties(dict, nullptr);
  XAVCheckDifferencesInPageBoxes back(2, 3, 0, 0);
  back.SetSeverity(2);
  // Replaces boxes 2 and 3 and the zero lengths with 5, 4 and 6 by 6, so again only page 2 fails.
  // The general code writes the box names with a space, unlike the bleed and trim code above.
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(RunOne(pdf, back), Lines{"Caution: Difference between Bleed Box and Trim Box on page 2 is incorrect"});
}

}  // namespace
