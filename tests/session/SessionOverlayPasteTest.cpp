// What a session keeps for its current page and document, on hand-written
// PDFs opened in the host stand-in: the overlay page of the scratch document
// (the page's box, rotation and a deep copy of its resources, released when
// the page changes, before a save and with the session), the session's Cos
// object pool, and a paste between two documents that selects the pasted
// objects and is undone and redone byte for byte. Where pasted objects go:
// between pages turned otherwise (upright as they were seen, judged by
// poppler's rendering), one step further per repeated paste, and Paste Into
// the selection's place or the rectangular area, scaled without keeping the
// aspect ratio, also for an area or objects without width. Also the
// colour-settings stack's pop without a push.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "color/XAScratchStack.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/GCosObjectPool.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "session/ClipboardDocument.h"
#include "session/ShapeTracker.h"
#include "session/CoreLibrary.h"
#include "session/XAUndoManager.h"
#include "tests/session/PageContentBytes.h"
#include "tests/session/SessionToolsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

ASAtom A(const char* name) { return ASAtomFromString(name); }

// Two pages with boxes, rotations and resources of their own; the first
// page's graphics state is an indirect object.
std::string TwoPagesDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Rotate 90 /Contents 5 0 R "
      "/Resources << /ExtGState << /G1 7 0 R >> "
      "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500] /Contents 6 0 R "
      "/Resources << /ExtGState << /G2 << /CA 0.25 >> >> >> >>",
      Stream("0 0 1 rg 10 10 50 50 re f"),
      Stream("1 0 0 rg 20 20 30 30 re f"),
      "<< /Type /ExtGState /CA 0.5 >>",
  });
}

std::string OverlaySquaresDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
      Stream("0 0 1 rg 60 60 50 50 re f\n1 0 0 rg 150 150 40 40 re f"),
  });
}

std::string OneSquareDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
      Stream("0 1 0 rg 20 20 30 30 re f"),
  });
}

// The pages of the scratch document, from its page tree.
ASInt32 ScratchPageCount() {
  CosObj pages = CosDictGet(CosDocGetRoot(GetScratchCosDoc()), A("Pages"));
  return CosIntegerValue(CosDictGet(pages, A("Count")));
}

class SessionOverlayPasteTest : public SessionToolsTest {
 protected:
  void TearDown() override {
    FreeClipboardDocument();
    SessionToolsTest::TearDown();
  }
};

