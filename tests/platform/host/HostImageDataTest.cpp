// Image data through the editing layer: new image XObjects carry the
// attributes put into their dictionaries from creation on, DCT data decodes
// with libjpeg (colour transforms as the parameters and markers say), and
// Flate predictors encode samples of every depth.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "binding/PDFEditCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "platform/host/HostMatrix.h"
#include "tests/platform/host/HostRenderTestBase.h"
#include "tests/platform/host/HostTestObjects.h"

// After the stand-in's headers: libjpeg defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace {

// A JPEG of the samples made with libjpeg; `stored` is the colour space the
// data is written in (JCS_YCbCr, JCS_RGB, JCS_CMYK or JCS_YCCK).
std::string MakeJpeg(const std::vector<unsigned char>& samples, int width, int height, int comps, J_COLOR_SPACE stored) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = comps;
  cinfo.in_color_space = comps == 1 ? JCS_GRAYSCALE : comps == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, stored);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t row = static_cast<size_t>(width) * static_cast<size_t>(comps);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW line = const_cast<unsigned char*>(samples.data()) + row * cinfo.next_scanline;
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

// 16 x 16 in four quadrants of the colours given (comps each).
std::vector<unsigned char> Quadrants(const std::vector<std::vector<unsigned char>>& colours) {
  std::vector<unsigned char> out;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const auto& c = colours[static_cast<size_t>((y / 8) * 2 + x / 8)];
      out.insert(out.end(), c.begin(), c.end());
    }
  return out;
}

std::string ReadAll(ASStm stm) {
  std::string out;
  char buf[4096];
  for (ASInt32 n; (n = ASStmRead(buf, 1, sizeof buf, stm)) > 0;) out.append(buf, static_cast<size_t>(n));
  ASStmClose(stm);
  return out;
}

class HostImageDataTest : public HostRenderTest {
 protected:
  // A page of 120 x 90 showing one image XObject over the whole page.
  std::string WriteImagePage(const std::string& path, const std::string& data, QPDFObjectHandle dict) {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&q, data);
    for (auto& [k, v] : dict.ditems()) image.getDict().replaceKey(k, v);
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 120 90] /Resources << /XObject << >> >> >>"));
    page.getKey("/Resources").getKey("/XObject").replaceKey("/Im1", image);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, "q 120 0 0 90 0 0 cm /Im1 Do Q"));
    QPDFPageDocumentHelper(q).addPage(page, false);
    QPDFWriter w(q, path.c_str());
    w.write();
    return path;
  }
  // The first image of the first page of an open document, with the
  // content it lives in (released by the caller with the page).
  PDEImage FirstImage(PDPage page) {
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i)
      if (PDEObjectGetType(PDEContentGetElem(content, i)) == kPDEImage) return PDEContentGetElem(content, i);
    return nullptr;
  }
};

