// Change Image Compression on pages written for it: images of every common
// filter, depth and colour space re-encoded by class, judged by pdfimages,
// pdftoppm and qpdf; undo and redo back to the same stream bytes; shared
// images, switched-off classes, failures, the stored settings and the
// summary lines.
#include "operations/actions/XAVChangeImageCompression.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/images/ImageFixture.h"

namespace image_test {
namespace {

// Outcomes are recorded under this code by instance. ReportedAt(kCode, n) reads one: 0 is a
// changed image, 1 to 3 are colour, grayscale and monochrome failures, and 4 is an Indexed or
// 16-bit image that got ZIP although JPEG was set.
constexpr int32_t kCode = 2092;
// The matrix stretches the image's unit square to 100 x 100 points with its corner at (50, 50).
// The name /Im1 must match kImageResource, whose object 5 is the first extra object handed to
// OnePage.
const std::string kDraw = "q 100 0 0 100 50 50 cm /Im1 Do Q\n";
const std::string kImageResource = "/XObject << /Im1 5 0 R >>";

using Compression = XAVChangeImageCompression;

// Colour and grayscale JPEG High, monochrome Run Length, no ASCII filter.
Compression* JpegHigh(int ascii = Compression::kNoASCII) {
  // The arguments run compression, quality and depth for colour, the same three for grayscale,
  // then monochrome, ASCII filter and the colour, grayscale and monochrome switches.
  return new Compression(Compression::kJPEG, Compression::kHigh, Compression::k8Bit, Compression::kJPEG,
                         Compression::kHigh, Compression::k8Bit, Compression::kRunLength, ascii, true, true, true);
}
Compression* AllZip() {
  return new Compression(Compression::kZIP, Compression::kMedium, Compression::k8Bit, Compression::kZIP,
                         Compression::kMedium, Compression::k8Bit, Compression::kMonoZIP, Compression::kNoASCII, true,
                         true, true);
}
// Colour and grayscale are switched on but set to no compression, so only monochrome images are
// asked to change.
Compression* Group4() {
  return new Compression(Compression::kNoCompression, Compression::kMedium, Compression::k8Bit,
                         Compression::kNoCompression, Compression::kMedium, Compression::k8Bit,
                         Compression::kCCITTGroup4, Compression::kNoASCII, true, true, true);
}

// Width, height, components and depth must agree with the Gradient call that supplies the data.
// RGB at 8 bits needs 16 x 16 x 3 = 768 bytes; at 16 bits it needs twice that.
const std::string kRgb = "/Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8";
const std::string kGray = "/Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 8";
const std::string kCmyk = "/Width 16 /Height 16 /ColorSpace /DeviceCMYK /BitsPerComponent 8";
// The palette's highest index is 3, so the samples may only hold 0 to 3: red, green, blue and mid
// gray.
const std::string kIndexed =
    "/Width 16 /Height 16 /ColorSpace [/Indexed /DeviceRGB 3 <FF0000 00FF00 0000FF 808080>] /BitsPerComponent 8";
const std::string kRgb16 = "/Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 16";
const std::string kMono = "/Width 16 /Height 16 /ColorSpace /DeviceGray /BitsPerComponent 1";
const std::string kMask = "/Width 16 /Height 16 /ImageMask true /BitsPerComponent 1";

// Gives one index byte for each of 16 x 16 pixels. Dividing by 64 makes four bands of four rows: i
// = 63 still gives 0, i = 64 gives 1 and i = 255 gives 3, so no index leaves a four-entry palette.
std::string IndexSamples() {
  std::string out;
  for (int i = 0; i < 256; ++i) out.push_back(static_cast<char>((i / 64) % 4));
  return out;
}

struct CompressionCase {
  const char* name;
  std::string dict;
  std::string data;  // encoded, its filter in dict
  // A plain function pointer, so the table can hold only functions and lambdas without captures;
  // the action itself is created when the case runs. JpegHigh needs a lambda because its default
  // argument is not part of its type.
  Compression* (*action)();
  std::string filterAfter;  // as qpdf writes the entry
  // 0 where the image took the filter that was set, 4 where ZIP replaced JPEG.
  int32_t instance;         // the outcome record counted
  const char* enc;          // pdfimages' encoding column after the run
  int bpc;
  // Mean gray difference of the renderings; lossless re-encodings decode to
  // the samples they had (0), lossy ones are only looked at.
  double tolerance;
  // Poppler draws 16-bit images behind a TIFF predictor wrongly; those are
  // judged by their decoded samples alone.
  bool rendered = true;
};

// The same JpegHigh settings end in three different filters here. 8-bit RGB and CMYK become DCT,
// Indexed and 16-bit images fall back to Flate because averaging palette indices would spoil them
// and baseline JPEG holds 8-bit samples, and 1-bit gray follows the monochrome setting to Run
// Length.
std::vector<CompressionCase> Cases() {
  return {
      {"RgbFlateToJpeg", kRgb + " /Filter /FlateDecode", Flate(Gradient(16, 16, 3)), [] { return JpegHigh(); },
       "[ /DCTDecode ]", 0, "jpeg", 8, 4},
      {"GrayJpegToZip", kGray + " /Filter /DCTDecode", Jpeg(Gradient(16, 16, 1), 16, 16, 1), AllZip,
       "[ /FlateDecode ]", 0, "image", 8, 0},
      {"CmykLzwToJpegBehindAscii85", kCmyk + " /Filter /LZWDecode", Lzw(Gradient(16, 16, 4)),
       [] { return JpegHigh(Compression::kASCII85); }, "[ /ASCII85Decode /DCTDecode ]", 0, "jpeg", 8, 4},
      {"IndexedRunLengthGetsZipForJpeg", kIndexed + " /Filter /RunLengthDecode", RunLength(IndexSamples()),
       [] { return JpegHigh(); }, "[ /FlateDecode ]", 4, "image", 8, 0},
      {"SixteenBitsGetZipForJpeg", kRgb16 + " /Filter /FlateDecode", Flate(Gradient(16, 16, 3, 16)),
       [] { return JpegHigh(); }, "[ /FlateDecode ]", 4, "image", 16, 0, false},
      {"OneBitGrayToRunLength", kMono + " /Filter /FlateDecode", Flate(Gradient(16, 16, 1, 1)),
       [] { return JpegHigh(); }, "[ /RunLengthDecode ]", 0, "image", 1, 0},
      {"StencilMaskToZip", kMask + " /Filter /RunLengthDecode", RunLength(Gradient(16, 16, 1, 1)), AllZip,
       "[ /FlateDecode ]", 0, "image", 1, 0},
  };
}

class CompressionCaseTest : public ImageTest, public ::testing::WithParamInterface<CompressionCase> {};

// Runs one row of the table from start to end. The state before the run is kept in three forms, as
// raw streams for undo, as a saved file for decoded samples and as a rendering, since each later
// check compares against a different one.
TEST_P(CompressionCaseTest, TheImageIsReencodedAndUndoRestoresItsBytes) {
  const CompressionCase& c = GetParam();
  OpenPdf(OnePage(kDraw, kImageResource, {ImageXObject(c.dict, c.data)}));
  const std::vector<std::string> before = RawStreams();
  const std::string original = Save();
  const Gray renderedBefore = RenderPage(original, 0);
  // An empty rendering would leave nothing to compare with, so the case stops here instead of
  // judging the action by it.
  ASSERT_FALSE(renderedBefore.pixels.empty());

  RunOn(Logged(c.action()), -1, -1);
  // A rewritten image carries its filter as an array even when there is just one, while an
  // untouched one keeps the plain name from its dictionary. The brackets therefore show that the
  // entry was really written.
  EXPECT_EQ(ImageEntries(0, "/Filter"), std::vector<std::string>{c.filterAfter});
  EXPECT_EQ(ReportedAt(kCode, c.instance), 1);
  const std::vector<std::string> after = RawStreams();
  // Without a change in the bytes, the undo and redo comparisons at the end would pass while
  // proving nothing.
  ASSERT_NE(after, before);

  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  const std::vector<ListedImage> listed = ListImages(saved);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].enc, c.enc);
  EXPECT_EQ(listed[0].bpc, c.bpc);
  EXPECT_EQ(listed[0].width, 16);
  EXPECT_EQ(listed[0].height, 16);
  // A tolerance of 0 also marks the re-encoding as lossless. For the 16-bit row, which is not
  // rendered, this is the only check on the pixels.
  if (c.tolerance == 0) {
    EXPECT_EQ(DecodedSamples(saved, 0), DecodedSamples(original, 0));
  }
  if (c.rendered) {
    const double difference = MeanDifference(renderedBefore, RenderPage(saved, 0));
    // The lower bound matters: a negative result would slip through the upper bound alone.
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, c.tolerance);
  }

  // A single undo has to take back the whole run, and a single redo has to bring back the very
  // bytes of the first run, not merely an equivalent encoding.
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  History().Redo();
  EXPECT_EQ(RawStreams(), after);
}

