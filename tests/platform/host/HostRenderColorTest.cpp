// Colours and images drawn by the host as poppler renders them: fills in
// every colour space (tint transforms of every function type included) and
// image samples of every depth, Decode array, colour space and mask.
#include <cmath>

#include "platform/host/HostColorSpace.h"
#include "platform/host/HostRasterizer.h"
#include "tests/platform/host/HostRenderPageTest.h"

namespace {
// Pages with a working ICC profile read it from here through FileBytes while their table is being
// built, before anything is drawn, so the folder must hold sgray.icc, srgb.icc and
// default_cmyk.icc. The page with a damaged profile embeds plain text instead and needs no file.
const std::string kProfiles = "/usr/share/color/icc/ghostscript/";

// Samples packed as an image holds them: rows of `width` pixels of `comps`
// components, each row starting on a byte.
std::string Pack(const std::vector<int>& samples, int width, int comps, int bpc) {
  std::string out;
  // Both width and comps must be at least 1: with perRow at 0 the row loop below would never reach
  // the end of a non-empty list.
  const size_t perRow = static_cast<size_t>(width) * comps;
  for (size_t row = 0; row * perRow < samples.size(); ++row) {
    // The accumulator starts afresh in each row, so no bits of one row run into the next. It holds
    // at most 7 left-over bits plus one new sample of up to 16, which fits; bits already written
    // are shifted out of the top or masked off.
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = row * perRow; i < (row + 1) * perRow && i < samples.size(); ++i) {
      // Nothing masks the sample, so it must fit in bpc bits, or its high bits would spill into
      // the sample before it.
      acc = acc << bpc | static_cast<uint32_t>(samples[i]);
      bits += bpc;
      // Whole bytes leave from the high end, so a 16-bit sample goes out in two turns, high byte
      // first, as PDF stores it.
      while (bits >= 8) {
        out += static_cast<char>((acc >> (bits - 8)) & 0xFF);
        bits -= 8;
      }
    }
    // A row that ends inside a byte is filled up with zero bits on the right: four 1-bit samples 1
    // 1 1 1 become F0, not 0F.
    if (bits > 0) out += static_cast<char>((acc << (8 - bits)) & 0xFF);
  }
  return out;
}

// n samples rising evenly from 0 to the largest value of the depth.
std::vector<int> Ramp(int n, int bpc) {
  std::vector<int> v;
  // Needs n of at least 2, since it divides by n - 1. With n = 16, 4 bits give 0 to 15 and 16 bits
  // give steps of 4369 up to 65535, while 1 bit rounds to eight 0s and then eight 1s.
  for (int i = 0; i < n; ++i) v.push_back(static_cast<int>(std::lround(i * ((1 << bpc) - 1) / double(n - 1))));
  return v;
}

// The space is pasted in as PDF source, so it can be a name, a whole array or an array that refers
// to a stream as @0. Whatever is in extra (Decode, Mask, SMask, Filter) goes in as further
// dictionary entries.
std::string ImageDict(int w, int h, const std::string& space, int bpc, const std::string& extra = "") {
  return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " + std::to_string(h) +
         " /ColorSpace " + space + " /BitsPerComponent " + std::to_string(bpc) + " " + extra + " >>";
}

// Adds nothing to the page fixture; it gives these tests a suite name of their own.
class HostRenderColorTest : public HostRenderPageTest {};

// Calibrated gray is achromatic under any white point: its gray A^Gamma is
// the relative luminance, shown as sRGB gray. (poppler 22 tints it, so it
// does not judge these.)
TEST(HostColorSpaceTest, CalibratedGrayIsNeutral) {
  // The two white points differ in X and Z, yet the expected value below does not depend on them,
  // so a conversion that let the white point tint the gray would fail.
  for (const char* white : {"[0.9505 1 1.089]", "[0.9642 1 0.8249]"}) {
    SCOPED_TRACE(white);
    auto space = HostColorSpace::Parse(QPDFObjectHandle::parse(std::string("[/CalGray << /WhitePoint ") + white + " /Gamma 2.2 >>]"));
    // Stops the test here, because the loop below calls through the pointer.
    ASSERT_NE(space, nullptr);
    for (double a : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      double rgb[3];
      space->ToRGB(&a, rgb);
      const double y = std::pow(a, 2.2);
      // The sRGB transfer curve: of the inputs, only 0 takes the straight part near black. An
      // input of 0.5 has luminance 0.218 and comes out as about 0.504.
      const double expected = y <= 0.0031308 ? 12.92 * y : 1.055 * std::pow(y, 1 / 2.4) - 0.055;
      // Holding all three channels to the same number is what checks that the result is neutral,
      // and not merely of the right brightness.
      for (double v : rgb) EXPECT_NEAR(v, expected, 0.002) << a;
    }
  }
}

