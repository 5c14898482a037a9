// Add Alternate Images over image XObjects written for it: the alternate
// a too fine image gets (size and colour space of the new stream as qpdf
// reads it), the images that get none, undo removing what was added, and
// the settings the editor stores.
#include "operations/fixes/XAVAddAlternateImages.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ColourActionFixture.h"
#include "tests/operations/fixes/PageFixFixture.h"

namespace page_fix_test {
namespace {

class AddAlternateImagesTest : public PageFixTest {
 protected:
  // Colour management on the generic profiles, for the RGB alternates.
  void SetUp() override {
    PageFixTest::SetUp();
    ASSERT_TRUE(GSystemServicesStart());
    ASSERT_TRUE(XAColorSystemStart());
    XAScratchStack::Instance().Push(&profiles_);
  }
  void TearDown() override {
    XAScratchStack::Instance().Pop();
    XAColorSystemStop();
    GSystemServicesStop();
    PageFixTest::TearDown();
  }
  // One page placing image Im1 (w by h samples, the colour space and
  // components given) at the size given, with more image dictionary entries.
  void OpenImage(int w, int h, const std::string& space, int components, double placedW, double placedH,
                 const std::string& more = "") {
    const std::string samples(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(components),
                              '\x40');
    const std::string place = "q " + Number(placedW) + " 0 0 " + Number(placedH) + " 10 10 cm /Im1 Do Q\n";
    OpenPages({{"/MediaBox [0 0 400 400]", place, "/XObject << /Im1 " + std::to_string(FirstExtra(1)) + " 0 R >>"}},
              {action_test::Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                                       std::to_string(h) + " /ColorSpace " + space + " /BitsPerComponent 8 " + more,
                                   samples)});
  }
  QPDFObjectHandle Image() {
    PDPage p = PDDocAcquirePage(pd_, 0);
    QPDFObjectHandle image = host_->Documents().PageDict(p).getKey("/Resources").getKey("/XObject").getKey("/Im1");
    PDPageRelease(p);
    return image;
  }
  // "W x H space" of each alternate of Im1.
  std::vector<std::string> Alternates() {
    std::vector<std::string> out;
    QPDFObjectHandle alternates = Image().getDict().getKey("/Alternates");
    for (int i = 0; alternates.isArray() && i < alternates.getArrayNItems(); ++i) {
      QPDFObjectHandle image = alternates.getArrayItem(i).getKey("/Image");
      QPDFObjectHandle dict = image.isStream() ? image.getDict() : image;
      out.push_back(std::to_string(dict.getKey("/Width").getIntValue()) + " x " +
                    std::to_string(dict.getKey("/Height").getIntValue()) + " " +
                    dict.getKey("/ColorSpace").unparse());
    }
    return out;
  }