// The row's name becomes the last part of the test name, so names must be unique and made of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Images, CompressionCaseTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CompressionCase>& info) { return info.param.name; });

TEST_F(ImageTest, AFailedRecompressionLeavesTheImageAndIsReportedAsAnError) {
  // The host has no CCITT encoder: the stencil mask cannot be written so.
  OpenPdf(OnePage(kDraw, kImageResource, {ImageXObject(kMask + " /Filter /FlateDecode", Flate(Gradient(16, 16, 1, 1)))}));
  const std::vector<std::string> before = RawStreams(false);
  RunOn(Logged(Group4()), -1, -1);
  EXPECT_EQ(RawStreams(false), before);
  // A stencil mask counts as monochrome, so its failure lands in instance 3, and the success count
  // must stay at zero.
  EXPECT_EQ(ReportedAt(kCode, 3), 1);
  EXPECT_EQ(ReportedAt(kCode, 0), 0);
  ReportWriter writer;
  EXPECT_TRUE(writer.ReportRecords(*records_));
  // With nothing changed there is no line among the fixed ones. The failure goes to the general
  // lines, and a single occurrence gets no "(1x)" behind it.
  EXPECT_EQ(writer.GetFixedLines().Count(), 0);
  ASSERT_EQ(writer.GetGeneralLines().Count(), 1);
  EXPECT_EQ(S(writer.GetGeneralLines()[0]), S(GetLocalizedText(301002)) + ": Failed to compress monochrome image");
  // Undo and redo after a run that changed nothing must leave the streams alone too.
  History().Undo();
  EXPECT_EQ(RawStreams(false), before);
  History().Redo();
  EXPECT_EQ(RawStreams(false), before);
}

