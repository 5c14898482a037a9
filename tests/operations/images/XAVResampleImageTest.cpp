// Resample Image on pages written for it: images placed at known
// resolutions, resampled or left by the target and the threshold, judged by
// pdfimages, pdftoppm and qpdf; undo and redo back to the same stream bytes;
// shared images; the editor's rules, the stored settings and the summary.
#include "operations/actions/XAVResampleImage.h"

#include <cstdio>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/images/ImageFixture.h"

namespace image_test {
namespace {

// Keys both the count that Reported reads after a run and the record the summary test fills.
constexpr int32_t kResampleCode = 2052;

// An image of w x h samples drawn sx x sy points large.
std::string Draw(double sx, double sy) {
  // The size goes into the matrix and the image is always placed at 20, 20. Draw(14.4, 60) gives
  // "q 14.4 0 0 60 20 20 cm /Im1 Do Q".
  char line[96];
  std::snprintf(line, sizeof line, "q %g 0 0 %g 20 20 cm /Im1 Do Q\n", sx, sy);
  return line;
}

// The dictionary names FlateDecode, so the samples that go with it have to pass through Flate.
std::string Dict(int w, int h, const std::string& space, int bits = 8) {
  return "/Width " + std::to_string(w) + " /Height " + std::to_string(h) + " /ColorSpace " + space +
         " /BitsPerComponent " + std::to_string(bits) + " /Filter /FlateDecode";
}

// One byte for each 8-bit sample, holding an index from 0 to 3 that changes every seven samples.
// It stays within the four entries of kIndexedRgb.
std::string IndexSamples(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((i / 7) % 4));
  return out;
}

// Target and threshold are in ppi. A row that changes nothing repeats its original width and
// height as the expected ones.
struct ResampleCase {
  const char* name;
  std::string dict;
  std::string samples;
  double sx, sy;  // the placed size in points
  int32_t target;
  // Rows that leave this off pass 0 as the threshold.
  bool useThreshold;
  int32_t threshold;
  bool changes;
  int width, height;  // the samples after the run
  int bpc;
  const char* color;  // pdfimages' colour column after the run
};

// The highest index is 3, so four colours follow. The mean of two entries need not be in the
// palette, which is why the resampled image is expected as plain rgb.
const std::string kIndexedRgb = "[/Indexed /DeviceRGB 3 <FF0000 00FF00 0000FF 808080>]";

// Resolution is samples times 72 over points, and the new size is samples times target over
// resolution. 60 samples over 14.4 pt are 300 ppi, so a target of 72 gives 60 * 72 / 300 = 14.4,
// listed as 14. 113 over 36 pt are 226 ppi, and 113 * 150 / 226 = 75.
std::vector<ResampleCase> ResampleCases() {
  return {
      // 60 samples over 14.4 pt: 300 ppi, down to 72.
      {"RgbAt300To72", Dict(60, 60, "/DeviceRGB"), Gradient(60, 60, 3), 14.4, 14.4, 72, false, 0, true, 14, 14, 8,
       "rgb"},
      // 58 samples over 57.6 pt: 72.5 ppi, within 1 ppi of 72.
      {"WithinOnePpiStays", Dict(58, 58, "/DeviceRGB"), Gradient(58, 58, 3), 57.6, 57.6, 72, false, 0, false, 58, 58,
       8, "rgb"},
      // 50 ppi is handed over too.
      {"GrayAt50To72", Dict(50, 50, "/DeviceGray"), Gradient(50, 50, 1), 72, 72, 72, false, 0, true, 72, 72, 8,
       "gray"},
      // Threshold 225: 200 ppi stays, 226 ppi goes to 150.
      {"BelowTheThresholdStays", Dict(50, 50, "/DeviceCMYK"), Gradient(50, 50, 4), 18, 18, 150, true, 225, false, 50,
       50, 8, "cmyk"},
      {"AboveTheThresholdGoesToTarget", Dict(113, 113, "/DeviceCMYK"), Gradient(113, 113, 4), 36, 36, 150, true, 225,
       true, 75, 75, 8, "cmyk"},
      // 300 ppi across, 72 ppi up: the larger decides.
      {"TheLargerResolutionDecides", Dict(60, 60, "/DeviceRGB"), Gradient(60, 60, 3), 14.4, 60, 72, false, 0, true,
       14, 14, 8, "rgb"},
      {"IndexedAt300", Dict(60, 60, kIndexedRgb), IndexSamples(3600), 14.4, 14.4, 72, false, 0, true, 14, 14, 8,
       "rgb"},
      {"SixteenBitsAt300", Dict(60, 60, "/DeviceRGB", 16), Gradient(60, 60, 3, 16), 14.4, 14.4, 72, false, 0, true,
       14, 14, 16, "rgb"},
  };
}

class ResampleCaseTest : public ImageTest, public ::testing::WithParamInterface<ResampleCase> {};

TEST_P(ResampleCaseTest, TheImageIsResampledOrLeftAndUndoRestoresItsBytes) {
  const ResampleCase& c = GetParam();
  OpenPdf(OnePage(Draw(c.sx, c.sy), "/XObject << /Im1 5 0 R >>", {ImageXObject(c.dict, Flate(c.samples))}));
  const std::vector<std::string> before = RawStreams();
  const Gray renderedBefore = RenderPage(Save(), 0);
  RunOn(Logged(new XAVResampleImage(XAVResampleImage::kAverage, c.target, c.useThreshold, c.threshold)), -1, -1);
  const std::vector<std::string> after = RawStreams();
  // One comparison covers both kinds of row: changed bytes where a change is expected, identical
  // bytes where not.
  EXPECT_EQ(after != before, c.changes);
  EXPECT_EQ(Reported(kResampleCode), c.changes ? 1 : 0);

  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  const std::vector<ListedImage> listed = ListImages(saved);
  // Has to be fatal, since the lines below index the first entry.
  ASSERT_EQ(listed.size(), 1u);
  // One sample either way leaves room for rounding, as 14.4 may end as 14 or 15.
  EXPECT_NEAR(listed[0].width, c.width, 1);
  EXPECT_NEAR(listed[0].height, c.height, 1);
  EXPECT_EQ(listed[0].bpc, c.changes ? c.bpc : listed[0].bpc);
  EXPECT_EQ(listed[0].color, c.color);
  // Smooth samples look alike at any resolution.
  const double difference = MeanDifference(renderedBefore, RenderPage(saved, 0));
  EXPECT_GE(difference, 0);
  // An image left alone must render identically, while a resampled one may differ by a mean of 6.
  EXPECT_LE(difference, c.changes ? 6 : 0);

  // A row without a change made no edit, so there is nothing of its own to undo.
  if (!c.changes) return;
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  History().Redo();
  EXPECT_EQ(RawStreams(), after);
}

// GoogleTest puts the case name into the test name, so names in the table must be unique and hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(Images, ResampleCaseTest, ::testing::ValuesIn(ResampleCases()),
                         [](const ::testing::TestParamInfo<ResampleCase>& info) { return info.param.name; });

