// Snap Color to Color Set on pages written for it: fills snapped to the
// nearest tint of black or of a set colour, images converted by the image
// mapping, what is left alone, undo and redo of the embedded changes against
// the saved page, the report line and the stored set.
#include "operations/fixes/XAVSnapColorToColorSet.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ColourActionFixture.h"

namespace action_test {
namespace {

// Builds colour sets, runs the snap over small pages and checks the operators and colour spaces it
// leaves in the saved content. Set entries are given in percent while page operands run from 0 to
// 1, so an entry of 100 magenta corresponds to 0 1 0 0 k. The table covers fills whose result can
// be worked out by hand; the tests after it recompute expected values through the same colour
// profiles, or follow images, the report line and the stored settings. The fix must have its set
// before it is run.
XAVColorSetEntry Process(double c, double m, double y, double k) {
  XAVColorSetEntry e;
  e.C = c, e.M = m, e.Y = y, e.K = k;
  return e;
}
// The CMYK values are the full-strength colour of the spot, again in percent; they decide how near
// a fill is to it.
XAVColorSetEntry Spot(const char* name, double c, double m, double y, double k) {
  XAVColorSetEntry e = Process(c, m, y, k);
  e.isSpot = true;
  e.spotName = name;
  return e;
}

struct SnapCase {
  const char* name;
  std::string content;
  bool black;
  // The flag above makes tints of black a candidate in addition to the entries; with it off and no
  // entries there is nothing to snap to.
  std::vector<XAVColorSetEntry> entries;
  // A fragment of the saved content afterwards; empty when nothing changes.
  std::string expected;
};

class SnapColorTest : public ColourActionTest {
 protected:
  // The plug-in registers this fix among the checks.
  void SetUp() override {
    ColourActionTest::SetUp();
    RegisterCheckPrototypes();
  }
  // The fix comes back filled but not yet run. A mapping is either one of the named constants or
  // an index into the entries: 0 stands for the first entry, as the image mask test uses it.
  XAVSnapColorToColorSet* Snap(bool black, const std::vector<XAVColorSetEntry>& entries, int32_t mapping) {
    auto* fix = Logged(new XAVSnapColorToColorSet);
    fix->GetSet().black = black;
    fix->GetSet().entries = entries;
    fix->GetSet().imageMapping = mapping;
    return fix;
  }
  // Gives an empty string unless the page draws exactly one XObject, so a lost or doubled Do shows
  // up as a failed comparison. The operand of Do serves directly as the resource key. A space
  // stored as an indirect object would come out as a reference, so this suits spaces written as
  // plain names.
  std::string PageImageSpace() {
    const std::vector<std::string> drawn = Operands(PageContent(), "Do");
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle xobjects = host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject");
    // Released before the early return below, so both ways out balance the acquire.
    PDPageRelease(p);
    if (!xobjects.isDictionary() || drawn.size() != 1) return "";
    return xobjects.getKey(drawn[0]).getDict().getKey("/ColorSpace").unparse();
  }
};

class SnapColorCaseTest : public SnapColorTest, public ::testing::WithParamInterface<SnapCase> {};

// An empty expected fragment asks for an unchanged page and a count of zero; otherwise exactly one
// change is reported.
TEST_P(SnapColorCaseTest, FillSnapsToTheNearestTintAndUndoRestoresIt) {
  const SnapCase& c = GetParam();
  OpenPdf(OnePage(c.content));
  const std::vector<std::string> before = AllPages();
  Run(Snap(c.black, c.entries, kMapImagesToBlack));
  const std::vector<std::string> after = AllPages();
  if (c.expected.empty()) {
    EXPECT_EQ(after, before);
    EXPECT_EQ(Reported(kSnapColorToColorSetCode), 0);
    return;
  }
  EXPECT_NE(after[0].find(c.expected), std::string::npos) << after[0];
  EXPECT_EQ(Reported(kSnapColorToColorSetCode), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SnapColorCaseTest,
    ::testing::Values(
        SnapCase{"BlackOnlyGivesGray", "0.2 0.1 0.1 0.5 k 20 20 40 40 re f\n", true, {}, "0.5 g"},
        SnapCase{"NoCandidateLeavesTheColour", "0.2 0.1 0.1 0.5 k 20 20 40 40 re f\n", false, {}, ""},
        SnapCase{"MagentaEntry", "0.05 0.6 0.05 0 k 20 20 40 40 re f\n", false, {Process(0, 100, 0, 0)}, "0 0.6 0 0 k"},
        SnapCase{"TieGoesToBlack", "0.1 0.1 0.1 0.5 k 20 20 40 40 re f\n", true, {Process(0, 0, 0, 100)}, " g\n"},
        SnapCase{"SpotEntryGivesSeparation", "0 0.45 0.05 0 k 20 20 40 40 re f\n", true,
                 {Spot("Rubine", 0, 90, 10, 0)}, "/Separation /Rubine"},
        SnapCase{"TintOfASetColourIsInside", "0 0.5 0 0 k 20 20 40 40 re f\n", true, {Process(0, 100, 0, 0)}, ""}),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return info.param.name; });

// With Rubine as 0 0.9 0.1 0, the tint is the dot product over the squared length: (0.45 * 0.9 +
// 0.05 * 0.1) / (0.81 + 0.01) = 0.41 / 0.82 = 0.5.
TEST_F(SnapColorTest, SpotTintIsThatOfTheNearestPoint) {
  OpenPdf(OnePage("0 0.45 0.05 0 k 20 20 40 40 re f\n"));
  Run(Snap(false, {Spot("Rubine", 0, 90, 10, 0)}, kMapImagesToBlack));
  const std::string content = PageContent();
  const auto tints = Numbers(content, "scn", 1);
  ASSERT_EQ(tints.size(), 1u) << content;
  EXPECT_NEAR(tints[0][0], 0.5, 0.001);
}

TEST_F(SnapColorTest, AnRGBFillIsTakenToCMYKThroughTheProfilesFirst) {
  OpenPdf(OnePage("0.5 0.5 0.5 rg 20 20 40 40 re f\n"));
  Run(Snap(true, {}, kMapImagesToBlack));
  const std::string content = PageContent();
  const auto grays = Numbers(content, "g", 1);
  ASSERT_EQ(grays.size(), 1u) << content;
  // The nearest tint of black to the profiles' CMYK of the gray.
  uint8_t in[3] = {127, 127, 127}, out[4];
  // The 127 above is 0.5 * 255 = 127.5 cut to a whole byte.
  Transform("Generic Tarlemo RGB.icm", "Generic Tarlemo CMYK.icm", TYPE_RGB_8, TYPE_CMYK_8, in, out, 1);
  double x[4], tint = 0;
  for (int k = 0; k < 4; ++k) x[k] = out[k] / 255.0;
  const double black[4] = {0, 0, 0, 1};
  // Only the tint, passed back through the last argument, is wanted here; the returned distance is
  // dropped. Gray runs the other way from ink, hence 1 - tint below.
  TintLineDistance(x, black, tint);
  EXPECT_NEAR(grays[0][0], 1 - tint, 0.005);
}

TEST_F(SnapColorTest, GrayImageMappedToCMYKIsConvertedAndUndone) {
  // Two pixels of 8 bits need two bytes, and the explicit length keeps the leading zero byte,
  // which would otherwise end the string at once.
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
      std::string("\x00\x80", 2));
  OpenPdf(OnePage("q 100 0 0 50 20 120 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>", {image}));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  Run(Snap(true, {}, kMapImagesToCMYK));
  EXPECT_EQ(PageImageSpace(), "/DeviceCMYK");
  // Images are converted by the embedded action; the fix counts nothing.
  EXPECT_EQ(Reported(kSnapColorToColorSetCode), 0);
  const std::vector<std::string> after = AllPages();
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

// A mask has no colours of its own and is painted in the current fill, so it is the fill operator
// that changes and the expected tint comes from 0.1 0.2 0.3 0.4 k.
TEST_F(SnapColorTest, ImageMaskIsRecolouredWithTheSpotAtOneMinusItsGray) {
  const std::string mask = Stream(
      "/Type /XObject /Subtype /Image /Width 8 /Height 1 /ImageMask true /BitsPerComponent 1", std::string("\x55", 1));
  OpenPdf(OnePage("0.1 0.2 0.3 0.4 k q 100 0 0 50 20 120 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>", {mask}));
  const std::vector<std::string> before = AllPages();
  Run(Snap(true, {Spot("Gold", 0, 20, 80, 10)}, 0));
  const std::string content = PageContent();
  EXPECT_NE(AllPages()[0].find("/Separation /Gold"), std::string::npos) << AllPages()[0];
  const auto tints = Numbers(content, "scn", 1);
  ASSERT_EQ(tints.size(), 1u) << content;
  // The trip through fixed point matters before the cut to bytes: 0.2 becomes 13107 / 65536, just
  // under 0.2, and gives 50, where 0.2 * 255 taken directly would give 51.
  uint8_t in[4] = {static_cast<uint8_t>(FixedToDouble(DoubleToFixed(0.1)) * 255),
                   static_cast<uint8_t>(FixedToDouble(DoubleToFixed(0.2)) * 255),
                   static_cast<uint8_t>(FixedToDouble(DoubleToFixed(0.3)) * 255),
                   static_cast<uint8_t>(FixedToDouble(DoubleToFixed(0.4)) * 255)};
  uint8_t gray[1];
  Transform("Generic Tarlemo CMYK.icm", "Generic Tarlemo Gray.icm", TYPE_CMYK_8, TYPE_GRAY_8, in, gray, 1);
  EXPECT_NEAR(tints[0][0], 1 - gray[0] / 255.0, 0.005);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// The squares start 15 apart and are 10 wide, so they never touch. All ten share one colour, which
// shows that elements are counted and not distinct colours.
TEST_F(SnapColorTest, TenSnappedElementsGiveOneFixedLineCountingTen) {
  std::string content;
  for (int i = 0; i < 10; ++i) content += "0.2 0.1 0.1 0.5 k " + std::to_string(10 + 15 * i) + " 20 10 10 re f\n";
  OpenPdf(OnePage(content));
  Run(Snap(true, {}, kMapImagesToBlack));
  EXPECT_EQ(Reported(kSnapColorToColorSetCode), 10);
  ReportWriter writer;
  XACosDict record = XACosDict::OpenChildAt(records_.get(), kSnapColorToColorSetCode, 0);
  // A fresh object writes the report, so the line has to come from the stored record alone.
  XAVSnapColorToColorSet reporter;
  EXPECT_TRUE(reporter.Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  const std::string line = S(writer.GetFixedLines()[0]);
  EXPECT_NE(line.find("Changed color to the nearest color in the required color set"), std::string::npos) << line;
  EXPECT_NE(line.find("10"), std::string::npos) << line;
}

TEST_F(SnapColorTest, TheSetIsStoredAndReadBack) {
  OpenPdf(OnePage(""));
  XAVSnapColorToColorSet fix;
  fix.GetSet().black = false;
  // The order of the entries matters, since the mapping of 1 set below refers to the second one.
  fix.GetSet().entries = {Process(10, 20, 30, 40), Spot("Gold", 0, 20, 80, 10)};
  fix.GetSet().imageMapping = 1;
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  fix.WriteProperties(dict, nullptr);
  XAVSnapColorToColorSet read;
  read.ReadProperties(dict, nullptr);
  EXPECT_FALSE(read.GetSet().black);
  ASSERT_EQ(read.GetSet().entries.size(), 2u);
  EXPECT_EQ(read.GetSet().entries[1].spotName, "Gold");
  EXPECT_EQ(read.GetSet().imageMapping, 1);
  GText name;
  read.GetName(name);
  EXPECT_EQ(S(name), "Snap Color to Color Set");
}

}  // namespace
}  // namespace action_test
