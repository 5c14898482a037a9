// Resampling by the four methods on sample buffers, and images of real
// documents brought down to a target resolution.
#include <cmath>

#include "color/XAImageConversion.h"
#include "color/XAImageResample.h"
#include "tests/color/image/ImageTestFixture.h"

namespace {

// A one-component buffer from rows of values.
std::unique_ptr<PixelSampleBuffer> Buffer(const std::vector<std::vector<int>>& rows) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  auto buffer = std::make_unique<PixelSampleBuffer>(w, h, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buffer->SetSample(x, y, 0, static_cast<uint8_t>(rows[y][x]));
  return buffer;
}

std::vector<std::vector<int>> Resample(const std::vector<std::vector<int>>& rows, int width, int height,
                                       int32_t method) {
  auto source = Buffer(rows);
  PixelSampleBuffer target(width, height, 1);
  ResampleSamples(source.get(), &target, method);
  std::vector<std::vector<int>> out(height, std::vector<int>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out[y][x] = target.GetSample(x, y, 0);
  return out;
}

}  // namespace

// The sample buffers take their memory from the host.
class ImageResampleTest : public ConvertTest {};

TEST_F(ImageResampleTest, NearestTakesTheFirstAndLastColumns) {
  const std::vector<std::vector<int>> row = {{10, 20, 30, 40, 50, 60, 70}};
  EXPECT_EQ(Resample(row, 3, 1, kResampleNearest), (std::vector<std::vector<int>>{{10, 40, 70}}));
  EXPECT_EQ(Resample(row, 3, 1, kResampleAverage3x3), (std::vector<std::vector<int>>{{10, 40, 70}}));
  // One source column fills every destination column.
  EXPECT_EQ(Resample({{9}, {200}}, 4, 2, kResampleNearest), (std::vector<std::vector<int>>{{9, 9, 9, 9}, {200, 200, 200, 200}}));
  EXPECT_EQ(Resample({{9}, {200}}, 4, 2, kResampleAverage3x3), (std::vector<std::vector<int>>{{9, 9, 9, 9}, {200, 200, 200, 200}}));
}

TEST_F(ImageResampleTest, OneSampleDestinationsTakeTheFirstSource) {
  // The scale of a one-sample side is 0: every method reads position 0.
  const std::vector<std::vector<int>> rows = {{50, 100, 150}, {60, 110, 160}, {70, 120, 170}};
  for (int32_t method : {int32_t(kResampleAverage3x3), int32_t(kResampleNearest), int32_t(kResampleBilinear)})
    EXPECT_EQ(Resample(rows, 1, 1, method), (std::vector<std::vector<int>>{{50}})) << method;
  // Bicubic at a whole position is the sample there.
  EXPECT_EQ(Resample(rows, 1, 1, kResampleBicubic), (std::vector<std::vector<int>>{{50}}));
  EXPECT_EQ(Resample(rows, 1, 3, kResampleNearest), (std::vector<std::vector<int>>{{50}, {60}, {70}}));
}

TEST_F(ImageResampleTest, BilinearPositionsBetweenSamplesGiveTheirMean) {
  // 2 source columns onto 3: the middle one lies halfway.
  EXPECT_EQ(Resample({{10, 31}}, 3, 1, kResampleBilinear), (std::vector<std::vector<int>>{{10, 21, 31}}));
  // Positions 1e-8 off a sample take the sample (a third of a step each).
  EXPECT_EQ(Resample({{0, 100, 200}, {0, 100, 200}}, 3, 2, kResampleBilinear),
            (std::vector<std::vector<int>>{{0, 100, 200}, {0, 100, 200}}));
  EXPECT_EQ(Resample({{0, 100, 200, 250}}, 4, 1, kResampleBilinear), (std::vector<std::vector<int>>{{0, 100, 200, 250}}));
}

TEST_F(ImageResampleTest, AverageTakesTheBlockAroundInnerSamples) {
  const std::vector<std::vector<int>> rows = {{0, 0, 0, 0, 0}, {0, 90, 90, 90, 0}, {0, 90, 180, 90, 0},
                                              {0, 90, 90, 90, 0}, {0, 0, 0, 0, 0}};
  auto source = Buffer(rows);
  double value = 0;
  SampleAverage3x3(source.get(), 2, 2, 1, &value);
  EXPECT_NEAR(value, 900 / 9.0, 1e-9);
  SampleAverage3x3(source.get(), 1, 1, 1, &value);  // inner: the block around (1, 1)
  EXPECT_NEAR(value, (90 + 90 + 90 + 180) / 9.0, 1e-9);
  SampleAverage3x3(source.get(), 4, 2, 1, &value);  // border: the sample itself
  EXPECT_EQ(value, 0);
}

TEST_F(ImageResampleTest, BicubicDarkensBordersAndClampsOvershoot) {
  EXPECT_NEAR(CatmullRom(0.5, 0, 100, 200, 300), 150, 1e-9);
  EXPECT_NEAR(CatmullRom(0, 7, 100, 200, 300), 100, 1e-9);
  // Outside samples count as 0 (an edge repeated outwards would give 255).
  auto white = Buffer({{255, 255, 255}, {255, 255, 255}, {255, 255, 255}});
  double value = 0;
  SampleBicubic(white.get(), 0.5, 1, 1, &value);
  EXPECT_NEAR(value, 0.5 * (510 + 127.5 - 127.5 + 31.875), 1e-9);
  // The lobes of an edge go past 255 and below 0, and are clamped.
  const auto edge = Resample({{0, 0, 255, 255}, {0, 0, 255, 255}}, 7, 2, kResampleBicubic);
  const auto stored = Resample({{255, 255, 0, 0}}, 7, 1, kResampleBicubic);
  bool saw255 = false, saw0 = false;
  for (int v : edge[0]) saw255 |= v == 255;
  for (int v : stored[0]) saw0 |= v == 0;
  EXPECT_TRUE(saw255);
  EXPECT_TRUE(saw0);
  double over = 0;
  auto step = Buffer({{0, 0, 255, 255, 255}});
  SampleBicubic(step.get(), 2.5, 0, 1, &over);
  EXPECT_GT(over, 255);
  PixelSampleBuffer one(1, 1, 1);
  StoreSampleValues(&one, 0, 0, 1, &over);
  EXPECT_EQ(one.GetSample(0, 0, 0), 255);
  const double below[] = {-3.7, 255.6, NAN};
  PixelSampleBuffer three(3, 1, 1);
  for (int i = 0; i < 3; ++i) StoreSampleValues(&three, i, 0, 1, &below[i]);
  EXPECT_EQ(three.GetSample(0, 0, 0), 0);
  EXPECT_EQ(three.GetSample(1, 0, 0), 255);
  EXPECT_EQ(three.GetSample(2, 0, 0), 0);
}

TEST_F(ImageResampleTest, SmallHelpers) {
  EXPECT_EQ(MinReal(1.5, -2), -2);
  EXPECT_EQ(MaxReal(1.5, -2), 1.5);
  EXPECT_EQ(MinInt(3, 7), 3);
  EXPECT_EQ(MaxInt(3, 7), 7);
}

// ---- Images in documents ------------------------------------------------------

class ImageResampleDocTest : public ImagePageTest {
 protected:
  // A 100 x 100 gray gradient (sample = (x + y) / 2 + 20) drawn at the size.
  void OpenGradient(double size) {
    std::string samples;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) samples += static_cast<char>((x + y) / 2 + 20);
    OpenImage("/Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8",
              samples, size, size);
    source = samples;
  }
  std::string source;
};