TEST_F(SessionOverlayPasteTest, TheOverlayPageCopiesTheCurrentPageAndGoesWhenThePageChanges) {
  XADocSession* session = Open("two.pdf", TwoPagesDocument());
  ASSERT_NE(session, nullptr);
  const ASInt32 before = ScratchPageCount();
  PDPage overlay = session->GetPageOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(session->GetPageOverlay(), overlay);  // made once
  EXPECT_EQ(ScratchPageCount(), before + 1);
  ASFixedRect media{};
  PDPageGetMediaBox(overlay, &media);
  EXPECT_EQ(media.left, 0);
  EXPECT_EQ(media.bottom, 0);
  EXPECT_EQ(media.right, 300 << 16);
  EXPECT_EQ(media.top, 200 << 16);
  EXPECT_EQ(PDPageGetRotate(overlay), 90);

  // The resources are the scratch document's own copy, down to the
  // indirect graphics state.
  PDPage original = PDDocAcquirePage(session->GetHostDocument(), 0);
  const CosObj theirs = CosDictGet(PDPageGetCosObj(original), A("Resources"));
  PDPageRelease(original);
  const CosObj ours = CosDictGet(PDPageGetCosObj(overlay), A("Resources"));
  ASSERT_EQ(CosObjGetType(ours), CosDict);
  EXPECT_EQ(CosObjGetDoc(ours), GetScratchCosDoc());
  EXPECT_FALSE(CosObjEqual(ours, theirs));
  const CosObj state = CosDictGet(CosDictGet(ours, A("ExtGState")), A("G1"));
  ASSERT_EQ(CosObjGetType(state), CosDict);
  EXPECT_EQ(CosObjGetDoc(state), GetScratchCosDoc());
  EXPECT_EQ(CosFixedValue(CosDictGet(state, A("CA"))), ASFixed{0x8000});
  const CosObj font = CosDictGet(CosDictGet(ours, A("Font")), A("F1"));
  EXPECT_EQ(CosNameValue(CosDictGet(font, A("BaseFont"))), A("Helvetica"));
  // A change of the copy leaves the document's resources alone.
  CosDictPut(state, A("CA"), CosNewFixed(GetScratchCosDoc(), false, fixedOne));
  const CosObj theirState = CosDictGet(CosDictGet(theirs, A("ExtGState")), A("G1"));
  EXPECT_EQ(CosFixedValue(CosDictGet(theirState, A("CA"))), ASFixed{0x8000});

  // Another current page: the old overlay goes; the next is the new page's.
  session->SetCurrentPage(1);
  EXPECT_EQ(ScratchPageCount(), before);
  overlay = session->GetPageOverlay();
  ASSERT_NE(overlay, nullptr);
  PDPageGetMediaBox(overlay, &media);
  EXPECT_EQ(media.right, 400 << 16);
  EXPECT_EQ(media.top, 500 << 16);
  EXPECT_EQ(PDPageGetRotate(overlay), 0);
  const CosObj second = CosDictGet(CosDictGet(PDPageGetCosObj(overlay), A("Resources")), A("ExtGState"));
  EXPECT_EQ(CosObjGetType(CosDictGet(second, A("G1"))), CosNull);
  EXPECT_EQ(CosFixedValue(CosDictGet(CosDictGet(second, A("G2")), A("CA"))), ASFixed{0x4000});

  // Before a save it goes too, and with the session.
  session->SetKindFlags(0);
  session->WillSave();
  EXPECT_EQ(ScratchPageCount(), before);
  session->DidSave();
  ASSERT_NE(session->GetPageOverlay(), nullptr);
  EXPECT_EQ(ScratchPageCount(), before + 1);
  RemoveDocumentRecord(session);
  EXPECT_EQ(ScratchPageCount(), before);
}

TEST_F(SessionOverlayPasteTest, TheSessionPoolsTheObjectsOfItsOwnDocument) {
  XADocSession* session = Open("two.pdf", TwoPagesDocument());
  ASSERT_NE(session, nullptr);
  GCosObjectPool* pool = session->GetCosObjectPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Doc(), session->GetCosDoc());
  EXPECT_FALSE(pool->CopiesForeign());
  // While the core library runs, the page model interns through the
  // current session's pool: equal dictionaries become one.
  ASSERT_EQ(GetCurrentDocumentSession(), session);
  ASSERT_TRUE(CoreLibrary::Start());
  const int before = pool->Count();
  CosObj first = CosNewDict(session->GetCosDoc(), false, 1);
  CosDictPut(first, A("CA"), CosNewFixed(session->GetCosDoc(), false, ASFixed{0x8000}));
  CosObj second = CosNewDict(session->GetCosDoc(), false, 1);
  CosDictPut(second, A("CA"), CosNewFixed(session->GetCosDoc(), false, ASFixed{0x8000}));
  const CosObj kept = first;
  InternCosObject(first);
  InternCosObject(second);
  EXPECT_EQ(pool->Count(), before + 1);
  EXPECT_TRUE(CosObjEqual(second, kept));
  CoreLibrary::Stop();
  // The save bracket keeps the pooled objects.
  session->SetKindFlags(0);
  session->WillSave();
  session->DidSave();
  EXPECT_EQ(session->GetCosObjectPool(), pool);
  EXPECT_EQ(pool->Count(), before + 1);
}