// The plug-ins copy Decode, Interpolate and StructParents into a new image
// right after making it; the saved image keeps them (an inverting Decode
// shows its samples inverted).
TEST_F(HostImageDataTest, NewImageXObjectsKeepTheAttributesPutIntoTheirDictionaries) {
  PDDoc doc = Open(WriteImagePage(TempPath("page.pdf"), std::string(1, '\0'),
                                  QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                          "/ColorSpace /DeviceGray /BitsPerComponent 8 >>")));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  PDEColorSpace gray = PDEColorSpaceCreateFromName(A("DeviceGray"));
  PDEImageAttrs attrs;
  attrs.flags = kPDEImageIsXObject;
  attrs.width = 4;
  attrs.height = 1;
  attrs.bitsPerComponent = 8;
  const ASUns8 samples[4] = {0, 0, 255, 255};  // black left half, white right half
  PDEFilterArray flate;
  flate.numFilters = 1;
  flate.spec[0].name = A("FlateDecode");
  ASFixedMatrix m{F(120), 0, 0, F(90), 0, 0};
  PDEImage img = PDEImageCreate(&attrs, sizeof attrs, &m, 0, gray, nullptr, &flate, nullptr, samples, 4);
  PDERelease(gray);
  ASSERT_TRUE(PDEImageIsCosObj(img));
  CosObj stream;
  PDEImageGetCosObj(img, &stream);
  CosObj dict = CosStreamDict(stream);
  CosDoc home = CosObjGetDoc(stream);
  CosObj decode = CosNewArray(home, false, 2);
  CosArrayPut(decode, 0, CosNewInteger(home, false, 1));
  CosArrayPut(decode, 1, CosNewInteger(home, false, 0));
  CosDictPut(dict, A("Decode"), decode);
  CosDictPut(dict, A("Interpolate"), CosNewBoolean(home, false, true));
  CosDictPut(dict, A("StructParents"), CosNewInteger(home, false, 7));
  EXPECT_EQ(ReadAll(PDEImageGetDataStm(img, 0)), std::string(reinterpret_cast<const char*>(samples), 4));
  // The new image replaces the page's.
  PDEContentRemoveElem(content, 0);
  PDEContentAddElem(content, -1, img);
  PDERelease(img);
  EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  std::string out = TempPath("out.pdf");
  Save(doc, PDSaveFull | PDSaveCollectGarbage, out);
  PDDocClose(doc);

  QPDF q;
  q.processFile(out.c_str());
  QPDFObjectHandle pageDict = QPDFPageDocumentHelper(q).getAllPages().at(0).getObjectHandle();
  QPDFObjectHandle saved;
  for (auto& [name, x] : pageDict.getKey("/Resources").getKey("/XObject").ditems())
    if (x.isStream() && x.getDict().getKey("/Width").getIntValueAsInt() == 4) saved = x.getDict();
  ASSERT_TRUE(saved.isDictionary());
  EXPECT_EQ(saved.getKey("/Decode").unparse(), "[ 1 0 ]");
  EXPECT_TRUE(saved.getKey("/Interpolate").isBool() && saved.getKey("/Interpolate").getBoolValue());
  EXPECT_EQ(saved.getKey("/StructParents").getIntValueAsInt(), 7);
  std::string ppm = Render(out);
  EXPECT_EQ(Pixel(ppm, 10, 45)[0], 255);  // black samples shown white
  EXPECT_EQ(Pixel(ppm, 110, 45)[0], 0);
}

