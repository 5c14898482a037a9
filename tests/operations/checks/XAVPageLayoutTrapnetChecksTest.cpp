// The PDF/X page box layout check (screen and press layouts) and the
// trapnet check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "operations/framework/PDFXOutputIntent.h"
#include "operations/checks/XAVCheckPageBoxLayout.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/support/HandWrittenPdf.h"

namespace {

using Lines = std::vector<std::string>;

// Serves two checks with two builders: one writes plain pages with boxes, the other a single page
// with trap network annotations plus the output intent and Info entries that the trapnet check
// judges them by. Documents are opened from hand-written text, so the object numbers in the tests
// must match the order in which the builders add objects.
class LayoutTrapnetTest : public CheckTest {
 protected:
  // One page per entry of page dictionary text.
  PDDoc Pages(const std::vector<std::string>& pages) {
    // The page tree slot, object 2, is filled after the loop has collected the kids, and the pages
    // start at object 3.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
      kids += std::to_string(3 + i) + " 0 R ";
      objects.push_back("<< /Type /Page /Parent 2 0 R " + pages[i] + " >>");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    return Open(objects);
  }
  Lines Run(PDDoc pdf, XAVOperation& check) {
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  // A page with trap network annotations (their extra entries), the
  // catalog's output intents and the Info entries; object 4 on are the
  // annotations, then the further objects.
  PDDoc Trapnets(const std::vector<std::string>& annots, const std::string& intents, const std::string& info,
                 const std::vector<std::string>& more = {}) {
    std::string refs;
    // Catalog, page tree, page and Info are objects 1 to 4, so annotation i is object 5 + i. The
    // further objects follow the last annotation: with two annotations the first of them is object
    // 7.
    for (size_t i = 0; i < annots.size(); ++i) refs += std::to_string(5 + i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + (intents.empty() ? "" : "/OutputIntents [" + intents + "]") + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [" + refs + "] >>", "<< " + info + " >>"};
    for (const std::string& a : annots)
      objects.push_back("<< /Type /Annot /Subtype /TrapNet /Rect [0 0 100 100] /LastModified (D:20240101) " + a +
                        " >>");
    objects.insert(objects.end(), more.begin(), more.end());
    // The counter gives each document a file name of its own, so a test can hold several open
    // without one overwriting another.
    return OpenWrittenPdf("trap" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects, " /Info 4 0 R"));
  }
  // The tests vary the PCM name in the normal appearance to make an annotation pass or fail.
  static std::string Pcm(const std::string& space) { return "/AP << /N << /PCM /" + space + " >> >>"; }
  // Reads the bytes unchanged in binary mode. A file that can't be opened gives an empty string
  // and no error here, so a wrong DV_ICC_DIR shows up only as a failure in the test that uses the
  // profile.
  static std::string Profile(const char* name) {
    std::ifstream file(std::filesystem::path(DV_ICC_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
};

TEST_F(LayoutTrapnetTest, ScreenLayoutWantsTheCropBoxAsTheMediaBoxAndNoOtherBoxes) {
  // The second page has no crop box, which then equals the media box and passes.
  PDDoc pass = Pages({"/MediaBox [0 0 100 100] /CropBox [0 0 100 100]", "/MediaBox [0 0 100 100]"});
  // Page 2 breaks the rule by having a bleed box at all, even one equal to the media box, and page
  // 3 by a crop box 10 points narrower.
  PDDoc bleed = Pages({"/MediaBox [0 0 100 100]", "/MediaBox [0 0 100 100] /BleedBox [0 0 100 100]",
                       "/MediaBox [0 0 100 100] /CropBox [0 0 90 100]"});
  ASSERT_NE(pass, nullptr);
  ASSERT_NE(bleed, nullptr);
  auto check = Make(kCheckPageBoxLayoutCode);
  RunChecks(pass, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{});
  RunChecks(bleed, {check.get()});
  // Two pages break the layout, yet the line carries no count.
  EXPECT_EQ(ReportLines(), Lines{"Caution: Page Box Layout is not conform screen viewing specifications"});
}

TEST_F(LayoutTrapnetTest, PressLayoutNestsTheBoxesWithinHalfAPoint) {
  const std::string trim = " /TrimBox [10 10 90 90]";
  // Each case is a document of one page, so a report line belongs to that page. The limit of half
  // a point is exclusive: a crop box off by 0.4 passes and one off by 0.5 fails. An art box beside
  // the trim box fails even when both are equal, and a page with neither fails too.
  struct Case {
    std::string page;
    int32_t cropRule;
    bool broken;
  } cases[] = {
      {"/MediaBox [0 0 100 100] /BleedBox [-0.4 0 100 100]" + trim, kCropEqualsMedia, false},
      {"/MediaBox [0 0 100 100] /BleedBox [-0.6 0 100 100]" + trim, kCropEqualsMedia, true},
      {"/MediaBox [0 0 100 100] /CropBox [0.5 0 100 100]" + trim, kCropEqualsMedia, true},
      {"/MediaBox [0 0 100 100] /CropBox [0.4 0 100 100]" + trim, kCropEqualsMedia, false},
      {"/MediaBox [0 0 100 100] /ArtBox [10 10 90 90]" + trim, kCropEqualsMedia, true},
      {"/MediaBox [0 0 100 100]", kCropEqualsMedia, true},
      // Without a crop box the media box is compared with the trim box.
      {"/MediaBox [0 0 100 100]" + trim, kCropEqualsTrim, true},
      {"/MediaBox [0 0 100 100] /CropBox [10 10 90 90]" + trim, kCropEqualsTrim, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    PDDoc pdf = Pages({c.page});
    ASSERT_NE(pdf, nullptr);
    // With both distances 0 the boxes need only nest, so a bleed box 0.4 outside the media box is
    // still within the half point and one 0.6 outside is not.
    XAVCheckPageBoxLayout check(kPressLayout, 0, 0, c.cropRule);
    EXPECT_EQ(Run(pdf, check),
              c.broken ? Lines{"Caution: Page Box Layout is not conform press layout specifications"} : Lines{});
  }
  // Distances: the bleed box 3 points inside the media box, the trim box 5
  // inside the bleed box.
  PDDoc spaced = Pages({"/MediaBox [0 0 100 100] /BleedBox [3 3 97 97] /TrimBox [8 8 92 92] /CropBox [0 0 100 100]"});
  ASSERT_NE(spaced, nullptr);
  // The distances on the page are exactly 3 and 5, so a distance equal to the wanted one is
  // enough.
  XAVCheckPageBoxLayout enough(kPressLayout, 3, 5, kCropEqualsMedia);
  EXPECT_EQ(Run(spaced, enough), Lines{});
  // Asking for 6 leaves the trim box one point short, more than the half point allowed.
  XAVCheckPageBoxLayout more(kPressLayout, 3, 6, kCropEqualsMedia);
  EXPECT_EQ(Run(spaced, more), Lines{"Caution: Page Box Layout is not conform press layout specifications"});
  // Out-of-range settings fall back to the screen layout and the media rule.
  XAVCheckPageBoxLayout odd(5, 0, 0, 1);
  EXPECT_EQ(odd.GetLayout(), kScreenLayout);
  EXPECT_EQ(odd.GetCropRule(), kCropEqualsMedia);
}

TEST_F(LayoutTrapnetTest, TrapnetsForPDFX1a) {
  // The empty FontFauxing list is accepted like none at all. The filled list and the DeviceRGB
  // annotation are the two hits.
  PDDoc pdf = Trapnets({Pcm("DeviceCMYK"), Pcm("DeviceCMYK") + " /FontFauxing []",
                        Pcm("DeviceCMYK") + " /FontFauxing [8 0 R]", Pcm("DeviceRGB")},
                       "", "/Trapped /True", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  ASSERT_NE(pdf, nullptr);
  auto check = Make(kCheckPDFXTrapnetsCode);
  RunChecks(pdf, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Trapnet does not conform to PDF/X-1 requirements (2x)"});
  // The annotation is one that passes above. Only the missing Trapped entry in the Info dictionary
  // makes it a hit.
  PDDoc untrapped = Trapnets({Pcm("DeviceCMYK")}, "", "/Title (no trapping)");
  ASSERT_NE(untrapped, nullptr);
  RunChecks(untrapped, {check.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Trapnet does not conform to PDF/X-1 requirements"});
}

TEST_F(LayoutTrapnetTest, TrapnetsForPDFX3FollowTheOutputIntent) {
  // The profile is object 7 because each document that uses this intent has two annotations,
  // objects 5 and 6.
  const std::string rgb = "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (Press A) "
                          "/DestOutputProfile 7 0 R >>";
  const std::string profile = StreamObject("/N 3", Profile("Generic Tarlemo RGB.icm"));
  XAVCheckPDFXTrapnets check(true);
  // The intent's profile has three components, so the DeviceRGB annotation agrees with it and the
  // DeviceCMYK one is the single hit.
  PDDoc withRgb = Trapnets({Pcm("DeviceRGB"), Pcm("DeviceCMYK")}, rgb, "/Trapped /True", {profile});
  ASSERT_NE(withRgb, nullptr);
  EXPECT_EQ(Run(withRgb, check), Lines{"Caution: Trapnet does not conform to PDF/X-3:2002 requirements"});
  // Without an intent there is nothing to compare with, so both annotations are reported as not
  // checked, whatever their PCM.
  PDDoc none = Trapnets({Pcm("DeviceRGB"), Pcm("DeviceCMYK")}, "", "/Trapped /True");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(Run(none, check),
            Lines{"Caution: Trapnet annotation was not checked because of a missing PDF/X output intent (2x)"});
  // An intent is present but has no profile, and its identifier is not recognized, so the colour
  // space stays unknown and the message differs from that of a missing intent.
  PDDoc unknown = Trapnets({Pcm("DeviceCMYK")},
                           "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (Press A) >>",
                           "/Trapped /True");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(Run(unknown, check),
            Lines{"Caution: Trapnet annotation was not checked because of an unrecognized PDF/X output intent"});
  // Stored in version 1 the check reads as PDF/X-1a.
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check.WriteProperties(dict, nullptr);
  // Starts as PDF/X-1a, so the first read must change it. The second read then has to turn it back
  // from the same dictionary, where only the version list was replaced.
  XAVCheckPDFXTrapnets back(false);
  back.ReadProperties(dict, nullptr);
  EXPECT_TRUE(back.IsPDFX3());
  GArray<int32_t> one;
  one.Append(1);
  dict.SetIntList(kVersionListKey, one);
  back.ReadProperties(dict, nullptr);
  EXPECT_FALSE(back.IsPDFX3());
}

}  // namespace
