// Colour values and image elements converted through the converter chain,
// checked against Little CMS on images saved in real documents; images
// re-encoded with other filters; the colour-space helpers.
#include "color/ImageSampleRecord.h"
#include "color/XAImageConversion.h"
#include "pdfmodel/cos/XAFilter.h"
#include "tests/color/image/ImageTestFixture.h"

using imagetest::Grid;
using imagetest::LittleCms;

namespace {

// Makes a 16.16 fixed number by adding a half and cutting toward zero. This rounds properly for
// values from zero up only: -100 would become -6553599 instead of -6553600. Negative expectations
// below are therefore written as multiples of fixedOne.
ASFixed Fixed(double v) { return static_cast<ASFixed>(v * 65536.0 + 0.5); }

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The loop variable is unsigned so that bytes from 0x80 up do not become negative indices.
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  // The ">" marks the end of the data for the ASCIIHexDecode filter.
  return out + ">";
}

}  // namespace

class ColorHelperTest : public ConvertTest {
 protected:
  PDEColorSpace FromCos(CosObj array) { return Keep(PDEColorSpaceCreateFromCosObj(&array)); }
  CosObj Array(std::initializer_list<CosObj> items) {
    CosObj array = CosNewArray(cos, 0, static_cast<ASInt32>(items.size()));
    ASInt32 i = 0;
    for (CosObj item : items) CosArrayPut(array, i++, item);
    return array;
  }
  // [/Separation /Spot /DeviceCMYK {exponential function to cyan}].
  PDEColorSpace Separation() {
    CosObj fn = CosNewDict(cos, 0, 5);
    CosDictPut(fn, ASAtomFromString("FunctionType"), CosNewInteger(cos, 0, 2));
    CosDictPut(fn, ASAtomFromString("Domain"), Numbers({0, 1}));
    CosDictPut(fn, ASAtomFromString("C0"), Numbers({0, 0, 0, 0}));
    CosDictPut(fn, ASAtomFromString("C1"), Numbers({1, 0, 0, 0}));
    // Exponent 1 makes the function linear between C0 and C1, so a tint of 0.5 gives half cyan.
    CosDictPut(fn, ASAtomFromString("N"), CosNewInteger(cos, 0, 1));
    return FromCos(Array({Name("Separation"), Name("Spot"), Name("DeviceCMYK"), fn}));
  }
  // Fills the components in the order given; the caller must give as many as the space has.
  PDEColorSpec Spec(PDEColorSpace space, std::initializer_list<double> values) {
    PDEColorSpec spec;
    spec.space = space;
    int i = 0;
    for (double v : values) spec.value[i++] = Fixed(v);
    return spec;
  }
  static std::string FamilyName(PDEColorSpace space) { return ASAtomGetString(PDEColorSpaceGetName(space)); }
};

TEST_F(ColorHelperTest, FamilyIndicesFollowTheFamilyNames) {
  const CosObj indexed = Array({Name("Indexed"), Name("DeviceRGB"), CosNewInteger(cos, 0, 0),
                                CosNewString(cos, 0, "\0\0\0", 3)});
  const std::string gray = convtest::ReadFile(convtest::GenericProfilePath("Gray"));
  // The order matters: the checks further down pick the Indexed space as entry 8 and the Lab space
  // as entry 5.
  const std::vector<std::pair<PDEColorSpace, int32_t>> cases = {
      {Device("DeviceGray"), kFamilyIndexDeviceGray}, {Device("DeviceRGB"), kFamilyIndexDeviceRGB},
      {Device("DeviceCMYK"), kFamilyIndexDeviceCMYK}, {CalGray(), kFamilyIndexCalGray},
      {CalRGB({}), kFamilyIndexCalRGB},               {Lab(), kFamilyIndexLab},
      {IccSpace(gray, 1), kFamilyIndexICCBased},      {Separation(), kFamilyIndexSeparation},
      {FromCos(indexed), kFamilyIndexIndexed},        {Device("Pattern"), kFamilyIndexPattern},
      {nullptr, kFamilyIndexOther},
  };
  for (const auto& [space, index] : cases) {
    EXPECT_EQ(ColorSpaceFamilyIndex(space), index) << index;
    EXPECT_TRUE(ColorSpaceMatchesFamily(index, space)) << index;
  }
  // A missing space passes for a family. This is what lets a conversion accept a target whose
  // space has still to be made.
  EXPECT_TRUE(ColorSpaceMatchesFamily(kFamilyIndexLab, nullptr));
  EXPECT_FALSE(ColorSpaceMatchesFamily(kFamilyIndexLab, Device("DeviceRGB")));

  // The samples of an Indexed image are those of its base.
  PDEColorSpace base = ImageColorSpaceForSamples(cases[8].first);
  EXPECT_EQ(FamilyName(base), "DeviceRGB");
  PDERelease(base);
  // For a space that is not Indexed the same object comes back, but with a reference of its own,
  // so it is released just like the base above.
  PDEColorSpace same = ImageColorSpaceForSamples(cases[5].first);
  EXPECT_EQ(same, cases[5].first);
  PDERelease(same);
}

