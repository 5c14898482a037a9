// The converters' own formulas and compositions, without profiles.
#include "color/XAColorConverters.h"
#include "tests/color/convert/ConvertTestFixture.h"

namespace {

struct FormulaCase {
  const char* from;
  const char* to;
  std::vector<int> in;
  std::vector<int> out;
};

// Runs a converter made directly (the internal XYZ converters) on one pixel.
std::vector<int> RunOne(XAColorConverter& converter, std::vector<int> in, int outComps) {
  PixelSampleBuffer source(1, 1, static_cast<int>(in.size()));
  PixelSampleBuffer target(1, 1, outComps);
  for (size_t c = 0; c < in.size(); ++c) source.SetSample(0, 0, static_cast<int>(c), static_cast<uint8_t>(in[c]));
  converter.Convert(&source, &target, 0);
  std::vector<int> out;
  for (int c = 0; c < outComps; ++c) out.push_back(target.GetSample(0, 0, c));
  return out;
}

}  // namespace

TEST_F(ConvertTest, DeviceAndLabFormulasGiveTheDocumentedValues) {
  const FormulaCase cases[] = {
      {"DeviceRGB", "DeviceCMYK", {255, 0, 0}, {0, 255, 255, 0}},
      {"DeviceRGB", "DeviceCMYK", {0, 0, 0}, {0, 0, 0, 255}},
      {"DeviceRGB", "DeviceCMYK", {255, 255, 255}, {0, 0, 0, 0}},
      {"DeviceRGB", "DeviceGray", {255, 0, 0}, {76}},
      {"DeviceRGB", "DeviceGray", {0, 255, 0}, {150}},
      {"DeviceRGB", "DeviceGray", {0, 0, 255}, {28}},
      {"DeviceCMYK", "DeviceRGB", {0, 0, 0, 255}, {0, 0, 0}},
      {"DeviceCMYK", "DeviceRGB", {200, 0, 0, 100}, {0, 155, 155}},
      {"DeviceCMYK", "DeviceGray", {255, 255, 255, 0}, {0}},
      {"DeviceCMYK", "DeviceGray", {100, 0, 0, 0}, {225}},
      {"DeviceCMYK", "DeviceGray", {0, 0, 0, 0}, {255}},
      {"DeviceGray", "DeviceCMYK", {0}, {0, 0, 0, 255}},
      {"DeviceGray", "DeviceRGB", {77}, {77, 77, 77}},
      {"DeviceCMYK", "DeviceCMYK", {1, 2, 3, 4}, {1, 2, 3, 4}},
      // Lab to RGB: Lab to XYZ, then XYZ to gamma-1.8 RGB.
      {"Lab", "DeviceRGB", {255, 128, 128}, {254, 255, 254}},
      {"Lab", "DeviceRGB", {0, 128, 128}, {0, 0, 0}},
      // Lab white to CMYK through XYZ and RGB in place: (1, 0, 1, 0).
      {"Lab", "DeviceCMYK", {255, 128, 128}, {1, 0, 1, 0}},
      // Lab to gray through a temporary: RGB (254, 255, 254) is gray 254.
      {"Lab", "DeviceGray", {255, 128, 128}, {254}},
      // DeviceRGB white to Lab: XYZ (242, 255, 255) to Lab.
      {"DeviceRGB", "Lab", {0, 0, 0}, {0, 128, 128}},
  };
  for (const FormulaCase& c : cases) {
    PDEColorSpace from = std::string(c.from) == "Lab" ? Lab() : Device(c.from);
    PDEColorSpace to = std::string(c.to) == "Lab" ? Lab() : Device(c.to);
    EXPECT_EQ(Convert(from, to, c.in, 1), c.out) << c.from << " to " << c.to;
  }
}