TEST_F(SessionOverlayPasteTest, PastedObjectsAreSelectedAndTheirPasteUndoneAndRedoneByteForByte) {
  XADocSession* from = Open("squares.pdf", OverlaySquaresDocument());
  XADocSession* to = Open("square.pdf", OneSquareDocument());
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  ASSERT_EQ(GetCurrentDocumentSession(), to);
  from->SelectAll();
  ASSERT_EQ(from->GetSelection().Count(), 2);
  from->Copy();
  ASSERT_TRUE(to->CanPaste());
  const std::string original = ContentBytes(*to);

  to->Paste();
  // The pasted squares, where they were (another document: no offset), on
  // top of the page and selected.
  XAContent* content = to->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->GetCount(), 3);
  const XASelection& selection = to->GetSelection();
  ASSERT_EQ(selection.Count(), 2);
  std::vector<Box> boxes;
  for (int32_t i = 0; i < selection.Count(); ++i) {
    boxes.push_back(BoxOf(*selection.Item(i)));
    EXPECT_NE(selection.Item(i)->GetHostElement(), content->GetChild(0, kWholeElement)->GetHostElement());
  }
  EXPECT_EQ(boxes, (std::vector<Box>{{60, 60, 110, 110}, {150, 150, 190, 190}}));
  const std::string pasted = ContentBytes(*to);
  EXPECT_NE(pasted, original);
  EXPECT_NE(pasted.find("re"), std::string::npos);

  // Undo and redo as the shell runs them: with the session locked, so that
  // the host's notifications of the change do not clear the history.
  ASSERT_NE(to->GetUndoManager(), nullptr);
  to->BeginLock();
  to->GetUndoManager()->Undo();
  to->EndLock();
  EXPECT_EQ(ContentBytes(*to), original);
  EXPECT_EQ(to->GetCurrentPageContent()->GetCount(), 1);
  to->BeginLock();
  to->GetUndoManager()->Redo();
  to->EndLock();
  EXPECT_EQ(ContentBytes(*to), pasted);
  EXPECT_EQ(to->GetCurrentPageContent()->GetCount(), 3);
  // The document copied from is unchanged.
  EXPECT_EQ(ContentBytes(*from).find("0 1 0 rg"), std::string::npos);
}

TEST_F(SessionOverlayPasteTest, ASecondPasteSelectsOnlyItsOwnObjects) {
  XADocSession* from = Open("squares.pdf", OverlaySquaresDocument());
  XADocSession* to = Open("square.pdf", OneSquareDocument());
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  from->SelectAll();
  from->Copy();
  to->Paste();
  to->Paste();
  XAContent* content = to->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->GetCount(), 5);
  // The marks of the first paste were cleared before the second added its
  // objects: only the two on top are selected.
  const XASelection& selection = to->GetSelection();
  ASSERT_EQ(selection.Count(), 2);
  for (int32_t i = 0; i < selection.Count(); ++i) {
    const PDEElement host = selection.Item(i)->GetHostElement();
    EXPECT_TRUE(host == content->GetChild(3, kWholeElement)->GetHostElement() ||
                host == content->GetChild(4, kWholeElement)->GetHostElement());
  }
}

// ---- Placement of pasted objects.

// A page turned by 90 degrees (300 x 200, shown 200 wide and 300 high)
// with a blue rectangle 30 wide and 40 high, shown 40 wide and 30 high.
std::string TurnedDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Rotate 90 /Contents 4 0 R /Resources << >> >>",
      Stream("0 0 1 rg 10 20 30 40 re f"),
  });
}

// An upright page (300 x 300) with a red rectangle 30 wide and 50 high.
std::string UprightDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
      Stream("1 0 0 rg 20 30 30 50 re f"),
  });
}

// A stroked vertical line without line width: its box has no width.
std::string LineDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources << >> >>",
      Stream("0 w 0 0 1 RG 100 10 m 100 60 l S"),
  });
}

// The six numbers of an element's matrix.
std::vector<double> MatrixOf(const XAElement& element) {
  ASFixedMatrix m{};
  PDEElementGetMatrix(element.GetHostElement(), &m);
  return {m.a / 65536.0, m.b / 65536.0, m.c / 65536.0, m.d / 65536.0, m.h / 65536.0, m.v / 65536.0};
}
// Equal within a few steps of 16.16 fixed point.
void ExpectMatrix(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << "entry " << i;
}