TEST_F(ColorHelperTest, FamilySpacesAreMadeWithNeutralParameters) {
  // Relies on the family indices from DeviceGray to Lab being consecutive.
  for (int32_t index = kFamilyIndexDeviceGray; index <= kFamilyIndexLab; ++index) {
    PDEColorSpace space = Keep(CreateFamilyColorSpace(index));
    ASSERT_NE(space, nullptr) << index;
    EXPECT_EQ(ColorSpaceFamilyIndex(space), index);
  }
  for (int32_t index : {int32_t(kFamilyIndexICCBased), int32_t(kFamilyIndexPattern), 11, -1})
    EXPECT_EQ(CreateFamilyColorSpace(index), nullptr) << index;

  CosObj lab{};
  PDEColorSpaceGetCosObj(Keep(CreateFamilyColorSpace(kFamilyIndexLab)), &lab);
  // The space's array is the name followed by its dictionary, so the entries are found in element
  // 1.
  const CosObj range = CosDictGet(CosArrayGet(lab, 1), ASAtomFromString("Range"));
  ASSERT_EQ(CosArrayLength(range), 4);
  EXPECT_EQ(CosFixedValue(CosArrayGet(range, 0)), -100 * fixedOne);
  EXPECT_EQ(CosFixedValue(CosArrayGet(range, 3)), 100 * fixedOne);
  CosObj calGray{};
  PDEColorSpaceGetCosObj(Keep(CreateFamilyColorSpace(kFamilyIndexCalGray)), &calGray);
  // A gamma of 1 leaves the gray values linear.
  EXPECT_EQ(CosFixedValue(CosDictGet(CosArrayGet(calGray, 1), ASAtomFromString("Gamma"))), fixedOne);
}

TEST_F(ColorHelperTest, ValueRangesComeFromLabAndICCRanges) {
  // Nine slots are filled whatever the number of components.
  ASFixed lo[9], hi[9];
  ColorSpaceRange(Device("DeviceRGB"), lo, hi);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(lo[i], 0);
    // The first seven slots have the upper bound 1, and the last two stay 0.
    EXPECT_EQ(hi[i], i < 7 ? fixedOne : 0) << i;
  }
  // Negative bounds are exact too (a rounding that added 0.5 and cut toward
  // zero made -100 into -99.99998).
  ColorSpaceRange(Lab(), lo, hi);  // no Range entry
  // 100 in 16.16 fixed form, that is 100 * 65536.
  EXPECT_EQ(hi[0], 6553600);
  EXPECT_EQ(lo[1], -6553600);
  EXPECT_EQ(hi[2], 6553600);
  // The four numbers are the lower and upper bounds of a, then those of b. They land in slots 1
  // and 2, behind the slot of L.
  ColorSpaceRange(CieSpace("Lab", {{"Range", Numbers({-50, 50, -20, 30})}}), lo, hi);
  EXPECT_EQ(lo[1], -50 * fixedOne);
  EXPECT_EQ(hi[1], 50 * fixedOne);
  EXPECT_EQ(lo[2], -20 * fixedOne);
  EXPECT_EQ(hi[2], 30 * fixedOne);

  CosObj dict = CosNewDict(cos, 0, 2);
  CosDictPut(dict, ASAtomFromString("N"), CosNewInteger(cos, 0, 3));
  // An ICC range has a pair for each component, so here the first pair belongs to L and sets slot
  // 0 as well.
  CosDictPut(dict, ASAtomFromString("Range"), Numbers({0, 100, -128, 127, -128, 127}));
  const std::string profile = convtest::ReadFile(convtest::GenericProfilePath("Lab"));
  ASStm stm = ASMemStmRdOpen(profile.data(), static_cast<ASUns32>(profile.size()));
  CosObj stream = CosNewStream(cos, 1, stm, 0, 0, dict, CosNewNull(), static_cast<ASInt32>(profile.size()));
  ASStmClose(stm);
  ColorSpaceRange(FromCos(Array({Name("ICCBased"), stream})), lo, hi);
  EXPECT_EQ(hi[0], 100 * fixedOne);
  EXPECT_EQ(lo[1], -128 * fixedOne);
  EXPECT_EQ(hi[2], 127 * fixedOne);
  // Slots beyond the profile's three components keep the ordinary bound of 1.
  EXPECT_EQ(hi[3], fixedOne);
}

