// The pseudo-paths of the edit library's colour settings: an ICC-based
// colour chosen there stands for the profile of its side.
#include <memory>

#include "color/EditLibrary.h"
#include "color/XAColorConverterFactory.h"
#include "color/XAColorSettings.h"
#include "color/XAColorSystem.h"
#include "tests/color/convert/ConvertTestFixture.h"
#include "tests/color/value/ColorValueFixture.h"

namespace {

class PseudoPathTest : public ColorValueTest {
 protected:
  void SetUp() override {
    ColorValueTest::SetUp();
    IcmStart();
  }
  void TearDown() override {
    EditLibrary::DestroyManager();
    IcmStop();
    ColorValueTest::TearDown();
  }
  // The CMYK values of RGB pixels through a new converter.
  std::vector<int> ToCMYK(const char* sourcePath, const std::vector<int>& rgb, bool* transform) {
    PDEColorSpace from = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceRGB"));
    PDEColorSpace to = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceCMYK"));
    const std::string cmykPath = convtest::GenericProfilePath("CMYK");
    std::unique_ptr<XAColorConverter> converter(CreateColorConverter(from, to, sourcePath, cmykPath.c_str()));
    *transform = converter->HasTransform();
    const int n = static_cast<int>(rgb.size()) / 3;
    PixelSampleBuffer source(n, 1, 3), target(n, 1, 4);
    for (int i = 0; i < static_cast<int>(rgb.size()); ++i) source.SetSample(i / 3, 0, i % 3, static_cast<uint8_t>(rgb[i]));
    converter->Convert(&source, &target, 0);
    std::vector<int> out;
    for (int x = 0; x < n; ++x)
      for (int c = 0; c < 4; ++c) out.push_back(target.GetSample(x, 0, c));
    converter.reset();
    PDERelease(from);
    PDERelease(to);
    return out;
  }
};

TEST_F(PseudoPathTest, TheSettingsColourStandsForItsProfile) {
  const std::string rgbPath = convtest::GenericProfilePath("RGB");
  CosObj dict = Dict();
  Put(dict, "N", Int(3));
  XAColor icc = Make(Array({Name("ICCBased"), Stream(convtest::ReadFile(rgbPath), dict)}), {0.1, 0.2, 0.3});
  const std::vector<int> pixels = {0, 0, 0, 255, 0, 0, 30, 160, 220};
  bool transform = false;
  const std::vector<int> throughFile = ToCMYK(rgbPath.c_str(), pixels, &transform);
  ASSERT_TRUE(transform);

  // Outside the edit library the pseudo-path is a file path, and none exists.
  ToCMYK(kPseudoPathRGB, pixels, &transform);
  EXPECT_FALSE(transform);

  EditLibrary::CreateManager();
  ASSERT_NE(GetCurrentEditManager(), nullptr);
  // No colour chosen: no profile for the side, the formula.
  EXPECT_EQ(ToCMYK(kPseudoPathRGB, {255, 0, 0}, &transform), (std::vector<int>{0, 255, 255, 0}));
  EXPECT_FALSE(transform);

  GetCurrentEditManager()->SetSourceColor(1, icc);
  ASSERT_NE(GetCurrentEditManager()->GetSourceColor(1), nullptr);
  EXPECT_EQ(ToCMYK(kPseudoPathRGB, pixels, &transform), throughFile);
  EXPECT_TRUE(transform);
  // The destination side's choice is its own.
  ToCMYK(kPseudoPathGray, pixels, &transform);
  EXPECT_FALSE(transform);
}

}  // namespace
