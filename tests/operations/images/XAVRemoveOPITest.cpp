// Remove OPI on pages written for it: OPI entries taken off images (shared
// ones only where the action ran), OPI proxy forms replaced by their content
// in a "Content" container that draws the same, nested OPI handled too;
// undo and redo back to the same stream bytes.
#include "operations/actions/XAVRemoveOPI.h"

#include "color/XAUndoEntry.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "tests/operations/images/ImageFixture.h"

namespace image_test {
namespace {

// The same code keys the count that Reported reads, the sequence built by hand further down, and
// the record the summary test fills.
constexpr int32_t kRemoveOpiCode = 2075;
// One OPI 1.3 entry serves both images and forms. Its Size and CropRect match the 16 by 16 samples
// of kOpiRgb, and the key is spelled "/OPI" because the tests search raw bytes for that text.
const std::string kOPI =
    "/OPI << /1.3 << /Type /OPI /Version 1.3 /F (hires.tif) /Size [16 16] /CropRect [0 0 16 16] "
    "/Position [0 0 0 16 16 16 16 0] >> >>";
const std::string kOpiRgb = "/Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode";

// OPIImage and PlainImage differ only in the OPI entry, so a different outcome between the tests
// that use them comes from that entry alone.
std::string OPIImage() { return ImageXObject(kOpiRgb + " " + kOPI, Flate(Gradient(16, 16, 3))); }
std::string PlainImage() { return ImageXObject(kOpiRgb, Flate(Gradient(16, 16, 3))); }

class RemoveOPITest : public ImageTest {
 protected:
  // The undo manager's failure flag is process-wide: every test starts
  // without one.
  void SetUp() override {
    ImageTest::SetUp();
    SetPendingFlag(0);
  }
  // Whether the saved file holds "/OPI" in an object that a page draws.
  bool DrawnOPI(int page) {
    // ImageEntries gives "-" for an image without the key, so one image with another answer is
    // enough.
    for (const std::string& entry : ImageEntries(page, "/OPI"))
      if (entry != "-") return true;
    // A proxy form carries its OPI outside any image, so the raw bytes gathered for the page are
    // searched as well.
    return RawStreams()[static_cast<size_t>(page)].find("/OPI") != std::string::npos;
  }
};

TEST_F(RemoveOPITest, AnImageLosesItsOPIEntryAndUndoPutsItBack) {
  OpenPdf(OnePage("q 100 0 0 100 50 50 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>", {OPIImage()}));
  const std::vector<std::string> before = RawStreams();
  // Guards the later EXPECT_FALSE: if DrawnOPI could not see the entry to begin with, its absence
  // after the run would prove nothing.
  ASSERT_TRUE(DrawnOPI(0));
  // Taken before the run, because the action edits the open document in place.
  const Gray renderedBefore = RenderPage(Save(), 0);
  Run(Logged(new XAVRemoveOPI));
  EXPECT_FALSE(DrawnOPI(0));
  EXPECT_EQ(Reported(kRemoveOpiCode), 1);
  const std::vector<std::string> after = RawStreams();
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  // Dropping the entry may not touch samples or placement, so the two renderings must agree
  // exactly, without the tolerance the proxy tests allow.
  EXPECT_EQ(MeanDifference(renderedBefore, RenderPage(saved, 0)), 0);
  EXPECT_EQ(DecodedSamples(saved, 0).size(), 1u);
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  History().Redo();
  // Redo has to give the bytes of the first run, not merely an equivalent page.
  EXPECT_EQ(RawStreams(), after);
}

TEST_F(RemoveOPITest, AnImageWithoutOPIIsLeftAndNotReported) {
  OpenPdf(OnePage("q 100 0 0 100 50 50 cm /Im1 Do Q\n", "/XObject << /Im1 5 0 R >>", {PlainImage()}));
  const std::vector<std::string> before = RawStreams();
  Run(Logged(new XAVRemoveOPI));
  // Comparing bytes also catches an action that rewrites an image it had no reason to change.
  EXPECT_EQ(RawStreams(), before);
  EXPECT_EQ(Reported(kRemoveOpiCode), 0);
}

TEST_F(RemoveOPITest, ASharedImageKeepsItsOPIOnThePagesNotRun) {
  // Objects 3 and 4 are pages with this same text, so both draw image 5 through content stream 6.
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                           "/Resources << /XObject << /Im1 5 0 R >> >> /Contents 6 0 R >>";
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page, page,
           OPIImage(), Stream("", "q 100 0 0 100 50 50 cm /Im1 Do Q\n")});
  const std::vector<std::string> before = RawStreams();
  // The page range counts from 0, so 0 to 0 runs the first page only.
  RunOn(Logged(new XAVRemoveOPI), 0, 0);
  EXPECT_FALSE(DrawnOPI(0));
  EXPECT_TRUE(DrawnOPI(1));
  // Stricter than finding OPI on the second page: its bytes must be unchanged, which holds only if
  // the first page gets an image of its own instead of an edit to the shared one.
  EXPECT_EQ(RawStreams()[1], before[1]);
  EXPECT_TRUE(QpdfAccepts(Save()));
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
}

