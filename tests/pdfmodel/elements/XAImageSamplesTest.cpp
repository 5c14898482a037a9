// The image's sample passes over real pages: Decode arrays baked into the
// samples, transfer functions on samples and palettes, the colour under a
// point and the palette of an image; rebuilt pages judged by qpdf and
// poppler, and no temporary file left behind.
#include <filesystem>
#include <set>
#include <memory>

#include "binding/CosCalls.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/XAFunction.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/resources/ByteRecordTable.h"
#include "platform/win/WinFolders.h"
#include "tests/pdfmodel/elements/ImageFixture.h"

using namespace std::string_literals;

namespace {

// Cases open one image, run a pass, compare the bytes, and where rendering matters Wrap the
// result, Drop, then SaveAndRender. Wrap releases the element it replaces, while results that are
// not wrapped are released by the case itself.
class ImageSamplesTest : public ImageElementTest {
 protected:
  // A page with one image XObject placed on (0, 0, w, h).
  void OpenInline(const std::string& inlineImage, double w = 40, double h = 40) {
    OpenPage("", "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm " + inlineImage + " Q");
    WrapImages();
    image = &Image(0);
  }
  // Takes the new image into the element and releases the old one.
  void Wrap(PDEImage fresh) { PDERelease(image->ReplaceHostElement(fresh)); }
  // Exponential function of one input: C0 + x^N (C1 - C0).
  CosObj Exponential(double c0, double c1, double n) {
    // With N = 1 the cases get straight lines: (1, 0, 1) gives 1 - x, an inversion, and (0, 0.5,
    // 1) gives x / 2.
    CosObj f = Dict();
    Put(f, "FunctionType", Int(2));
    Put(f, "Domain", Nums({0, 1}));
    Put(f, "C0", Nums({c0}));
    Put(f, "C1", Nums({c1}));
    Put(f, "N", Num(n));
    return f;
  }
  // A transfer list of functions that the list owns for the test.
  GPtrArray& List(std::initializer_list<CosObj> functions) {
    // Functions are added to the member list, not put in place of what it holds, so a second call
    // in one case needs list.RemoveAll() first. The list gets raw pointers; owned keeps the
    // references alive behind them.
    for (CosObj f : functions) {
      owned.push_back(std::make_unique<XAFunctionRef>(f));
      list.Append(owned.back().get());
    }
    return list;
  }
  static std::set<std::string> TempFiles() {
    char folder[1024] = {};
    GetTempPathA(sizeof folder, folder);
    std::set<std::string> names;
    std::error_code ec;
    // Opening with an error code makes a folder that cannot be opened an empty set instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
    return names;
  }