// JPEGs made with libjpeg in each colour space decode to their samples
// through the image and the Cos stream entries; /ColorTransform overrides
// what the JPEG's markers say.
TEST_F(HostImageDataTest, DCTImagesDecodeWithTheirColourTransform) {
  const std::vector<std::vector<unsigned char>> rgb = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  const std::vector<std::vector<unsigned char>> cmyk = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 200}};
  const std::vector<std::vector<unsigned char>> gray = {{0}, {80}, {160}, {255}};
  // Red as YCbCr (what a JPEG stores without its colour transform undone).
  const std::vector<std::vector<unsigned char>> redYCC = {{76, 85, 255}, {150, 44, 21}, {29, 255, 107}, {255, 128, 128}};
  struct Case {
    const char* name;
    const std::vector<std::vector<unsigned char>>* colours;
    int comps;
    J_COLOR_SPACE stored;
    const char* parms;  // DecodeParms, or nullptr
    const std::vector<std::vector<unsigned char>>* expect;
  } cases[] = {
      {"RGB stored as YCbCr", &rgb, 3, JCS_YCbCr, nullptr, &rgb},
      {"RGB stored as RGB", &rgb, 3, JCS_RGB, nullptr, &rgb},
      {"YCbCr kept by ColorTransform 0", &rgb, 3, JCS_YCbCr, "<< /ColorTransform 0 >>", &redYCC},
      {"CMYK", &cmyk, 4, JCS_CMYK, nullptr, &cmyk},
      {"CMYK stored as YCCK", &cmyk, 4, JCS_YCCK, nullptr, &cmyk},
      {"gray", &gray, 1, JCS_GRAYSCALE, nullptr, &gray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string jpeg = MakeJpeg(Quadrants(*c.colours), 16, 16, c.comps, c.stored);
    const char* space = c.comps == 1 ? "/DeviceGray" : c.comps == 3 ? "/DeviceRGB" : "/DeviceCMYK";
    QPDFObjectHandle dict = QPDFObjectHandle::parse(std::string("<< /Type /XObject /Subtype /Image /Width 16 /Height 16 "
                                                                "/BitsPerComponent 8 /Filter /DCTDecode /ColorSpace ") +
                                                    space + ">>");
    if (c.parms) dict.replaceKey("/DecodeParms", QPDFObjectHandle::parse(c.parms));
    PDDoc doc = Open(WriteImagePage(TempPath(std::string(c.name) + ".pdf"), jpeg, dict));
    PDPage page = PDDocAcquirePage(doc, 0);
    PDEImage img = FirstImage(page);
    ASSERT_NE(img, nullptr);
    std::string samples = ReadAll(PDEImageGetDataStm(img, 0));
    EXPECT_EQ(PDEImageGetDataLen(img), 16 * 16 * c.comps);
    CosObj stream;
    PDEImageGetCosObj(img, &stream);
    EXPECT_EQ(ReadAll(CosStreamOpenStm(stream, cosOpenFiltered)), samples);
    ASSERT_EQ(samples.size(), static_cast<size_t>(16 * 16 * c.comps));
    for (int q = 0; q < 4; ++q) {
      size_t at = static_cast<size_t>(((q / 2) * 8 + 4) * 16 + (q % 2) * 8 + 4) * static_cast<size_t>(c.comps);
      for (int k = 0; k < c.comps; ++k)
        EXPECT_NEAR(static_cast<unsigned char>(samples[at + static_cast<size_t>(k)]), (*c.expect)[static_cast<size_t>(q)][static_cast<size_t>(k)], 6)
            << "quadrant " << q << " component " << k;
    }
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    PDDocClose(doc);
  }
  // An image the host encodes with DCT keeps its encoding parameters as its
  // DecodeParms, and still reads back as its samples.
  {
    PDDoc made = PDDocCreate();
    CosDoc cos = PDDocGetCosDoc(made);
    CosObj parms = CosNewDict(cos, false, 4);
    CosDictPut(parms, A("Colors"), CosNewInteger(cos, false, 3));
    CosDictPut(parms, A("Columns"), CosNewInteger(cos, false, 16));
    CosDictPut(parms, A("Rows"), CosNewInteger(cos, false, 16));
    CosDictPut(parms, A("QFactor"), CosNewFixed(cos, false, F(0.25)));
    PDEFilterArray dct;
    dct.numFilters = 1;
    dct.spec[0].name = A("DCTDecode");
    dct.spec[0].encodeParms = parms;
    PDEColorSpace space = PDEColorSpaceCreateFromName(A("DeviceRGB"));
    PDEImageAttrs attrs;
    attrs.flags = kPDEImageIsXObject;
    attrs.width = attrs.height = 16;
    attrs.bitsPerComponent = 8;
    std::vector<unsigned char> samples = Quadrants(rgb);
    PDEImage img = PDEImageCreate(&attrs, sizeof attrs, nullptr, 0, space, nullptr, &dct, nullptr, samples.data(),
                                  static_cast<ASUns32>(samples.size()));
    PDERelease(space);
    std::string back = ReadAll(PDEImageGetDataStm(img, 0));
    ASSERT_EQ(back.size(), samples.size());
    for (size_t at : {size_t{4 * 16 + 4}, size_t{4 * 16 + 12}, size_t{12 * 16 + 4}, size_t{12 * 16 + 12}})
      for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(static_cast<unsigned char>(back[at * 3 + k]), samples[at * 3 + k], 40) << at;
    PDERelease(img);
    PDDocClose(made);
  }
  // Damaged JPEG data is the host's filter error, not a crash.
  QPDFObjectHandle dict = QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /Width 16 /Height 16 "
                                                  "/BitsPerComponent 8 /Filter /DCTDecode /ColorSpace /DeviceGray >>");
  PDDoc doc = Open(WriteImagePage(TempPath("damaged.pdf"), "\xff\xd8\xff\xdb not a jpeg", dict));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEImage img = FirstImage(page);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(ErrorOf([&] { PDEImageGetDataStm(img, 0); }), kErrCosFilter);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
}