// The area of one colour on the first page as poppler draws the saved
// document at 72 dpi: left, top, right, bottom pixel edges of the image
// (right and bottom exclusive); all -1 when the colour is nowhere.
struct PixelArea {
  int left = -1, top = -1, right = -1, bottom = -1;
  bool operator==(const PixelArea&) const = default;
};
PixelArea RenderedArea(const std::string& pdf, const std::string& prefix, unsigned char r, unsigned char g,
                       unsigned char b) {
  PixelArea area;
  if (std::system(("pdftoppm -r 72 -singlefile '" + pdf + "' '" + prefix + "' 2>/dev/null").c_str()) != 0)
    return area;
  std::istringstream in(FileBytes(prefix + ".ppm"));
  std::string magic;
  int width = 0, height = 0, depth = 0;
  in >> magic >> width >> height >> depth;
  in.get();
  const std::string pixels((std::istreambuf_iterator<char>(in)), {});
  if (magic != "P6" || pixels.size() < static_cast<size_t>(width * height * 3)) return area;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const char* p = pixels.data() + (y * width + x) * 3;
      if (static_cast<unsigned char>(p[0]) != r || static_cast<unsigned char>(p[1]) != g ||
          static_cast<unsigned char>(p[2]) != b)
        continue;
      if (area.left < 0) area = {x, y, x + 1, y + 1};
      area = {std::min(area.left, x), std::min(area.top, y), std::max(area.right, x + 1), std::max(area.bottom, y + 1)};
    }
  return area;
}

// A rectangle of the rectangular area tool laid on the page in points.
struct PageRectTracker : ShapeTracker {
  PageRectTracker(XADocSession* session, double left, double bottom, double right, double top)
      : ShapeTracker(session) {
    auto point = [](double x, double y) {
      return ASFixedPoint{static_cast<ASFixed>(x * 65536), static_cast<ASFixed>(y * 65536)};
    };
    MutablePoints() = {point(left, bottom), point(left, top), point(right, top), point(right, bottom)};
    Close();
  }
  uint32_t TypeTag() const override { return kRectTag; }
};

class PastePlacementTest : public SessionOverlayPasteTest {
 protected:
  void TearDown() override {
    DeactivatePluginTool();
    SessionOverlayPasteTest::TearDown();
  }
  void Remember(int32_t key, int32_t value) { GPrefs::Set(kUserPrefsStore, GBytes("Dorvane"), key, GText(value)); }
  // Copies every object of the session's page.
  static void CopyAll(XADocSession& session) {
    session.SelectAll();
    session.Copy();
    session.Deselect();
  }
  // Brings the session's document to the front, as a click into its window
  // does: its record becomes current and posts its selection.
  static void Front(XADocSession& session) {
    SetCurrentDocumentRecord(nullptr);
    SetCurrentDocumentRecord(&session);
  }
  // The selected element (one expected) with its box.
  static const XAElement* Selected(XADocSession& session) {
    return session.GetSelection().Count() == 1 ? session.GetSelection().Item(0) : nullptr;
  }
  std::string Save(XADocSession& session, const std::string& name) {
    const std::string path = Path(name);
    SaveDocumentAs(session, path);
    return path;
  }
};