TEST_F(ImageTest, ACcittImageTheHostCannotReadStaysAndIsReportedAsAFailure) {
  // A white 16 x 16 image in Group 4: sixteen vertical-mode codes and the
  // end-of-block marker. Poppler reads it; the host's filters do not.
  const std::string g4("\xFF\xFF\x00\x10\x01", 5);
  // The data string is built with its length because its third byte is zero and would otherwise
  // end it after two bytes. /K -1 selects Group 4, where a white row below a white row takes a
  // single 1 bit, so 16 rows fill the two FF bytes.
  OpenPdf(OnePage(kDraw, kImageResource,
                  {ImageXObject(kMono + " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 16 /Rows 16 >>", g4)}));
  const std::vector<std::string> before = RawStreams(false);
  // These settings ask for Run Length, which the host can write, so here it is the reading that
  // fails, unlike the test before, where it is the writing.
  RunOn(Logged(JpegHigh()), -1, -1);
  EXPECT_EQ(RawStreams(false), before);
  EXPECT_EQ(ReportedAt(kCode, 0), 0);
  EXPECT_EQ(ReportedAt(kCode, 3), 1);  // counted as a monochrome failure
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  const std::vector<ListedImage> listed = ListImages(saved);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].enc, "ccitt");
}

TEST_F(ImageTest, AnImageSharedByTwoPagesChangesOnlyOnThePageRun) {
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + kImageResource +
                           " >> /Contents 6 0 R >>";
  // Objects are numbered by their place in the list: 1 catalog, 2 page tree, 3 and 4 the pages, 5
  // the image, 6 the content. Both pages refer to the same objects 5 and 6.
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page,
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " + kImageResource +
               " >> /Contents 6 0 R >>",
           ImageXObject(kRgb + " /Filter /FlateDecode", Flate(Gradient(16, 16, 3))), Stream("", kDraw)});
  const std::vector<std::string> before = RawStreams();
  // Only the first page is run. Its image has to become a separate object, since writing into
  // object 5 would change the second page as well.
  RunOn(Logged(JpegHigh()), 0, 0);
  const std::vector<std::string> after = RawStreams();
  // RawStreams gives one entry per page, so index 0 is the page that was run and index 1 the one
  // that must stay as it was.
  EXPECT_NE(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(ImageEntries(0, "/Filter"), std::vector<std::string>{"[ /DCTDecode ]"});
  EXPECT_EQ(ImageEntries(1, "/Filter"), std::vector<std::string>{"/FlateDecode"});
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  const std::vector<ListedImage> listed = ListImages(saved);
  // Two listed images where the file began with one shared object confirm the split.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].enc, "jpeg");
  EXPECT_EQ(listed[1].enc, "image");
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  History().Redo();
  EXPECT_EQ(RawStreams(), after);
}

