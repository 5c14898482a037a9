// Convert Alternate Space to CMYK on spot colours of pages written for it:
// the Separation space keeps its name and tint and gets a DeviceCMYK
// alternate whose full tint is the colour's CMYK equivalent (checked with
// Little CMS through the generic profiles), CMYK and (on request) gray
// alternates stay, one rebuilt space per space, images get a copy with the
// rebuilt space, undo back to the saved page.
#include "operations/fixes/XAVConvertAlternateSpaceToCMYK.h"

#include <sstream>

#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ColourActionFixture.h"

namespace action_test {
namespace {

// Runs the fix on a one-page PDF whose resources name three Separation spaces, with RGB, CMYK and
// gray alternates, and an image in the RGB one. Results are read back from the page content, from
// a text dump of the page and from the number of report records. One test checks the rebuilt
// colour in detail, a table of cases covers which alternates change, and the last test covers the
// gray flag.
const std::string kAlternateSpaces =
    "/ColorSpace << /CS1 [/Separation /Sky /DeviceRGB 5 0 R] /CS2 [/Separation /Gold /DeviceCMYK 6 0 R] "
    "/CS3 [/Separation /Ash /DeviceGray 7 0 R] >> /XObject << /Im1 8 0 R >>";
// The order matters: these become objects 5 to 8, the numbers used in the resources. The first
// function is linear, so Sky at tint 0.5 gives RGB 0.6 0.8 1. The image has two 8-bit tints, 0 and
// 255, and its string needs the explicit length because it starts with a NUL.
const std::vector<std::string> kAlternateObjects = {
    "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.6 1] /N 1 >>",
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.5 1 0] /N 1 >>",
    "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0.3] /N 1 >>",
    Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace [/Separation /Sky /DeviceRGB 5 0 R] "
           "/BitsPerComponent 8",
           std::string("\x00\xFF", 2)),
};

class ConvertAlternateTest : public ColourActionTest {
 protected:
  // The colour spaces of the page's resources, written out with their
  // functions followed.
  std::string Resources() { return AllPages()[0].substr(AllPages()[0].find("\n--\n")); }
};

TEST_F(ConvertAlternateTest, ASpotKeepsItsTintAndGetsTheCMYKEquivalent) {
  OpenPdf(OnePage("/CS1 cs 0.4 scn 10 10 50 50 re f\n/CS1 cs 1 scn 100 100 50 50 re f\n", kAlternateSpaces, kAlternateObjects));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVConvertAlternateSpaceToCMYK(false)));
  const std::vector<std::string> after = AllPages();
  const std::string content = PageContent();
  const std::vector<std::string> spaces = Operands(content, "cs");
  ASSERT_EQ(spaces.size(), 2u) << content;
  // Both fills share the one rebuilt space.
  EXPECT_EQ(spaces[0], spaces[1]);
  const auto tints = Numbers(content, "scn", 1);
  ASSERT_EQ(tints.size(), 2u) << content;
  EXPECT_NEAR(tints[0][0], 0.4, 0.001);
  EXPECT_NEAR(tints[1][0], 1.0, 0.001);
  const std::string resources = after[0];
  const size_t rebuilt = resources.find("/Separation /Sky /DeviceCMYK");
  ASSERT_NE(rebuilt, std::string::npos) << resources;
  // The search starts at the rebuilt space, so a Range earlier in the dump is not picked up; the 9
  // below is the length of this search text.
  const size_t range = resources.find("/Range [ ", rebuilt);
  ASSERT_NE(range, std::string::npos) << resources;
  std::istringstream values(resources.substr(range + 9));
  double r[8];
  for (double& v : r) values >> v;
  // Full tint of Sky is the C1 of its function, 0.2 0.6 1, which becomes 51, 153 and 255 in bytes.
  const uint8_t in[3] = {static_cast<uint8_t>(0.2 * 255), static_cast<uint8_t>(0.6 * 255), 255};
  uint8_t out[4];
  Transform("Generic Tarlemo RGB.icm", "Generic Tarlemo CMYK.icm", TYPE_RGB_8, TYPE_CMYK_8, in, out, 1);
  // Range holds a minimum and a maximum for each of the four inks. The minimum must be 0 and the
  // maximum is the ink at full tint, scaled to 255 with 1.5 allowed for rounding.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(r[2 * k], 0) << k;
    EXPECT_NEAR(r[2 * k + 1] * 255.0, out[k], 1.5) << "component " << k;
  }
  // The count follows the two fills, not the single rebuilt space.
  EXPECT_EQ(Reported(3186), 2);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  // Undo has to restore the exact dump, but a redo may number its objects differently, so the
  // numbers are removed from both sides.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

struct AlternateSpaceCase {
  const char* name;
  std::string content;
  bool keepGray;
  bool converted;
};

class ConvertAlternateCaseTest : public ConvertAlternateTest, public ::testing::WithParamInterface<AlternateSpaceCase> {};

TEST_P(ConvertAlternateCaseTest, OnlyAlternatesOtherThanCMYKAreConverted) {
  const AlternateSpaceCase& c = GetParam();
  OpenPdf(OnePage(c.content, kAlternateSpaces, kAlternateObjects));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVConvertAlternateSpaceToCMYK(c.keepGray)));
  if (!c.converted) {
    EXPECT_EQ(AllPages(), before);
    EXPECT_EQ(Reported(3186), 0);
    return;
  }
  EXPECT_EQ(Reported(3186), 1);
  // The functions in the source page are type 2 and have no BitsPerSample, so this text can only
  // match a rebuilt, sampled one.
  EXPECT_NE(AllPages()[0].find("/DeviceCMYK << /BitsPerSample 8"), std::string::npos) << AllPages()[0];
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// The two gray cases draw the same content and differ in the flag alone.
INSTANTIATE_TEST_SUITE_P(
    Alternates, ConvertAlternateCaseTest,
    ::testing::Values(AlternateSpaceCase{"CMYKStays", "/CS2 cs 0.5 scn 10 10 50 50 re f\n", false, false},
                      AlternateSpaceCase{"GrayWithTheFlagStays", "/CS3 cs 0.5 scn 10 10 50 50 re f\n", true, false},
                      AlternateSpaceCase{"GrayWithoutTheFlag", "/CS3 cs 0.5 scn 10 10 50 50 re f\n", false, true},
                      AlternateSpaceCase{"Stroke", "/CS1 CS 0.5 SCN 3 w 10 10 m 90 90 l S\n", false, true},
                      AlternateSpaceCase{"Image", "q 100 0 0 50 20 120 cm /Im1 Do Q\n", false, true},
                      AlternateSpaceCase{"ProcessColoursStay", "0.5 g 10 10 50 50 re f\n", false, false}),
    [](const ::testing::TestParamInfo<AlternateSpaceCase>& info) { return info.param.name; });

TEST_F(ConvertAlternateTest, TheGrayFlagIsNotStored) {
  OpenPdf(OnePage("0 g 10 10 10 10 re f\n"));
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVConvertAlternateSpaceToCMYK(true).WriteProperties(stored, nullptr);
  XAVConvertAlternateSpaceToCMYK read(true);
  read.ReadProperties(stored, nullptr);
  EXPECT_TRUE(read.KeepsGray());
  std::unique_ptr<XAVOperation> prototype(CreateOperationByType(3186));
  ASSERT_NE(prototype, nullptr);
  // A prototype from the registry starts without the flag; the reference cast throws if the type
  // code gives another class.
  EXPECT_FALSE(dynamic_cast<XAVConvertAlternateSpaceToCMYK&>(*prototype).KeepsGray());
}

}  // namespace
}  // namespace action_test
