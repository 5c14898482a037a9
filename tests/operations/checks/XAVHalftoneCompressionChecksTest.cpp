// The halftone phase check on rendering objects and the image compression
// ratio check on images.
#include <gtest/gtest.h>

#include "operations/checks/XAVCheckHalftone.h"
#include "operations/checks/XAVCheckImageCompression.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/checks/CheckRun.h"

namespace {

using Lines = std::vector<std::string>;

// Builds one-page PDF documents from plain object text and compares a check's report with the
// expected lines word for word. Page lays out the objects and Image supplies an image stream of a
// chosen stored size. A test then passes the document to RunChecks and reads the outcome with
// ReportLines, in that order, once per run. Severity 2 shows up as "Caution" and 3 as "Error", and
// several hits of one check add a count such as "(3x)" to its line.
class HalftoneCompressionTest : public CheckTest {
 protected:
  // One page with the content, graphics states /H (a halftone phase) and
  // /T (a halftone only), the font /F1 and the images given as XObject
  // streams /I0, /I1, ...
  PDDoc Page(const std::string& content, const std::vector<std::string>& images = {}) {
    std::string xobjects;
    // The position in this list is the object number minus one: the font at index 4 is object 5.
    // The page (index 2) and its content (index 3) stay empty here and are filled in below, so the
    // images can already be appended behind the font.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    for (size_t i = 0; i < images.size(); ++i) {
      // Image i becomes object 6 + i, which holds only while exactly five objects stand before the
      // first image. A new fixed object has to shift this number too.
      xobjects += "/I" + std::to_string(i) + " " + std::to_string(6 + i) + " 0 R ";
      objects.push_back(images[i]);
    }
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
                 ">> /ExtGState << /H << /HTP [0 0] >> /T << /HT /Default >> >> /XObject << " +
                 xobjects + ">> >> >>";
    objects[3] = StreamObject("", content);
    return Open(objects);
  }
  // A 10 x 10 gray image (100 bytes decoded) stored in `stored` bytes.
  static std::string Image(const std::string& filter, size_t stored) {
    // The data is plain filler, so this suits tests that depend on the dictionary or the stored
    // size, not on the samples.
    return StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray "
                        "/BitsPerComponent 8 /Filter " + filter,
                        std::string(stored, 'x'));
  }
};

// Of the five objects drawn, three are hits: the text run, the first filled rectangle and the
// image, all under /H. The rectangle under /T has a halftone but no phase and is not counted, nor
// is the path under /H that only clips (W n) and paints nothing.
TEST_F(HalftoneCompressionTest, HalftonePhasesOfTheChosenKinds) {
  PDDoc pdf = Page("q /H gs BT /F1 12 Tf 10 10 Td (a) Tj ET 0 0 10 10 re f Q "
                   "q /T gs 0 0 10 10 re f Q "
                   "q /H gs 0 0 50 50 re W n Q "
                   "q /H gs 10 0 0 10 0 0 cm /I0 Do Q",
                   {Image("/FlateDecode", 20)});
  ASSERT_NE(pdf, nullptr);
  auto all = Make(kCheckHalftoneCode);
  RunChecks(pdf, {all.get()});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Object uses a halftone (3x)"});
  // Restricting the check to one kind leaves one of the three hits, so the line carries no count.
  XAVCheckHalftone images(kImageKind);
  images.SetSeverity(3);
  RunChecks(pdf, {&images});
  EXPECT_EQ(ReportLines(), Lines{"Error: Object uses a halftone"});
  XAVCheckHalftone text(kTextRunKind);
  text.SetSeverity(2);
  RunChecks(pdf, {&text});
  EXPECT_EQ(ReportLines(), Lines{"Caution: Object uses a halftone"});
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  text.WriteProperties(dict, nullptr);
  // Starts with an empty mask, so the expected kind can only have come from the dictionary.
  XAVCheckHalftone back(0);
  back.ReadProperties(dict, nullptr);
  EXPECT_EQ(back.GetObjectMask(), kTextRunKind);
}

