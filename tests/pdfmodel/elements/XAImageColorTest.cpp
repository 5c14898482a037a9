// The image's colour operations over real pages: a mask's new paint,
// conversions to another family (failures leave the image as it was),
// relabelling with ICC-based spaces of the generic profiles, and moving
// Separation and DeviceN images onto their alternate space; rewritten pages
// judged by qpdf and poppler.
#include <memory>

#include "binding/CosCalls.h"
#include "color/XAColor.h"
#include "color/XAImageConversion.h"
#include "pdfmodel/elements/XAImage.h"
#include "tests/pdfmodel/elements/ImageFixture.h"

using namespace std::string_literals;

namespace {

// The helpers read from the image's present state on each call, so a test can call them before and
// after an operation and compare. The tests hold host element pointers for the same purpose: an
// equal pointer shows that the element was not replaced.
class ImageColorTest : public ImageElementTest {
 protected:
  // The string is sized from the stream's length before the read, and the read asks for no more
  // than that many bytes.
  static std::string Stored(PDEImage i) {
    CosObj cos = CosNewNull();
    PDEImageGetCosObj(i, &cos);
    std::string s(static_cast<size_t>(CosStreamLength(cos)), '\0');
    ASStm stm = CosStreamOpenStm(cos, 1);
    ASStmRead(s.data(), 1, static_cast<ASInt32>(s.size()), stm);
    ASStmClose(stm);
    return s;
  }
  int32_t Family() {
    XAColor c(-1.0);
    image->GetFillColor(c);
    return c.GetFamily();
  }
  XAColor ICC(const char* profile) {
    XAColor c(-1.0);
    c.MakeICCBased(FileAt(std::filesystem::path(DV_ICC_DIR) / profile), 0, 0, 0, 0);
    return c;
  }

};

// The data F0 is 11110000: of the eight one-bit samples the left four are set and the right four
// clear. The page is therefore probed once in each half.
TEST_F(ImageColorTest, AMaskTakesANewPaintAndKeepsItsEncodedData) {
  OpenXObject("/Width 8 /Height 1 /ImageMask true /Filter /AHx", "F0>", "0 g ");
  const std::string stored = Stored(Element(0));
  image->SetHidden(true);
  // The paint is set while the mask is hidden. It must neither show the mask again nor be lost
  // when the mask is shown.
  image->SetFillColor(XAColor(1.0, 0.0, 0.0), false);
  EXPECT_TRUE(image->IsHidden());
  image->SetHidden(false);
  // The host element is asked for anew here, since setting the paint may have put another in its
  // place.
  EXPECT_EQ(Stored(image->GetHostElement()), stored);
  XAColor fill(-1.0);
  image->GetFillColor(fill);
  ASSERT_EQ(fill.GetFamily(), kColorFamilyDeviceRGB);
  double r, g, b;
  fill.GetRGB(r, g, b);
  EXPECT_EQ(r, 1);
  // Checks on the image and its host element come before the drop; afterwards only the saved and
  // rendered page is judged.
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  // Set bits leave the page unpainted; the clear ones are painted red.
  EXPECT_EQ(GrayAt(5, 20), 255);
  EXPECT_NEAR(GrayAt(35, 20), 76, 2);  // red in gray: 0.299
}

TEST_F(ImageColorTest, AnOrdinaryImageIgnoresANewFillColour) {
  OpenXObject("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x80");
  PDEElement before = image->GetHostElement();
  image->SetFillColor(XAColor(1.0, 0.0, 0.0), false);
  EXPECT_EQ(image->GetHostElement(), before);
  EXPECT_EQ(Family(), kColorFamilyDeviceGray);
}

TEST_F(ImageColorTest, ConvertingToItsOwnFamilyWithoutColourManagementChangesNothing) {
  OpenXObject("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", "\x10\x20\x30");
  PDEElement before = image->GetHostElement();
  // False also means that there was nothing to do, not just that a conversion failed.
  EXPECT_FALSE(image->ConvertFillColor(kFamilyIndexDeviceRGB, nullptr, false));
  EXPECT_EQ(image->GetHostElement(), before);
}

TEST_F(ImageColorTest, AnRGBImageConvertsToGray) {
  // The length is given because the samples hold zero bytes; a plain literal would end after the
  // three bytes of the white pixel.
  OpenXObject("/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", std::string("\xff\xff\xff\x00\x00\x00", 6));
  ASSERT_TRUE(image->ConvertFillColor(kFamilyIndexDeviceGray, nullptr, false));
  EXPECT_EQ(Family(), kColorFamilyDeviceGray);
  // Three bytes a pixel become one: white gives FF and black gives 00.
  EXPECT_EQ(Samples(image->GetHostElement()), std::string("\xff\x00", 2));
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  EXPECT_EQ(GrayAt(10, 20), 255);
  EXPECT_EQ(GrayAt(30, 20), 0);
}

TEST_F(ImageColorTest, AFailedConversionLeavesTheImageAsItWas) {
  // A Decode array would be baked first; the conversion to a pattern space
  // cannot be made, so the baking is undone.
  OpenXObject("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Decode [1 0 1 0 1 0]", "\x10\x20\x30");
  PDEElement before = image->GetHostElement();
  EXPECT_FALSE(image->ConvertFillColor(kFamilyIndexPattern, nullptr, false));
  // The very same host element must be back, not an equal copy, and it must still carry its Decode
  // array.
  EXPECT_EQ(image->GetHostElement(), before);
  PDEImageAttrs attrs;
  PDEImageGetAttrs(image->GetHostElement(), &attrs, sizeof attrs);
  EXPECT_NE(attrs.flags & kPDEImageHaveDecode, 0u);
}

TEST_F(ImageColorTest, DeviceImagesAreRelabelledWithAMatchingICCSpaceOnly) {
  OpenXObject("/Width 1 /Height 1 /ColorSpace /DeviceCMYK /BitsPerComponent 8", std::string("\x10\x20\x30\x40", 4));
  const XAColor rgb = ICC("Generic Tarlemo RGB.icm"), cmyk = ICC("Generic Tarlemo CMYK.icm");
  ASSERT_EQ(cmyk.GetFamily(), kColorFamilyICCBased);
  // A three-component profile cannot describe four-component samples, so the call is refused and
  // the space stays DeviceCMYK.
  EXPECT_FALSE(image->RelabelColorSpace(rgb));
  EXPECT_EQ(Family(), kColorFamilyDeviceCMYK);
  ASSERT_TRUE(image->RelabelColorSpace(cmyk));
  EXPECT_EQ(Family(), kColorFamilyICCBased);
  // Relabelling changes what the samples mean, not the samples: the four bytes stay as they were.
  EXPECT_EQ(Samples(image->GetHostElement()), std::string("\x10\x20\x30\x40", 4));
  // And back to the device space it stands for.
  ASSERT_TRUE(image->RelabelColorSpace(XAColor(0.0, 0.0, 0.0, 1.0)));
  EXPECT_EQ(Family(), kColorFamilyDeviceCMYK);
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
}

TEST_F(ImageColorTest, ADeviceImageTakesTheSpaceOfAnICCColourOfItsFamily) {
  OpenXObject("/Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", "\x10\x20\x30");
  EXPECT_FALSE(image->ConvertFillColorToSpaceOf(ICC("Generic Tarlemo CMYK.icm")));
  ASSERT_TRUE(image->ConvertFillColorToSpaceOf(ICC("Generic Tarlemo RGB.icm")));
  EXPECT_EQ(Family(), kColorFamilyICCBased);
  // The samples are kept here too, since the profile has the image's own three components. None of
  // the bytes is zero, so a plain literal will do for the comparison.
  EXPECT_EQ(Samples(image->GetHostElement()), "\x10\x20\x30");
}

TEST_F(ImageColorTest, ASeparationImageMovesOntoItsCMYKAlternate) {
  // Tint t gives (0, t, t/2, 0); Decode inverts the tints.
  OpenXObject("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Separation /Spot /DeviceCMYK 6 0 R] /Decode [1 0]",
              std::string("\x00\xff", 2), "",
              {"<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0.5 0] /N 1 >>"});
  XAColor c(-1.0);
  image->GetFillColor(c);
  // The colour passed in is changed along with the image: it comes back in the alternate space.
  ASSERT_TRUE(image->ConvertSpotToAlternate(c));
  EXPECT_EQ(c.GetFamily(), kColorFamilyDeviceCMYK);
  EXPECT_EQ(Family(), kColorFamilyDeviceCMYK);
  PDEImageAttrs attrs;
  PDEImageGetAttrs(image->GetHostElement(), &attrs, sizeof attrs);
  EXPECT_EQ(attrs.bitsPerComponent, 8);
  EXPECT_EQ(attrs.flags & kPDEImageHaveDecode, 0u);
  // With Decode [1 0], sample 00 is tint 1, giving (0, 1, 0.5, 0) or 00 FF 7F 00, where 127.5 is
  // stored as 127. Sample FF is tint 0, giving four zeros. The inversion is now in the samples, so
  // the Decode array must be gone, or it would be applied twice.
  EXPECT_EQ(Samples(image->GetHostElement()), std::string("\x00\xff\x7f\x00\x00\x00\x00\x00", 8));
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
}

TEST_F(ImageColorTest, ADeviceNImageWithAWrongTintTransformIsLeftAlone) {
  // The tint transform gives three outputs for a CMYK alternate.
  OpenXObject("/Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace [/DeviceN [/A /B] /DeviceCMYK 6 0 R]",
              std::string("\x10\x20", 2), "",
              {"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Length 14 >>\nstream\n{ pop dup dup }\nendstream"});
  PDEElement before = image->GetHostElement();
  XAColor c(-1.0);
  image->GetFillColor(c);
  // For the inputs 10 and 20 the function pops the second and copies the first twice, leaving
  // three values where DeviceCMYK needs four.
  EXPECT_FALSE(image->ConvertSpotToAlternate(c));
  EXPECT_EQ(image->GetHostElement(), before);
  // A conversion to another family also fails on this tint transform and must leave the same host
  // element in place.
  EXPECT_FALSE(image->ConvertFillColor(kFamilyIndexDeviceGray, nullptr, false));
  EXPECT_EQ(image->GetHostElement(), before);
}

TEST_F(ImageColorTest, AnIndexedSpotImageGetsAnIndexedAlternateSpace) {
  OpenXObject("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed [/Separation /Spot /DeviceGray 6 0 R] 1 <00ff>]",
              std::string("\x00\x01", 2), "",
              {"<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"});
  XAColor c(-1.0);
  image->GetFillColor(c);
  ASSERT_TRUE(image->ConvertSpotToAlternate(c));
  EXPECT_EQ(Family(), kColorFamilyIndexed);
  EXPECT_EQ(c.GetBaseFamily(false), kColorFamilyDeviceGray);
  // The pixels are palette indexes and stay as they are; the palette entries are what move to the
  // alternate space. Entry 0 is tint 00, which C0 maps to 1, and entry 1 is tint FF, which C1 maps
  // to 0, so the right pixel renders black.
  EXPECT_EQ(Samples(image->GetHostElement()), std::string("\x00\x01", 2));
  Drop();
  SaveAndRender();
  EXPECT_EQ(Check(), "ok");
  EXPECT_EQ(GrayAt(10, 20), 255);  // tint 0 is white
  EXPECT_EQ(GrayAt(30, 20), 0);
}

}  // namespace
