// What a session keeps for its current page and document, on hand-written
// PDFs opened in the host stand-in: the overlay page of the scratch document
// (the page's box, rotation and a deep copy of its resources, released when
// the page changes, before a save and with the session), the session's Cos
// object pool, and a paste between two documents that selects the pasted
// objects and is undone and redone byte for byte. Also the colour-settings
// stack's pop without a push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/PDModelCalls.h"
#include "color/XAScratchStack.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/GCosObjectPool.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "session/ClipboardDocument.h"
#include "session/CoreLibrary.h"
#include "session/XAUndoManager.h"
#include "tests/session/SessionToolsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

ASAtom A(const char* name) { return ASAtomFromString(name); }

std::string Stream(const std::string& bytes) {
  return "<< /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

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

std::string SquaresDocument() {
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

std::string StreamBytes(CosObj stream) {
  ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
  std::string out;
  char buffer[512];
  for (ASInt32 n; (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0;) out.append(buffer, static_cast<size_t>(n));
  ASStmClose(stm);
  return out;
}

// The first page's content as the host document holds it now (a stream or
// an array of streams).
std::string ContentBytes(XADocSession& session) {
  PDPage page = PDDocAcquirePage(session.GetHostDocument(), 0);
  CosObj contents = CosDictGet(PDPageGetCosObj(page), A("Contents"));
  PDPageRelease(page);
  if (CosObjGetType(contents) == CosStream) return StreamBytes(contents);
  std::string out;
  if (CosObjGetType(contents) == CosArray)
    for (ASInt32 i = 0; i < CosArrayLength(contents); ++i) out += StreamBytes(CosArrayGet(contents, i)) + "\n";
  return out;
}

struct Box {
  int left, bottom, right, top;
  bool operator==(const Box&) const = default;
};
Box BoxOf(const XAElement& element) {
  ASFixedRect r{};
  element.GetBBox(r);
  auto round = [](ASFixed v) { return static_cast<int>((v + (v < 0 ? -32768 : 32768)) / 65536); };
  return {round(std::min(r.left, r.right)), round(std::min(r.bottom, r.top)), round(std::max(r.left, r.right)),
          round(std::max(r.bottom, r.top))};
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
  session->SetSaveFlag(0);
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
  session->SetSaveFlag(0);
  session->WillSave();
  session->DidSave();
  EXPECT_EQ(session->GetCosObjectPool(), pool);
  EXPECT_EQ(pool->Count(), before + 1);
}

TEST_F(SessionOverlayPasteTest, PastedObjectsAreSelectedAndTheirPasteUndoneAndRedoneByteForByte) {
  XADocSession* from = Open("squares.pdf", SquaresDocument());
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
  XADocSession* from = Open("squares.pdf", SquaresDocument());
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