// A proxy form that draws a gray square and a line, placed scaled and
// clipped on the page.
const std::string kProxyPage = "q 20 20 80 80 re W n 2 0 0 2 10 10 cm /Fm1 Do Q 0 0 1 rg 150 150 20 20 re f\n";
// The resources go into the form's own dictionary and the extra operators run after its square and
// line, so a caller can nest an image or another form in the proxy.
std::string ProxyForm(const std::string& resources = "", const std::string& extra = "") {
  return Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + kOPI + " /Resources << " + resources + " >>",
                "0.5 g 0 0 60 60 re f 0 g 2 w 0 0 m 100 100 l S " + extra);
}

TEST_F(RemoveOPITest, AProxyFormIsReplacedByItsContentThatDrawsTheSame) {
  OpenPdf(OnePage(kProxyPage, "/XObject << /Fm1 5 0 R >>", {ProxyForm()}));
  const std::vector<std::string> before = RawStreams();
  // The page matrix sends the form's 0 to 60 square to 10 to 130, and the clip cuts that to 20 to
  // 100. A replacement that lost the matrix or the clip would change this rendering, and one that
  // leaked either would move or hide the later blue square.
  const Gray renderedBefore = RenderPage(Save(), 0);
  Run(Logged(new XAVRemoveOPI));
  EXPECT_EQ(Reported(kRemoveOpiCode), 1);
  const std::string content = PageContent();
  // The leading space makes this match the drawing operator after a name, as in "/Fm1 Do". None
  // may remain, since the form's content now stands in the page itself.
  EXPECT_EQ(content.find(" Do"), std::string::npos) << content;
  EXPECT_NE(content.find("/Content"), std::string::npos) << content;
  EXPECT_FALSE(DrawnOPI(0));
  const std::vector<std::string> after = RawStreams();
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  int largest = 0;
  // The replaced content is drawn by other operators than the form was, so a mean of 0.05 is
  // allowed here; after undo the difference must be 0 again.
  EXPECT_LE(MeanDifference(renderedBefore, RenderPage(saved, 0), &largest), 0.05);
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  EXPECT_EQ(MeanDifference(renderedBefore, RenderPage(Save(), 0)), 0);
  History().Redo();
  EXPECT_EQ(RawStreams(), after);
  EXPECT_LE(MeanDifference(renderedBefore, RenderPage(Save(), 0)), 0.05);
  // The redo leaves the undo history sound: the page undoes again.
  EXPECT_EQ(GetPendingFlag(), 0);
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
}

TEST_F(RemoveOPITest, AProxyHoldingAnOPIImageLosesBoth) {
  // The form is object 5 and the image object 6, reached only through the form's resources, so the
  // action has to go on into the content it has just put in place.
  OpenPdf(OnePage(kProxyPage, "/XObject << /Fm1 5 0 R >>",
                  {ProxyForm("/XObject << /Im1 6 0 R >>", "q 50 0 0 50 40 40 cm /Im1 Do Q"), OPIImage()}));
  const std::vector<std::string> before = RawStreams();
  const Gray renderedBefore = RenderPage(Save(), 0);
  Run(Logged(new XAVRemoveOPI));
  // The proxy and the image inside it count as one removal each.
  EXPECT_EQ(Reported(kRemoveOpiCode), 2);
  EXPECT_FALSE(DrawnOPI(0));
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  EXPECT_LE(MeanDifference(renderedBefore, RenderPage(saved, 0)), 0.05);
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  EXPECT_TRUE(History().CanRedo());
  History().Redo();
  EXPECT_FALSE(DrawnOPI(0));
  EXPECT_EQ(GetPendingFlag(), 0);
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
}