TEST_F(PastePlacementTest, ObjectsCopiedOnATurnedPageArePastedUprightOnAnUprightPage) {
  XADocSession* turned = Open("turned.pdf", TurnedDocument());
  XADocSession* upright = Open("upright.pdf", UprightDocument());
  ASSERT_NE(turned, nullptr);
  ASSERT_NE(upright, nullptr);
  CopyAll(*turned);
  Front(*upright);
  const std::string before = ContentBytes(*upright);
  upright->Paste();
  // Stored as the turned page shows it, by the page's matrix (0 -1 1 0 0
  // 300: the 300 x 200 page is shown 200 wide and 300 high): another
  // document, so no offset; the upright page adds nothing.
  const XAElement* pasted = Selected(*upright);
  ASSERT_NE(pasted, nullptr);
  ExpectMatrix(MatrixOf(*pasted), {0, -1, 1, 0, 0, 300});
  EXPECT_EQ(BoxOf(*pasted), (Box{20, 260, 60, 290}));
  ExpectUndoAndRedo(*upright, before);
  // Shown as and where it was on the turned page: 40 wide and 30 high, 20
  // from the left and 10 from the top; and the red rectangle where it was.
  const std::string turnedPdf = Save(*turned, "turned-copied.pdf");
  EXPECT_EQ(RenderedArea(turnedPdf, Path("turned-copied"), 0, 0, 255), (PixelArea{20, 10, 60, 40}));
  const std::string pdf = Save(*upright, "upright-pasted.pdf");
  EXPECT_EQ(RenderedArea(pdf, Path("upright-pasted"), 0, 0, 255), (PixelArea{20, 10, 60, 40}));
  EXPECT_EQ(RenderedArea(pdf, Path("upright-pasted"), 255, 0, 0), (PixelArea{20, 220, 50, 270}));
}

TEST_F(PastePlacementTest, ObjectsCopiedOnAnUprightPageArePastedUprightOnATurnedPage) {
  XADocSession* upright = Open("upright.pdf", UprightDocument());
  XADocSession* turned = Open("turned.pdf", TurnedDocument());
  ASSERT_NE(upright, nullptr);
  ASSERT_NE(turned, nullptr);
  CopyAll(*upright);
  Front(*turned);
  const std::string before = ContentBytes(*turned);
  turned->Paste();
  // The inverse of the turned page's matrix: (0 1 -1 0 300 0).
  const XAElement* pasted = Selected(*turned);
  ASSERT_NE(pasted, nullptr);
  ExpectMatrix(MatrixOf(*pasted), {0, 1, -1, 0, 300, 0});
  EXPECT_EQ(BoxOf(*pasted), (Box{220, 20, 270, 50}));
  ExpectUndoAndRedo(*turned, before);
  // The turned page as shown (200 wide, 300 high): the red rectangle is 30
  // wide and 50 high there, and where it is on the upright page.
  const std::string pdf = Save(*turned, "turned-pasted.pdf");
  const PixelArea red = RenderedArea(pdf, Path("turned-pasted"), 255, 0, 0);
  EXPECT_EQ(red, (PixelArea{20, 220, 50, 270}));
  EXPECT_EQ(RenderedArea(pdf, Path("turned-pasted"), 0, 0, 255), (PixelArea{20, 10, 60, 40}));
}

TEST_F(PastePlacementTest, TextCopiedOnATurnedPageTurnsWithItsRuns) {
  XADocSession* turned = Open("turned-text.pdf", HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Rotate 90 /Contents 4 0 R "
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
      Stream("BT /F1 20 Tf 30 50 Td (Ab) Tj ET"),
  }));
  XADocSession* upright = Open("upright.pdf", UprightDocument());
  ASSERT_NE(turned, nullptr);
  ASSERT_NE(upright, nullptr);
  XAContent* source = turned->GetCurrentPageContent();
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->GetCount(), 1);
  ASFixedRect r{};
  source->GetChild(0, kWholeElement)->GetBBox(r);
  const double left = r.left / 65536.0, bottom = r.bottom / 65536.0, right = r.right / 65536.0,
               top = r.top / 65536.0;
  CopyAll(*turned);
  Front(*upright);
  upright->Paste();
  XAContent* content = upright->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->GetCount(), 2);
  // On top of the red rectangle; (x, y) became (y, 300 - x).
  content->GetChild(1, kWholeElement)->GetBBox(r);
  EXPECT_NEAR(r.left / 65536.0, bottom, 0.01);
  EXPECT_NEAR(r.right / 65536.0, top, 0.01);
  EXPECT_NEAR(r.bottom / 65536.0, 300 - right, 0.01);
  EXPECT_NEAR(r.top / 65536.0, 300 - left, 0.01);
}

