// Remap Spot Color on fills and strokes painted with a spot colour: each
// mode's replacement colour, names that do not match, undo back to the
// saved page, one report line per setting, and the stored parameters.
#include "operations/fixes/XAVRemapSpotColor.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// 5 0 R is the tint function below: the first extra object handed to OnePage gets number 5.
const std::string kGold = "/ColorSpace << /CS1 [/Separation /Gold /DeviceCMYK 5 0 R] >>";
// Linear from no ink to 0 0.2 1 0, so tint 0.4 stands for CMYK 0 0.08 0.4 0. None of the expected
// colours equals that, which tells a remapped colour from a mere conversion to the alternate
// space.
const std::string kTint = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.2 1 0] /N 1 >>";
const std::string kFill = "/CS1 cs 0.4 scn 20 20 40 40 re f\n";

// The name becomes part of the test's name, where googletest accepts only letters and digits and
// wants each one different.
struct SpotCase {
  const char* name;
  std::string content;
  GBytes spot;
  int32_t mode;
  std::string expected;  // empty: nothing changes
};

class RemapSpotTest : public ActionTest, public ::testing::WithParamInterface<SpotCase> {};

// Every mode gets the same CMYK percentages and spot name and uses only those it needs. An empty
// expectation means that the pages stay identical and nothing is reported.
TEST_P(RemapSpotTest, TheSpotColourBecomesTheModesColour) {
  const SpotCase& c = GetParam();
  OpenPdf(OnePage(c.content, kGold, {kTint}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemapSpotColor(c.spot, c.mode, 100, 50, 0, 20, GBytes("Silver"))));
  const std::vector<std::string> after = AllPages();
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reported(kRemapSpotColorCode), 0);
    return;
  }
  EXPECT_NE(after[0].find(c.expected), std::string::npos) << after[0];
  EXPECT_EQ(Reported(kRemapSpotColorCode), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

// The source tint is 0.4. Gray is 1 - 0.4 = 0.6. CMYK scales the percentages 100 50 0 20 by the
// tint, giving 0.4 0.2 0 0.08. The stroke case expects the stroking operator G.
INSTANTIATE_TEST_SUITE_P(
    Modes, RemapSpotTest,
    ::testing::Values(SpotCase{"Gray", kFill, GBytes("Gold"), XAVRemapSpotColor::kGray, "0.6 g"},
                      SpotCase{"CMYK", kFill, GBytes("Gold"), XAVRemapSpotColor::kCMYK, "0.4 0.2 0 0.08 k"},
                      SpotCase{"OtherSpot", kFill, GBytes("Gold"), XAVRemapSpotColor::kOtherSpot,
                               "/Separation /Silver"},
                      SpotCase{"Stroke", "/CS1 CS 0.4 SCN 2 w 10 10 m 100 100 l S\n", GBytes("Gold"),
                               XAVRemapSpotColor::kGray, "0.6 G"},
                      SpotCase{"NamesCompareByteForByte", kFill, GBytes("gold"), XAVRemapSpotColor::kGray, ""},
                      SpotCase{"AnUnknownModeChangesNothing", kFill, GBytes("Gold"), 7, ""}),
    [](const ::testing::TestParamInfo<SpotCase>& info) { return info.param.name; });

// Two fills with different tints, 0.4 and 1, fall under one setting and so give one line counted
// 2x. The reporter is built without parameters, so the spot name in the line has to come from the
// record.
TEST_F(ActionTest, RemapSpotColorReportsEachSetting) {
  OpenPdf(OnePage(kFill + "/CS1 cs 1 scn 100 100 40 40 re f\n", kGold, {kTint}));
  Run(Logged(new XAVRemapSpotColor(GBytes("Gold"), XAVRemapSpotColor::kGray, 0, 0, 0, 0, GBytes())));
  ReportWriter writer;
  XAVRemapSpotColor reporter;
  XACosDict record = XACosDict::OpenChildAt(records_.get(), kRemapSpotColorCode, 0);
  EXPECT_TRUE(reporter.Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_NE(S(writer.GetFixedLines()[0]).find("Spot color Gold has been remapped to Gray (2x)"), std::string::npos);
}

// The keys start at 0 with the spot name; 1 is the mode and 6 the black percentage. The values
// read back are checked by writing them to a second dictionary, which must hold the same mode.
TEST_F(ActionTest, RemapSpotColorStoresItsParametersFromKeyZero) {
  OpenPdf(OnePage(""));
  XAVRemapSpotColor fix(GBytes("Gold"), XAVRemapSpotColor::kOtherSpot, 10, 20, 30, 40, GBytes("Silver"));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  fix.WriteProperties(dict, nullptr);
  GBytes spot;
  ASSERT_TRUE(dict.GetString(0, spot));
  EXPECT_EQ(std::string(spot.CStr()), "Gold");
  double black = 0;
  ASSERT_TRUE(dict.GetReal(6, black));
  EXPECT_DOUBLE_EQ(black, 40);
  XAVRemapSpotColor read;
  read.ReadProperties(dict, nullptr);
  XAVPropertyDictionary again(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  read.WriteProperties(again, nullptr);
  int32_t mode = 0;
  ASSERT_TRUE(again.GetInt(1, mode));
  EXPECT_EQ(mode, XAVRemapSpotColor::kOtherSpot);
}

}  // namespace
}  // namespace action_test
