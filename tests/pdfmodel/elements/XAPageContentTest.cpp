/*
 * These tests walk, copy, change and write back page content, then judge the result through the
 * page dictionary, an outside checker and rendered pixels. Most follow one path: open a small
 * document, get a page's content model, alter or visit it, call SaveContent, save the file and
 * render it. The engine has to run for the whole of each test. Page indexes passed to Page start
 * at 0, while Render counts from 1, so Page(0) is compared with rendering 1.
 */
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPageWriteBack.h"
#include "tests/pdfmodel/elements/PageFixture.h"

namespace {

// Counts what a walk offers, by callback.
class CountingVisitor : public XANodeVisitor {
 public:
  // By default the walk runs forwards and is allowed to go on; passing false for go makes Continue
  // refuse from the first time it is asked.
  explicit CountingVisitor(uint32_t mask, bool backwards = false, bool go = true)
      : fMask(mask), fBackwards(backwards), fGo(go) {}
  uint32_t GetObjectKindMask() const override { return fMask; }
  bool WalksBackwards() const override { return fBackwards; }
  bool Continue() override { return fGo; }
  void ExecutePage(XANode&) override { order += "P"; }
  void ExecuteAfterPage(XANode&) override { order += "A"; }
  void ExecuteAnnotation(XANode&) override { order += "n"; }
  void ExecuteForm(XAElement&) override { order += "f"; }
  void ExecuteAnyGraphic(XAElement&) override { ++graphics; }
  std::string order;
  int graphics = 0;

 private:
  uint32_t fMask;
  bool fBackwards, fGo;
};

// Adds a running engine to the page fixture and a document whose two pages depend on the same
// resources, so a write to one page can be checked for damage to the other.
class XAPageContentTest : public PageTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before the engine starts, and TearDown undoes the two in reverse.
    PageTest::SetUp();
    ASSERT_TRUE(StartEngine());
  }
  void TearDown() override {
    // The page models go first, while the engine and the document they refer to are still there.
    pages.clear();
    StopEngine();
    PageTest::TearDown();
  }
  // Two pages under a Pages node that gives the media box; both share one
  // resources dictionary with a form XObject and a half-transparent state;
  // page 1 has a link annotation.
  void OpenSharedDocument() {
    ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>",
                    "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>",
                    "<< /Type /Page /Parent 2 0 R /Resources 5 0 R /Contents 7 0 R /Annots [9 0 R] >>",
                    "<< /Type /Page /Parent 2 0 R /Resources 5 0 R /Contents 8 0 R >>",
                    "<< /ExtGState << /GS1 << /ca 0.5 >> >> /XObject << /Fm 6 0 R >> >>",
                    PageStream("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 5 0]",
                               "1 0 0 rg 0 0 40 40 re f"),
                    PageStream("", "0 0 1 rg 10 10 80 80 re f q 2 0 0 2 100 100 cm /Fm Do Q"),
                    PageStream("", "q /GS1 gs 0 g 0 0 100 100 re f Q /Fm Do"),
                    "<< /Type /Annot /Subtype /Link /Rect [150 10 190 30] /Border [0 0 0] >>"}),
              nullptr);
  }
};

TEST_F(XAPageContentTest, ForwardAndBackwardWalksVisitPageAnnotationsAndContent) {
  OpenSharedDocument();
  // The mask names the kinds the visitor wants; the page, its link annotation, the form and the
  // painted graphics are each looked for below.
  CountingVisitor forward(kPageKind | kAnnotationKind | kElementKind | kFormKind);
  Page(0).AcceptExecute(forward);
  EXPECT_EQ(forward.order.front(), 'P');
  EXPECT_EQ(forward.order.back(), 'A');
  EXPECT_NE(forward.order.find('n'), std::string::npos);
  EXPECT_NE(forward.order.find('f'), std::string::npos);
  EXPECT_GT(forward.graphics, 0);
  // Backward with a visitor that will not go on: the after-page callback
  // and the content, but neither the annotations nor the page callback.
  CountingVisitor backward(kPageKind | kContentKind | kAnnotationKind, true, false);
  Page(0).AcceptExecute(backward);
  EXPECT_EQ(backward.order, "A");
}