TEST_F(PastePlacementTest, PastingTwiceOnTheTurnedPageOfTheCopyMovesOneStepAndThenTwo) {
  Remember(17, 10);
  Remember(18, 20);
  XADocSession* turned = Open("turned.pdf", TurnedDocument());
  ASSERT_NE(turned, nullptr);
  CopyAll(*turned);
  // Copied and pasted on the same page the turn cancels out; the steps go
  // right and down in the page's own space.
  const struct {
    std::vector<double> matrix;
    Box box;
  } pastes[] = {{{1, 0, 0, 1, 10, -20}, {20, 0, 50, 40}}, {{1, 0, 0, 1, 20, -40}, {30, -20, 60, 20}}};
  for (const auto& expected : pastes) {
    turned->Paste();
    const XAElement* pasted = Selected(*turned);
    ASSERT_NE(pasted, nullptr);
    ExpectMatrix(MatrixOf(*pasted), expected.matrix);
    EXPECT_EQ(BoxOf(*pasted), expected.box);
  }
  EXPECT_EQ(turned->GetCurrentPageContent()->GetCount(), 3);
}

TEST_F(PastePlacementTest, PasteIntoTheSelectionScalesTheObjectsIntoItsBoxInItsPlace) {
  XADocSession* turned = Open("turned.pdf", TurnedDocument());
  XADocSession* upright = Open("upright.pdf", UprightDocument());
  ASSERT_NE(turned, nullptr);
  ASSERT_NE(upright, nullptr);
  CopyAll(*turned);
  Front(*upright);
  EXPECT_FALSE(upright->CanPasteInto());  // nothing selected, no area
  upright->SelectAll();
  ASSERT_TRUE(upright->CanPasteInto());
  const std::string before = ContentBytes(*upright);
  const XAClipboardState state = GetClipboardState();
  upright->PasteInto();
  // Neither the last paste nor the copy's place changes.
  const XAClipboardState& now = GetClipboardState();
  EXPECT_EQ(now.copySession, state.copySession);
  EXPECT_EQ(now.copyPage, state.copyPage);
  EXPECT_EQ(now.pasteSession, state.pasteSession);
  EXPECT_EQ(now.pastePage, state.pastePage);
  EXPECT_EQ(now.pasteCount, state.pasteCount);
  // The red rectangle made way; the blue one (upright: 40 x 30 at 20, 160)
  // fills its box (30 x 50 at 20, 30), the aspect ratio not kept.
  XAContent* content = upright->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetCount(), 1);
  const XAElement* pasted = Selected(*upright);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(BoxOf(*pasted), (Box{20, 30, 50, 80}));
  // Turned by the copy, then scaled by 30 / 40 across and 50 / 30 up.
  ExpectMatrix(MatrixOf(*pasted), {0, -50.0 / 30, 30.0 / 40, 0, 20 - 20 * 30.0 / 40, 30 + (200 - 160) * 50.0 / 30});
  ExpectUndoAndRedo(*upright, before);
  const std::string pdf = Save(*upright, "into-selection.pdf");
  EXPECT_EQ(RenderedArea(pdf, Path("into-selection"), 0, 0, 255), (PixelArea{20, 220, 50, 270}));
  EXPECT_EQ(RenderedArea(pdf, Path("into-selection"), 255, 0, 0), PixelArea{});
}