// An Indexed image belongs to the class of its base colour space, not to a class of its own. All
// five images start as Run Length and all three classes are set to ZIP, so only the switches
// decide which of them change.
TEST_F(ImageTest, OnlyTheClassesSwitchedOnChange) {
  // Gray on, colour and monochrome off: the 8-bit gray image and the
  // Indexed image over gray change; RGB, Indexed over RGB and 1-bit gray
  // stay.
  const std::string draw = "q 20 0 0 20 10 10 cm /A Do Q q 20 0 0 20 40 10 cm /B Do Q q 20 0 0 20 70 10 cm /C Do Q "
                           "q 20 0 0 20 100 10 cm /D Do Q q 20 0 0 20 130 10 cm /E Do Q\n";
  const std::string rl = " /Filter /RunLengthDecode";
  OpenPdf(OnePage(draw, "/XObject << /A 5 0 R /B 6 0 R /C 7 0 R /D 8 0 R /E 9 0 R >>",
                  {ImageXObject(kGray + rl, RunLength(Gradient(16, 16, 1))),
                   ImageXObject("/Width 16 /Height 16 /ColorSpace [/Indexed /DeviceGray 3 <00 55 AA FF>] "
                                "/BitsPerComponent 8" + rl,
                                RunLength(IndexSamples())),
                   ImageXObject(kRgb + rl, RunLength(Gradient(16, 16, 3))),
                   ImageXObject(kIndexed + rl, RunLength(IndexSamples())),
                   ImageXObject(kMono + rl, RunLength(Gradient(16, 16, 1, 1)))}));
  RunOn(Logged(new Compression(Compression::kZIP, Compression::kMedium, Compression::k8Bit, Compression::kZIP,
                               Compression::kMedium, Compression::k8Bit, Compression::kMonoZIP,
                               Compression::kNoASCII, false, true, false)),
        -1, -1);
  // Sorting makes the check independent of the order of the images. A slash sorts before a
  // bracket, so the three untouched names come first and the two rewritten arrays last.
  std::vector<std::string> filters = ImageEntries(0, "/Filter");
  std::sort(filters.begin(), filters.end());
  EXPECT_EQ(filters, (std::vector<std::string>{"/RunLengthDecode", "/RunLengthDecode", "/RunLengthDecode",
                                               "[ /FlateDecode ]", "[ /FlateDecode ]"}));
  // Both changes count as instance 0, the Indexed one included: ZIP was what the settings asked
  // for, so it did not stand in for JPEG.
  EXPECT_EQ(ReportedAt(kCode, 0), 2);
}

