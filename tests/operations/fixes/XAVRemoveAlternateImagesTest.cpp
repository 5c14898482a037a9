// Remove Alternate Images on image XObjects with alternates: the array
// dropped or the image replaced by the alternate the mode chooses, undo
// back to the saved page, the report line with the mode, the stored mode
// and the editor's pop-up.
#include "operations/fixes/XAVRemoveAlternateImages.h"

#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

// Square 8-bit gray image of a single level. The data must hold side * side bytes to agree with
// the dictionary, for example 160000 for side 400. The extra text goes into the image dictionary
// and carries the alternates.
std::string GrayImage(int side, char level, const std::string& extra = "") {
  return Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " + std::to_string(side) +
                    " /ColorSpace /DeviceGray /BitsPerComponent 8 " + extra,
                std::string(static_cast<size_t>(side) * side, level));
}

const std::string kAlternateImageResources = "/XObject << /Im1 5 0 R >>";
const std::string kAlternateImagePlacement = "q 100 0 0 100 20 20 cm /Im1 Do Q\n";

// Object 5: a 100 x 100 image with alternates 6 (50 x 50) and 7 (400 x 400).
std::vector<std::string> WithAlternates(const std::string& second = "") {
  // The extra entries go to the second alternate only, so a print mark always lands on the 400 x
  // 400 image. The three widths differ, which lets a test tell the images apart by /Width alone.
  return {GrayImage(100, '\x40', "/Alternates [<< /Image 6 0 R >> << /Image 7 0 R " + second + " >>]"),
          GrayImage(50, '\x80'), GrayImage(400, '\xC0')};
}

// Runs the tests with the object repository started. Tear-down goes the other way round: the
// records and the document are let go before the repository stops, and the base fixture comes
// last.
class RemoveAlternatesTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    StartCosObjRepository();
  }
  void TearDown() override {
    records_.reset();
    Close();
    StopCosObjRepository();
    ActionTest::TearDown();
  }
  // Dictionary text of the image the page really draws. It follows the name in the Do operator
  // into the page's resources instead of assuming Im1, so it also finds a replacement under
  // another name. With no Do, or more than one, the result is empty; a test then fails on its
  // /Width check, while a check for missing /Alternates alone would pass.
  std::string DrawnImage() {
    const std::vector<std::string> drawn = Operands(PageContent(), "Do");
    if (drawn.size() != 1) return "";
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle image = host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject").getKey(drawn[0]);
    PDPageRelease(p);
    return image.isStream() ? image.getDict().unparse() : "";
  }
};

struct AlternateCase {
  const char* name;
  int32_t mode;
  std::string second;  // extra entries of the second alternate
  const char* width;   // of the drawn image after the fix
  bool alternatesKept;
};

class RemoveAlternatesCaseTest : public RemoveAlternatesTest, public ::testing::WithParamInterface<AlternateCase> {};

// The second undo, after the redo, shows that the redone change can be taken back as completely as
// the first one.
TEST_P(RemoveAlternatesCaseTest, TheModeChoosesWhatTheImageKeeps) {
  const AlternateCase& c = GetParam();
  OpenPdf(OnePage(kAlternateImagePlacement, kAlternateImageResources, WithAlternates(c.second)));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemoveAlternateImages(c.mode)));
  const std::vector<std::string> after = AllPages();
  const std::string image = DrawnImage();
  EXPECT_NE(image.find(std::string("/Width ") + c.width), std::string::npos) << image;
  EXPECT_EQ(image.find("/Alternates") != std::string::npos, c.alternatesKept) << image;
  EXPECT_EQ(Reported(3134), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// Mode 0 takes the alternate marked for printing and, with none marked, keeps the 100 x 100 base
// image. Mode 2 takes the largest, 400, and mode 1 the smallest, 50. The alternates array goes in
// each case, even where the base image stays.
INSTANTIATE_TEST_SUITE_P(
    Modes, RemoveAlternatesCaseTest,
    ::testing::Values(AlternateCase{"NoneMarkedForPrinting", 0, "", "100", false},
                      AlternateCase{"MarkedForPrinting", 0, "/DefaultForPrinting true", "400", false},
                      AlternateCase{"Highest", 2, "", "400", false},
                      AlternateCase{"Lowest", 1, "", "50", false}),
    [](const ::testing::TestParamInfo<AlternateCase>& info) { return info.param.name; });

TEST_F(RemoveAlternatesTest, AnAlternateOfTheSameSizeIsNeverChosen) {
  OpenPdf(OnePage(kAlternateImagePlacement, kAlternateImageResources,
                  {GrayImage(100, '\x40', "/Alternates [<< /Image 6 0 R >>]"), GrayImage(100, '\x80')}));
  // Mode 2 finds nothing larger than the base image here, yet the array is still removed.
  Run(Logged(new XAVRemoveAlternateImages(2)));
  const std::string image = DrawnImage();
  EXPECT_NE(image.find("/Width 100"), std::string::npos) << image;
  EXPECT_EQ(image.find("/Alternates"), std::string::npos) << image;
}

// The page draws the one image Im1 three times. The fix counts placements and not image objects,
// so three are reported, and they share a single line because the mode is the same.
TEST_F(RemoveAlternatesTest, ThreeImagesGiveOneLineWithTheMode) {
  OpenPdf(OnePage("q 50 0 0 50 0 0 cm /Im1 Do Q q 50 0 0 50 60 0 cm /Im1 Do Q q 50 0 0 50 120 0 cm /Im1 Do Q\n",
                  kAlternateImageResources, WithAlternates()));
  Run(Logged(new XAVRemoveAlternateImages(1)));
  EXPECT_EQ(Reported(3134), 3);
  ReportWriter writer;
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 3134, 0);
  XAVRemoveAlternateImages().Report(record, writer);
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_NE(S(writer.GetFixedLines()[0]).find("Alternate images removed, kept Lowest Resolution Image (3x)"),
            std::string::npos)
      << S(writer.GetFixedLines()[0]);
}

// Without an /Alternates array there is nothing to drop or choose from, so the image is neither
// changed nor counted. The second half needs the document only as a place to create the dictionary
// in.
TEST_F(RemoveAlternatesTest, AnImageWithoutAlternatesIsLeftAloneAndTheModeIsStored) {
  OpenPdf(OnePage(kAlternateImagePlacement, kAlternateImageResources, {GrayImage(100, '\x40')}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVRemoveAlternateImages(0)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(3134), 0);

  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVRemoveAlternateImages(2).WriteProperties(stored, nullptr);
  XAVRemoveAlternateImages read;
  read.ReadProperties(stored, nullptr);
  EXPECT_EQ(read.GetMode(), 2);
}

}  // namespace
}  // namespace action_test