TEST_F(PastePlacementTest, PasteIntoTheRectangularAreaAddsTheObjectsScaledIntoIt) {
  XADocSession* turned = Open("turned.pdf", TurnedDocument());
  XADocSession* upright = Open("upright.pdf", UprightDocument());
  ASSERT_NE(turned, nullptr);
  ASSERT_NE(upright, nullptr);
  CopyAll(*turned);
  Front(*upright);
  // A rectangle tracker counts only while the rectangular area tool is
  // current.
  upright->SetAreaTracker(new PageRectTracker(upright, 100, 100, 180, 120));
  EXPECT_FALSE(upright->CanPasteInto());
  SetCurrentTool(kToolRectArea);
  upright->SetAreaTracker(new PageRectTracker(upright, 100, 100, 180, 120));
  ASSERT_TRUE(upright->CanPasteInto());
  const std::string before = ContentBytes(*upright);
  upright->PasteInto();
  XAContent* content = upright->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetCount(), 2);  // added; the red rectangle stays
  const XAElement* pasted = Selected(*upright);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(BoxOf(*pasted), (Box{100, 100, 180, 120}));
  ExpectUndoAndRedo(*upright, before);
  const std::string pdf = Save(*upright, "into-area.pdf");
  EXPECT_EQ(RenderedArea(pdf, Path("into-area"), 0, 0, 255), (PixelArea{100, 180, 180, 200}));
  EXPECT_EQ(RenderedArea(pdf, Path("into-area"), 255, 0, 0), (PixelArea{20, 220, 50, 270}));
}

TEST_F(PastePlacementTest, AnAreaWithoutWidthFlattensThePasteAndABoxWithoutWidthKeepsIt) {
  XADocSession* line = Open("line.pdf", LineDocument());
  XADocSession* upright = Open("upright.pdf", UprightDocument());
  ASSERT_NE(line, nullptr);
  ASSERT_NE(upright, nullptr);
  SetCurrentTool(kToolRectArea);

  // The red rectangle into an area of no width at x = 100: scale 0 across.
  CopyAll(*upright);
  Front(*line);
  line->SetAreaTracker(new PageRectTracker(line, 100, 100, 100, 200));
  ASSERT_TRUE(line->CanPasteInto());
  std::string before = ContentBytes(*line);
  line->PasteInto();
  const XAElement* pasted = Selected(*line);
  ASSERT_NE(pasted, nullptr);
  std::vector<double> m = MatrixOf(*pasted);
  ExpectMatrix(m, {0, 0, 0, 2, 100, 40});  // 50 high into 100 from y = 30
  ExpectUndoAndRedo(*line, before);

  // The line (no width) of a page of its own into the upright page's area
  // 50 wide: it keeps its width, moves to the area's left edge and is
  // stretched in height.
  XADocSession* lineAlone = Open("line-alone.pdf", LineDocument());
  ASSERT_NE(lineAlone, nullptr);
  CopyAll(*lineAlone);
  Front(*upright);
  upright->SetAreaTracker(new PageRectTracker(upright, 150, 100, 200, 200));
  ASSERT_TRUE(upright->CanPasteInto());
  before = ContentBytes(*upright);
  upright->PasteInto();
  pasted = Selected(*upright);
  ASSERT_NE(pasted, nullptr);
  m = MatrixOf(*pasted);
  ExpectMatrix(m, {1, 0, 0, 2, 50, 80});  // x 100 to 150; 50 high from 10 into 100 from 100
  EXPECT_EQ(BoxOf(*pasted), (Box{150, 100, 150, 200}));
  ExpectUndoAndRedo(*upright, before);
}

// An entry of the colour-settings stack that decides nothing.
struct NeutralEntry : XAScratchEntry {
  int32_t GetColorManagementState() const override { return kScratchStateDefault; }
  int32_t GetSourceProfile(int32_t, GText&) const override { return kScratchStateDefault; }
  int32_t GetTargetProfile(int32_t, GText&) const override { return kScratchStateDefault; }
};

TEST(ScratchStackTest, APopWithoutAPushLeavesTheStackAlone) {
  XAScratchStack& stack = XAScratchStack::Instance();
  ASSERT_EQ(stack.Count(), 0);
  stack.Pop();
  EXPECT_EQ(stack.Count(), 0);
  NeutralEntry entry;
  stack.Push(&entry);
  stack.Pop();
  stack.Pop();
  EXPECT_EQ(stack.Count(), 0);
  // Usable as before.
  stack.Push(&entry);
  EXPECT_EQ(stack.Count(), 1);
  stack.Pop();
  EXPECT_EQ(stack.Count(), 0);
}

}  // namespace