TEST_F(ConvertTest, XyzFormulasGiveTheDocumentedValues) {
  struct XyzCase {
    XAColorFormula formula;
    std::vector<int> in;
    std::vector<int> out;
  };
  const XyzCase cases[] = {
      {XAColorFormula::kLabToXYZ, {255, 128, 128}, {255, 255, 255}},
      {XAColorFormula::kLabToXYZ, {0, 128, 128}, {0, 0, 0}},
      {XAColorFormula::kLabToXYZ, {128, 128, 128}, {47, 47, 47}},
      {XAColorFormula::kXYZToLab, {255, 255, 255}, {255, 128, 128}},
      {XAColorFormula::kXYZToLab, {0, 0, 0}, {0, 128, 128}},
      {XAColorFormula::kXYZToLab, {128, 128, 128}, {194, 128, 128}},
      {XAColorFormula::kXYZToRGB, {255, 255, 255}, {254, 255, 254}},
      {XAColorFormula::kXYZToRGB, {0, 0, 0}, {0, 0, 0}},
      {XAColorFormula::kXYZToRGB, {255, 0, 0}, {255, 0, 63}},  // green's base is negative
      {XAColorFormula::kRGBToXYZ, {255, 255, 255}, {242, 255, 255}},
      {XAColorFormula::kRGBToXYZ, {255, 0, 0}, {105, 54, 4}},
  };
  for (const XyzCase& c : cases) {
    XAFormulaConverter converter(c.formula);
    EXPECT_EQ(RunOne(converter, c.in, 3), c.out) << static_cast<int>(c.formula);
  }
}

TEST_F(ConvertTest, CalRgbWithoutParametersPassesChannelsIntoXyz) {
  XACalRGBConverter toXYZ(XACalRGBConverter::Target::kXYZ, CalRGB({}));
  EXPECT_EQ(RunOne(toXYZ, {10, 128, 255}, 3), (std::vector<int>{10, 128, 255}));
  // To gray: XYZ (255, 255, 255) to RGB (254, 255, 254), whose gray is 254.
  XACalRGBConverter toGray(XACalRGBConverter::Target::kGray, CalRGB({}));
  EXPECT_EQ(RunOne(toGray, {255, 255, 255}, 1), (std::vector<int>{254}));
}

TEST_F(ConvertTest, CalRgbParametersAreReadAndAZeroRangeEndsAsZero) {
  PDEColorSpace space = CalRGB({{"WhitePoint", Numbers({0.5, 0.5, 0.5})},
                                {"Gamma", Numbers({2, 1, 1})},
                                {"Matrix", Numbers({0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5})}});
  XACalRGBConverter converter(XACalRGBConverter::Target::kXYZ, space);
  EXPECT_DOUBLE_EQ(converter.GetParams().gamma[0], 2);
  EXPECT_DOUBLE_EQ(converter.GetParams().white[1], 0.5);
  // X = 255 * ((128 / 255)^2 * 0.5 / 0.5) = 64.25, Y = 255 * (0.5 / 0.5), Z = 0.
  EXPECT_EQ(RunOne(converter, {128, 255, 0}, 3), (std::vector<int>{64, 255, 0}));

  PDEColorSpace flat = CalRGB({{"WhitePoint", Numbers({0, 0, 0})}});
  XACalRGBConverter zero(XACalRGBConverter::Target::kXYZ, flat);
  EXPECT_EQ(RunOne(zero, {0, 0, 0}, 3), (std::vector<int>{0, 0, 0}));  // 0/0
  EXPECT_EQ(RunOne(zero, {255, 255, 255}, 3), (std::vector<int>{255, 255, 255}));  // beyond the white
}

TEST_F(ConvertTest, CalRgbParametersThatAreNoNumbersReachTheCaller) {
  PDEColorSpace space = CalRGB({{"Gamma", Numbers({1})}});  // one number where three are read
  EXPECT_NE(ErrorOf([&] { XACalRGBConverter converter(XACalRGBConverter::Target::kXYZ, space); }), 0);
}

TEST_F(ConvertTest, CompositionsRunTheirInnerConvertersInOrder) {
  // CalRGB to CMYK: CalRGB to XYZ into the destination, then XYZ to RGB and
  // RGB to CMYK in place. XYZ (255, 255, 255) is RGB (254, 255, 254).
  EXPECT_EQ(Convert(CalRGB({}), Device("DeviceCMYK"), {255, 255, 255}, 1), (std::vector<int>{1, 0, 1, 0}));
  // CalRGB to Lab and to RGB.
  EXPECT_EQ(Convert(CalRGB({}), Lab(), {255, 255, 255}, 1), (std::vector<int>{255, 128, 128}));
  EXPECT_EQ(Convert(CalRGB({}), Device("DeviceRGB"), {0, 0, 0}, 1), (std::vector<int>{0, 0, 0}));
  // Several pixels of one row, through the temporary of Lab to gray.
  EXPECT_EQ(Convert(Lab(), Device("DeviceGray"), {255, 128, 128, 0, 128, 128, 255, 128, 128}, 3),
            (std::vector<int>{254, 0, 254}));
}