TEST_F(ColorHelperTest, ColourValuesConvertAsLittleCmsDoes) {
  const std::string rgb = convtest::GenericProfilePath("RGB"), gray = convtest::GenericProfilePath("Gray"),
                    cmyk = convtest::GenericProfilePath("CMYK");
  PDEColorSpec target;
  // The target has no space yet, so the call makes one of the wanted family. It then belongs to
  // the caller, hence the Keep below.
  ASSERT_EQ(ConvertColorValue(Spec(Device("DeviceRGB"), {1, 0, 0}), rgb.c_str(), gray.c_str(),
                              kFamilyIndexDeviceGray, target),
            0);
  ASSERT_NE(target.space, nullptr);
  Keep(target.space);
  EXPECT_EQ(FamilyName(target.space), "DeviceGray");
  const std::vector<int> g = LittleCms(rgb, TYPE_RGB_8, gray, TYPE_GRAY_8, {255, 0, 0}, 3, 1);
  // The result passes through bytes: the expected value is the Little CMS byte divided by 255, not
  // a conversion at full precision.
  EXPECT_EQ(target.value[0], Fixed(g[0] / 255.0));

  // A target space of the family is kept and filled.
  PDEColorSpec inCMYK;
  inCMYK.space = Device("DeviceCMYK");
  // Components become bytes truncated: 0.25 is 63, 0.5 is 127.
  ASSERT_EQ(ConvertColorValue(Spec(Device("DeviceRGB"), {0.25, 0.5, 1}), rgb.c_str(), cmyk.c_str(),
                              kFamilyIndexDeviceCMYK, inCMYK),
            0);
  // The same truncated bytes go into Little CMS; rounding 0.25 up to 64 could give a different
  // result.
  const std::vector<int> c = LittleCms(rgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, {63, 127, 255}, 3, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(inCMYK.value[i], Fixed(c[i] / 255.0)) << i;
}

TEST_F(ColorHelperTest, LabValuesMapTheirRangeOntoBytes) {
  // L 50 is the byte 127, a = b = 0 the byte trunc(127.5) = 127 as well.
  PDEColorSpec target;
  // No profiles are named here, and the expected pixel comes from the converter chain under the
  // same conditions. Only the mapping of the Lab ranges onto bytes is put to the test.
  ASSERT_EQ(ConvertColorValue(Spec(Lab(), {50, 0, 0}), nullptr, nullptr, kFamilyIndexDeviceGray, target), 0);
  Keep(target.space);
  const std::vector<int> pixel = Convert(Lab(), Device("DeviceGray"), {127, 127, 127}, 1);
  ASSERT_EQ(pixel.size(), 1u);
  EXPECT_EQ(target.value[0], Fixed(pixel[0] / 255.0));
}

TEST_F(ColorHelperTest, TargetsOfAnotherFamilyOrWithoutConverterAreRefused) {
  PDEColorSpec target;
  target.space = Device("DeviceCMYK");
  // An arbitrary mark: if it is still there after the refusal, the target was not written to.
  target.value[0] = 77;
  EXPECT_EQ(ConvertColorValue(Spec(Device("DeviceRGB"), {1, 0, 0}), nullptr, nullptr, kFamilyIndexDeviceGray, target),
            kConvertWrongTargetFamily);
  EXPECT_EQ(target.value[0], 77);

  // A Separation value has no converter; the space made for it goes again.
  PDEColorSpec none;
  EXPECT_EQ(ConvertColorValue(Spec(Separation(), {1}), nullptr, nullptr, kFamilyIndexDeviceRGB, none),
            kErrNoColorConverter);
  EXPECT_EQ(none.space, nullptr);
  // No family space to make.
  EXPECT_EQ(ConvertColorValue(Spec(Device("DeviceRGB"), {1, 0, 0}), nullptr, nullptr, kFamilyIndexICCBased, none),
            kErrBadParameter);
}

// ---- Images in documents ------------------------------------------------------

class ImageConversionTest : public ImagePageTest {
 protected:
  // Kept as members so that the pointers taken with c_str() stay valid during the conversions.
  std::string rgb = convtest::GenericProfilePath("RGB"), gray = convtest::GenericProfilePath("Gray"),
              cmyk = convtest::GenericProfilePath("CMYK");
};

TEST_F(ImageConversionTest, RgbImagesBecomeCmykAsLittleCmsConvertsThem) {
  // Every combination of the three levels in three channels makes 27 pixels, which fill the 9 by 3
  // image exactly.
  const std::vector<int> pixels = Grid(3, {0, 90, 255});  // 27 pixels
  OpenImage("/Width 9 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode",
            Hex(Chars(pixels)), 90, 30);
  PDEColorSpace target = nullptr;
  PDEImage converted = nullptr;
  ASSERT_EQ(ReencodeImageData(image, rgb.c_str(), cmyk.c_str(), kFamilyIndexDeviceCMYK, &target, &converted), 0);
  ASSERT_NE(converted, nullptr);
  ASSERT_NE(target, nullptr);
  Keep(target);
  // Checked before saving: any temporary file has to be gone once the conversion returns, and the
  // new image must not depend on one.
  EXPECT_EQ(TempImageFiles(), 0);

  const std::string samples = SaveWithImage(converted);
  // An exact comparison is possible because the filter of the image loses nothing.
  EXPECT_EQ(Bytes(samples), LittleCms(rgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, pixels, 3, 4));
  EXPECT_EQ(SavedName("ColorSpace"), "DeviceCMYK");
  // The new image is written with the filter of the old one.
  EXPECT_EQ(SavedName("Filter"), "ASCIIHexDecode");
  EXPECT_EQ(CosIntegerValue(SavedEntry("Width")), 9);
  EXPECT_EQ(CosIntegerValue(SavedEntry("BitsPerComponent")), 8);
}

TEST_F(ImageConversionTest, InterpolateAndStructParentsGoAlongIntoTheNewImage) {
  const std::vector<int> pixels = Grid(3, {0, 90, 255});
  OpenImage("/Width 9 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate true /StructParents 7 "
            "/Filter /ASCIIHexDecode",
            Hex(Chars(pixels)), 90, 30);
  PDEColorSpace target = nullptr;
  PDEImage converted = nullptr;
  ASSERT_EQ(ReencodeImageData(image, rgb.c_str(), cmyk.c_str(), kFamilyIndexDeviceCMYK, &target, &converted), 0);
  ASSERT_NE(converted, nullptr);
  Keep(target);
  EXPECT_EQ(Bytes(SaveWithImage(converted)), LittleCms(rgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, pixels, 3, 4));
  // Both entries are read from the saved document, so they must have reached the written image and
  // not just the element in memory.
  EXPECT_TRUE(CosBooleanValue(SavedEntry("Interpolate")));
  EXPECT_EQ(CosIntegerValue(SavedEntry("StructParents")), 7);
}

TEST_F(ImageConversionTest, SixteenAndTwoBitImagesAreConverted) {
  // 16-bit gray: converted by their high bytes, written in both halves.
  OpenImage("/Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16", std::string("\x10\x01\x80\x02\xF0\x03", 6),
            30, 10);
  // This time the caller supplies the space, so the conversion fills an image in it instead of
  // making one.
  PDEColorSpace target = Device("DeviceRGB");
  PDEImage converted = nullptr;
  ASSERT_EQ(ReencodeImageData(image, gray.c_str(), rgb.c_str(), kFamilyIndexDeviceRGB, &target, &converted), 0);
  std::vector<int> expected;
  // 0x1001 is converted as 0x10, and a result byte v is expected twice, which is the 16-bit value
  // 257 * v.
  for (int v : LittleCms(gray, TYPE_GRAY_8, rgb, TYPE_RGB_8, {0x10, 0x80, 0xF0}, 1, 3)) {
    expected.push_back(v);
    expected.push_back(v);
  }
  EXPECT_EQ(Bytes(SaveWithImage(converted)), expected);
  EXPECT_EQ(CosIntegerValue(SavedEntry("BitsPerComponent")), 16);

  // 2-bit gray 0, 1, 2, 3 read as 0, 64, 128, 192; the results keep their
  // two high bits, packed from the first bit.
  OpenImage("/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 2", std::string("\x1B", 1), 40, 10);
  converted = nullptr;
  ASSERT_EQ(ReencodeImageData(image, gray.c_str(), rgb.c_str(), kFamilyIndexDeviceRGB, &target, &converted), 0);
  // Four pixels of three 2-bit samples are 24 bits, which makes three bytes.
  std::vector<int> packed(3, 0);
  const std::vector<int> values = LittleCms(gray, TYPE_GRAY_8, rgb, TYPE_RGB_8, {0, 64, 128, 192}, 1, 3);
  // Four samples share a byte, the first in its highest bits. Sample 5 goes into byte 1 shifted
  // left by 4.
  for (size_t s = 0; s < values.size(); ++s) packed[s / 4] |= (values[s] >> 6) << (6 - 2 * (s % 4));
  EXPECT_EQ(Bytes(SaveWithImage(converted)), packed);
  // Guards the comparison: if everything came out black, an image of zero bytes would pass
  // unnoticed.
  EXPECT_NE(packed, std::vector<int>(3, 0));
}

TEST_F(ImageConversionTest, ImageMasksKeepTheirBitsAndGetAConvertedColour) {
  // A mask has no colour space of its own, so its colour has to be converted in the graphics
  // state.
  OpenImage("/Width 8 /Height 2 /ImageMask true", std::string("\xA5\x0F", 2), 80, 20);
  // The mask paints in the fill colour of its graphics state.
  PDEGraphicState state;
  PDEElementGetGState(image, &state, sizeof state);
  state.fillColorSpec.space = Device("DeviceRGB");
  state.fillColorSpec.value[0] = fixedOne;
  // The flags mark the fill space and fill value as set in the state; without them the values
  // assigned above need not count.
  state.wasSetFlags |= kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
  PDEElementSetGState(image, &state, sizeof state);

  PDEColorSpace target = nullptr;
  PDEImage converted = nullptr;
  // The conversion goes through the same call as for images, but here the target space applies to
  // the fill colour.
  ASSERT_EQ(ReencodeImageData(image, rgb.c_str(), cmyk.c_str(), kFamilyIndexDeviceCMYK, &target, &converted), 0);
  Keep(target);
  PDEGraphicState paint;
  PDEElementGetGState(converted, &paint, sizeof paint);
  ASSERT_NE(paint.fillColorSpec.space, nullptr);
  EXPECT_EQ(ASAtomGetString(PDEColorSpaceGetName(paint.fillColorSpec.space)), std::string("DeviceCMYK"));
  const std::vector<int> c = LittleCms(rgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, {255, 0, 0}, 3, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(paint.fillColorSpec.value[i], Fixed(c[i] / 255.0)) << i;

  // The bits say where to paint and are no colour samples, so they must come out unchanged.
  EXPECT_EQ(SaveWithImage(converted), std::string("\xA5\x0F", 2));
  EXPECT_TRUE(CosBooleanValue(SavedEntry("ImageMask")));
}

TEST_F(ImageConversionTest, ImagesWithoutConverterAreRefusedAndLeaveNoFile) {
  // The colour space refers to object 6, which is the Separation array passed in as an extra
  // object.
  OpenImage("/Width 2 /Height 1 /ColorSpace 6 0 R /BitsPerComponent 8", std::string("\x10\xF0", 2), 20, 10,
            {"[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>]"});
  PDEColorSpace target = nullptr;
  PDEImage converted = nullptr;
  EXPECT_EQ(ReencodeImageData(image, nullptr, nullptr, kFamilyIndexDeviceRGB, &target, &converted),
            kErrNoColorConverter);
  EXPECT_EQ(converted, nullptr);
  EXPECT_EQ(target, nullptr);  // made here, released again
  EXPECT_EQ(TempImageFiles(), 0);

  // No space of this family can be made from its index alone, so the call fails as a bad parameter
  // before any converter matters.
  EXPECT_EQ(ReencodeImageData(image, nullptr, nullptr, kFamilyIndexDeviceN, &target, &converted), kErrBadParameter);
  EXPECT_EQ(converted, nullptr);
}

TEST_F(ImageConversionTest, FilterParametersFitTheNewImage) {
  OpenImage("/Width 3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", "abcdef", 30, 20);
  CosObj parms = CosNewDict(cos, 0, 2);
  // A width that fits neither the image nor the new attributes, so the replacement is easy to
  // tell.
  CosDictPut(parms, ASAtomFromString("Columns"), CosNewInteger(cos, 0, 99));
  CosObj shared = CosNewDict(cos, 0, 2);
  CosDictPut(shared, ASAtomFromString("ColorTransform"), CosNewInteger(cos, 0, 0));

  // The array ends in a variable number of filters, so the memory is sized for four and the object
  // is constructed in place. It goes back through HostFree.
  PDEFilterArray* filters = static_cast<PDEFilterArray*>(HostAlloc(FilterArrayBytes(4)));
  new (filters) PDEFilterArray();
  filters->numFilters = 4;
  filters->spec[0].name = ASAtomFromString("DCTDecode");
  filters->spec[0].encodeParms = filters->spec[0].decodeParms = CosNewNull();
  filters->spec[1].name = ASAtomFromString("DCTDecode");
  // The encode and decode sides point to one dictionary; a change made in place would alter both.
  filters->spec[1].encodeParms = filters->spec[1].decodeParms = shared;
  filters->spec[2].name = ASAtomFromString("CCITTFaxDecode");
  filters->spec[2].encodeParms = parms;
  filters->spec[2].decodeParms = CosNewNull();
  filters->spec[3].name = ASAtomFromString("JPXDecode");
  filters->spec[3].encodeParms = filters->spec[3].decodeParms = CosNewNull();

  PDEImageAttrs attributes;
  // The size differs from the 3 by 2 image on the page, so the expected 640 and 480 can only come
  // from these attributes.
  attributes.width = 640;
  attributes.height = 480;
  AdaptFilterParams(image, filters, attributes, Device("DeviceRGB"));
  auto integer = [](CosObj dict, const char* key) {
    const CosObj v = CosDictGet(dict, ASAtomFromString(key));
    // -1 stands for an entry that is absent or no integer.
    return CosObjGetType(v) == CosInteger ? CosIntegerValue(v) : -1;
  };
  // Filter 2 is left out, since CCITT follows a rule of its own below. The others receive all
  // three entries, even those that began without parameters.
  for (int i : {0, 1, 3}) {
    EXPECT_EQ(integer(filters->spec[i].encodeParms, "Colors"), 3) << i;
    EXPECT_EQ(integer(filters->spec[i].encodeParms, "Columns"), 640) << i;
    EXPECT_EQ(integer(filters->spec[i].encodeParms, "Rows"), 480) << i;
  }
  // Shared parameters are copied: the decode ones stay as they were.
  EXPECT_FALSE(CosObjEqual(filters->spec[1].encodeParms, shared));
  EXPECT_EQ(integer(shared, "Colors"), -1);
  // The copy keeps entries that have nothing to do with the size of the image.
  EXPECT_EQ(integer(filters->spec[1].encodeParms, "ColorTransform"), 0);
  // CCITT: only the entries it had, for decoding and encoding alike.
  EXPECT_EQ(integer(filters->spec[2].encodeParms, "Columns"), 640);
  EXPECT_EQ(integer(filters->spec[2].encodeParms, "Rows"), -1);
  EXPECT_TRUE(CosObjEqual(filters->spec[2].decodeParms, filters->spec[2].encodeParms));
  // JPX is written as DCT at a quarter quality factor.
  EXPECT_STREQ(ASAtomGetString(filters->spec[3].name), "DCTDecode");
  // The fixed value of 0.25.
  EXPECT_EQ(CosFixedValue(CosDictGet(filters->spec[3].encodeParms, ASAtomFromString("QFactor"))), fixedOne / 4);
  HostFree(filters);
}

// Flate and LZW predict rows of samples: under a predictor their parameters
// follow the new image's colours, width and depth (a stencil mask keeps its
// one component), each image gets parameters of its own, and parameters
// without a predictor stay as they were.
TEST_F(ImageConversionTest, PredictorParametersFollowTheNewColourSpace) {
  OpenImage("/Width 3 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", "abcdefghijklmnopqr", 30, 20);
  // The entries describe the old image, three colours and three columns, so each has to change for
  // the new one.
  auto predictor = [this](int value) {
    CosObj parms = CosNewDict(cos, 0, 4);
    CosDictPut(parms, ASAtomFromString("Predictor"), CosNewInteger(cos, 0, value));
    CosDictPut(parms, ASAtomFromString("Colors"), CosNewInteger(cos, 0, 3));
    CosDictPut(parms, ASAtomFromString("Columns"), CosNewInteger(cos, 0, 3));
    return parms;
  };
  // Unlike a plain lookup this also accepts parameters that are no dictionary and gives -1 for
  // them.
  auto integer = [](CosObj dict, const char* key) {
    const CosObj v = CosObjGetType(dict) == CosDict ? CosDictGet(dict, ASAtomFromString(key)) : CosNewNull();
    return CosObjGetType(v) == CosInteger ? CosIntegerValue(v) : -1;
  };
  for (const bool mask : {false, true}) {
    SCOPED_TRACE(mask ? "stencil mask" : "image");
    // 15 and 2 switch prediction on, while 1 means none and leaves nothing to adapt.
    const CosObj shared = predictor(15), lzw = predictor(2), plain = predictor(1);
    PDEFilterArray* filters = static_cast<PDEFilterArray*>(HostAlloc(FilterArrayBytes(3)));
    new (filters) PDEFilterArray();
    filters->numFilters = 3;
    filters->spec[0].name = ASAtomFromString("FlateDecode");
    filters->spec[0].encodeParms = filters->spec[0].decodeParms = shared;
    filters->spec[1].name = ASAtomFromString("LZWDecode");
    filters->spec[1].encodeParms = lzw;
    // Decoding starts without parameters, yet after the call it must have the same ones as
    // encoding. Data written with a predictor cannot be read back without it.
    filters->spec[1].decodeParms = CosNewNull();
    filters->spec[2].name = ASAtomFromString("FlateDecode");
    filters->spec[2].encodeParms = filters->spec[2].decodeParms = plain;
    PDEImageAttrs attributes;
    attributes.width = 5;
    attributes.height = 2;
    attributes.bitsPerComponent = mask ? 1 : 8;
    // The mask flag outweighs the colour space passed in: DeviceCMYK has four components, but a
    // mask has one sample per pixel.
    attributes.flags = mask ? kPDEImageIsMask : 0;
    AdaptFilterParams(image, filters, attributes, Device("DeviceCMYK"));
    for (int i : {0, 1}) {
      const CosObj parms = filters->spec[i].encodeParms;
      EXPECT_EQ(integer(parms, "Colors"), mask ? 1 : 4) << i;
      EXPECT_EQ(integer(parms, "Columns"), 5) << i;
      EXPECT_EQ(integer(parms, "BitsPerComponent"), mask ? 1 : 8) << i;
      EXPECT_TRUE(CosObjEqual(filters->spec[i].decodeParms, parms)) << i;
    }
    // The kind of prediction is kept; only the shape of the rows is adapted.
    EXPECT_EQ(integer(filters->spec[0].encodeParms, "Predictor"), 15);
    EXPECT_EQ(integer(filters->spec[1].encodeParms, "Predictor"), 2);
    // The image's own parameters object is not changed under it.
    EXPECT_FALSE(CosObjEqual(filters->spec[0].encodeParms, shared));
    EXPECT_EQ(integer(shared, "Colors"), 3);
    EXPECT_EQ(integer(plain, "Colors"), 3);
    EXPECT_EQ(integer(filters->spec[2].encodeParms, "Columns"), 3);
    HostFree(filters);
  }
}

TEST_F(ImageConversionTest, RecompressedImagesKeepTheirSamples) {
  // Twelve bytes, two by two pixels of three samples. None of them is zero, which would cut the
  // string short when it is made from a literal.
  const std::string samples = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C";
  OpenImage("/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode", Hex(samples),
            20, 20);
  GArray<XAFilter> filters;
  filters.Append(XAFilter(kFilterFlate, kFilterParamUnset));
  PDEImage recompressed = nullptr;
  // Set to the opposite of the expected result, so the call has to write it.
  bool changed = true;
  ASSERT_EQ(RecompressImage(image, filters, &recompressed, &changed), 0);
  EXPECT_FALSE(changed);
  ASSERT_NE(recompressed, nullptr);
  EXPECT_EQ(TempImageFiles(), 0);
  EXPECT_EQ(SaveWithImage(recompressed), samples);
  EXPECT_EQ(SavedName("Filter"), "FlateDecode");
}

TEST_F(ImageConversionTest, DctCannotEncodeOneBitImagesSoFlateDoes) {
  // Sixteen pixels of one bit fill exactly two bytes.
  OpenImage("/Width 16 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1", "\xF0\x0F", 16, 1);
  GArray<XAFilter> filters;
  filters.Append(XAFilter(kFilterDCT, 2));
  PDEImage recompressed = nullptr;
  bool changed = false;
  ASSERT_EQ(RecompressImage(image, filters, &recompressed, &changed), 0);
  EXPECT_TRUE(changed);
  // The caller's own list is corrected in place, and the changed flag reports it.
  EXPECT_EQ(filters[0].Type(), kFilterFlate);
  EXPECT_EQ(SaveWithImage(recompressed), "\xF0\x0F");
  EXPECT_EQ(SavedName("Filter"), "FlateDecode");
  // The predictor runs over rows of 1-bit samples, as the image has them.
  CosObj parms = SavedEntry("DecodeParms");
  // Decoding parameters may be stored as one dictionary or as an array with one element per
  // filter, so both forms are accepted.
  if (CosObjGetType(parms) == CosArray) parms = CosArrayGet(parms, 0);
  ASSERT_EQ(CosObjGetType(parms), CosDict);
  EXPECT_EQ(CosIntegerValue(CosDictGet(parms, ASAtomFromString("Predictor"))), 2);
  // The entry has to be there: without it a reader assumes 8 bits and would undo the prediction
  // over rows of the wrong length.
  EXPECT_EQ(CosIntegerValue(CosDictGet(parms, ASAtomFromString("BitsPerComponent"))), 1);
}

TEST_F(ImageConversionTest, EightBitColourImagesAreRecompressedWithDct) {
  std::string samples;
  // Red rises while green falls and blue stays constant, so the 768 bytes hold real variation.
  for (int i = 0; i < 16 * 16; ++i) samples += {char(i), char(255 - i), char(128)};
  OpenImage("/Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8", samples, 16, 16);
  GArray<XAFilter> filters;
  filters.Append(XAFilter(kFilterDCT, kFilterParamUnset));
  PDEImage recompressed = nullptr;
  bool changed = true;
  ASSERT_EQ(RecompressImage(image, filters, &recompressed, &changed), 0);
  EXPECT_FALSE(changed);
  // DCT loses detail, so the samples cannot be compared exactly. The first two bytes of the
  // encoded data are checked instead.
  EXPECT_EQ(SaveWithImage(recompressed, true).substr(0, 2), "\xFF\xD8");  // a JPEG stream
  EXPECT_EQ(SavedName("Filter"), "DCTDecode");
}

TEST_F(ImageConversionTest, IndexedImagesConvertTheirPaletteColours) {
  // The palette has three colours, 0 to 2: red, green and a dark blue with the bytes 16, 32 and
  // 48.
  OpenImage("/Width 4 /Height 1 /ColorSpace [/Indexed /DeviceRGB 2 <FF000000FF00102030>] /BitsPerComponent 8",
            std::string("\x00\x01\x02\x01", 4), 40, 10);
  PDEColorSpace target = nullptr;
  PDEImage converted = nullptr;
  ASSERT_EQ(ReencodeImageData(image, rgb.c_str(), cmyk.c_str(), kFamilyIndexDeviceCMYK, &target, &converted), 0);
  Keep(target);
  // The indices 0, 1, 2, 1 are looked up before converting, so green appears twice. The new image
  // holds four CMYK samples per pixel and no palette.
  EXPECT_EQ(Bytes(SaveWithImage(converted)),
            LittleCms(rgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, {255, 0, 0, 0, 255, 0, 16, 32, 48, 0, 255, 0}, 3, 4));
  EXPECT_EQ(SavedName("ColorSpace"), "DeviceCMYK");
}

TEST_F(ImageConversionTest, InlineImagesRecompressFromTheirSamplesUnlessHeldEncoded) {
  // These are the samples in both cases; the encoded one writes them as hex digits with a filter.
  const std::string samples = "\x10\x20\x30\x40";
  for (bool encoded : {false, true}) {
    const std::string inlineImage = encoded ? "BI /W 4 /H 1 /CS /G /BPC 8 /F /AHx ID 10203040> EI"
                                            : "BI /W 4 /H 1 /CS /G /BPC 8 ID " + samples + " EI";
    const std::string ops = "q 40 0 0 10 0 0 cm " + inlineImage + " Q";
    const std::filesystem::path path = root / (encoded ? "inline-encoded.pdf" : "inline.pdf");
    std::ofstream(path, std::ios::binary) << HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(ops.size()) + " >>\nstream\n" + ops + "\nendstream",
    });
    PDDoc d = Open(path);
    ASSERT_NE(d, nullptr);
    PDPage p = PDDocAcquirePage(d, 0);
    PDEContent c = PDPageAcquirePDEContent(p, gHostBinding.extension);
    GArray<XAFilter> filters;
    filters.Append(XAFilter(kFilterRunLength, kFilterParamUnset));
    PDEImage recompressed = nullptr;
    bool changed = true;
    // The inline image is the only element painted on the page, so it is element 0. It belongs to
    // the page content and is not released by itself.
    const int32_t result = RecompressImage(PDEContentGetElem(c, 0), filters, &recompressed, &changed);
    if (encoded) {
      // Data held encoded is refused with a code of its own, and no image is made.
      EXPECT_EQ(result, kRecompressEncodedData);
      EXPECT_EQ(recompressed, nullptr);
    } else {
      ASSERT_EQ(result, 0);
      ASSERT_NE(recompressed, nullptr);
      // The new inline image holds its data run-length encoded.
      ASUns32 length = 0;
      ASSERT_TRUE(PDEImageDataIsEncoded(recompressed, &length));
      // Sized by the encoded length reported just before, since the run-length form is longer than
      // the four samples.
      std::string stored(length, '\0');
      PDEImageGetData(recompressed, kPDEImageEncodedData, reinterpret_cast<ASUns8*>(stored.data()));
      // A length byte of 3 means that the next 3 + 1 bytes are copied as they are, and 0x80 ends
      // the data.
      EXPECT_EQ(stored, "\x03" + samples + "\x80");
      PDERelease(recompressed);
    }
    // The content goes back before the page it was acquired from.
    PDPageReleasePDEContent(p, gHostBinding.extension);
    PDPageRelease(p);
  }
}