TEST_F(ImageTest, AnInlineImageIsReencodedInPlace) {
  // Unencoded samples; no byte reads as the "E" of an end marker.
  std::string samples = Gradient(8, 8, 3);
  // Inline data ends at an EI operator in the content stream, so a sample pair that happened to
  // spell it could cut the image short.
  for (char& b : samples)
    if (b == 'E') b = 'F';
  // The 8 x 8 x 3 = 192 sample bytes follow the single space after ID. The image has no object of
  // its own, so re-encoding it means rewriting the page content, and that is what the stream
  // comparisons below see.
  OpenPdf(OnePage("q 100 0 0 100 50 50 cm BI /W 8 /H 8 /CS /RGB /BPC 8 ID " + samples + "\nEI Q\n"));
  const std::vector<std::string> before = RawStreams();
  const Gray renderedBefore = RenderPage(Save(), 0);
  RunOn(Logged(AllZip()), -1, -1);
  const std::vector<std::string> after = RawStreams();
  EXPECT_NE(after, before);
  EXPECT_EQ(ReportedAt(kCode, 0), 1);
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  EXPECT_LE(MeanDifference(renderedBefore, RenderPage(saved, 0)), 0.5);
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  History().Redo();
  EXPECT_EQ(RawStreams(), after);
}

TEST_F(ImageTest, ASoftMaskStaysWithTheRecompressedImage) {
  OpenPdf(OnePage(kDraw, kImageResource,
                  {ImageXObject(kRgb + " /Filter /FlateDecode /SMask 6 0 R", Flate(Gradient(16, 16, 3))),
                   ImageXObject(kGray + " /Filter /FlateDecode", Flate(Gradient(16, 16, 1)))}));
  const Gray renderedBefore = RenderPage(Save(), 0);
  // Only colour is switched on. The mask is itself a grayscale image, so it must keep both its
  // link to the image and its own encoding.
  RunOn(Logged(new Compression(Compression::kJPEG, Compression::kMaximum, Compression::k8Bit,
                               Compression::kNoCompression, Compression::kMedium, Compression::k8Bit,
                               Compression::kMonoNone, Compression::kNoASCII, true, false, false)),
        -1, -1);
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  const std::vector<ListedImage> listed = ListImages(saved);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].enc, "jpeg");
  // The mask is still listed as a soft mask and has not become a JPEG along with its image.
  EXPECT_EQ(listed[1].type, "smask");
  EXPECT_EQ(listed[1].enc, "image");
  EXPECT_LE(MeanDifference(renderedBefore, RenderPage(saved, 0)), 4);
}

// ---- Filter lists, classification by settings, stored settings ----

TEST(ChangeImageCompressionFilters, TheFilterListFollowsTheClassSettings) {
  // One row holds an action, the image class asked for and the expected filters as pairs of type
  // and parameter, in order.
  struct Expect {
    Compression action;
    int32_t imageClass;
    std::vector<std::pair<int32_t, int32_t>> filters;
  };
  const int32_t unset = kFilterParamUnset;
  // An ASCII filter comes first in the list because PDF names filters in decoding order. The
  // parameter depends on the filter: for DCT it follows the quality (High 1, Low 16, Minimum
  // 1020), for Flate it is the depth chosen, and for CCITT -1 means Group 4 while Group 3 leaves
  // it unset. No compression gives an empty list.
  const std::vector<Expect> table = {
      {Compression(Compression::kJPEG, Compression::kHigh), Compression::kColorImage, {{kFilterDCT, 1}}},
      {Compression(Compression::kJPEG, Compression::kHigh, Compression::k8Bit, Compression::kJPEG, Compression::kMedium,
                   Compression::k8Bit, Compression::kCCITTGroup4, Compression::kASCII85),
       Compression::kColorImage,
       {{kFilterASCII85, unset}, {kFilterDCT, 1}}},
      {Compression(Compression::kJPEG, Compression::kMinimum), Compression::kColorImage, {{kFilterDCT, 1020}}},
      {Compression(Compression::kZIP, Compression::kMedium, Compression::k4Bit), Compression::kColorImage,
       {{kFilterFlate, 4}}},
      {Compression(Compression::kNoCompression, Compression::kMedium, Compression::k8Bit, Compression::kJPEG,
                   Compression::kLow),
       Compression::kGrayImage,
       {{kFilterDCT, 16}}},
      {Compression(Compression::kNoCompression), Compression::kColorImage, {}},
      {Compression(), Compression::kMonochromeImage, {{kFilterCCITTFax, -1}}},
      {Compression(Compression::kJPEG, Compression::kMedium, Compression::k8Bit, Compression::kJPEG, Compression::kMedium,
                   Compression::k8Bit, Compression::kCCITTGroup3, Compression::kASCIIHex),
       Compression::kMonochromeImage,
       {{kFilterASCIIHex, unset}, {kFilterCCITTFax, unset}}},
      {Compression(Compression::kJPEG, Compression::kMedium, Compression::k8Bit, Compression::kJPEG, Compression::kMedium,
                   Compression::k8Bit, Compression::kRunLength),
       Compression::kMonochromeImage,
       {{kFilterRunLength, unset}}},
  };
  for (size_t i = 0; i < table.size(); ++i) {
    GArray<XAFilter> list;
    table[i].action.BuildFilterList(table[i].imageClass, list);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (int j = 0; j < list.Count(); ++j) got.emplace_back(list[j].Type(), list[j].Parameter());
    EXPECT_EQ(got, table[i].filters) << "row " << i;
  }
}

