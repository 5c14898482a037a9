// Snap Color to Color Set with images mapped to a spot colour of the set:
// an RGB image is converted to gray and then moved onto the spot colour
// (its gray Decode inverted), not left gray; undo gives back the RGB image.
#include "operations/fixes/XAVSnapColorToColorSet.h"

#include "tests/operations/actions/ColourActionFixture.h"

namespace action_test {
namespace {

class SnapImageSpotTest : public ColourActionTest {};

TEST_F(SnapImageSpotTest, AnImageMappedToASpotIsMovedOntoTheSpot) {
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
      std::string("\x00\x40\x80\xC0\xFF\x20", 6));
  OpenPdf(OnePage("q 100 0 0 50 20 120 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>", {image}));
  const std::vector<std::string> before = AllPages();
  auto* fix = Logged(new XAVSnapColorToColorSet);
  XAVColorSetEntry gold;
  gold.C = 0, gold.M = 20, gold.Y = 80, gold.K = 10;
  gold.isSpot = true;
  gold.spotName = "Gold";
  fix->GetSet().black = true;
  fix->GetSet().entries = {gold};
  fix->GetSet().imageMapping = 0;
  Run(fix);
  const std::string page = AllPages()[0];
  EXPECT_NE(page.find("/Separation /Gold"), std::string::npos) << page;
  EXPECT_NE(page.find("/Decode [ 1 0 ]"), std::string::npos) << page;
  EXPECT_EQ(page.find("/DeviceGray"), std::string::npos) << page;
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

}  // namespace
}  // namespace action_test