TEST_F(XAPageContentTest, CopiesShareNoContent) {
  OpenSharedDocument();
  XAPage& page = Page(0);
  std::unique_ptr<XANode> copy(page.Clone());
  EXPECT_NE(static_cast<XAPage&>(*copy).GetContent(), page.GetContent());
  EXPECT_FALSE(page.IsBlank());
  EXPECT_FALSE(page.IsTransparent());
  // Both pages can reach the half-transparent state through the shared resources, but only the
  // second one's content applies it with gs. Transparency is thus judged by use, not by presence.
  EXPECT_TRUE(Page(1).IsTransparent());
}

TEST_F(XAPageContentTest, WriteBackKeepsTheRenderingOfFormsSharedResourcesAndAnnotations) {
  OpenSharedDocument();
  const std::string before = Save();
  // The second page is rendered too, because it shares its resources and the form with the page
  // about to be rewritten.
  const Gray page1 = Render(before, 1), page2 = Render(before, 2);
  // Two failed renderings would have equal, empty pixels, so a real image is required before any
  // comparison counts.
  ASSERT_GT(page1.width, 0);
  XAPage& page = Page(0);
  CountingVisitor walk(kElementKind | kFormKind);
  page.AcceptExecute(walk);  // builds the forms' inner content too
  EXPECT_TRUE(page.SaveContent(true));
  // Writing back also stamps the page; the document opened without this entry.
  EXPECT_EQ(CosObjGetType(CosDictGet(page.GetPageDict(), ASAtomFromString("LastModified"))), CosString);
  const std::string after = Save();
  EXPECT_NE(Run("qpdf --check '" + after + "' 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
  EXPECT_EQ(Render(after, 1).pixels, page1.pixels);
  EXPECT_EQ(Render(after, 2).pixels, page2.pixels);
}

TEST_F(XAPageContentTest, MarkersAreStrippedFromTheWrittenContent) {
  OpenSharedDocument();
  XAPage& page = Page(0);
  XAContent* content = page.GetContent();
  ASSERT_NE(content, nullptr);
  XAElement* first = content->GetChild(0, -2);
  ASSERT_NE(first, nullptr);
  // The marker is planted as the rendering intent of the first element, which would normally be
  // written out with the content. The pending flag set next tells the page there is something to
  // strip, and saving clears it.
  first->SetRenderingIntent(GText(kRemovalMarker), 0);
  page.SetMarkerPending(true);
  EXPECT_TRUE(page.SaveContent(false));
  EXPECT_FALSE(page.IsMarkerPending());
  const CosObj contents = CosDictGet(page.GetPageDict(), ASAtomFromString("Contents"));
  std::string data;
  // Opened this way the stream delivers decoded data, so the text search works even if the content
  // was written compressed.
  ASStm stm = CosStreamOpenStm(contents, cosOpenFiltered);
  char buffer[1024];
  // The data is gathered in pieces of up to 1024 bytes until a read returns nothing.
  for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0;) data.append(buffer, static_cast<size_t>(n));
  ASStmClose(stm);
  EXPECT_EQ(data.find(kRemovalMarker), std::string::npos) << data;
  // The rectangle operator must survive, or an empty stream would pass the marker check as well.
  EXPECT_NE(data.find("re"), std::string::npos);
}

// A failure after the content was committed puts the page back as it was
// and says so.
TEST_F(XAPageContentTest, AFailedWriteBackRollsThePageBack) {
  OpenSharedDocument();
  const std::string before = Save();
  const Gray page1 = Render(before, 1);
  XAPage& page = Page(0);
  // Kept to prove later that the page has its old contents entry again.
  const CosObj oldContents = CosDictGet(page.GetPageDict(), ASAtomFromString("Contents"));
  XAContent* content = page.GetContent();
  ASSERT_NE(content, nullptr);
  double move[6] = {1, 0, 0, 1, 30, 0};
  // Shifting the first element by 30 makes a change that would show in the pixels if the rollback
  // missed it.
  content->GetChild(0, -2)->ConcatMatrix(move);
  // The callback raises after the new content is in place, which forces the rollback path.
  SetPageContentChangedProc([](XAPage&) { ASRaise(kErrBadParameter); });
  // With page exceptions off, the failure is reported only by the return value.
  EXPECT_FALSE(page.SaveContent(true));
  SetPageExceptionsEnabled(true);
  // Starts at -1, which is no page index, so a save that throws nothing can't be mistaken for a
  // failure on page 0.
  int32_t thrownFor = -1;
  try {
    page.SaveContent(true);
  } catch (const XAPage::EXPageSaveError& e) {
    thrownFor = e.GetPageNumber();
  }
  // Both settings outlive this page, so they are put back before anything else is saved or another
  // test runs.
  SetPageExceptionsEnabled(false);
  SetPageContentChangedProc(nullptr);
  EXPECT_EQ(thrownFor, 0);
  EXPECT_TRUE(CosObjEqual(CosDictGet(page.GetPageDict(), ASAtomFromString("Contents")), oldContents));
  EXPECT_FALSE(CosDictKnown(page.GetPageDict(), ASAtomFromString("LastModified")));
  EXPECT_EQ(Render(Save(), 1).pixels, page1.pixels);
}

// The cached default spaces reach the resources; a shading adds no colour
// space of its own (none under an empty name).
TEST_F(XAPageContentTest, CachedColorSpacesReachTheResourcesAndAShadingAddsNone) {
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                  "/Resources << /Shading << /Sh 5 0 R >> >> >>",
                  PageStream("", "/Sh sh"),
                  "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] "
                  "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>"}),
            nullptr);
  XAPage& page = Page(0);
  page.Put(ASAtomFromString("DefaultCMYK"), CosNewName(PDDocGetCosDoc(pdfDoc), false, ASAtomFromString("DeviceCMYK")));
  // A removal is remembered as an entry of its own, which is why the cache counts 2 although only
  // one space was put.
  page.MarkRemoved(ASAtomFromString("DefaultRGB"));
  EXPECT_TRUE(page.SaveContent(false));
  // The page began with a shading and no color spaces, so this dictionary can only come from the
  // write-back.
  const CosObj spaces = CosDictGet(CosDictGet(page.GetPageDict(), ASAtomFromString("Resources")),
                                   ASAtomFromString("ColorSpace"));
  ASSERT_EQ(CosObjGetType(spaces), CosDict);
  EXPECT_FALSE(CosDictKnown(spaces, ASAtomFromString("")));
  EXPECT_EQ(CosNameValue(CosDictGet(spaces, ASAtomFromString("DefaultCMYK"))), ASAtomFromString("DeviceCMYK"));
  EXPECT_FALSE(CosDictKnown(spaces, ASAtomFromString("DefaultRGB")));
  EXPECT_EQ(page.Count(), 2);  // the cache is kept for later write-backs
  EXPECT_NE(Run("qpdf --check '" + Save() + "' 2>&1").find("No syntax or stream encoding errors"), std::string::npos);
}