  action_test::GenericProfilesEntry profiles_;
};

TEST_F(AddAlternateImagesTest, AFineImageGetsAnAlternateAtTheTargetResolution) {
  // 600 by 400 samples on 144 by 96 points: 300 dpi.
  OpenImage(600, 400, "/DeviceGray", 1, 144, 96);
  const std::vector<std::string> before = Document();
  const std::string rendered = RenderPage(0);
  Run(Logged(new XAVAddAlternateImages(0, 72, false, 100, true)));
  EXPECT_EQ(Alternates(), (std::vector<std::string>{"144 x 96 /DeviceGray"}));
  // The page looks as it did: viewers show the image itself.
  EXPECT_EQ(RenderPage(0), rendered);
  EXPECT_TRUE(QpdfAccepts());
  XAVAddAlternateImages fix;
  const std::vector<std::string> lines = FixedLines(fix);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Added alternate image"), std::string::npos) << lines[0];
  History().Undo();
  EXPECT_FALSE(Image().getDict().hasKey("/Alternates"));
  EXPECT_EQ(Document(), before);
  History().Redo();
  EXPECT_EQ(Alternates(), (std::vector<std::string>{"144 x 96 /DeviceGray"}));
}

TEST_F(AddAlternateImagesTest, ACMYKImageGetsAnRGBAlternateWhenAsked) {
  for (bool rgb : {true, false}) {
    OpenImage(150, 100, "/DeviceCMYK", 4, 36, 24);
    Run(Logged(new XAVAddAlternateImages(0, 72, false, 100, rgb)));
    EXPECT_EQ(Alternates(), (std::vector<std::string>{rgb ? "36 x 24 /DeviceRGB" : "36 x 24 /DeviceCMYK"})) << rgb;
    records_.reset();
    Close();
  }
}

TEST_F(AddAlternateImagesTest, ImagesThatNeedNoAlternate) {
  // At 72 dpi already (CMYK too, though RGB is asked for); under the
  // threshold of the resample-above setting; with a good alternate.
  struct Case {
    int w, h;
    const char* space;
    int components;
    double placedW, placedH;
    bool above;
    std::string more;
  };
  const Case cases[] = {
      {144, 96, "/DeviceGray", 1, 144, 96, false, ""},
      {144, 96, "/DeviceCMYK", 4, 144, 96, false, ""},
      {240, 160, "/DeviceGray", 1, 144, 96, true, ""},
  };
  for (const Case& c : cases) {
    OpenImage(c.w, c.h, c.space, c.components, c.placedW, c.placedH, c.more);
    const std::vector<std::string> before = Document();
    const std::vector<std::string> alternates = Alternates();
    Run(Logged(new XAVAddAlternateImages(0, 72, c.above, 150, true)));
    EXPECT_EQ(Alternates(), alternates) << c.w << " " << c.space;
    EXPECT_EQ(Document(), before) << c.w << " " << c.space;
    records_.reset();
    Close();
  }
}

TEST_F(AddAlternateImagesTest, AnImageWithAGoodAlternateGetsNoFurtherOne) {
  const std::string alternate = std::to_string(FirstExtra(1) + 1) + " 0 R";
  const std::string samples(144 * 96 * 3, '\x40');
  OpenPages({{"/MediaBox [0 0 400 400]", "q 144 0 0 96 10 10 cm /Im1 Do Q\n",
              "/XObject << /Im1 " + std::to_string(FirstExtra(1)) + " 0 R >>"}},
            {action_test::Stream("/Type /XObject /Subtype /Image /Width 600 /Height 400 /ColorSpace /DeviceGray "
                                 "/BitsPerComponent 8 /Alternates [<< /Image " + alternate + " >>]",
                                 std::string(600 * 400, '\x40')),
             action_test::Stream("/Type /XObject /Subtype /Image /Width 144 /Height 96 /ColorSpace /DeviceRGB "
                                 "/BitsPerComponent 8",
                                 samples)});
  const std::vector<std::string> before = Document();
  Run(Logged(new XAVAddAlternateImages(0, 72, false, 100, true)));
  EXPECT_EQ(Alternates(), (std::vector<std::string>{"144 x 96 /DeviceRGB"}));
  EXPECT_EQ(Document(), before);
}

TEST_F(AddAlternateImagesTest, StoredSettings) {
  OpenPages({{"/MediaBox [0 0 100 100]", ""}});
  XAVPropertyDictionary stored(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  XAVAddAlternateImages(2, 150, true, 225, false).WriteProperties(stored, nullptr);
  XAVAddAlternateImages read;
  read.ReadProperties(stored, nullptr);
  EXPECT_EQ(read.GetResolution(), 150);
  EXPECT_EQ(read.GetThreshold(), 225);
  int32_t method = -1;
  bool convert = true;
  ASSERT_TRUE(stored.GetInt(1, method));
  ASSERT_TRUE(stored.GetBool(5, convert));
  EXPECT_EQ(method, 2);
  EXPECT_FALSE(convert);
}

}  // namespace
}  // namespace page_fix_test
