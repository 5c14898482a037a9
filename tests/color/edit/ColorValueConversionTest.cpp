// A fill colour on a real page converted into another family through the
// colour-management profiles, saved and read back, against Little CMS with
// the same profiles.
#include <string>

#include "color/XAColorConversion.h"
#include "color/XAColorSystem.h"
#include "color/XAImageConversion.h"
#include "tests/color/edit/PageColorFixture.h"
#include "tests/support/LittleCms.h"

namespace {

class ValueConversionTest : public PageColorTest {
 protected:
  void SetUp() override {
    PageColorTest::SetUp();
    // The plug-in binds the system's colour management at its start.
    ASSERT_TRUE(XAColorSystemStart());
    XAScratchStack::Instance().Push(&entry);
    installed = GetColorValueConverter();
    SetColorValueConverter(&ConvertColorValue);
  }
  void TearDown() override {
    SetColorValueConverter(installed);
    XAScratchStack::Instance().Pop();
    XAColorSystemStop();
    PageColorTest::TearDown();
  }
  static std::string Profile(const char* name) { return (std::filesystem::path(DV_ICC_DIR) / name).string(); }

  FixedScratchEntry entry;
  XAColorValueConverter installed = nullptr;
};

TEST_F(ValueConversionTest, RGBFillBecomesTheCMYKOfTheProfiles) {
  const std::string rgbPath = Profile("Generic Tarlemo RGB.icm");
  const std::string cmykPath = Profile("Generic Tarlemo CMYK.icm");
  entry.cm = kScratchStateSet;
  entry.source[kColorFamilyDeviceRGB] = rgbPath;
  entry.target[kColorFamilyDeviceCMYK] = cmykPath;

  OpenPage("", "1 0.5 0 rg 10 10 50 50 re f 0.2 0.6 0.9 rg 60 10 50 50 re f");
  for (int i = 0; i < 2; ++i) {
    XAColor fill = FillOf(i);
    ASSERT_EQ(fill.GetFamily(), kColorFamilyDeviceRGB);
    ASSERT_TRUE(fill.ConvertToFamily(kColorIndexDeviceCMYK, nullptr));
    SetFill(i, fill);
  }
  const std::string ops = SaveAndReadBack();

  // The system's transform: the two profiles with the intents of their
  // headers, a byte a sample, the best precalculation.
  cmsHPROFILE profiles[2] = {cmsOpenProfileFromFile(rgbPath.c_str(), "r"), cmsOpenProfileFromFile(cmykPath.c_str(), "r")};
  ASSERT_TRUE(profiles[0] && profiles[1]);
  cmsUInt32Number intents[2] = {cmsGetHeaderRenderingIntent(profiles[0]), cmsGetHeaderRenderingIntent(profiles[1])};
  cmsBool blackPoint[2] = {0, 0};
  cmsFloat64Number adaptation[2] = {1, 1};
  cmsHTRANSFORM transform = cmsCreateExtendedTransform(nullptr, 2, profiles, blackPoint, intents, adaptation, nullptr,
                                                       0, TYPE_RGB_8, TYPE_CMYK_8, cmsFLAGS_HIGHRESPRECALC);
  ASSERT_NE(transform, nullptr);
  const double sources[2][3] = {{1, 0.5, 0}, {0.2, 0.6, 0.9}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The value passes as bytes: each component, as the page's fixed number,
    // scaled to 0..255 and truncated.
    uint8_t in[3], out[4];
    for (int k = 0; k < 3; ++k) {
      const double component = FixedToDouble(DoubleToFixed(sources[i][k]));
      in[k] = static_cast<uint8_t>(component * 255.0);
    }
    cmsDoTransform(transform, in, out, 1);
    const XAColor back = SavedFill(i);
    ASSERT_EQ(back.GetFamily(), kColorFamilyDeviceCMYK) << ops;
    double values[4];
    back.GetComponents(values, 4);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(values[k] * 255.0, out[k], 0.01) << "component " << k << "\n" << ops;
  }
  cmsDeleteTransform(transform);
  cmsCloseProfile(profiles[0]);
  cmsCloseProfile(profiles[1]);
}

}  // namespace