  // Declared before list so that list, which points into it, is destroyed first.
  std::vector<std::unique_ptr<XAFunctionRef>> owned;
  GPtrArray list;
};

// ---- Component ranges -------------------------------------------------------------

TEST_F(ImageSamplesTest, RangesComeFromDecodeOrTheSpace) {
  PDEImageAttrs attrs;
  XAColor rgb(0.0, 0.0, 0.0), gray(0.0);
  XAComponentRanges ranges;
  XAImage::GetComponentRanges(ranges, attrs, rgb, 3, 255);
  EXPECT_EQ(ranges, (XAComponentRanges{{0, 1}, {0, 1}, {0, 1}}));
  // Decode values are 16.16 fixed numbers, so fixedOne comes back as 1.0. The same ranges object
  // held three pairs before and must now hold exactly one.
  attrs.flags = kPDEImageHaveDecode;
  attrs.decode[0] = fixedOne, attrs.decode[1] = 0;
  XAImage::GetComponentRanges(ranges, attrs, gray, 1, 1);
  EXPECT_EQ(ranges, (XAComponentRanges{{1, 0}}));
}

// ---- Decode arrays ------------------------------------------------------------------

TEST_F(ImageSamplesTest, AMaskWithAnInvertingDecodeBakesToInvertedBits) {
  // One byte per row. Under Decode [1 0] the 1 bits paint, so 0xF0 paints the left half of the top
  // row. Baked to 0x0F with the default Decode, the 0 bits paint and the same half stays black.
  OpenXObject("/Width 8 /Height 2 /ImageMask true /Decode [1 0]", "\xf0\x0f");
  const auto before = TempFiles();
  PDEImage baked = nullptr;
  ASSERT_TRUE(image->ApplyDecodeArray(baked));
  ASSERT_NE(baked, nullptr);
  EXPECT_EQ(TempFiles(), before);  // the pass's temporary file is gone
  PDEImageAttrs attrs;
  PDEImageGetAttrs(baked, &attrs, sizeof attrs);
  // A Decode array left on the baked image would invert the samples a second time.
  EXPECT_EQ(attrs.flags & kPDEImageHaveDecode, 0u);
  EXPECT_NE(attrs.flags & kPDEImageIsMask, 0u);
  EXPECT_EQ(Samples(baked), std::string("\x0f\xf0"));
  Wrap(baked);
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  // The top row's left half is painted after baking as before.
  EXPECT_EQ(GrayAt(5, 35), 0);
  EXPECT_EQ(GrayAt(35, 35), 255);
}

TEST_F(ImageSamplesTest, ASoftMaskStaysWithTheBakedImage) {
  // The extra object becomes number 6, which /SMask names. Decode turns sample 00 on the left
  // white and FF on the right black; the soft mask then shows the left and hides the right.
  OpenXObject("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [1 0] /SMask 6 0 R", "\x00\xff"s,
              "", {ImageXObject("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\xff\x00"s)});
  EXPECT_TRUE(image->IsTransparent());
  PDEImage baked = nullptr;
  ASSERT_TRUE(image->ApplyDecodeArray(baked));
  EXPECT_EQ(Samples(baked), "\xff\x00"s);
  Wrap(baked);
  EXPECT_TRUE(image->IsTransparent());
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  EXPECT_EQ(GrayAt(10, 20), 255);  // white, shown
  // This is the point that proves the mask survived: without it the right sample would paint
  // black.
  EXPECT_EQ(GrayAt(30, 20), 255);  // black, masked out
}

// An image that needs no baking answers false and sets the result to null. For an indexed image
// Decode maps samples to palette indexes, not to colour values, and such an image is not baked
// even with [1 0].
TEST_F(ImageSamplesTest, DefaultOrIndexedDecodeIsLeftAlone) {
  const struct {
    const char* name;
    std::string entries, data;
  } cases[] = {
      {"mask with the default Decode", "/Width 8 /Height 1 /ImageMask true /Decode [0 1]", "\xf0"},
      {"indexed with Decode", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceGray 1 <00ff>] "
       "/Decode [1 0]", "\x00\x01"s},
      {"no Decode", "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "\x10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drop();
    ClosePage();
    OpenXObject(c.entries, c.data);
    // A value other than null shows that the call itself clears the result.
    PDEImage baked = reinterpret_cast<PDEImage>(1);
    EXPECT_FALSE(image->ApplyDecodeArray(baked));
    EXPECT_EQ(baked, nullptr);
  }
}

TEST_F(ImageSamplesTest, OnePairThatDiffersBakesTheWholeImage) {
  // 8-bit RGB with the blue range halved.
  OpenXObject("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Decode [0 1 0 1 0 0.5]",
              "\x10\x20\xff\x80\x81\x03");
  PDEImage baked = nullptr;
  ASSERT_TRUE(image->ApplyDecodeArray(baked));
  // Only blue changes, and halves are truncated: 0xFF gives 127.5 and becomes 0x7F, 0x03 gives 1.5
  // and becomes 0x01. Red and green have the default range and come through unchanged.
  EXPECT_EQ(Samples(baked), std::string("\x10\x20\x7f\x80\x81\x01", 6));
  PDERelease(baked);
}

TEST_F(ImageSamplesTest, SixteenBitSamplesAreBakedWholeInline) {
  // An inline 16-bit gray image: two samples, inverted by Decode.
  OpenInline("BI /W 2 /H 1 /CS /G /BPC 16 /D [1 0] ID \x00\x00\xff\xff EI"s);
  PDEImage baked = nullptr;
  ASSERT_TRUE(image->ApplyDecodeArray(baked));
  // Each pair of bytes is one sample: 0x0000 becomes 0xFFFF and 0xFFFF becomes 0x0000.
  EXPECT_EQ(Samples(baked), std::string("\xff\xff\x00\x00", 4));
  Wrap(baked);
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  EXPECT_EQ(GrayAt(10, 20), 255);
  EXPECT_EQ(GrayAt(30, 20), 0);
}

// ---- Transfer functions ------------------------------------------------------------------

TEST_F(ImageSamplesTest, TransferListsOfOneOrFourFunctions) {
  OpenXObject("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB", "\x00\x80\xff"s);
  PDEImage out = nullptr;
  // No list, or a list of two functions, is refused.
  EXPECT_FALSE(image->ApplyTransferFunctions(nullptr, out));
  EXPECT_FALSE(image->ApplyTransferFunctions(&List({Exponential(1, 0, 1), Exponential(1, 0, 1)}), out));
  // Without this the next List call would make three functions out of the two already there.
  list.RemoveAll();
  // One inverting function for every component.
  ASSERT_TRUE(image->ApplyTransferFunctions(&List({Exponential(1, 0, 1)}), out));
  // 1 - 128/255 is a hair below 127/255: truncated to 126.
  EXPECT_EQ(Samples(out), std::string("\xff\x7e\x00", 3));
  PDERelease(out);
}

TEST_F(ImageSamplesTest, GrayTakesTheFourthFunctionAndCMYKIsComplemented) {
  // Gray: only the fourth function (halving) applies.
  OpenXObject("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "\xff");
  PDEImage out = nullptr;
  // The first three functions invert and would turn 0xFF into 0x00. The expected 0x7F, from 127.5
  // truncated, can only come from the fourth.
  GPtrArray& four = List({Exponential(1, 0, 1), Exponential(1, 0, 1), Exponential(1, 0, 1), Exponential(0, 0.5, 1)});
  ASSERT_TRUE(image->ApplyTransferFunctions(&four, out));
  EXPECT_EQ(Samples(out), std::string("\x7f"));
  PDERelease(out);
  // CMYK: 1 - f(1 - c) with f(x) = x / 2: 0 becomes 0.5, 1 stays 1.
  Drop();
  ClosePage();
  OpenXObject("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceCMYK", std::string("\x00\xff\x00\xff", 4));
  // four refers to this same list, so it is emptied too.
  list.RemoveAll();
  ASSERT_TRUE(image->ApplyTransferFunctions(&List({Exponential(0, 0.5, 1)}), out));
  EXPECT_EQ(Samples(out), std::string("\x7f\xff\x7f\xff", 4));
  PDERelease(out);
}

// Samples of an indexed image are palette positions, so the function is applied to the palette
// entries instead. The table 00 FF becomes FF 00 while the samples stay 00 01, and the rendered
// page shows the two halves swapped.
TEST_F(ImageSamplesTest, AnIndexedImageGetsANewPaletteAndKeepsItsSamples) {
  OpenXObject("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceGray 1 6 0 R]", "\x00\x01"s, "",
              {"<< /Length 2 >>\nstream\n\x00\xff\nendstream"s});
  PDEImage out = nullptr;
  ASSERT_TRUE(image->ApplyTransferFunctions(&List({Exponential(1, 0, 1)}), out));
  EXPECT_EQ(Samples(out), std::string("\x00\x01", 2));
  Wrap(out);
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  EXPECT_EQ(GrayAt(10, 20), 255);  // entry 0 was black
  EXPECT_EQ(GrayAt(30, 20), 0);
}

TEST_F(ImageSamplesTest, ADamagedPaletteIsRefused) {
  OpenXObject("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceGray 1 6 0 R]", "\x00"s, "",
              {"<< /Length 1 >>\nstream\n\x00\nendstream"s});
  PDEImage out = nullptr;
  // The table holds one byte of the two that hival 1 asks for.
  EXPECT_FALSE(image->ApplyTransferFunctions(&List({Exponential(1, 0, 1)}), out));
  // A refusal hands back no image, so there is nothing to release.
  EXPECT_EQ(out, nullptr);
}

// ---- Colour under a point ------------------------------------------------------------------

TEST_F(ImageSamplesTest, ColourUnderAPointAndAtTheNearestEdge) {
  // 2 x 2 RGB placed on (0, 0, 40, 40): top row red, green; bottom blue, white.
  OpenXObject("/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
              std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12));
  const struct {
    const char* name;
    double x, y, r, g, b;
  } cases[] = {
      {"top left", 5, 35, 1, 0, 0},      {"top right", 35, 35, 0, 1, 0}, {"bottom left", 5, 5, 0, 0, 1},
      {"right of it", 100, 5, 1, 1, 1},  {"above it", 5, 100, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XAColor out(-1.0);
    int32_t overprint = -1;
    // The probe is a box of one point with the case's point at its top left corner. Outside the
    // image the nearest edge answers: (100, 5) falls to the bottom right sample, white, and (5,
    // 100) to the top left one, red.
    ASSERT_TRUE(image->GetColorIn(out, overprint, Rect(c.x, c.y - 1, c.x + 1, c.y)));
    // Starting from -1 shows that the overprint value is written.
    EXPECT_EQ(overprint, 1);
    double r, g, b;
    out.GetRGB(r, g, b);
    EXPECT_NEAR(r, c.r, 1e-6);
    EXPECT_NEAR(g, c.g, 1e-6);
    EXPECT_NEAR(b, c.b, 1e-6);
  }
}

TEST_F(ImageSamplesTest, AMaskAnswersOnlyWhereItPaints) {
  // 0x40 is 01 in its first two bits. Under the default Decode the left sample, 0, paints with the
  // red fill set before the image, and the right sample, 1, paints nothing and gives no colour.
  OpenXObject("/Width 2 /Height 1 /ImageMask true", "\x40", "1 0 0 rg ");
  XAColor out(-1.0);
  int32_t overprint = 0;
  EXPECT_FALSE(image->GetColorIn(out, overprint, Rect(30, 10, 31, 11)));  // bit 1: unpainted
  ASSERT_TRUE(image->GetColorIn(out, overprint, Rect(5, 10, 6, 11)));
  double r, g, b;
  out.GetRGB(r, g, b);
  EXPECT_EQ(r, 1);
}

// ---- Palette -------------------------------------------------------------------------------

TEST_F(ImageSamplesTest, APaletteHoldsAtMost256Colours) {
  std::string samples;
  // Every pixel is a different colour: the first byte counts to 255 and the second becomes 1 for
  // pixel 256, so (0, 1, 0x80) differs from pixel 0. A width of 256 just fits and 257 is one too
  // many.
  for (int i = 0; i < 257; ++i) samples += std::string{static_cast<char>(i % 256), static_cast<char>(i / 256), '\x80'};
  const struct {
    const char* name;
    int width;
    bool collected;
  } cases[] = {{"256 colours", 256, true}, {"257 colours", 257, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drop();
    ClosePage();
    OpenXObject("/Width " + std::to_string(c.width) + " /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
                samples.substr(0, static_cast<size_t>(3 * c.width)));
    ByteRecordTable raw, eight;
    EXPECT_EQ(image->CollectPalette(raw, eight), c.collected);
    if (!c.collected) continue;
    ASSERT_EQ(raw.Count(), 256);
    ASSERT_EQ(eight.Count(), 256);
    // Entry 7 is the colour of pixel 7, (7, 0, 0x80). With 8-bit samples both tables hold the same
    // bytes at the places checked.
    EXPECT_EQ(raw.GetByte(7, 0), 7);
    EXPECT_EQ(eight.GetByte(7, 2), 0x80);
  }
}

// A palette is not collected for one component, for RGB at 2 bits, where a pixel takes just 6
// bits, or for an image that is already indexed.
TEST_F(ImageSamplesTest, APaletteNeedsSeveralComponentsOfMoreThanAByte) {
  const struct {
    const char* name;
    std::string entries, data;
  } cases[] = {
      {"gray", "/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "\x00\x01"s},
      {"RGB of 2 bits", "/Width 1 /Height 1 /BitsPerComponent 2 /ColorSpace /DeviceRGB", "\x10"},
      {"indexed", "/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 0 <000000>]", "\x00"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drop();
    ClosePage();
    OpenXObject(c.entries, std::string(c.data));
    ByteRecordTable raw, eight;
    EXPECT_FALSE(image->CollectPalette(raw, eight));
  }
}

}  // namespace
