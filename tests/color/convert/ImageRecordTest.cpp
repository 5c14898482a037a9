// Image records of real image elements, their filters, and the copying of
// image attributes to a new image.
#include <fstream>

#include "binding/PagePDEContentCalls.h"
#include "color/ImageSampleRecord.h"
#include "tests/color/convert/ConvertTestFixture.h"
#include "tests/support/HandWrittenPdf.h"

namespace {

// A page with an XObject image (hex-encoded, with Decode, Interpolate,
// StructParents and a soft mask), an inline image, another XObject image
// and an inline image whose data is kept hex-encoded.
std::string ImagePage() {
  // Draws four image elements whose order SetUp and the filter test index: 0 is /Im1, 1 the raw
  // inline image, 2 is /Im2, 3 the hex-encoded inline image. Adding or moving a drawing operator
  // shifts those indices.
  const std::string content =
      "q 10 0 0 10 0 0 cm /Im1 Do Q q 20 0 0 10 20 0 cm BI /W 2 /H 1 /CS /RGB /BPC 8 ID \x01\x02\x03\x04\x05\x06 EI Q "
      "/Im2 Do q 20 0 0 10 50 0 cm BI /W 2 /H 1 /CS /RGB /BPC 8 /F /AHx ID 0A0B0C0D0E0F> EI Q";
  // Two rows of two RGB pixels: red and green, then blue and 10 20 30. ASCIIHexDecode skips the
  // spaces and ends at ">", so twelve bytes come out.
  const std::string hex = "FF0000 00FF00 0000FF 102030>";
  // The explicit length keeps the zero bytes, at which a plain C string would end. The image
  // dictionary below repeats it as /Length 9.
  const std::string flate("\x78\x9c\x6b\x00\x00\x00\x81\x00\x81", 9);  // one sample, 0x80
  // The references count on list order for object numbers: the content stream is 4, /Im1 is 5, its
  // soft mask 6 and /Im2 is 7. A new object belongs at the end, or the references must be
  // renumbered.
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Im1 5 0 R /Im2 7 0 R >> >> "
      "/Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
      "/Decode [1 0 1 0 1 0] /Interpolate true /StructParents 3 /SMask 6 0 R /Filter /ASCIIHexDecode /Length " +
          std::to_string(hex.size()) + " >>\nstream\n" + hex + "\nendstream",
      "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 "
      "/Length 4 >>\nstream\n\x10\x20\x30\x40\nendstream",
      "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
      "/Filter [/FlateDecode] /DecodeParms [<< /Columns 1 >>] /Length 9 >>\nstream\n" + flate + "\nendstream",
  });
}

}  // namespace

// Writes the hand-made page to disk, opens it through the host and keeps its content and three of
// its four images ready for each test. The helpers Stream and parse build separate streams in the
// current cos document, for filter dictionaries that the page does not contain.
class ImageRecordTest : public ConvertTest {
 protected:
  void SetUp() override {
    ConvertTest::SetUp();
    const std::string path = (root / "images.pdf").string();
    // One test points cos at the opened file's document, so the fixture's own document is
    // remembered here for TearDown.
    ownCos = cos;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before PDDocOpen reads it.
    std::ofstream(path, std::ios::binary) << ImagePage();
    ASPathName p = ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
    file = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    ASSERT_NE(file, nullptr);
    page = PDDocAcquirePage(file, 0);
    content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    ASSERT_EQ(PDEContentGetNumElems(content), 4);
    xobject = PDEContentGetElem(content, 0);
    inlineImage = PDEContentGetElem(content, 1);
    encodedInlineImage = PDEContentGetElem(content, 3);
    ASSERT_EQ(PDEObjectGetType(xobject), kPDEImage);
    ASSERT_EQ(PDEObjectGetType(inlineImage), kPDEImage);
  }
  void TearDown() override {
    // Must come before the base TearDown, which would otherwise find cos still naming the document
    // of the file closed below.
    cos = ownCos;
    // Releases run in the reverse order of SetUp: content, page, document. The content is released
    // with the same extension it was acquired with.
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    PDDocClose(file);
    ConvertTest::TearDown();
  }
  // Makes a one-byte stream whose dictionary holds just the entries parse returns for the given
  // name. The byte is stored without encoding, so it need not be real DCT or Flate data; the tests
  // look at the filter entries only.
  CosObj Stream(const char* dictText) {
    CosObj dict = CosNewDict(cos, 0, 2);
    for (const auto& [key, value] : parse(dictText)) CosDictPut(dict, ASAtomFromString(key.c_str()), value);
    ASStm stm = ASMemStmRdOpen("x", 1);
    CosObj s = CosNewStream(cos, 1, stm, 0, 0, dict, CosNewNull(), 1);
    ASStmClose(stm);
    return s;
  }
  // The few dictionaries of these tests, by name.
  std::vector<std::pair<std::string, CosObj>> parse(const std::string& which) {
    // Made on every call, but used only by "two" and "dict". Its value 10 differs from the 1 in
    // /Im2, so the two sources cannot be confused.
    CosObj columns = CosNewDict(cos, 0, 1);
    CosDictPut(columns, ASAtomFromString("Columns"), CosNewInteger(cos, 0, 10));
    if (which == "dct") return {{"Filter", Name("DCTDecode")}};
    if (which == "none") return {};
    CosObj filters = CosNewArray(cos, 0, 2);
    CosArrayPut(filters, 0, Name("FlateDecode"));
    CosArrayPut(filters, 1, Name("DCTDecode"));
    CosObj parms = CosNewArray(cos, 0, 2);
    // The null holds the first filter's place, so that the Columns dictionary at index 1 lines up
    // with DCTDecode.
    CosArrayPut(parms, 0, CosNewNull());
    CosArrayPut(parms, 1, columns);
    if (which == "two") return {{"Filter", filters}, {"DecodeParms", parms}};
    // Any name not matched above ends here, a misspelt one included.
    return {{"Filter", Name("FlateDecode")}, {"DecodeParms", columns}};  // "dict"
  }