TEST_F(ImageResampleDocTest, EffectiveResolutionComesFromTheMatrix) {
  OpenGradient(100);  // 100 samples over 100 points: 72 per inch
  EXPECT_EQ(ImageEffectiveResolution(image), 72u);
  OpenGradient(25);
  EXPECT_EQ(ImageEffectiveResolution(image), 288u);
}

TEST_F(ImageResampleDocTest, HalvingTheResolutionHalvesTheImage) {
  OpenGradient(50);  // 144 per inch
  PDEImage smaller = nullptr;
  ASSERT_EQ(ProcessImageSamples(image, nullptr, kResampleNearest, 72, 144, &smaller), 0);  // at the minimum
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(TempImageFiles(), 0);
  PDEImageAttrs attributes;
  PDEImageGetAttrs(smaller, &attributes, sizeof attributes);
  EXPECT_EQ(attributes.width, 50);
  EXPECT_EQ(attributes.height, 50);

  const std::string samples = SaveWithImage(smaller);
  ASSERT_EQ(samples.size(), 2500u);
  // Nearest: 99 source steps over 49 destination steps.
  for (int y : {0, 17, 49})
    for (int x : {0, 30, 49}) {
      const int sx = std::min(static_cast<int>(x * 99.0 / 49.0 + 0.5), 99);
      const int sy = std::min(static_cast<int>(y * 99.0 / 49.0 + 0.5), 99);
      EXPECT_EQ(static_cast<uint8_t>(samples[y * 50 + x]), static_cast<uint8_t>(source[sy * 100 + sx])) << x << "," << y;
    }
}