// The opposite direction to the table above: filters with parameters become settings. Flate with 4
// reads as ZIP at 4 bits, and as it carries no quality, that stays Medium.
TEST(ChangeImageCompressionFilters, ASettingsRecordTranslatesItsFilters) {
  const Compression action(XAFilter(kFilterFlate, 4), XAFilter(kFilterDCT, 16), XAFilter(kFilterCCITTFax, 0),
                           XAFilter(kFilterASCII85, 0), true, false, true);
  EXPECT_EQ(action.GetColorCompression(), Compression::kZIP);
  EXPECT_EQ(action.GetColorDepth(), Compression::k4Bit);
  EXPECT_EQ(action.GetColorQuality(), Compression::kMedium);
  EXPECT_EQ(action.GetGrayCompression(), Compression::kJPEG);
  EXPECT_EQ(action.GetGrayQuality(), Compression::kLow);
  EXPECT_EQ(action.GetMonoCompression(), Compression::kCCITTGroup3);
  EXPECT_EQ(action.GetAsciiFilter(), Compression::kASCII85);
  EXPECT_TRUE(action.ProcessesColor());
  EXPECT_FALSE(action.ProcessesGray());
  // LZW is not among the choices, so it reads as no compression in the colour place and as no
  // ASCII filter in the last one. The CCITT parameter alone separates Group 4 (-1) from Group 3 (0
  // above).
  const Compression other(XAFilter(kFilterLZW, 0), XAFilter(kFilterDCT, 1020), XAFilter(kFilterCCITTFax, -1),
                          XAFilter(kFilterLZW, 0), false, true, false);
  EXPECT_EQ(other.GetColorCompression(), Compression::kNoCompression);
  EXPECT_EQ(other.GetGrayQuality(), Compression::kMinimum);
  EXPECT_EQ(other.GetMonoCompression(), Compression::kCCITTGroup4);
  EXPECT_EQ(other.GetAsciiFilter(), Compression::kNoASCII);
}

class CompressionStoreTest : public ImageTest {
 protected:
  // The dictionary has to live in a document, so a blank page is opened first. It belongs to that
  // document and is usable only while the document stays open.
  XAVPropertyDictionary Store() {
    OpenPdf(OnePage(""));
    return XAVPropertyDictionary(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  }
};

TEST_F(CompressionStoreTest, SettingsSurviveTheStoreAndListVersionOne) {
  XAVPropertyDictionary dict = Store();
  // Colour and grayscale get different compression, quality, depth and switches, so two fields
  // swapped in the store would show up when read back.
  const Compression written(Compression::kZIP, Compression::kHigh, Compression::k4Bit, Compression::kJPEG,
                            Compression::kLow, Compression::k8Bit, Compression::kRunLength, Compression::kASCIIHex,
                            true, false, true);
  written.WriteProperties(dict, nullptr);
  GArray<int32_t> versions;
  ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
  ASSERT_EQ(versions.Count(), 1);
  EXPECT_EQ(versions[0], 1);
  Compression read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetColorCompression(), Compression::kZIP);
  EXPECT_EQ(read.GetColorQuality(), Compression::kHigh);
  EXPECT_EQ(read.GetColorDepth(), Compression::k4Bit);
  EXPECT_EQ(read.GetGrayCompression(), Compression::kJPEG);
  EXPECT_EQ(read.GetGrayQuality(), Compression::kLow);
  EXPECT_EQ(read.GetMonoCompression(), Compression::kRunLength);
  EXPECT_EQ(read.GetAsciiFilter(), Compression::kASCIIHex);
  EXPECT_TRUE(read.ProcessesColor());
  EXPECT_FALSE(read.ProcessesGray());
  EXPECT_TRUE(read.ProcessesMono());
}

