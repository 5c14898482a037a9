// Convert Images to Indexed on image XObjects (and an inline image) written
// for it: few colours
// become an 8-bit Indexed image drawn exactly as before (poppler), its soft
// mask and stencil mask staying with it; images with a colour key, with
// more than 256 colours or with one component are left alone; undo puts
// the image back and redo the converted one.
#include "operations/fixes/XAVConvertImagesToIndexed.h"

#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

constexpr int kSide = 64;

// An RGB image of four colours, one per quadrant.
std::string FourColours() {
  std::string data;
  const unsigned char colours[4][3] = {{255, 0, 0}, {0, 128, 255}, {20, 200, 40}, {250, 250, 0}};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const unsigned char* c = colours[(y < kSide / 2 ? 0 : 2) + (x < kSide / 2 ? 0 : 1)];
      data.append(reinterpret_cast<const char*>(c), 3);
    }
  return data;
}

// Every pixel a colour of its own up to 257 colours.
std::string ManyColours() {
  std::string data;
  for (int p = 0; p < kSide * kSide; ++p) {
    const int v = p % 257;
    data.push_back(static_cast<char>(v & 255));
    data.push_back(static_cast<char>(v >> 8));
    data.push_back(0);
  }
  return data;
}

std::string Image(const std::string& extra, const std::string& data, const char* space = "/DeviceRGB") {
  return Stream("/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace " + std::string(space) +
                    " /BitsPerComponent 8 " + extra,
                data);
}

std::string GrayRamp() {
  std::string data;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) data.push_back(static_cast<char>(x * 4));
  return data;
}

const std::string kPlacement = "q 128 0 0 128 20 20 cm /Im1 Do Q\n";
const std::string kResources = "/XObject << /Im1 5 0 R >>";

class ConvertToIndexedTest : public ActionTest {
 protected:
  // The dictionary of the image the page draws, written out.
  std::string DrawnImage() {
    const std::vector<std::string> drawn = Operands(PageContent(), "Do");
    if (drawn.size() != 1) return "";
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle image =
        host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject").getKey(drawn[0]);
    PDPageRelease(p);
    return image.isStream() ? image.getDict().unparse() : "";
  }
};

struct IndexedCase {
  const char* name;
  std::vector<std::string> objects;  // object 5 is the image
  bool converted;
  const char* kept;  // an entry the converted image keeps
};

class ConvertToIndexedCaseTest : public ConvertToIndexedTest, public ::testing::WithParamInterface<IndexedCase> {};

TEST_P(ConvertToIndexedCaseTest, FewColoursBecomeAnIndexedImageThatLooksTheSame) {
  const IndexedCase& c = GetParam();
  OpenPdf(OnePage(kPlacement, kResources, c.objects));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  ASSERT_FALSE(look.empty());
  Run(Logged(new XAVConvertImagesToIndexed));
  if (!c.converted) {
    EXPECT_EQ(AllPages(), before);
    EXPECT_EQ(Reported(2099), 0);
    return;
  }
  const std::vector<std::string> after = AllPages();
  const std::string image = DrawnImage();
  EXPECT_NE(image.find("/ColorSpace [ /Indexed /DeviceRGB 3 "), std::string::npos) << image;
  EXPECT_NE(image.find("/Predictor 2"), std::string::npos) << image;
  if (*c.kept) {
    EXPECT_NE(image.find(c.kept), std::string::npos) << image;
  }
  EXPECT_EQ(Render(), look);
  EXPECT_EQ(Reported(2099), 1);
  ReportWriter writer;
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 2099, 0);
  XAVConvertImagesToIndexed().Report(record, writer);
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_NE(S(writer.GetFixedLines()[0]).find("Image converted to indexed (1 x)"), std::string::npos);

  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
  EXPECT_EQ(Render(), look);
}

INSTANTIATE_TEST_SUITE_P(
    Images, ConvertToIndexedCaseTest,
    ::testing::Values(
        IndexedCase{"FourColours", {Image("", FourColours())}, true, ""},
        IndexedCase{"WithSoftMask",
                    {Image("/SMask 6 0 R", FourColours()), Image("", GrayRamp(), "/DeviceGray")},
                    true,
                    "/SMask"},
        IndexedCase{"WithStencilMask",
                    {Image("/Mask 6 0 R", FourColours()),
                     Stream("/Type /XObject /Subtype /Image /Width 64 /Height 64 /ImageMask true "
                            "/BitsPerComponent 1",
                            std::string(64 * 8, '\x0F'))},
                    true,
                    "/Mask"},
        IndexedCase{"ColourKeyIsLeftAlone", {Image("/Mask [0 10 0 10 0 10]", FourColours())}, false, ""},
        IndexedCase{"TooManyColours", {Image("", ManyColours())}, false, ""},
        IndexedCase{"GrayIsLeftAlone", {Image("", GrayRamp(), "/DeviceGray")}, false, ""}),
    [](const ::testing::TestParamInfo<IndexedCase>& info) { return info.param.name; });

TEST_F(ConvertToIndexedTest, AnInlineImageOfFewColoursBecomesIndexedToo) {
  std::string data;
  const unsigned char colours[4][3] = {{255, 0, 0}, {0, 128, 255}, {20, 200, 40}, {250, 250, 0}};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) data.append(reinterpret_cast<const char*>(colours[(y / 8) * 2 + x / 8]), 3);
  OpenPdf(OnePage("q 128 0 0 128 20 20 cm BI /W 16 /H 16 /CS /RGB /BPC 8 ID " + data + "\nEI Q\n"));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  Run(Logged(new XAVConvertImagesToIndexed));
  const std::string content = PageContent();
  EXPECT_NE(content.find("/Indexed"), std::string::npos) << content.substr(0, 200);
  EXPECT_EQ(content.find("/CS /RGB"), std::string::npos) << content;
  EXPECT_EQ(Render(), look);
  EXPECT_EQ(Reported(2099), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), look);
}

}  // namespace
}  // namespace action_test