TEST_F(HostRenderColorTest, FillsInEveryColourSpace) {
  // With N 1 the inks run in a straight line from C0 to C1, so tint 0.5 gives 0.05, 0.45, 0.15 and
  // 0.
  const std::string sep = "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0.1 0.9 0.3 0] /N 1 >>]";
  // A calculator tint transform: the tint t as RGB (1 - t/2, 1 - t, t).
  const std::string calc = "<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1] >>";
  // The stack, step by step: t, t/2 becomes t, 1 - t/2; the exch brings t back on top; dup 1 exch
  // sub adds 1 - t, and the last exch puts t after it. Tint 0.5 leaves 0.75, 0.5, 0.5.
  const std::string calcProgram = "{ dup 2 div 1 exch sub exch dup 1 exch sub exch }";
  // Samples into Lab: tint 0 is (100, 0, 0), 1 is (40, 60, 30) through 8-bit samples.
  const std::string lab = "<< /FunctionType 0 /Domain [0 1] /Range [0 100 -128 127 -128 127] /Size [2] /BitsPerSample 8 >>";
  // Each byte is spread over its output's Range: 102 is 102/255 of 100, so L 40; 188 is -128 +
  // 188, so 60; 128 is 0. Tint 0.5 falls between the two samples, at about (70, 30, 15).
  const std::string labSamples = Bytes({255, 128, 128, 102, 188, 158});
  // Each entry holds a name, the page content, its resources and its streams; @0 in the resources
  // stands for the first stream, @1 for the next, so reordering streams means renumbering. The
  // fills mostly tile the 100 x 100 page, one colour to a tile. In the Indexed page, /J takes four
  // bytes an entry, so index 1 starts at the fifth byte. The None page passes only if the red
  // square survives a fill of the whole page.
  const HostTestPage pages[] = {
      {"device CMYK inks and mixes",
       "1 0 0 0 k 0 50 25 50 re f 0 1 0 0 k 25 50 25 50 re f 0 0 1 0 k 50 50 25 50 re f 0 0 0 1 k 75 50 25 50 re f "
       "0.2 0.4 0.6 0.1 k 0 0 25 50 re f 0.5 0 0 0 k 25 0 25 50 re f 1 1 0 0 k 50 0 25 50 re f 0.3 0.3 0.3 0.3 K 8 w 75 0 m 100 50 l S"},
      {"calibrated RGB",
       "/CR cs 0.8 0.2 0.1 sc 0 0 50 100 re f /CR cs 0.2 0.6 0.9 sc 50 0 50 50 re f /CR cs 0.5 0.5 0.5 sc 50 50 50 50 re f",
       "<< /ColorSpace << /CR [/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] /Matrix [0.4124 0.2126 0.0193 "
       "0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>] >> >>"},
      {"Lab under two white points",
       "/L cs 50 20 -30 sc 0 50 50 50 re f /L cs 80 -40 60 sc 50 50 50 50 re f /D cs 30 50 10 sc 0 0 50 50 re f "
       "/D cs 95 0 0 sc 50 0 50 50 re f",
       "<< /ColorSpace << /L [/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>] /D [/Lab << /WhitePoint "
       "[0.9642 1 0.8249] >>] >> >>"},
      {"ICC-based gray, RGB and CMYK",
       "/G cs 0.3 sc 0 50 50 50 re f /R cs 0.9 0.4 0.1 sc 50 50 50 50 re f /C cs 0.1 0.7 0.3 0.05 sc 0 0 50 50 re f "
       "/C cs 1 0 0 0 sc 50 0 50 50 re f",
       "<< /ColorSpace << /G [/ICCBased @0] /R [/ICCBased @1] /C [/ICCBased @2] >> >>",
       {{"<< /N 1 >>", FileBytes(kProfiles + "sgray.icc")},
        {"<< /N 3 >>", FileBytes(kProfiles + "srgb.icc")},
        {"<< /N 4 >>", FileBytes(kProfiles + "default_cmyk.icc")}}},
      {"ICC-based with a damaged profile: its alternate",
       "/R cs 0.9 0.4 0.1 sc 0 0 100 100 re f", "<< /ColorSpace << /R [/ICCBased @0] >> >>",
       {{"<< /N 3 /Alternate /DeviceRGB >>", "no profile at all"}}},
      {"Indexed over RGB and CMYK",
       "/I cs 0 sc 0 50 50 50 re f /I cs 1 sc 50 50 50 50 re f /I cs 2 sc 0 0 50 50 re f /J cs 1 sc 50 0 50 50 re f",
       "<< /ColorSpace << /I [/Indexed /DeviceRGB 2 <ff000000ff802040c0>] /J [/Indexed /DeviceCMYK 1 @0] >> >>",
       {{"<< >>", Bytes({0, 0, 0, 255, 200, 50, 0, 0})}}},
      {"Separation through an exponential function",
       "/S cs 1 sc 0 50 50 50 re f /S cs 0.5 sc 50 50 50 50 re f /S cs 0.25 sc 0 0 50 50 re f /S CS 0.8 SC 6 w 55 5 m 95 45 l S",
       "<< /ColorSpace << /S " + sep + " >> >>"},
      {"Separation through a calculator function",
       "/S cs 1 sc 0 50 50 50 re f /S cs 0.5 sc 50 50 50 50 re f /S cs 0.2 sc 0 0 100 50 re f",
       "<< /ColorSpace << /S [/Separation /Spot /DeviceRGB @0] >> >>", {{calc, calcProgram}}},
      {"Separation through samples into Lab",
       "/S cs 1 sc 0 50 100 50 re f /S cs 0.5 sc 0 0 50 50 re f /S cs 0 sc 50 0 50 50 re f",
       "<< /ColorSpace << /S [/Separation /Spot [/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>] @0] >> >>",
       {{lab, labSamples}}},
      {"DeviceN through a calculator function",
       "/N cs 1 0 sc 0 50 50 50 re f /N cs 0 1 sc 50 50 50 50 re f /N cs 0.5 0.5 sc 0 0 50 50 re f /N cs 1 1 sc 50 0 50 50 re f",
       "<< /ColorSpace << /N [/DeviceN [/Cyan /Spot] /DeviceCMYK @0] >> >>",
       {{"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] >>", "{ exch dup 3 -1 roll dup 0.2 mul 0 }"}}},
      {"a Separation of the colorant None paints nothing over what is there",
       "1 0 0 rg 20 20 60 60 re f /N cs 1 sc 0 0 100 100 re f", "<< /ColorSpace << /N " +
       std::string("[/Separation /None /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]") + " >> >>"},
  };
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

TEST_F(HostRenderColorTest, ImageSamplesOfEveryDepthAndSpace) {
  std::vector<HostTestPage> pages;
  {
    // Gray ramps of 16 samples at 1, 2, 4, 8 and 16 bits; the last twice
    // as wide, its samples in two bytes.
    HostTestPage p{"gray images of every depth", "", "<< /XObject << /I1 @0 /I2 @1 /I4 @2 /I8 @3 /I16 @4 >> >>"};
    // Counts the images placed. It must advance in step with the streams, because the resources
    // tie /I1 to @0, /I2 to @1 and so on by position.
    int k = 0;
    for (int bpc : {1, 2, 4, 8, 16}) {
      p.streams.push_back({ImageDict(4, 4, "/DeviceGray", bpc), Pack(Ramp(16, bpc), 4, 1, bpc)});
      // Three images in the upper row and two in the lower: x is 5, 37 or 69, so the last 30-unit
      // square ends at 99, still on the page.
      p.content += "q 30 0 0 30 " + std::to_string(5 + 32 * (k % 3)) + " " + std::to_string(k < 3 ? 55 : 10) +
                   " cm /I" + std::to_string(bpc) + " Do Q ";
      ++k;
    }
    pages.push_back(p);
  }
  {
    std::vector<int> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 0, 255, 40, 40, 40, 128, 128, 128, 230, 200, 10};
    std::vector<int> rgb16;
    // Multiplying by 257 takes 0 to 255 onto 0 to 65535. Taking 300 off the larger values makes
    // their two bytes differ (255 becomes 65235, or FE D3), so the order of the bytes matters;
    // small values are left alone, as 0 would go negative.
    for (int v : rgb) rgb16.push_back(v * 257 - (v > 100 ? 300 : 0));
    std::vector<int> cmyk = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 50, 100, 150, 20, 0, 0, 0, 0, 128, 128, 0, 0, 10, 200, 30, 60, 255, 255, 0, 0};
    pages.push_back({"RGB images of 8 and 16 bits and a CMYK image",
                     "q 40 0 0 40 5 55 cm /A Do Q q 40 0 0 40 55 55 cm /B Do Q q 40 0 0 40 30 5 cm /C Do Q",
                     "<< /XObject << /A @0 /B @1 /C @2 >> >>",
                     {{ImageDict(3, 3, "/DeviceRGB", 8), Pack(rgb, 3, 3, 8)},
                      {ImageDict(3, 3, "/DeviceRGB", 16), Pack(rgb16, 3, 3, 16)},
                      {ImageDict(3, 3, "/DeviceCMYK", 8), Pack(cmyk, 3, 4, 8)}}});
  }
  // Decode maps a sample's range onto the pair given for its component. In /A the 4-bit sample 5
  // becomes 1 - 5/15, or 0.67; in /B the pixel 255, 0, 0 becomes 0.5, 1, 0.2; in /C the pixel 0,
  // 255, 255, 255 turns into pure cyan.
  pages.push_back({"Decode arrays turn and narrow the samples",
                   "q 40 0 0 40 5 55 cm /A Do Q q 40 0 0 40 55 55 cm /B Do Q q 40 0 0 40 30 5 cm /C Do Q",
                   "<< /XObject << /A @0 /B @1 /C @2 >> >>",
                   {{ImageDict(4, 4, "/DeviceGray", 4, "/Decode [1 0]"), Pack(Ramp(16, 4), 4, 1, 4)},
                    {ImageDict(2, 2, "/DeviceRGB", 8, "/Decode [0 0.5 1 0 0.2 0.8]"), Pack({255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128}, 2, 3, 8)},
                    {ImageDict(2, 1, "/DeviceCMYK", 8, "/Decode [1 0 1 0 1 0 1 0]"), Pack({0, 255, 255, 255, 255, 255, 0, 200}, 2, 4, 8)}}});
  {
    HostTestPage p{"Indexed images of 1, 2, 4 and 8 bits", "", "<< /XObject << /I1 @0 /I2 @1 /I4 @2 /I8 @3 >> >>"};
    // Sixteen RGB entries, matching the highest index of 15 in the colour space. All four depths
    // share the table, so the 1-bit image reaches only its first two colours.
    const std::string table = "<ff0000 00ff00 0000ff ffff00 00ffff ff00ff 808080 000000 ffffff 804000 408000 004080 c0c0c0 202020 ff8080 80ff80>";
    int k = 0;
    for (int bpc : {1, 2, 4, 8}) {
      std::vector<int> idx;
      // Keeps the index within both the depth and the table: 1 bit alternates 0 and 1, 2 bits
      // repeat 0 to 3, and 4 and 8 bits run once through 0 to 15.
      for (int i = 0; i < 16; ++i) idx.push_back(i % std::min(16, 1 << bpc));
      p.streams.push_back({ImageDict(4, 4, "[/Indexed /DeviceRGB 15 " + table + "]", bpc), Pack(idx, 4, 1, bpc)});
      p.content += "q 40 0 0 40 " + std::to_string(5 + 50 * (k % 2)) + " " + std::to_string(k < 2 ? 55 : 5) + " cm /I" +
                   std::to_string(bpc) + " Do Q ";
      ++k;
    }
    pages.push_back(p);
  }
  // Stream @0 is the tint function of the DeviceN image, so the images start at @1. The function
  // turns a, b into their mean, a, b: samples 255, 0 give RGB 0.5, 1, 0. The Separation samples 0,
  // 85, 170 and 255 are tints of 0, 1/3, 2/3 and 1.
  pages.push_back({"Lab, Separation and DeviceN images",
                   "q 40 0 0 40 5 55 cm /A Do Q q 40 0 0 40 55 55 cm /B Do Q q 40 0 0 40 30 5 cm /C Do Q",
                   "<< /XObject << /A @1 /B @2 /C @3 >> >>",
                   {{"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>", "{ 2 copy add 2 div 3 1 roll }"},
                    {ImageDict(2, 2, "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>]", 8),
                     Pack({128, 128, 255, 200, 40, 128, 60, 200, 30, 255, 128, 128}, 2, 3, 8)},
                    {ImageDict(4, 1, "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.8 0.9 0.1] /N 1 >>]", 8),
                     Pack({0, 85, 170, 255}, 4, 1, 8)},
                    {ImageDict(2, 2, "[/DeviceN [/A /B] /DeviceRGB @0]", 8),
                     Pack({0, 0, 255, 0, 0, 255, 255, 255}, 2, 2, 8)}}});
  // The profiles come first, as @0 and @1, and the images that name them in their colour spaces
  // follow as @2 and @3.
  pages.push_back({"ICC-based images",
                   "q 40 0 0 40 5 30 cm /A Do Q q 40 0 0 40 55 30 cm /B Do Q", "<< /XObject << /A @2 /B @3 >> >>",
                   {{"<< /N 3 >>", FileBytes(kProfiles + "srgb.icc")},
                    {"<< /N 4 >>", FileBytes(kProfiles + "default_cmyk.icc")},
                    {ImageDict(2, 2, "[/ICCBased @0]", 8), Pack({255, 0, 0, 0, 128, 255, 30, 30, 30, 250, 200, 100}, 2, 3, 8)},
                    {ImageDict(2, 2, "[/ICCBased @1]", 8), Pack({255, 0, 0, 0, 0, 255, 0, 0, 60, 20, 200, 10, 0, 0, 0, 255}, 2, 4, 8)}}});
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