// The corpus's CMYK JPEG (Adobe YCCK, its Decode array inverting) read as
// samples and shown through its Decode array looks like poppler's render.
TEST_F(HostImageDataTest, AdobeCMYKJpegSamplesShowAsPopplerShowsThem) {
  // A copy in the test's folder: the render is written beside it.
  const std::string file = TempPath("cmyk-jpeg.pdf");
  WriteFileBytes(file, ReadFileBytes(std::string(DV_HOST_CORPUS_DIR) + "/imagemagick-cmyk-jpeg.pdf"));
  PDDoc doc = Open(file);
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEImage img = FirstImage(page);
  ASSERT_NE(img, nullptr);
  std::string samples = ReadAll(PDEImageGetDataStm(img, 0));
  ASSERT_EQ(samples.size(), 120u * 90u * 4u);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
  std::string ppm = Render(file);
  double diff = 0, inverted = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) {
      const unsigned char* s = reinterpret_cast<const unsigned char*>(samples.data()) + (y * 120 + x) * 4;
      std::array<int, 3> want = Pixel(ppm, x, y);
      for (int k = 0; k < 3; ++k) {
        // Decode [1 0 ...] turns the stored values back into ink amounts.
        double ink = (255 - s[k]) / 255.0, black = (255 - s[3]) / 255.0;
        double shown = 255 * (1 - ink) * (1 - black);
        double wrong = 255 * (1 - s[k] / 255.0) * (1 - s[3] / 255.0);
        diff += std::fabs(shown - want[static_cast<size_t>(k)]);
        inverted += std::fabs(wrong - want[static_cast<size_t>(k)]);
      }
    }
  diff /= 120 * 90 * 3;
  inverted /= 120 * 90 * 3;
  EXPECT_LT(diff, 30) << "mean difference per channel";
  EXPECT_GT(inverted, 2 * diff);
}

// Flate with the TIFF predictor at every depth, and a PNG predictor: the
// samples read back are the samples given.
TEST_F(HostImageDataTest, FlatePredictorsEncodeSamplesOfEveryDepth) {
  PDDoc doc = PDDocCreate();
  CosDoc cos = PDDocGetCosDoc(doc);
  struct Case {
    int bits, colors, predictor;
  } cases[] = {{1, 1, 2}, {2, 3, 2}, {4, 1, 2}, {4, 3, 2}, {8, 3, 2}, {16, 1, 2}, {16, 3, 2}, {2, 1, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.colors) + " colours, predictor " +
                 std::to_string(c.predictor));
    const int width = 5, height = 3;  // rows that end inside a byte
    const size_t row = (static_cast<size_t>(width * c.colors * c.bits) + 7) / 8;
    std::vector<ASUns8> samples(row * height);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<ASUns8>((i * 73 + 41) ^ (i >> 1));
    // Bits past the last sample of a row are zero, as readers give them.
    const size_t used = static_cast<size_t>(width * c.colors * c.bits) % 8;
    if (used)
      for (int r = 0; r < height; ++r) samples[(r + 1) * row - 1] &= static_cast<ASUns8>(0xFF << (8 - used));
    CosObj parms = CosNewDict(cos, false, 4);
    CosDictPut(parms, A("Predictor"), CosNewInteger(cos, false, c.predictor));
    CosDictPut(parms, A("Colors"), CosNewInteger(cos, false, c.colors));
    CosDictPut(parms, A("Columns"), CosNewInteger(cos, false, width));
    CosDictPut(parms, A("BitsPerComponent"), CosNewInteger(cos, false, c.bits));
    PDEFilterArray flate;
    flate.numFilters = 1;
    flate.spec[0].name = A("FlateDecode");
    flate.spec[0].encodeParms = parms;
    PDEColorSpace space = PDEColorSpaceCreateFromName(A(c.colors == 1 ? "DeviceGray" : "DeviceRGB"));
    PDEImageAttrs attrs;
    attrs.flags = kPDEImageIsXObject;
    attrs.width = width;
    attrs.height = height;
    attrs.bitsPerComponent = c.bits;
    PDEImage img = PDEImageCreate(&attrs, sizeof attrs, nullptr, 0, space, nullptr, &flate, nullptr, samples.data(),
                                  static_cast<ASUns32>(samples.size()));
    PDERelease(space);
    ASSERT_NE(img, nullptr);
    EXPECT_NE(ReadAll(PDEImageGetDataStm(img, kPDEImageEncodedData)), std::string(samples.begin(), samples.end()));
    EXPECT_EQ(ReadAll(PDEImageGetDataStm(img, 0)), std::string(samples.begin(), samples.end()));
    PDERelease(img);
  }
  PDDocClose(doc);
}
}  // namespace