TEST_F(ColorHelperTest, DeviceNColorantsAreReplacedInANewSpace) {
  // Made as an indirect object, so both spaces below can refer to the same function and be
  // compared by identity.
  CosObj fn = CosNewDict(cos, 1, 4);
  CosDictPut(fn, ASAtomFromString("FunctionType"), CosNewInteger(cos, 0, 2));
  CosDictPut(fn, ASAtomFromString("Domain"), Numbers({0, 1}));
  CosDictPut(fn, ASAtomFromString("N"), CosNewInteger(cos, 0, 1));
  CosObj colorants = CosNewDict(cos, 0, 2);
  CosObj attributes = CosNewDict(cos, 0, 1);
  CosDictPut(attributes, ASAtomFromString("Colorants"), colorants);
  PDEColorSpace deviceN =
      FromCos(Array({Name("DeviceN"), Array({Name("A"), Name("B")}), Name("DeviceCMYK"), fn, attributes}));
  PDEColorSpace gold = FromCos(Array({Name("Separation"), Name("Gold"), Name("DeviceCMYK"), fn}));
  EXPECT_STREQ(SeparationColorantName(gold), "Gold");
  // The tint transform is the element after the alternate space, the same object that was put in.
  EXPECT_TRUE(CosObjEqual(TintTransformOf(deviceN), fn));

  // Positions count from 0, so this replaces B and leaves A alone.
  const XADeviceNColorant replace[] = {{1, gold}};
  PDEColorSpace replaced = nullptr;
  ASSERT_EQ(ReplaceDeviceNColorants(deviceN, &replaced, replace, 1), 0);
  ASSERT_NE(replaced, nullptr);
  Keep(replaced);
  CosObj array{};
  PDEColorSpaceGetCosObj(replaced, &array);
  const CosObj names = CosArrayGet(array, 1);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(names, 0))), "A");
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(names, 1))), "Gold");
  // The names change but the tint transform is carried over as it is.
  EXPECT_TRUE(CosObjEqual(CosArrayGet(array, 3), fn));
  // The new colourant is also entered in the attributes, under its name and with its full
  // Separation array.
  const CosObj registered =
      CosDictGet(CosDictGet(CosArrayGet(array, 4), ASAtomFromString("Colorants")), ASAtomFromString("Gold"));
  ASSERT_EQ(CosObjGetType(registered), CosArray);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(registered, 1))), "Gold");
  // The given space keeps its colourants.
  CosObj original{};
  PDEColorSpaceGetCosObj(deviceN, &original);
  EXPECT_STREQ(ASAtomGetString(CosNameValue(CosArrayGet(CosArrayGet(original, 1), 1))), "B");
  // The new entry must go into a copy of the attributes. Writing it into this dictionary would
  // change the given space as well.
  EXPECT_EQ(CosObjGetType(CosDictGet(colorants, ASAtomFromString("Gold"))), CosNull);

  // With two colourants the positions are 0 and 1, so 2 is out of range. The output, still set
  // from the first call, must be reset to null.
  const XADeviceNColorant outside[] = {{2, gold}};
  EXPECT_EQ(ReplaceDeviceNColorants(deviceN, &replaced, outside, 1), kErrBadParameter);
  EXPECT_EQ(replaced, nullptr);
}