TEST_F(XAPageContentTest, ContentAndArtBoxMoveTogether) {
  ASSERT_NE(Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /ArtBox [10 10 50 50] /Contents 4 0 R >>",
                  PageStream("", "0 g 10 10 20 20 re f")}),
            nullptr);
  XAPage& page = Page(0);
  XARect bounds{};
  ASSERT_TRUE(page.GetContentBounds(bounds));
  // The rectangle starts at 10, 10 and measures 20 by 20, so its far corner is 30, 30.
  ExpectRect(bounds, 10, 10, 30, 30);
  const double move[6] = {1, 0, 0, 1, 60, 50};
  // One call moves both: the content goes from 10..30 to 70..90 across and 60..80 up, and the art
  // box is shifted by the same 60 and 50.
  page.TransformArtBox(move);
  ASSERT_TRUE(page.GetContentBounds(bounds));
  ExpectRect(bounds, 70, 60, 90, 80);
  XARect art{};
  EXPECT_TRUE(page.GetArtBox(art, false));
  ExpectRect(art, 70, 60, 110, 100);  // not limited to the media box
  EXPECT_TRUE(page.SaveContent(false));
  const Gray g = Render(Save(), 1);
  // The two samples are the centers of the new and the old square, well away from smoothed edges.
  EXPECT_LT(g.At(80, 70), 50);   // black where it went
  EXPECT_GT(g.At(20, 20), 200);  // white where it was
}

}  // namespace
