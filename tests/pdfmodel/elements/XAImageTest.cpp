// The image element over real pages: attributes of XObject and inline images
// of several depths and colour spaces, masks, filters, JPEG 2000 headers,
// resolution, rendering intents (judged by qpdf and poppler after saving),
// hit tests and the decoded samples.
#include <cmath>
#include <fstream>
#include <memory>

#include "binding/CosCalls.h"
#include "binding/SupportCalls.h"
#include "color/XAColor.h"
#include "color/XAImageConversion.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/elements/XAImage.h"
#include "tests/pdfmodel/elements/ImageFixture.h"

using namespace std::string_literals;

namespace {

// A JP2 file's start: the signature box, then a header box holding "ihdr"
// with the given component depth byte (and the byte 13 after the box name).
std::string JP2Head(uint8_t depth, uint8_t byte12 = 0, uint8_t byte13 = 0, size_t cut = 0) {
  // The explicit length of 28 keeps the zero bytes, and it places the box name "ihdr" at offset 24
  // with its content right after it.
  std::string s("\0\0\0\x0cjP  \r\n\x87\n\0\0\0\x2d" "jp2h\0\0\0\x16ihdr", 28);
  // The content is 14 bytes: height 16, width 16, one component, then the depth at byte 10, a
  // fixed 7 at byte 11, and the two given bytes at 12 and 13. That agrees with the box length
  // 0x16, which is 22 with its 8-byte header.
  std::string box = std::string("\0\0\0\x10\0\0\0\x10\0\x01", 10) + std::string(1, static_cast<char>(depth)) + "\x07" +
                    std::string(1, static_cast<char>(byte12)) + std::string(1, static_cast<char>(byte13));
  // A cut of 6 leaves 8 bytes, which ends the data before the depth byte.
  if (cut) box.resize(box.size() - cut);
  return s + box;
}

// Images are wrapped after the page is opened and are asked for by index. Cases that render call
// Drop before SaveAndRender, and loops that open several pages call Drop and ClosePage before each
// new one.
class ImageTest : public ImageElementTest {
 protected:
  void OpenImages(const std::string& resources, const std::string& ops, const std::vector<std::string>& extra = {}) {
    OpenPage(resources, ops, extra);
    WrapImages();
  }
  static std::string Text(const GText& t) { return std::string(reinterpret_cast<const char*>(t.Data()), t.Length()); }
  // hide is passed on to GetRenderingIntent, where true suppresses the marker intent that
  // IntentsComeFromTheImageBeforeTheGraphicsState uses.
  std::string Intent(bool hide, size_t i = 0) {
    GText out;
    Image(i).GetRenderingIntent(out, hide);
    return Text(out);
  }
};

// ---- Attributes --------------------------------------------------------------

struct AttributeCase {
  // One row of expectations. maskKind is 0 for no mask, 1 for a stencil, 2 for an explicit mask
  // and 3 for a colour key. ratio is 1000 when the stored and decoded sizes are equal.
  const char* name;
  std::string entries;
  std::string data;
  int32_t width, height, bpc;
  bool mask;
  int32_t maskKind;
  uint32_t ratio;
  // Needs 64 bits: 50000 x 50000 pixels of 4 components at 2 bytes make 20000000000. For the
  // stencil row the value is not compared, because the loop expects 0 for masks.
  int64_t decodedSize;
};

TEST_F(ImageTest, AttributesOfXObjectImagesOfSeveralKinds) {
  const std::string rgb16(2 * 2 * 3 * 2, '\x40');
  // Added to every page as object 6, though just the explicit mask row refers to it.
  const std::string smask = ImageXObject("/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00\xff"s);
  const AttributeCase cases[] = {
      {"gray 8", "/Width 4 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string(8, '\x80'), 4, 2, 8, false,
       0, 1000, 8},
      // 16 bits: two bytes a sample, stored as they are decoded.
      {"rgb 16", "/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 16", rgb16, 2, 2, 16, false, 0, 1000, 24},
      // More samples than 32 bits count, told by the dictionary alone.
      {"cmyk 16 of 20 GB", "/Width 50000 /Height 50000 /ColorSpace /DeviceCMYK /BitsPerComponent 16", "\x01", 50000,
       50000, 16, false, 0, 0, 20000000000},
      {"cmyk 4 colour key", "/Width 2 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 4 /Mask [0 1 0 1 0 1 0 1]",
       "\x12\x34\x56\x78", 2, 1, 4, false, 3, 1000, 4},
      {"indexed 2 explicit mask", "/Width 4 /Height 1 /ColorSpace [/Indexed /DeviceRGB 3 <ff0000 00ff00 0000ff 000000>] "
       "/BitsPerComponent 2 /Mask 6 0 R", "\x1b", 4, 1, 2, false, 2, 1000, 1},
      {"stencil 1", "/Width 8 /Height 2 /ImageMask true", "\xf0\x0f", 8, 2, 1, true, 1, 1000, 2},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Drop();
    ClosePage();
    OpenImages("/XObject << /Im0 5 0 R >>", "q 10 0 0 10 0 0 cm /Im0 Do Q", {ImageXObject(c.entries, c.data), smask});
    int32_t size[2];
    Image().GetSize(size);
    EXPECT_EQ(size[0], c.width);
    EXPECT_EQ(size[1], c.height);
    EXPECT_EQ(Image().GetBitsPerComponent(), c.bpc);
    // A stencil's dictionary has no BitsPerComponent, so the dictionary answers 0 while the image
    // itself reports 1.
    EXPECT_EQ(Image().GetBitsPerComponentFromDict(), c.mask ? 0 : c.bpc);
    EXPECT_EQ(Image().IsImageMask(), c.mask);
    // A stencil is painted with the current colour, so it also counts as a painted object; an
    // image with its own colours does not.
    EXPECT_EQ(Image().IsKindOf(kPaintedObjectKind), c.mask);
    EXPECT_TRUE(Image().IsKindOf(kImageKind) && Image().IsKindOf(kGraphicObjectKind) && Image().IsKindOf(kElementKind));
    EXPECT_EQ(Image().GetKind(), kImageKind);
    EXPECT_EQ(Image().GetMask(), c.maskKind);
    // A start value that no row expects shows that the ratio is written.
    uint32_t ratio = 7;
    Image().GetStreamCompressionRatio(ratio);
    EXPECT_EQ(ratio, c.ratio);
    EXPECT_EQ(Image().GetDecodedDataSize(), c.mask ? 0 : c.decodedSize);
    EXPECT_TRUE(Image().IsFilled());
    EXPECT_FALSE(Image().IsStroked());
    // IsFilled is true for both sorts of image, while HasFill is true only for a stencil.
    EXPECT_EQ(Image().HasFill(), c.mask);
  }
}

TEST_F(ImageTest, InlineImagesReportTheirOwnAttributes) {
  OpenImages("", "q 20 0 0 10 0 0 cm BI /W 2 /H 1 /CS /RGB /BPC 8 ID \x10\x20\x30\x40\x50\x60 EI Q "
                 "q 10 0 0 10 50 50 cm BI /W 8 /H 1 /IM true ID \xaa EI Q");
  ASSERT_EQ(images.size(), 2u);
  uint32_t ratio = 0;
  Image(0).GetStreamCompressionRatio(ratio);
  // The six stored bytes are just what two RGB pixels decode to, hence 1000.
  EXPECT_EQ(ratio, 1000u);
  EXPECT_EQ(Image(0).GetBitsPerComponentFromDict(), 0);  // no dictionary to ask
  EXPECT_EQ(Image(0).GetMask(), 0);
  EXPECT_EQ(Image(1).GetMask(), 1);
  EXPECT_TRUE(Image(1).IsImageMask());
}

TEST_F(ImageTest, FiltersAreReportedInTheirOrder) {
  // "0A0B0C0D>" in hex, then run-length nothing else: the codes follow the
  // filter array.
  OpenImages("/XObject << /Im0 5 0 R /Im1 6 0 R >>", "q 10 0 0 10 0 0 cm /Im0 Do Q q 10 0 0 10 20 0 cm /Im1 Do Q",
             {ImageXObject("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter [/AHx /RL]",
                           "037F7F7F7F80>"),
              ImageXObject("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x7f")});
  GArray<int32_t> codes;
  // An entry put in beforehand shows whether GetFilters adds to the array or clears it.
  codes.Append(99);
  Image(0).GetFilters(codes);
  ASSERT_EQ(codes.Count(), 3);
  EXPECT_EQ(codes[0], 99);  // appended to
  // The abbreviated names are understood: 1 stands for /AHx and 64 for /RL. The data unpacks in
  // that order, hex first, then a run-length record whose 03 copies four bytes, then the end mark
  // 80.
  EXPECT_EQ(codes[1], 1);
  EXPECT_EQ(codes[2], 64);
  GArray<int32_t> none;
  Image(1).GetFilters(none);
  // An image without a filter adds nothing.
  EXPECT_EQ(none.Count(), 0);
}

// ---- JPEG 2000 header ----------------------------------------------------------

TEST_F(ImageTest, JPEG2000DepthComesFromTheImageHeader) {
  // The depth is the low seven bits of the depth byte plus one, the top bit being the sign: 7
  // gives 8, and 128 + 11 gives 12. Low bits of zero are answered with 0, not 1. When byte 13 is
  // 7, byte 12 is read instead, so 7 there gives 8 although the depth byte says 3. A name at the
  // very start, or beyond the first 4096 bytes, is not accepted.
  const struct {
    const char* name;
    std::string data;
    int32_t expected;
  } cases[] = {
      {"depth byte 7", JP2Head(7), 8},
      {"signed 12 bits", JP2Head(128 + 11), 12},
      {"depth byte 0", JP2Head(0), 0},
      {"depth byte 128", JP2Head(128), 0},
      {"byte 13 is 7: byte 12 holds it", JP2Head(3, 7, 7), 8},
      // The box's content cut short: nothing to read the depth from.
      {"truncated header", JP2Head(7, 0, 0, 6), 0},
      {"no ihdr", std::string(5000, 'x'), 0},
      {"ihdr at the start", std::string("ihdr") + std::string(20, '\x07'), 0},
      {"ihdr after 4096 bytes", std::string(4100, 'x') + JP2Head(7).substr(24), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is built straight from the bytes without an image dictionary, so the answer can
    // come only from the header. c.data stays alive in the table throughout the query.
    CosObj stream = CosNewStream(cos, true, ASMemStmRdOpen(const_cast<char*>(c.data.data()), c.data.size()), 0, true,
                                 CosNewNull(), CosNewNull(), static_cast<ASInt32>(c.data.size()));
    EXPECT_EQ(XAImage::GetJPXBitsPerComponent(stream), c.expected);
  }
  // Without BitsPerComponent, a JPXDecode image asks the header.
  Drop();
  // The last page must be closed before this one is opened.
  ClosePage();
  OpenImages("/XObject << /Im0 5 0 R >>", "q 10 0 0 10 0 0 cm /Im0 Do Q",
             {ImageXObject("/Width 16 /Height 16 /ColorSpace /DeviceGray /Filter /JPXDecode", JP2Head(7))});
  EXPECT_EQ(Image().GetBitsPerComponentFromDict(), 8);
  GArray<int32_t> codes;
  Image().GetFilters(codes);
  ASSERT_EQ(codes.Count(), 1);
  // JPXDecode has the code 256.
  EXPECT_EQ(codes[0], 256);
}

// ---- Geometry ------------------------------------------------------------------

TEST_F(ImageTest, ResolutionFollowsTheRotatedAxes) {
  const std::string samples(300 * 600 / 8, '\x55');
  // Rotated by 90 degrees: 300 samples across 144 points up, 600 down 72.
  OpenImages("/XObject << /Im0 5 0 R >>", "q 0 144 -72 0 100 20 cm /Im0 Do Q",
             {ImageXObject("/Width 300 /Height 600 /ImageMask true", samples)});
  double x = 0, y = 0;
  Image().GetResolution(x, y);
  // x is measured along the page's horizontal, not along the sample rows. The 600 rows span 72
  // points, one inch, giving 600; the 300 columns span 144 points, two inches, giving 150.
  EXPECT_NEAR(x, 600, 1e-3);
  EXPECT_NEAR(y, 150, 1e-3);
}

TEST_F(ImageTest, AnEmptyBoxHasNoResolution) {
  OpenImages("/XObject << /Im0 5 0 R >>", "q 0 0 0 50 10 10 cm /Im0 Do Q",
             {ImageXObject("/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string(16, 'a'))});
  double x = -1, y = -1;
  Image().GetResolution(x, y);
  // The matrix gives the image no width, and the horizontal resolution is then 0 instead of a
  // division by zero. The vertical value need only be finite.
  EXPECT_EQ(x, 0);
  EXPECT_TRUE(std::isfinite(y));
}

TEST_F(ImageTest, HitTestsAgainstThePlacedUnitSquare) {
  OpenImages("/XObject << /Im0 5 0 R >>", "q 40 0 0 20 10 10 cm /Im0 Do Q",
             {ImageXObject("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00"s)});
  // The image covers (10, 10) to (50, 30) and its edges belong to it: a box that starts at x = 50,
  // or meets it just at the corner (10, 30), hits, while half a point further out misses.
  const struct {
    const char* name;
    ASFixedRect r;
    bool hit;
  } cases[] = {
      {"inside", Rect(20, 15, 22, 17), true},
      {"touches the right edge", Rect(50, 12, 60, 14), true},
      {"touches the top-left corner", Rect(0, 30, 10, 40), true},
      {"right of it", Rect(50.5, 12, 60, 14), false},
      {"above it", Rect(10, 30.5, 50, 40), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Image().HostHitTest(c.r, 0), c.hit);
  }
  // Hidden, the real placement still answers.
  Image().SetHidden(true);
  EXPECT_TRUE(Image().HostHitTest(Rect(20, 15, 22, 17), 0));
  // Shown again so that the rough tests and the frame path work on a visible image.
  Image().SetHidden(false);
  EXPECT_TRUE(Image().RoughHitTest(Rect(9, 9, 51, 31), 0));
  EXPECT_FALSE(Image().RoughHitTest(Rect(100, 100, 120, 120), 0));
  // The frame path follows the image that asks for it.
  ASFixedMatrix m;
  // The matrix is read from the path right after the image hands it out, and it must equal the
  // placement of the page element.
  PDEElementGetMatrix(Image().GetFramePath(), &m);
  EXPECT_TRUE(Same(m, Matrix(Element(0))));
}

// ---- Colours -------------------------------------------------------------------

TEST_F(ImageTest, AnImageAnswersItsSpaceAndAMaskItsPaint) {
  OpenImages("/XObject << /Im0 5 0 R /Im1 6 0 R >>",
             "q 10 0 0 10 0 0 cm /Im0 Do Q q 0 0 1 rg 10 0 0 10 20 0 cm /Im1 Do Q",
             {ImageXObject("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", "\x10\x20\x30"),
              ImageXObject("/Width 8 /Height 1 /ImageMask true", "\xf0")});
  XAColor fill(-1.0), stroke(-1.0);
  Image(0).GetFillColor(fill);
  Image(0).GetStrokeColor(stroke);
  ASSERT_EQ(fill.GetFamily(), kColorFamilyDeviceRGB);
  double r, g, b;
  fill.GetRGB(r, g, b);
  // The fill colour is black in the image's own space; it is not taken from the sample, which is
  // 10 20 30.
  EXPECT_EQ(r + g + b, 0);
  EXPECT_TRUE(stroke.Equals(fill));
  // An image with its own colours has no stroke colour to convert, and the call says so with
  // false.
  EXPECT_FALSE(Image(0).ConvertStrokeColor(kFamilyIndexDeviceGray, nullptr));
  // The same object is filled again, so blue here must come from the mask's "0 0 1 rg".
  Image(1).GetFillColor(fill);
  ASSERT_EQ(fill.GetFamily(), kColorFamilyDeviceRGB);
  fill.GetRGB(r, g, b);
  EXPECT_EQ(b, 1);
  // A mask painted in RGB counts three components per sample.
  EXPECT_EQ(Image(1).GetDecodedDataSize(), 0);  // no BitsPerComponent in its dictionary
}

// ---- Rendering intent ------------------------------------------------------------

TEST_F(ImageTest, IntentsComeFromTheImageBeforeTheGraphicsState) {
  OpenImages("/XObject << /Im0 5 0 R /Im1 6 0 R >>",
             "q /Perceptual ri 10 0 0 10 0 0 cm /Im0 Do Q q /Saturation ri 10 0 0 10 20 0 cm /Im1 Do Q",
             {ImageXObject("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Intent /KWEL:RI_to_be_removed",
                           "\x00"s),
              ImageXObject("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00"s)});
  // The hidden marker gives an empty text. It does not fall back to the Perceptual intent of the
  // graphics state.
  EXPECT_EQ(Intent(true, 0), "");
  EXPECT_EQ(Intent(false, 0), "KWEL:RI_to_be_removed");
  // The second image has no /Intent, so the graphics state answers.
  EXPECT_EQ(Intent(false, 1), "Saturation");
}

TEST_F(ImageTest, ASharedXObjectKeepsItsIntentWhenOnePlacementChangesIt) {
  OpenImages("/XObject << /Im0 5 0 R >>", "q 20 0 0 20 0 0 cm /Im0 Do Q q 20 0 0 20 40 0 cm /Im0 Do Q",
             {ImageXObject("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00"s)});
  PDEElement before = Image(0).GetHostElement();
  // Kept as read, so the later comparison does not depend on which intent a page has by default.
  const std::string otherBefore = Intent(false, 1);
  Image(0).SetRenderingIntent(GText("AbsoluteColorimetric"), 0);
  // Both placements draw one XObject. Writing the intent into it would change the other placement
  // too, so this one gets a new host element.
  EXPECT_NE(Image(0).GetHostElement(), before);
  EXPECT_EQ(Intent(false, 0), "AbsoluteColorimetric");
  EXPECT_EQ(Intent(false, 1), otherBefore);
  // State only: the graphics state's intent, the image untouched.
  Image(1).SetRenderingIntent(GText("Perceptual"), 1);
  EXPECT_EQ(Intent(false, 1), "Perceptual");
  CosObj second = CosNewNull();
  PDEImageGetCosObj(Image(1).GetHostElement(), &second);
  // The XObject that the second placement still uses must not have gained an /Intent key.
  EXPECT_FALSE(CosDictKnown(CosStreamDict(second), ASAtomFromString("Intent")));
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  EXPECT_EQ(GrayAt(10, 10), 0);  // both placements still paint black
  EXPECT_EQ(GrayAt(50, 10), 0);
  // Between the placements, which span 0 to 20 and 40 to 60, the page stays white.
  EXPECT_EQ(GrayAt(30, 10), 255);
}

TEST_F(ImageTest, AnInlineImageWithoutItsOwnIntentTakesItInTheGraphicsState) {
  OpenImages("", "q 30 0 0 10 0 0 cm BI /W 3 /H 1 /CS /G /BPC 8 ID \x00\xff\x80 EI Q"s);
  PDEElement before = Image().GetHostElement();
  Image().SetRenderingIntent(GText("Saturation"), 0);
  // Even with 0 as the second argument the element is kept, because an inline image that has no
  // intent is not rebuilt; the graphics state takes the new one.
  EXPECT_EQ(Image().GetHostElement(), before);
  EXPECT_EQ(Intent(false), "Saturation");
}

TEST_F(ImageTest, AnInlineImageIsRebuiltWithTheIntentAndItsSamples) {
  // An inline image made by the editing layer with an intent of its own,
  // its data kept encoded.
  OpenPage("", "0 0 1 1 re f");
  PDEImageAttrs attrs;
  attrs.width = 3, attrs.height = 1, attrs.bitsPerComponent = 8;
  attrs.intent = ASAtomFromString("Perceptual");
  PDEColorSpace gray = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceGray"));
  PDEFilterArray filters;
  filters.numFilters = 1;
  filters.spec[0].name = ASAtomFromString("ASCIIHexDecode");
  // Hex for the samples 00, FF and 80, seven characters in all, with the filter array telling how
  // to decode them.
  const std::string data = "00FF80>";
  const ASFixedMatrix m{DoubleToFixed(30), 0, 0, DoubleToFixed(10), 0, 0};
  PDEImage made = PDEImageCreate(&attrs, sizeof attrs, &m, kPDEImageEncodedData, gray, nullptr, &filters, nullptr,
                                 reinterpret_cast<const ASUns8*>(data.data()), static_cast<ASUns32>(data.size()));
  PDERelease(gray);
  // The image goes in after the rectangle at index 0, which is why it is addressed as Image(1)
  // below. It must be in the content before WrapImages runs.
  PDEContentAddElem(content, 0, made);
  // The content holds its own reference, so the one from PDEImageCreate is given up here.
  PDERelease(made);
  WrapImages();
  ASSERT_EQ(Intent(false, 1), "Perceptual");
  PDEElement before = Image(1).GetHostElement();
  // Hidden before the change, so that the swap of host elements happens in that state; the new
  // element must stay hidden.
  Image(1).SetHidden(true);
  Image(1).SetRenderingIntent(GText("Saturation"), 0);
  EXPECT_NE(Image(1).GetHostElement(), before);
  EXPECT_TRUE(Image(1).IsHidden());
  Image(1).SetHidden(false);
  EXPECT_EQ(Intent(false, 1), "Saturation");
  // Three bytes are the samples themselves, not the seven characters of hex that were put in.
  EXPECT_EQ(PDEImageGetDataLen(Image(1).GetHostElement()), 3);
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  EXPECT_EQ(GrayAt(5, 5), 0);
  EXPECT_EQ(GrayAt(15, 5), 255);
  // Each sample is 10 points wide. The mid gray 0x80 may differ by one level after rendering.
  EXPECT_NEAR(GrayAt(25, 5), 128, 1);
}

// ---- Samples ----------------------------------------------------------------------

TEST_F(ImageTest, DecodedSamplesAreWrittenAndRead) {
  // 1000 RGB pixels make 3000 bytes, more than the capacity of 1024 that the sample buffer has.
  // Steps of 7 repeat only after 256 bytes, so a shifted or missing piece would usually show.
  std::string big(3000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  OpenImages("/XObject << /Im0 5 0 R >>",
             "q 10 0 0 10 0 0 cm /Im0 Do Q q 10 0 0 10 20 0 cm BI /W 2 /H 1 /CS /G /BPC 8 ID \x11\x22 EI Q",
             {ImageXObject("/Width 1000 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", big)});
  const struct {
    size_t image;
    std::string expected;
  } cases[] = {{0, big}, {1, "\x11\x22"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    const std::filesystem::path out = root / ("samples" + std::to_string(c.image));
    GFile target;
    target.SetNativePath(GText(out.c_str()));
    GStdFile file(target, false);
    ASSERT_TRUE(Image(c.image).WriteSamples(file));
    // Read back while file is still in scope, so the bytes must have reached the disk by the time
    // WriteSamples returns.
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.expected);
  }
  // Sample readers of both kinds start at 0 and give the decoded samples.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    // The caller owns the reader and deletes it.
    std::unique_ptr<GInputStream> reader(Image(c.image).OpenSampleReader());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetLength(), static_cast<int32_t>(c.expected.size()));
    // The inline image has just two samples, so the read is limited to its length.
    const int32_t n = std::min<int32_t>(10, reader->GetLength());
    std::string head(static_cast<size_t>(n), '\0');
    ASSERT_EQ(reader->ReadBytes(head.data(), n), n);
    EXPECT_EQ(head, c.expected.substr(0, static_cast<size_t>(n)));
  }
}

TEST_F(ImageTest, ABlackCopyPaintsTheImagesPlaceOnly) {
  OpenImages("/XObject << /Im0 5 0 R >>", "q 20 0 0 20 10 10 cm /Im0 Do Q",
             {ImageXObject("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\xff")});
  PDEElement copy = Image().CopyHostInBlack();
  ASSERT_NE(copy, nullptr);
  // Inserted after the last element, so the copy is painted last and lies on top.
  PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, copy);
  PDERelease(copy);
  Drop();
  SaveAndRender();
  // The image itself is white, so black here can come only from the copy; the two points outside
  // show that it covers no more than the image's place.
  EXPECT_EQ(GrayAt(20, 20), 0);  // the white image under a black square
  EXPECT_EQ(GrayAt(5, 5), 255);
  EXPECT_EQ(GrayAt(35, 35), 255);
}

TEST_F(ImageTest, ModuleStateIsMadeAtStart) {
  ASSERT_NE(ImageFramePath(), nullptr);
  ASSERT_NE(GetImageSampleBuffer(), nullptr);
  EXPECT_EQ(GetImageSampleBuffer()->capacity, 1024);
  const uint8_t* masks = ImageBitMasks();
  ASSERT_NE(masks, nullptr);
  // Entry n has the low n bits set, 2^n - 1: entry 3 is 7 and entry 8 is 255.
  const uint8_t expected[9] = {0, 1, 3, 7, 15, 31, 63, 127, 255};
  EXPECT_EQ(std::memcmp(masks, expected, 9), 0);
}

}  // namespace