TEST_F(RemoveOPITest, AProxyInsideAProxyIsReplacedToo) {
  // The outer form draws object 6, a second proxy with its own OPI entry, at half size.
  OpenPdf(OnePage(kProxyPage, "/XObject << /Fm1 5 0 R >>",
                  {ProxyForm("/XObject << /Fm2 6 0 R >>", "q 0.5 0 0 0.5 50 50 cm /Fm2 Do Q"), ProxyForm()}));
  const std::vector<std::string> before = RawStreams();
  const Gray renderedBefore = RenderPage(Save(), 0);
  Run(Logged(new XAVRemoveOPI));
  EXPECT_EQ(Reported(kRemoveOpiCode), 2);
  const std::string content = PageContent();
  // Neither the outer nor the inner form may still be drawn; replacing only the outer one would
  // leave "/Fm2 Do" behind.
  EXPECT_EQ(content.find(" Do"), std::string::npos) << content;
  EXPECT_FALSE(DrawnOPI(0));
  const std::string saved = Save();
  EXPECT_TRUE(QpdfAccepts(saved));
  EXPECT_LE(MeanDifference(renderedBefore, RenderPage(saved, 0)), 0.05);
  History().Undo();
  EXPECT_EQ(RawStreams(), before);
  History().Redo();
  EXPECT_FALSE(DrawnOPI(0));
  EXPECT_EQ(PageContent().find(" Do"), std::string::npos);
}

TEST_F(RemoveOPITest, AnUnselectedProxyIsEnteredAndItsOPIImageStillGoes) {
  // Only images are selected: the proxy stays a form with its OPI, the
  // image inside loses its entry.
  OpenPdf(OnePage(kProxyPage, "/XObject << /Fm1 5 0 R >>",
                  {ProxyForm("/XObject << /Im1 6 0 R >>", "q 50 0 0 50 40 40 cm /Im1 Do Q"), OPIImage()}));
  XAVActionSequence sequence(kRemoveOpiCode, 0, -1, -1);
  // The selection has to come before the action in the sequence, since the action works on what is
  // selected when it runs.
  sequence.Append(new XAVKindSelection(kImageKind));
  sequence.Append(Logged(new XAVRemoveOPI));
  // Set by hand because this test runs its own sequence through RunEditCommand.
  records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  RunEditCommand(&sequence, records_.get());
  EXPECT_EQ(Reported(kRemoveOpiCode), 1);
  EXPECT_NE(PageContent().find(" Do"), std::string::npos);
  std::vector<std::string> images = ImageEntries(0, "/OPI");
  // Exactly one image is listed and it has no OPI, so the count of 1 above belongs to the image
  // and not to the form.
  EXPECT_EQ(images, std::vector<std::string>{"-"});
  EXPECT_NE(RawStreams()[0].find("/OPI"), std::string::npos);  // the form's own
  EXPECT_TRUE(QpdfAccepts(Save()));
}

TEST_F(RemoveOPITest, TheSummaryCountsTheRemovals) {
  OpenPdf(OnePage(""));
  ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  XACosDict record = XACosDict::OpenChild(&records, kRemoveOpiCode, false);
  // No page is run here: the count of 2 in the record is the sole source of the "(2x)" in the
  // summary line.
  record.SetInt(kRecordOccurrencesKey, 2);
  ReportWriter writer;
  XAVRemoveOPI action;
  EXPECT_TRUE(action.Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_EQ(S(writer.GetFixedLines()[0]), S(GetLocalizedText(301000)) + ": Removed OPI (2x)");
}

}  // namespace
}  // namespace image_test