  CosDoc ownCos = nullptr;
  PDDoc file = nullptr;
  PDPage page = nullptr;
  PDEContent content = nullptr;
  // The elements are borrowed from content, not acquired: they are valid only while it is held,
  // and TearDown does not release them.
  PDEImage xobject = nullptr;
  PDEImage inlineImage = nullptr;
  PDEImage encodedInlineImage = nullptr;
};

TEST_F(ImageRecordTest, XObjectImagesReadTheirDecodedStream) {
  ImageSampleRecord* record = OpenImageSamples(xobject);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->attributes.width, 2);
  EXPECT_EQ(record->attributes.bitsPerComponent, 8);
  // Matrix entries are 16.16 fixed point, so the scale of 10 set by cm reads as 655360.
  EXPECT_EQ(record->matrix.a, 10 * 65536);
  EXPECT_STREQ(ASAtomGetString(PDEColorSpaceGetName(record->colorSpace)), "DeviceRGB");
  // An XObject image is read through a stream and has no data pointer; the inline image below is
  // the other way round.
  ASSERT_NE(record->sampleStream, nullptr);
  EXPECT_EQ(record->data, nullptr);
  ASSERT_NE(record->filters, nullptr);
  ASSERT_EQ(record->filters->numFilters, 1);
  EXPECT_STREQ(ASAtomGetString(record->filters->spec[0].name), "ASCIIHexDecode");
  // /Im1 has no DecodeParms, so both parameter sets are null.
  EXPECT_TRUE(CosObjEqual(record->filters->spec[0].encodeParms, record->filters->spec[0].decodeParms));
  EXPECT_EQ(CosObjGetType(record->filters->spec[0].decodeParms), CosNull);
  {
    // The braces end the reader before the record it was built on is closed.
    SampleStreamReader reader(record, record->colorSpace, record->sampleStream);
    // The samples come as stored: the image's inverting Decode array is not applied, or the red
    // 0xFF would read as 0.
    EXPECT_EQ(reader.GetSample(0, 0, 0), 0xFF);
    EXPECT_EQ(reader.GetSample(1, 0, 1), 0xFF);
    EXPECT_EQ(reader.GetSample(1, 1, 2), 0x30);
  }
  CloseImageSamples(record);
}

TEST_F(ImageRecordTest, InlineImagesReadTheirData) {
  ImageSampleRecord* record = OpenImageSamples(inlineImage);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->sampleStream, nullptr);
  // Two pixels of three one-byte components.
  ASSERT_EQ(record->dataLength, 6u);
  EXPECT_EQ(record->filters, nullptr);
  SampleMemoryReader reader(record, record->colorSpace, record->data);
  // Pixel 1, component 2 is byte 1 * 3 + 2 = 5, which holds 6.
  EXPECT_EQ(reader.GetSample(1, 0, 2), 6);
  CloseImageSamples(record);
  // Closing a null record must be harmless.
  CloseImageSamples(nullptr);
}

// The host gives an inline image's data as it is stored: a reader of its
// samples gets them decoded, every byte of the length set.
TEST_F(ImageRecordTest, AnInlineImageKeptEncodedReadsAsItsSamples) {
  // SetUp checks the type of the first two elements only.
  ASSERT_EQ(PDEObjectGetType(encodedInlineImage), kPDEImage);
  ImageSampleRecord* record = OpenImageSamples(encodedInlineImage);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->sampleStream, nullptr);
  // Twelve hex digits and the closing ">" are stored, but the length counts the six decoded bytes.
  ASSERT_EQ(record->dataLength, 6u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->data), 6), "\x0A\x0B\x0C\x0D\x0E\x0F");
  SampleMemoryReader reader(record, record->colorSpace, record->data);
  EXPECT_EQ(reader.GetSample(1, 0, 2), 0x0F);
  CloseImageSamples(record);
}

