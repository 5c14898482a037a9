// The image resolution and CMYK ink coverage light checks over small pages.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckResolution.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture builds one-page PDFs for two groups of light checks, image resolution and CMYK ink
// coverage. Checks come from Make by type code or from Light by class, and RunOne runs one of them
// and returns its report lines. The value a check measured is not in its line, so the tests read
// it from key 17 of the record that the latest run left behind.
class ResolutionInkTest : public CheckTest {
 protected:
  // One page; the objects after it are numbered from 5.
  PDDoc Page(const std::string& content, const std::string& resources, const std::vector<std::string>& more = {}) {
    // The content stream must stay fourth, because the page refers to it as 4 0 R and the objects
    // in more are numbered after it.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R /Resources << " + resources +
            " >> >>",
        StreamObject("", content)};
    objects.insert(objects.end(), more.begin(), more.end());
    return Open(objects);
  }
  // An image of w x h grey samples as object 5, drawn by the content.
  PDDoc ImagePage(int w, int h, const std::string& content) {
    // At 8 bits of grey a sample takes one byte, so the data is w * h bytes long and agrees with
    // the Width and Height entries.
    return Page(content, "/XObject << /Im 5 0 R >>",
                {StreamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                                  std::to_string(h) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                              std::string(static_cast<size_t>(w * h), '\x80'))});
  }
  // A light check made directly and wrapped.
  template <class Check, class... Args>
  std::unique_ptr<XAVOperation> Light(Args... args) {
    // The wrapper turns a light check into an XAVOperation, which is what RunChecks takes. The
    // caller has to name the check class, as it can't be deduced from the arguments.
    return std::make_unique<XAVItemWrapper>(new Check(args...));
  }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

