// Convert NChannel Color Space to DeviceN over pages that paint with an
// NChannel space: fills and strokes given plain DeviceN spaces (one space
// for equal colours), an Indexed image over one rebuilt, plain DeviceN
// left alone, and undo back to the saved pages.
#include "operations/fixes/XAVConvertNChannelToDeviceN.h"

#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

const std::string kNChannelTint =
    Stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1]", "{ exch pop 0 exch 0 0 }");
const std::string kSpotTint = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>";
// Objects 5 and 6; the space itself is written where it is used.
std::string DeviceN(bool nchannel) {
  return "[/DeviceN [/Cyan /Spot1] /DeviceCMYK 5 0 R << " +
         std::string(nchannel ? "/Subtype /NChannel /Process << /ColorSpace /DeviceCMYK /Components [/Cyan] >> " : "") +
         "/Colorants << /Spot1 [/Separation /Spot1 /DeviceCMYK 6 0 R] >> >>]";
}

class NChannelTest : public ActionTest {
 protected:
  std::string Space(const std::string& name) {
    PDPage p = PDDocAcquirePage(pd_, 0);
    const std::string out = Deep(host_->Documents().PageDict(p).getKey("/Resources").getKey("/ColorSpace").getKey(name));
    PDPageRelease(p);
    return out;
  }
};

TEST_F(NChannelTest, FillsAndStrokesGetOnePlainDeviceNSpace) {
  OpenPdf(OnePage("/CS1 cs 0.5 1 scn /CS1 CS 0.5 1 SCN 4 w 20 20 40 40 re B\n/CS1 cs 0.5 1 scn 100 100 40 40 re f\n",
                  "/ColorSpace << /CS1 " + DeviceN(true) + " >>", {kNChannelTint, kSpotTint}));
  const std::vector<std::string> before = AllPages();
  auto* fix = Logged(new XAVConvertNChannelToDeviceN);
  Run(fix);
  const std::vector<std::string> after = AllPages();
  const std::vector<std::string> fills = Operands(PageContent(), "cs");
  const std::vector<std::string> strokes = Operands(PageContent(), "CS");
  ASSERT_EQ(fills.size(), 2u) << PageContent();
  // The second rectangle is not stroked: its stroke colour stays.
  ASSERT_EQ(strokes.size(), 2u) << PageContent();
  EXPECT_EQ(fills[0], fills[1]);
  EXPECT_EQ(fills[0], strokes[0]);
  const std::string space = Space(fills[0]);
  EXPECT_EQ(space.find("/NChannel"), std::string::npos) << space;
  EXPECT_NE(space.find("[ /DeviceN [ /Cyan /Spot1 ]"), std::string::npos) << space;
  EXPECT_EQ(Reported(kConvertNChannelToDeviceNCode), 2);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(NChannelTest, AnIndexedImageOverNChannelIsRebuilt) {
  const std::string image = Stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace [/Indexed " +
                                       DeviceN(true) + " 1 <0000FF80>] /BitsPerComponent 8 /Filter /ASCIIHexDecode",
                                   "0001>");
  OpenPdf(OnePage("q 100 0 0 50 50 50 cm /Im1 Do Q\n", "/XObject << /Im1 7 0 R >>", {kNChannelTint, kSpotTint, image}));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  Run(Logged(new XAVConvertNChannelToDeviceN));
  const std::vector<std::string> placed = Operands(PageContent(), "Do");
  ASSERT_EQ(placed.size(), 1u);
  PDPage p = PDDocAcquirePage(pd_, 0);
  const std::string rebuilt =
      Deep(host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject").getKey(placed[0]));
  PDPageRelease(p);
  EXPECT_EQ(rebuilt.find("/NChannel"), std::string::npos) << rebuilt;
  EXPECT_NE(rebuilt.find("/Indexed"), std::string::npos) << rebuilt;
  EXPECT_EQ(Reported(kConvertNChannelToDeviceNCode), 1);
  EXPECT_EQ(Render(), look);
  History().Undo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(before));
}

TEST_F(NChannelTest, PlainDeviceNAndProcessColoursAreLeftAlone) {
  OpenPdf(OnePage("/CS1 cs 0.5 1 scn 20 20 40 40 re f\n0 1 0 0 k 100 100 40 40 re f\n",
                  "/ColorSpace << /CS1 " + DeviceN(false) + " >>", {kNChannelTint, kSpotTint}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVConvertNChannelToDeviceN));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(kConvertNChannelToDeviceNCode), 0);
}

}  // namespace
}  // namespace action_test