// The check works with the stored size as a percentage of the decoded size. With 100 decoded bytes
// that percentage is simply the stored length: 201, 3, 21 and 37 for the first four images.
TEST_F(HalftoneCompressionTest, CompressionRatiosAgainstTheLimit) {
  const std::string place = "q 10 0 0 10 0 0 cm /I0 Do Q q 10 0 0 10 20 0 cm /I1 Do Q q 10 0 0 10 40 0 cm /I2 Do Q "
                            "q 10 0 0 10 60 0 cm /I3 Do Q q 10 0 0 10 80 0 cm /I4 Do Q q 10 0 0 10 100 0 cm /I5 Do Q";
  // Run-length data of the 100 samples: one byte per run (201 bytes, 1:2),
  // one run (3 bytes, 33:1), nine runs of 11 and one of 1 (21 bytes, 5:1),
  // 17 runs of 1 and one of 83 (37 bytes, 3:1); the 33:1 data in hex
  // before its run-length filter; and data no filter can read.
  std::string literal;
  // A length byte of 0 copies one literal byte. The explicit size 2 is needed because the string
  // would otherwise end at the zero byte; the x is no hex digit, so it also ends the escape before
  // it.
  for (int i = 0; i < 100; ++i) literal += std::string("\x00x", 2);
  // 0x80 marks the end of run-length data. It is the one byte that makes 201 out of 100 pairs.
  literal += "\x80";
  std::string five;
  // A length byte above 128 repeats the next byte 257 minus that value times: 0xF6 is 246, so 11
  // copies. Nine such runs and one literal give 99 + 1 samples.
  for (int i = 0; i < 9; ++i) five += "\xF6x";
  five += std::string("\x00x", 2) + "\x80";
  std::string three;
  for (int i = 0; i < 17; ++i) three += std::string("\x00x", 2);
  // 0xAE is 174, so 257 - 174 = 83 copies, which with the 17 literals makes 100 samples.
  three += "\xAEx\x80";
  PDDoc pdf = Page(place, {StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray "
                                        "/BitsPerComponent 8 /Filter /RunLengthDecode",
                                        literal),
                           StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray "
                                        "/BitsPerComponent 8 /Filter /RunLengthDecode",
                                        "\x9Dx\x80"),
                           StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray "
                                        "/BitsPerComponent 8 /Filter /RunLengthDecode",
                                        five),
                           StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray "
                                        "/BitsPerComponent 8 /Filter /RunLengthDecode",
                                        three),
                           StreamObject("/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray "
                                        "/BitsPerComponent 8 /Filter [/ASCIIHexDecode /RunLengthDecode]",
                                        "9D7880>"),
                           Image("/DCTDecode", 40)});
  ASSERT_NE(pdf, nullptr);
  // A ratio limit turns into 100 / limit percent. Limit 1 in mode 5 asks for more than 100, met
  // only by the 201-byte image. Limit 4 in mode 1 asks for at most 25, met by 3, 21 and the hex
  // image. Limit 3 in mode 6 asks for at least 33.3, met by 201 and 37. The hex image has two
  // filters and is found under 64 as well as under 1.
  struct Case {
    int32_t filter, mode;
    double limit;
    Lines lines;
  } cases[] = {
      {64, 5, 1, {"Caution: Compression ratio of image is  less than 1.0"}},
      {64, 1, 4, {"Caution: Compression ratio of image is  not less than 4.0 (3x)"}},
      {1, 5, 1, {}},
      {1, 1, 4, {"Caution: Compression ratio of image is  not less than 4.0"}},
      {64, 6, 3, {"Caution: Compression ratio of image is  not more than 3.0 (2x)"}},
      // The damaged DCT image cannot be measured; nothing else is DCT.
      {8, 5, 1, {}},
      {0, 5, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.filter) + "/" + std::to_string(c.mode));
    XAVCheckImageCompression check(c.filter, c.mode, c.limit);
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    EXPECT_EQ(ReportLines(), c.lines);
  }
}

TEST_F(HalftoneCompressionTest, CompressionSettingsAndTheirVersion) {
  struct Case {
    int32_t filter;
    int32_t version;
  } cases[] = {{8, 1}, {256, 2}};
  for (const Case& c : cases) {
    XAVCheckImageCompression check(c.filter, 2, 2);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    check.WriteProperties(dict, nullptr);
    // Built with other settings than the ones written, so the 50 percent read back must stem from
    // the dictionary. The stored version depends on the filter: 1 for 8, but 2 for 256.
    XAVCheckImageCompression back(4, 1, 1);
    EXPECT_EQ(back.GetStoredVersion(dict), c.version) << c.filter;
    back.ReadProperties(dict, nullptr);
    EXPECT_EQ(back.GetPercentLimit(), 50);
  }
  // The comparisons on the stored percentage (limit 2:1 is 50 percent).
  const struct {
    int32_t mode;
    double x;
    bool breaks;
  } modes[] = {{1, 50, true}, {1, 51, false}, {2, 49, true}, {2, 50, false}, {3, 50, false}, {3, 40, true},
               {4, 50, true}, {5, 51, true},  {5, 50, false}, {6, 50, true}, {6, 49, false}, {9, 10, false}};
  // The values sit at or next to 50 to show which modes include the limit itself: 1, 4 and 6 do,
  // 2, 3 and 5 do not. Mode 9 is no known comparison and does not break.
  for (const auto& m : modes) {
    XAVCheckImageCompression check(8, m.mode, 2);
    EXPECT_EQ(check.Breaks(m.x), m.breaks) << m.mode << " " << m.x;
  }
}

}  // namespace