TEST_F(ImageResampleDocTest, ImagesBelowTheMinimumAreLeftAlone) {
  OpenGradient(100);  // 72 per inch
  PDEImage smaller = reinterpret_cast<PDEImage>(1);
  EXPECT_EQ(ProcessImageSamples(image, nullptr, kResampleBilinear, 36, 73, &smaller), kResampleBelowMinimum);
  EXPECT_EQ(smaller, nullptr);
  // A scale below one sample still gives one.
  ASSERT_EQ(ProcessImageSamples(image, nullptr, kResampleBicubic, 0, 0, &smaller), 0);
  PDEImageAttrs attributes;
  PDEImageGetAttrs(smaller, &attributes, sizeof attributes);
  EXPECT_EQ(attributes.width, 1);
  EXPECT_EQ(attributes.height, 1);
  EXPECT_EQ(SaveWithImage(smaller), std::string(1, source[0]));
  EXPECT_EQ(TempImageFiles(), 0);
}

TEST_F(ImageResampleDocTest, FailuresLeaveNoTemporaryFile) {
  // LZW data the host reads but cannot write again: the new image fails
  // after its samples went to the temporary file.
  OpenImage("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /LZWDecode",
            std::string("\x80\x10\x48\x50\x10", 5), 1, 1);
  PDEImage made = nullptr;
  const int32_t resampled = ProcessImageSamples(image, nullptr, kResampleNearest, 72, 0, &made);
  EXPECT_NE(resampled, 0);
  EXPECT_NE(resampled, kResampleBelowMinimum);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(TempImageFiles(), 0);

  PDEColorSpace target = Device("DeviceRGB");
  EXPECT_NE(ReencodeImageData(image, nullptr, nullptr, 1, &target, &made), 0);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(TempImageFiles(), 0);
}

TEST_F(ImageResampleDocTest, ImageMasksStayMasks) {
  // Alternate rows of set and clear bits, 16 x 16 at 72 per inch.
  std::string bits;
  for (int y = 0; y < 16; ++y) bits += y % 2 ? std::string("\x00\x00", 2) : std::string("\xFF\xFF", 2);
  OpenImage("/Width 16 /Height 16 /ImageMask true", bits, 16, 16);
  PDEImage smaller = nullptr;
  ASSERT_EQ(ProcessImageSamples(image, nullptr, kResampleNearest, 36, 0, &smaller), 0);
  PDEImageAttrs attributes;
  PDEImageGetAttrs(smaller, &attributes, sizeof attributes);
  EXPECT_TRUE(attributes.flags & kPDEImageIsMask);
  EXPECT_EQ(attributes.width, 8);
  // Destination row i takes source row round(i x 15 / 7): 0, 2, 4, 6, 9, 11, 13, 15.
  const std::string expected = std::string("\xFF\xFF\xFF\xFF", 4) + std::string("\x00\x00\x00\x00", 4);
  EXPECT_EQ(Bytes(SaveWithImage(smaller)), Bytes(expected));
  EXPECT_TRUE(CosBooleanValue(SavedEntry("ImageMask")));
}

TEST_F(ImageResampleDocTest, ASoftMaskWithMatteIsResampledToTheImagesSize) {
  // A 100 x 100 gradient at 144 per inch over soft masks of its size: with
  // "Matte" the mask must keep the image's size, without it stays as it is.
  std::string samples;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) samples += static_cast<char>((x + y) / 2 + 20);
  const std::string mask = "<< /Type /XObject /Subtype /Image /Width 100 /Height 100 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Length 10000 >>\nstream\n" +
                           std::string(10000, '\x80') + "\nendstream";
  const struct {
    const char* matte;
    int maskWidth;
  } cases[] = {{" /Matte [0]", 50}, {"", 100}};
  for (const auto& c : cases) {
    std::string withMatte = mask;
    withMatte.insert(withMatte.find(" /Length"), c.matte);
    OpenImage("/Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 6 0 R", samples, 50, 50,
              {withMatte});
    PDEImage smaller = nullptr;
    ASSERT_EQ(ProcessImageSamples(image, nullptr, kResampleAverage3x3, 72, 0, &smaller), 0) << c.matte;
    ASSERT_TRUE(PDEImageHasSMask(smaller));
    PDEImage newMask = PDEImageGetSMask(smaller);
    PDEImageAttrs attributes;
    PDEImageGetAttrs(newMask, &attributes, sizeof attributes);
    EXPECT_EQ(attributes.width, c.maskWidth) << c.matte;
    EXPECT_EQ(attributes.height, c.maskWidth) << c.matte;
    CosObj stream;
    PDEImageGetCosObj(newMask, &stream);
    EXPECT_EQ(CosObjGetType(CosDictGet(CosStreamDict(stream), ASAtomFromString("Matte"))) == CosArray,
              *c.matte != 0);
    PDERelease(newMask);
    PDERelease(smaller);
    EXPECT_EQ(TempImageFiles(), 0);
  }
}
