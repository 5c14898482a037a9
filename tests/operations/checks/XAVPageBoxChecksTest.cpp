// The checks on page formats and page boxes over pages with hand-written
// boxes.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckPageBoxes.h"
#include "operations/checks/XAVCheckPageFormat.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Builds small PDFs whose pages differ only in their box entries, runs a check over them and
// compares the report lines. A single hit gives a line without a count and repeated hits add one,
// so each expected line also says how many pages failed.
class PageBoxChecksTest : public CheckTest {
 protected:
  // One page per entry of page dictionary text; the page tree node holds
  // the inherited entries.
  PDDoc Pages(const std::vector<std::string>& pages, const std::string& inherited = "") {
    // Object 1 is the catalog and object 2 an empty slot for the page tree, which can be written
    // only when all kids are known. Page i is therefore object 3 + i, the number put into the
    // kids.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
      kids += std::to_string(3 + i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R " + pages[i] + " >>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " " + inherited + " >>";
    return Open(objects);
  }
  // Severity 2 is what makes the expected lines start with "Caution". It is set on the caller's
  // check and stays there after the run.
  Lines Run(PDDoc pdf, XAVOperation& check) {
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(PageBoxChecksTest, PageFormatFitsColumnsWithinTheTolerance) {
  struct Case {
    double width;
    // The tolerance of 0.25 counts only above a multiple: 1190.2 is 0.2 over two columns and fits,
    // while 1189.9, only 0.1 short of them, does not. 595.3 is 0.3 over and fails as well.
    bool fits;
  } cases[] = {{595, true}, {1190.2, true}, {594.7, false}, {595.3, false}, {1189.9, false}, {100, false}};
  for (const Case& c : cases) EXPECT_EQ(XAVCheckPageFormat::Fits(c.width, 595, 0, 0.25), c.fits) << c.width;
  // A column width of 0 puts no demand on the page, so any width fits.
  EXPECT_TRUE(XAVCheckPageFormat::Fits(123, 0, 0, 0.25));
  // Columns of 100 with 10 between them: 100, 210, 320 fit.
  EXPECT_TRUE(XAVCheckPageFormat::Fits(320, 100, 10, 0.25));
  // 300 would be three columns without gaps, but with two gaps of 10 three columns need 320, and
  // two need 210.
  EXPECT_FALSE(XAVCheckPageFormat::Fits(300, 100, 10, 0.25));
  // Against the media box page 2 is 0.3 too wide and page 3 is 0.4 too high, which makes two hits.
  // Page 4 fails only when the trim box is measured, as 500 is less than one column. Page 1 has no
  // trim box and still passes that run, so it is measured by its media box.
  PDDoc pdf = Pages({"/MediaBox [0 0 595 842]", "/MediaBox [0 0 595.3 842]", "/MediaBox [0 0 1190 842.4]",
                     "/MediaBox [0 0 595 842] /TrimBox [0 0 500 842]"});
  ASSERT_NE(pdf, nullptr);
  XAVPageFormat a4;
  a4.columnWidth = 595;
  a4.rowHeight = 842;
  XAVCheckPageFormat check(a4);
  EXPECT_EQ(Run(pdf, check), Lines{"Caution: Page doesn't fit multiple of columns or rows (2 x)"});
  EXPECT_TRUE(ReportWriter::Get().GetLocations().empty());
  a4.box = kTrimBox;
  XAVCheckPageFormat trim(a4);
  EXPECT_EQ(Run(pdf, trim), Lines{"Caution: Page doesn't fit multiple of columns or rows (3 x)"});
  // Stored and read back; the tolerance stays the constructor's.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  trim.WriteProperties(dict, nullptr);
  // Starts from an empty format, so the values compared below can only come from the dictionary.
  XAVCheckPageFormat back(XAVPageFormat{});
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(back.GetFormat().columnWidth, 595);
  EXPECT_EQ(back.GetFormat().rowHeight, 842);
  EXPECT_EQ(back.GetFormat().box, kTrimBox);
}

TEST_F(PageBoxChecksTest, BoxesMustBeDefinedTheCropBoxAlsoByInheritance) {
  PDDoc pdf = Pages({"/MediaBox [0 0 100 100]", "/MediaBox [0 0 100 100] /CropBox [0 0 90 90] /ArtBox [0 0 80 80]"});
  // The crop box stands only in the page tree node here, so the crop check finds nothing, while
  // page 1 of the other document has none at either level.
  PDDoc inherited = Pages({"/MediaBox [0 0 100 100]"}, "/CropBox [0 0 90 90]");
  ASSERT_NE(pdf, nullptr);
  ASSERT_NE(inherited, nullptr);
  XAVCheckPageBoxes art(kPageBoxDefinedKind, kArtBox, 0, 0, 0);
  EXPECT_EQ(Run(pdf, art), Lines{"Caution: ArtBox not defined"});
  XAVCheckPageBoxes crop(kPageBoxDefinedKind, kCropBox, 0, 0, 0);
  EXPECT_EQ(Run(pdf, crop), Lines{"Caution: CropBox not defined"});
  EXPECT_EQ(Run(inherited, crop), Lines{});
  XAVCheckPageBoxes bleed(kPageBoxDefinedKind, kBleedBox, 0, 0, 0);
  EXPECT_EQ(Run(pdf, bleed), Lines{"Caution: BleedBox not defined (2x)"});
  // 9 is no known box: the check stays silent instead of reporting every page.
  XAVCheckPageBoxes unknown(kPageBoxDefinedKind, 9, 0, 0, 0);
  EXPECT_EQ(Run(pdf, unknown), Lines{});
}

TEST_F(PageBoxChecksTest, TrimBoxMustMatchWithinTheFixedStep) {
  const double step = 1.0 / 65536;
  auto trim = [&](double right) {
    char text[128];
    // Ten decimals are needed to keep the step of about 0.0000153 apart from its double. Six
    // decimals would round them to 90.000015 and 90.000031.
    std::snprintf(text, sizeof text, "/MediaBox [0 0 100 100] /CropBox [0 0 90 90] /TrimBox [0 0 %.10f 90]", right);
    return std::string(text);
  };
  PDDoc pdf = Pages({"/MediaBox [0 0 100 100] /TrimBox [0 0 100 100]", trim(90 + step), trim(90 + 2 * step),
                     "/MediaBox [0 0 100 100] /TrimBox [0 0 50 50] /ArtBox [0 0 50 50]"});
  ASSERT_NE(pdf, nullptr);
  XAVCheckPageBoxes crop(kPageBoxConsistencyKind, kTrimAndCropBoxes, 0, 0, 0);
  EXPECT_EQ(Run(pdf, crop), Lines{"Caution: TrimBox and CropBox defined but different (2x)"});
  XAVCheckPageBoxes art(kPageBoxConsistencyKind, kTrimAndArtBoxes, 0, 0, 0);
  // Three pages have no art box and the fourth has one equal to its trim box, so a box that is not
  // defined does not count as different.
  EXPECT_EQ(Run(pdf, art), Lines{});
}

TEST_F(PageBoxChecksTest, BoxesMustStayInsideTheMediaBox) {
  // A crop box equal to the media box counts as inside. Only page 2 reaches past it, by 10 points
  // on the right.
  PDDoc pdf = Pages({"/MediaBox [0 0 100 100] /CropBox [0 0 100 100]", "/MediaBox [0 0 100 100] /CropBox [0 0 110 100]",
                     "/MediaBox [0 0 100 100]"});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckPageBoxTooLargeCode);
  ASSERT_NE(check, nullptr);
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: CropBox is not completely inside the media box"});
}

TEST_F(PageBoxChecksTest, BleedBoxKeepsItsDistanceAroundTheReference) {
  PDDoc pdf = Pages({
      "/MediaBox [0 0 200 200] /TrimBox [20 20 180 180]",
      "/MediaBox [0 0 200 200]",
      "/MediaBox [0 0 200 200] /TrimBox [20 20 180 180] /BleedBox [11 11 189 189]",
      "/MediaBox [0 0 200 200] /TrimBox [20 20 180 180] /BleedBox [11.5 11 189 189]",
  });
  ASSERT_NE(pdf, nullptr);
  // Page 3 keeps 180 to 189 and 20 to 11, exactly 9 points on each side, and passes. Page 4 has
  // only 8.5 on the left. Page 1 has a trim box but no bleed box and is a hit, while page 2 has no
  // trim box to measure from and is left out.
  XAVCheckPageBoxes check(kBleedBoxKind, kBleedBox, kTrimBox, 9, 5);
  // The last hit names the words of its mode; the first, without a bleed
  // box, none.
  EXPECT_EQ(Run(pdf, check), Lines{"Caution: Bleed box is not more than or equal to than 9 points around TrimBox (2x)"});
  // Mode 1 wants less than 8.5, so page 3 with 9 points fails, and so does page 4, whose smallest
  // distance is exactly 8.5.
  XAVCheckPageBoxes half(kBleedBoxKind, kBleedBox, kTrimBox, 8.5, 1);
  EXPECT_EQ(Run(pdf, half), Lines{"Caution: Bleed box is not less than than 8.5 points around TrimBox (3x)"});
  XAVCheckPageBoxes crop(kBleedBoxKind, kBleedBox, kCropBox, 0, 6);
  // Every page has a crop box: the pages without a bleed box are hits, and
  // the bleed boxes lie inside the crop box (the media box).
  EXPECT_EQ(Run(pdf, crop), Lines{"Caution: Bleed box is not more than than 0 points around CropBox (4x)"});
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  half.WriteProperties(dict, nullptr);
  // Built with another kind, so that reading has to replace it.
  XAVCheckPageBoxes back(kPageBoxDefinedKind, 2, 0, 0, 0);
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(back.GetPageBoxKind(), kBleedBoxKind);
}

TEST_F(PageBoxChecksTest, ThePrototypesAndTheirNames) {
  const std::pair<int32_t, const char*> names[] = {{kCheckPageBoxDefinedCode, "Check Page Box Defined"},
                                                   {kCheckPageBoxConsistencyCode, "Check Page Boxes Consistency"},
                                                   {kCheckPageBoxTooLargeCode, "Check Page Box too Large"},
                                                   {kCheckBleedBoxCode, "Check Page Bleed Box"},
                                                   {kCheckPageFormatCode, "Check Page Format"}};
  for (const auto& [code, name] : names) {
    auto check = Make(code);
    ASSERT_NE(check, nullptr) << code;
    GText text;
    check->GetName(text);
    EXPECT_EQ(Utf8Of(text), name);
  }
  // The type code follows from the kind, and a kind that has no code gives -1.
  XAVCheckPageBoxes none(400, 2, 0, 0, 0);
  EXPECT_EQ(none.GetTypeCode(), -1);
}

}  // namespace