TEST_F(ColorHelperTest, IndexedValuesConvertAsTheirPaletteEntry) {
  // The highest index is 1, so the six bytes are two RGB entries: black and 40 80 C0.
  const CosObj indexed = Array({Name("Indexed"), Name("DeviceRGB"), CosNewInteger(cos, 0, 1),
                                CosNewString(cos, 0, "\x00\x00\x00\x40\x80\xC0", 6)});
  PDEColorSpec viaIndex, viaEntry;
  // The component of an Indexed colour is the index itself, not a share of 1, so the value 1 picks
  // the second entry.
  ASSERT_EQ(ConvertColorValue(Spec(FromCos(indexed), {1}), nullptr, nullptr, kFamilyIndexDeviceCMYK, viaIndex), 0);
  Keep(viaIndex.space);
  // The expected value takes the bytes of that entry straight through the base space.
  const std::vector<int> entry = Convert(Device("DeviceRGB"), Device("DeviceCMYK"), {0x40, 0x80, 0xC0}, 1);
  ASSERT_EQ(entry.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(viaIndex.value[i], Fixed(entry[i] / 255.0)) << i;
  // An index beyond the palette takes its last entry.
  ASSERT_EQ(ConvertColorValue(Spec(FromCos(indexed), {7}), nullptr, nullptr, kFamilyIndexDeviceCMYK, viaEntry), 0);
  Keep(viaEntry.space);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(viaEntry.value[i], viaIndex.value[i]) << i;
}