// Objects 3 and 4 are the pages; both draw image 5 through the same content stream 6.
TEST_F(ImageTest, ASharedImageIsResampledOnlyOnThePageRun) {
  const std::string resources = "/Resources << /XObject << /Im1 5 0 R >> >> /Contents 6 0 R >>";
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + resources,
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + resources,
           ImageXObject(Dict(60, 60, "/DeviceRGB"), Flate(Gradient(60, 60, 3))), Stream("", Draw(14.4, 14.4))});
  const std::vector<std::string> before = RawStreams();
  // Runs the second page only. The settings are the defaults, and the width of 14 expected below
  // shows that they take 300 ppi down to 72.
  RunOn(Logged(new XAVResampleImage), 1, 1);
  const std::vector<std::string> after = RawStreams();
  // The page that was not run keeps its bytes, so the shared image may not be resampled in place.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_NE(after[1], before[1]);
  const std::vector<ListedImage> listed = ListImages(Save());
  // The run page now has its own copy, so two images are listed in page order: the original 60
  // wide and the new one about 14.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].width, 60);
  EXPECT_NEAR(listed[1].width, 14, 1);
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  History().Redo();
  EXPECT_EQ(RawStreams(), after);
}

TEST_F(ImageTest, ResampleSettingsSurviveTheStore) {
  OpenPdf(OnePage(""));
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  XAVResampleImage(XAVResampleImage::kBicubic, 150, true, 225).WriteProperties(dict, nullptr);
  // Starting values that differ from the written ones, so a key that is not read cannot pass.
  int32_t method = -1, target = -1, threshold = -1;
  bool use = false;
  // Key 1 holds the method, 2 the target, 3 the threshold and 4 whether the threshold is used;
  // kBicubic is stored as 2.
  ASSERT_TRUE(dict.GetInt(1, method) && dict.GetInt(2, target) && dict.GetInt(3, threshold) && dict.GetBool(4, use));
  EXPECT_EQ(method, 2);
  EXPECT_EQ(target, 150);
  EXPECT_EQ(threshold, 225);
  EXPECT_TRUE(use);
  // Each setting starts at zero or false, so the getters can give the expected values only if
  // ReadProperties took them from the dictionary.
  XAVResampleImage read(0, 0, false, 0);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetMethod(), 2);
  EXPECT_EQ(read.GetTargetResolution(), 150);
  EXPECT_EQ(read.GetThreshold(), 225);
  EXPECT_TRUE(read.UsesThreshold());
}

TEST_F(ImageTest, ResampleSummaryCountsTheChanges) {
  OpenPdf(OnePage(""));
  ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  XACosDict record = XACosDict::OpenChild(&records, kResampleCode, false);
  // The action is not run; the summary's "(3x)" comes from this record alone.
  record.SetInt(kRecordOccurrencesKey, 3);
  ReportWriter writer;
  XAVResampleImage action;
  EXPECT_TRUE(action.Report(record, writer));
  // Fatal, because the next line reads the first entry.
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_EQ(S(writer.GetFixedLines()[0]), S(GetLocalizedText(301000)) + ": Changed image resolution (3x)");
}

}  // namespace
}  // namespace image_test