TEST_F(HostRenderColorTest, MasksOfImages) {
  // A 2 x 2 image: red, green / blue, white.
  const std::string quad = Pack({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, 2, 3, 8);
  // An 8 x 8 checker board of 1-bit samples, and a ramp of 8-bit alpha.
  std::vector<int> checker, alpha;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker.push_back((x + y) % 2), alpha.push_back((x * 36 + y * 4) & 0xFF);
  // Colours premultiplied with a white matte: m + a (c - m).
  std::vector<int> matted;
  const int a = 128;
  // At alpha 128 a channel of 255 stays 255 and one of 0 becomes 127; undoing the matte must bring
  // back the pure colours of the quad.
  for (int c : {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}) matted.push_back(255 + a * (c - 255) / 255);
  // The colour key covers only the green pixel, so blue shows through at the top right. The other
  // masked pages have blue on their lower half alone, so what the mask lets through is seen over
  // both blue and white. An 8 x 8 mask puts 4 x 4 of its samples on each image pixel, so mask and
  // image must be scaled separately.
  const HostTestPage pages[] = {
      {"a colour-key Mask leaves its samples out",
       "0 0 1 rg 0 0 100 100 re f q 80 0 0 80 10 10 cm /A Do Q", "<< /XObject << /A @0 >> >>",
       {{ImageDict(2, 2, "/DeviceRGB", 8, "/Mask [0 10 200 255 0 10]"), quad}}},
      {"a stencil Mask of its own size",
       "0 0 1 rg 0 0 100 50 re f q 80 0 0 80 10 10 cm /A Do Q", "<< /XObject << /A @1 >> >>",
       {{"<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /BitsPerComponent 1 >>", Pack(checker, 8, 1, 1)},
        {ImageDict(2, 2, "/DeviceRGB", 8, "/Mask @0"), quad}}},
      {"a soft mask of its own size",
       "0 0 1 rg 0 0 100 50 re f q 80 0 0 80 10 10 cm /A Do Q", "<< /XObject << /A @1 >> >>",
       {{ImageDict(8, 8, "/DeviceGray", 8), Pack(alpha, 8, 1, 8)},
        {ImageDict(2, 2, "/DeviceRGB", 8, "/SMask @0"), quad}}},
      {"a soft mask with a Matte",
       "0 0 1 rg 0 0 100 50 re f q 80 0 0 80 10 10 cm /A Do Q", "<< /XObject << /A @1 >> >>",
       {{ImageDict(2, 2, "/DeviceGray", 8, "/Matte [1 1 1]"), Pack({a, a, a, a}, 2, 1, 8)},
        {ImageDict(2, 2, "/DeviceRGB", 8, "/SMask @0"), Pack(matted, 2, 3, 8)}}},
      {"inline images and stencil masks",
       "q 40 0 0 40 5 55 cm BI /W 4 /H 1 /CS /G /BPC 8 ID " + Pack({0, 80, 160, 240}, 4, 1, 8) +
       " EI Q 1 0 0 rg q 40 0 0 40 55 55 cm BI /W 8 /H 8 /IM true ID " + Pack(checker, 8, 1, 1) +
       " EI Q 0 0 1 rg q 40 0 0 40 30 5 cm BI /W 8 /H 8 /IM true /D [1 0] ID " + Pack(checker, 8, 1, 1) + " EI Q"},
  };
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

TEST_F(HostRenderColorTest, ImagesScaledUpAndDown) {
  std::vector<int> fine;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) fine.push_back(((x * 4) ^ (y * 3)) & 0xFF);
  const HostTestPage pages[] = {
      // Three samples over 16 pixels are smoothed; over 80, shown as blocks.
      {"images scaled up a little and a lot",
       "q 8 0 0 8 5 5 cm /A Do Q q 40 0 0 40 50 50 cm /A Do Q", "<< /XObject << /A @0 >> >>",
       {{ImageDict(3, 1, "/DeviceGray", 8), Pack({0, 255, 60}, 3, 1, 8)}}},
      {"an image scaled down", "q 30 0 0 30 10 10 cm /A Do Q", "<< /XObject << /A @0 >> >>",
       {{ImageDict(64, 64, "/DeviceGray", 8), Pack(fine, 64, 1, 8)}}},
  };
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

// What an image or colour of damaged data draws: its area, and a note of
// what could not be read.
TEST_F(HostRenderColorTest, DamagedImagesAndSpacesPaintTheirAreaAndSaySo) {
  // Three separate faults: /A claims Flate data that is not, /B has a depth of 3 bits, which PDF
  // does not allow, and the tint transform of /S has a function type that does not exist.
  HostTestPage page{"damaged", "q 40 0 0 40 5 5 cm /A Do Q q 40 0 0 40 55 55 cm /B Do Q /S cs 1 sc 55 5 40 40 re f",
                    "<< /XObject << /A @0 /B @1 >> /ColorSpace << /S [/Separation /X /DeviceRGB << /FunctionType 9 >>] >> >>",
                    {{ImageDict(4, 4, "/DeviceRGB", 8, "/Filter /FlateDecode"), "not flate data"},
                     {ImageDict(4, 4, "/DeviceRGB", 3), "xx"}}};
  HostRasterizer window(200, 200, HostMatrix{});
  // The text that comes back is searched below for one note on each fault.
  const std::string all = DrawIntoWindow(page, window);
  // Pixel rows count from the top, so /A at 5 to 45 units covers rows 110 to 190. Each box lies 10
  // pixels inside its area, and one painted pixel is enough, whatever its colour.
  EXPECT_TRUE(window.AnyPixelSet(20, 120, 80, 180));   // A's area
  EXPECT_TRUE(window.AnyPixelSet(120, 20, 180, 80));   // B's area
  EXPECT_TRUE(window.AnyPixelSet(120, 120, 180, 180)); // the fill
  // The upper image begins at row 10, so the rows above it must stay empty.
  EXPECT_FALSE(window.AnyPixelSet(0, 0, 200, 8));
  EXPECT_NE(all.find("cannot be decoded"), std::string::npos) << all;
  EXPECT_NE(all.find("depth"), std::string::npos) << all;
  EXPECT_NE(all.find("type 9"), std::string::npos) << all;
}
}  // namespace