// A resolution equal to the limit passes both checks: 300 ppi is neither less than 300 nor larger
// than 300. A limit one step further, 301 for the minimum or 299 for the maximum, gives a hit.
TEST_F(ResolutionInkTest, ResolutionLimitsKeepHalfAPixelPerInch) {
  // 300 x 300 samples on 72 x 72 points: 300 ppi both ways.
  PDDoc pdf = ImagePage(300, 300, "q 72 0 0 72 10 10 cm /Im Do Q");
  ASSERT_NE(pdf, nullptr);
  struct Case {
    bool maximum;
    int32_t limit;
    Lines lines;
  };
  const Case cases[] = {
      {false, 300, {}},
      {false, 301, {"Error: Effective resolution of image is less than 301"}},
      {true, 300, {}},
      {true, 299, {"Error: Effective resolution of image is larger than 299"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<XAVOperation> check = c.maximum ? Light<XAVCheckMaximumResolution>(c.limit, 0, 0)
                                                    : Light<XAVCheckMinimumResolution>(c.limit, 0, 0);
    EXPECT_EQ(RunOne(pdf, *check), c.lines) << c.maximum << " " << c.limit;
  }
  // The record keeps the limit and the resolution found.
  std::unique_ptr<XAVOperation> check = Make(1149, 3);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(RunOne(pdf, *check),
            Lines{"Error: Effective resolution of single-bit black & white image is larger than 72 dpi"});
  double found = 0;
  ASSERT_TRUE(XACosDict::OpenChildAt(records.get(), 1149, 0).GetReal(17, found));
  EXPECT_NEAR(found, 300, 1e-6);
}

TEST_F(ResolutionInkTest, ARotatedImageSwapsItsSampleCounts) {
  // 200 x 100 samples on 100 x 100 points: 144 x 72 ppi; turned by 90
  // degrees, 72 x 144.
  for (const char* matrix : {"100 0 0 100 50 50", "0 100 -100 0 150 50"}) {
    PDDoc pdf = ImagePage(200, 100, std::string("q ") + matrix + " cm /Im Do Q");
    ASSERT_NE(pdf, nullptr);
    // Each check judges the axis that is worse for it. With a limit of 100, the minimum check
    // reports the 72 of one axis and the maximum check the 144 of the other, whichever way the
    // image is turned.
    std::unique_ptr<XAVOperation> low = Light<XAVCheckMinimumResolution>(100, 1, 2);
    EXPECT_EQ(RunOne(pdf, *low),
              Lines{"Caution: Effective resolution of color or grayscale image is less than 100 dpi"});
    double found = 0;
    ASSERT_TRUE(XACosDict::OpenChildAt(records.get(), 1150, 0).GetReal(17, found));
    EXPECT_NEAR(found, 72, 1e-6) << matrix;
    // The middle argument selects the type code along with the class: 2 on a maximum check gives
    // 1149, 1 on a minimum check gives 1150. The record has to be looked up under that code.
    std::unique_ptr<XAVOperation> high = Light<XAVCheckMaximumResolution>(100, 2, 2);
    RunChecks(pdf, {high.get()});
    ASSERT_TRUE(XACosDict::OpenChildAt(records.get(), 1149, 0).GetReal(17, found));
    EXPECT_NEAR(found, 144, 1e-6) << matrix;
  }
}

TEST_F(ResolutionInkTest, ResolutionSettingsTextsAndRanks) {
  std::unique_ptr<XAVOperation> check = Make(1150);
  ASSERT_NE(check, nullptr);
  GText text;
  check->GetDescription(text);
  // The description states the condition the check asks for, while its report line states the
  // breach: type 1150 is described with "More than" and reports "less than".
  EXPECT_EQ(Utf8Of(text), "Check Resolution is More than 72");
  EXPECT_EQ(check->GetListCategory(), 1);
  EXPECT_EQ(Make(1133)->GetListCategory(), 4);
  EXPECT_EQ(Make(1134)->GetListCategory(), 4);
  // The prototypes' level 0 reports as an error.
  std::unique_ptr<XAVOperation> prototype(CreateOperationByType(1148));
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(prototype->GetSeverity(), 3);
  EXPECT_TRUE(prototype->IsEnabled());
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  // Key 1 is the limit. Type 1134 reads settings written by type 1150 and takes over the 150, but
  // its wording stays "Less than", so the direction comes from the type and not from the
  // dictionary.
  dict.SetInt(1, 150);
  std::unique_ptr<XAVOperation> other = Make(1134);
  other->ReadProperties(dict, nullptr);
  other->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Resolution is Less than 150");
  EXPECT_EQ(XAVCheckMinimumResolution(72, 3, 2).GetTypeCode(), 1239);
}

// Coverage is the sum of the four components in percent, and only a sum above 300 is a hit. Four
// times 0.755 gives 302 and is reported; four times 0.75 gives exactly 300 and is not.
TEST_F(ResolutionInkTest, InkCoverageOfFlatCMYKColours) {
  struct Case {
    std::string paint;
    int32_t coverage;  // of the reported colour; -1 no hit
  };
  const Case cases[] = {
      {"1 1 1 1 k 10 10 50 50 re f", 400},
      {"0.755 0.755 0.755 0.755 k 10 10 50 50 re f", 302},
      {"0.75 0.75 0.75 0.75 k 10 10 50 50 re f", -1},
      {"1 0 0 rg 10 10 50 50 re f", -1},
      {"/Sep cs 1 scn 10 10 50 50 re f", -1},
      // Indexed over DeviceCMYK is judged by its base colour.
      {"/Idx cs 1 sc 10 10 50 50 re f", 400},
      // RGB fill, CMYK stroke: the stroke's coverage; both over: the fill's.
      {"1 0 0 rg 1 1 1 0.5 K 2 w 10 10 50 50 re B", 350},
      {"1 1 1 1 k 1 1 1 0.5 K 10 10 50 50 re B", 400},
      // A coloured tiling pattern is not tested, even with a CMYK stroke.
      {"/Pattern cs /CP scn 1 1 1 1 K 10 10 50 50 re B", -1},
      // An uncoloured pattern over DeviceCMYK counts its colour.
      {"/UP cs 1 1 1 1 /UT scn 10 10 50 50 re f", 400},
  };
  // At full tint the Separation's alternate colour is 1 1 1 1, the same as in the first case. That
  // it gives no hit shows that spot colours are left out, and not that its ink sum is low.
  const std::string resources =
      "/ColorSpace << /Sep [/Separation /Gold /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 1 "
      "1 1] /N 1 >>] /Idx [/Indexed /DeviceCMYK 1 <00000000FFFFFFFF>] /UP [/Pattern /DeviceCMYK] >> "
      "/Pattern << /CP 5 0 R /UT 6 0 R >>";
  // The order matters: the coloured pattern becomes object 5 for /CP and the uncoloured one object
  // 6 for /UT. PaintType 1 sets its colour in its own stream, here a full CMYK black that is not
  // reported, while PaintType 2 takes the colour given to scn.
  const std::vector<std::string> patterns = {
      StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                   "/Resources << >>",
                   "1 1 1 1 k 0 0 5 5 re f"),
      StreamObject("/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                   "/Resources << >>",
                   "0 0 5 5 re f")};
  for (const Case& c : cases) {
    PDDoc pdf = Page(c.paint, resources, patterns);
    ASSERT_NE(pdf, nullptr) << c.paint;
    std::unique_ptr<XAVOperation> check = Make(kCheckInkCoverageAboveCode);
    ASSERT_NE(check, nullptr);
    const Lines lines = RunOne(pdf, *check);
    // Without a hit there is no coverage to read, so the case ends here.
    if (c.coverage < 0) {
      EXPECT_EQ(lines, Lines{}) << c.paint;
      continue;
    }
    EXPECT_EQ(lines, Lines{"Caution: Total ink coverage of flat CMYK color is larger than 300%"}) << c.paint;
    // The line names only the limit, so the record is what shows which colour was judged, such as
    // 350 for the stroke and 400 for the fill.
    int32_t found = 0;
    ASSERT_TRUE(XACosDict::OpenChildAt(records.get(), kCheckInkCoverageAboveCode, 0).GetInt(17, found)) << c.paint;
    EXPECT_EQ(found, c.coverage) << c.paint;
  }
}

// The three squares have coverages of 10, 100 and 400 percent. With the limit set to 150 the first
// two are below it, which gives 2x.
TEST_F(ResolutionInkTest, InkCoverageBelowALimitIsReported) {
  PDDoc pdf = Page("0.1 0 0 0 k 10 10 50 50 re f 0.5 0.5 0 0 k 100 100 50 50 re f 1 1 1 1 k 200 200 5 5 re f", "");
  ASSERT_NE(pdf, nullptr);
  std::unique_ptr<XAVOperation> check = Make(kCheckInkCoverageBelowCode, 3);
  ASSERT_NE(check, nullptr);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  check->WriteProperties(dict, nullptr);
  int32_t mode = 0;
  // Key 2 holds the direction, 1 for this check that reports coverage below the limit. It is left
  // as written, and only the limit under key 1 is replaced before the settings are read back.
  ASSERT_TRUE(dict.GetInt(2, mode));
  EXPECT_EQ(mode, 1);
  dict.SetInt(1, 150);
  check->ReadProperties(dict, nullptr);
  EXPECT_EQ(RunOne(pdf, *check), Lines{"Error: Total ink coverage of flat CMYK color is less than 150 (2x)"});
  EXPECT_EQ(check->GetListCategory(), 1);
  GText name;
  check->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check Maximum CMYK Ink Coverage");
}

}  // namespace