TEST_F(CompressionStoreTest, StoredFieldsOutsideTheChoicesReadAsNoChangeOrDefaults) {
  XAVPropertyDictionary dict = Store();
  // A regular write comes first so that the other entries, the version list among them, are in
  // place; only the packed integer under key 1 is then replaced.
  Compression().WriteProperties(dict, nullptr);
  // Colour 3 and monochrome 5 (the older versions' None), grayscale 6,
  // ASCII 7, qualities 7 and 5, depths 3 and 7.
  dict.SetInt(1, 7 | 3 << 4 | 6 << 7 | 5 << 10 | 7 << 13 | 7 << 16 | 5 << 19 | 3 << 22 | 7 << 25);
  Compression read;
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetColorCompression(), Compression::kNoCompression);
  EXPECT_EQ(read.GetGrayCompression(), Compression::kNoCompression);
  EXPECT_EQ(read.GetMonoCompression(), Compression::kMonoNone);
  EXPECT_EQ(read.GetAsciiFilter(), Compression::kNoASCII);
  EXPECT_EQ(read.GetColorQuality(), Compression::kMedium);
  EXPECT_EQ(read.GetGrayQuality(), Compression::kMedium);
  EXPECT_EQ(read.GetColorDepth(), Compression::k8Bit);
  EXPECT_EQ(read.GetGrayDepth(), Compression::k8Bit);
  GArray<XAFilter> list;
  // The fallback must reach the filter list as well: an unknown stored compression leads to no
  // filter at all.
  read.BuildFilterList(Compression::kColorImage, list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ImageTest, TheSummaryHasOneLinePerOutcome) {
  OpenPdf(OnePage(""));
  ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  const char* texts[5] = {"Image compression changed", "Failed to compress color image",
                          "Failed to compress grayscale image", "Failed to compress monochrome image",
                          "Indexed image was compressed using ZIP instead of JPEG"};
  // Each pass opens a further record under the same code, so i is also the instance number. The
  // counts are i + 1, giving 1, 2, 4 and 5; the grayscale failure gets none and must therefore
  // produce no line.
  for (int i = 0; i < 5; ++i) {
    XACosDict instance = XACosDict::OpenChild(&records, kCode, true);
    instance.SetText(kRecordValueKey, GText(texts[i]));
    if (i != 2) instance.SetInt(kRecordOccurrencesKey, i + 1);
  }
  XACosDict first = XACosDict::OpenChildAt(&records, kCode, 0);
  ReportWriter writer;
  Compression action;
  // Only the first record is passed in, yet the lines of the later instances are expected too, so
  // Report has to go on to the records beside it.
  EXPECT_TRUE(action.Report(first, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 2);
  EXPECT_EQ(S(writer.GetFixedLines()[0]), S(GetLocalizedText(301000)) + ": Image compression changed");
  EXPECT_EQ(S(writer.GetFixedLines()[1]),
            S(GetLocalizedText(301000)) + ": Indexed image was compressed using ZIP instead of JPEG (5x)");
  // Failures are kept apart from changes: instances 1 and 3 appear here, instances 0 and 4 among
  // the fixed lines, each group in instance order.
  ASSERT_EQ(writer.GetGeneralLines().Count(), 2);
  EXPECT_EQ(S(writer.GetGeneralLines()[0]), S(GetLocalizedText(301002)) + ": Failed to compress color image (2x)");
  EXPECT_EQ(S(writer.GetGeneralLines()[1]),
            S(GetLocalizedText(301002)) + ": Failed to compress monochrome image (4x)");
}

}  // namespace
}  // namespace image_test