TEST_F(ImageRecordTest, StreamFiltersComeWithTheirDecodeParameters) {
  // Room for two filters, the longest list used here. The same array is filled again by each call,
  // so its entries hold only until the next one.
  PDEFilterArray* filters = static_cast<PDEFilterArray*>(HostAlloc(FilterArrayBytes(2)));
  // An image's own filters: every encode parameters are its decode parameters.
  PDEFilterArray* copy = CopyImageFilterArray(PDEContentGetElem(content, 2));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->numFilters, 1);
  EXPECT_STREQ(ASAtomGetString(copy->spec[0].name), "FlateDecode");
  EXPECT_EQ(CosIntegerValue(CosDictGet(copy->spec[0].encodeParms, ASAtomFromString("Columns"))), 1);
  EXPECT_TRUE(CosObjEqual(copy->spec[0].encodeParms, copy->spec[0].decodeParms));
  // The copy belongs to the caller, who frees it with HostFree.
  HostFree(copy);
  // An image without filters gives null, not an empty array.
  EXPECT_EQ(CopyImageFilterArray(inlineImage), nullptr);

  ASSERT_EQ(ReadImageStreamInfo(Stream("dct"), filters), 1);
  EXPECT_STREQ(ASAtomGetString(filters->spec[0].name), "DCTDecode");
  EXPECT_EQ(CosObjGetType(filters->spec[0].decodeParms), CosNull);
  EXPECT_EQ(CosObjGetType(filters->spec[0].encodeParms), CosNull);

  // Parameters are matched to filters by position: null for FlateDecode, Columns 10 for DCTDecode.
  ASSERT_EQ(ReadImageStreamInfo(Stream("two"), filters), 2);
  EXPECT_EQ(CosObjGetType(filters->spec[0].decodeParms), CosNull);
  EXPECT_EQ(CosIntegerValue(CosDictGet(filters->spec[1].decodeParms, ASAtomFromString("Columns"))), 10);

  // A single filter name with a bare dictionary, neither in an array, counts as one filter.
  ASSERT_EQ(ReadImageStreamInfo(Stream("dict"), filters), 1);
  EXPECT_EQ(CosObjGetType(filters->spec[0].decodeParms), CosDict);
  EXPECT_EQ(ReadImageStreamInfo(Stream("none"), filters), 0);
  // An object that is not a stream has no filters, and the null array must not be written to.
  EXPECT_EQ(ReadImageStreamInfo(CosNewInteger(cos, 0, 1), nullptr), 0);
  HostFree(filters);
}

TEST_F(ImageRecordTest, NewImagesTakeTheSourceAttributes) {
  cos = PDDocGetCosDoc(file);  // the new image lives beside the source, with its soft mask
  CosObj dict = CosNewDict(cos, 0, 4);
  CosDictPut(dict, ASAtomFromString("Type"), Name("XObject"));
  CosDictPut(dict, ASAtomFromString("Subtype"), Name("Image"));
  CosDictPut(dict, ASAtomFromString("Width"), CosNewInteger(cos, 0, 1));
  CosDictPut(dict, ASAtomFromString("Height"), CosNewInteger(cos, 0, 1));
  CosDictPut(dict, ASAtomFromString("BitsPerComponent"), CosNewInteger(cos, 0, 8));
  CosDictPut(dict, ASAtomFromString("ColorSpace"), Name("DeviceGray"));
  ASStm stm = ASMemStmRdOpen("\x7f", 1);
  CosObj stream = CosNewStream(cos, 1, stm, 0, 0, dict, CosNewNull(), 1);
  ASStmClose(stm);
  ASFixedMatrix matrix{65536, 0, 0, 65536, 0, 0};
  PDEImage target = PDEImageCreateFromCosObj(&stream, &matrix, Device("DeviceGray"), nullptr);
  ASSERT_NE(target, nullptr);

  // The one-pixel gray target has no Decode, Interpolate, StructParents or soft mask of its own,
  // so whatever is found below came from these two calls.
  CopyImageAttributes(xobject, target, true);
  CopyImageInterpolateAndStructParents(xobject, target);
  CosObj targetStream;
  PDEImageGetCosObj(target, &targetStream);
  const CosObj targetDict = CosStreamDict(targetStream);
  const CosObj decode = CosDictGet(targetDict, ASAtomFromString("Decode"));
  ASSERT_EQ(CosObjGetType(decode), CosArray);
  // A pair for each of the source's three RGB components.
  EXPECT_EQ(CosArrayLength(decode), 6);
  EXPECT_EQ(CosObjGetDoc(decode), cos);
  EXPECT_TRUE(CosBooleanValue(CosDictGet(targetDict, ASAtomFromString("Interpolate"))));
  EXPECT_EQ(CosIntegerValue(CosDictGet(targetDict, ASAtomFromString("StructParents"))), 3);
  EXPECT_TRUE(PDEImageHasSMask(target));
  // The test created this image, so it releases it, unlike the elements borrowed from the page.
  PDERelease(target);
}
