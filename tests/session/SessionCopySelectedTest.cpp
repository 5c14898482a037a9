// Copy takes exactly the selected objects, not the host objects they belong
// to: one run of a text is pasted as a text of that run alone (judged by
// pdftotext on the saved document), one sub-path of a path as a path of that
// sub-path, an object inside a marked-content container as itself. The
// pasted objects, text runs included, are the session's selection after the
// paste, and each paste is undone and redone byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "session/ClipboardDocument.h"
#include "tests/session/PageContentBytes.h"
#include "tests/session/SessionToolsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

// One text of three runs, each on a line of its own.
const char* const kThreeRuns = "BT /F1 20 Tf 30 200 Td (Alpha) Tj 0 -40 Td (Bravo) Tj 0 -40 Td (Charlie) Tj ET";
// Another text of three runs, elsewhere.
const char* const kOtherRuns = "BT /F1 20 Tf 150 260 Td (Delta) Tj 0 -40 Td (Echo) Tj 0 -40 Td (Foxtrot) Tj ET";
// One path of two sub-paths.
const char* const kTwoSubPaths = "0 0 1 rg 10 10 30 30 re 100 100 40 40 re f";
// A square inside a marked-content container, and a red one outside it.
const char* const kMarkedSquare = "/Span BMC 0 0 1 rg 10 10 30 30 re f EMC 1 0 0 rg 200 200 20 20 re f";
// The page pasted on: a green square.
const char* const kTarget = "0 1 0 rg 250 20 30 30 re f";

// The graphic objects of the current page as the selection takes them
// (text runs and sub-paths, also inside containers), in page order.
std::vector<XAElement*> PageObjects(XADocSession& session) {
  struct Collect : XANodeVisitor {
    uint32_t GetObjectKindMask() const override { return kElementKind; }
    void ExecuteAnyGraphic(XAElement& e) override { found.push_back(&e); }
    std::vector<XAElement*> found;
  } collect;
  if (XAContent* content = session.GetCurrentPageContent()) content->AcceptExecute(collect);
  return collect.found;
}

class SessionCopySelectedTest : public SessionToolsTest {
 protected:
  void TearDown() override {
    FreeClipboardDocument();
    SessionToolsTest::TearDown();
  }
  // Copies the page objects of the given indices (PageObjects order) from
  // one session and pastes them into the other, brought to the front.
  void CopyAndPaste(XADocSession& from, const std::vector<size_t>& indices, XADocSession& to) {
    std::vector<XAElement*> objects = PageObjects(from);
    SetCurrentDocumentRecord(&from);
    for (size_t i : indices) {
      ASSERT_LT(i, objects.size());
      from.GetSelection().Add(objects[i], false);
    }
    ASSERT_EQ(from.GetSelection().Count(), static_cast<int32_t>(indices.size()));
    fromBefore_ = ContentBytes(from);
    from.Copy();
    SetCurrentDocumentRecord(nullptr);
    SetCurrentDocumentRecord(&to);
    ASSERT_TRUE(to.CanPaste());
    toBefore_ = ContentBytes(to);
    to.Paste();
    // The copy changed nothing where it was made.
    EXPECT_EQ(ContentBytes(from), fromBefore_);
  }
  // The text of the saved document as pdftotext reads it, blanks removed.
  std::string SavedText(XADocSession& session, const std::string& name) {
    SaveDocumentAs(session, Path(name));
    std::string text = ToolOutput("pdftotext -layout '" + Path(name) + "' - 2>/dev/null");
    std::string words;
    for (char c : text)
      if (c > ' ') words += c;
    return words;
  }
  std::string fromBefore_, toBefore_;
};

TEST_F(SessionCopySelectedTest, OneRunOfATextIsPastedAsATextOfThatRunAloneAndSelected) {
  XADocSession* from = Open("runs.pdf", OnePage(kThreeRuns));
  XADocSession* to = Open("target.pdf", OnePage(kTarget));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  ASSERT_EQ(PageObjects(*from).size(), 3u);
  EXPECT_EQ(SavedText(*from, "runs-saved.pdf"), "AlphaBravoCharlie");

  CopyAndPaste(*from, {1}, *to);
  XAContent* content = to->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->GetCount(), 2);
  XAElement* pasted = content->GetChild(1, kWholeElement);
  ASSERT_NE(pasted, nullptr);
  ASSERT_TRUE(pasted->IsKindOf(kTextKind));
  EXPECT_EQ(pasted->GetPartCount(), 1);
  // The pasted run is the selection, and nothing else is.
  const XASelection& selection = to->GetSelection();
  ASSERT_EQ(selection.Count(), 1);
  EXPECT_TRUE(selection.Item(0)->IsKindOf(kTextRunKind));
  EXPECT_EQ(selection.Item(0)->GetHostElement(), pasted->GetHostElement());
  ExpectUndoAndRedo(*to, toBefore_);
  EXPECT_EQ(SavedText(*to, "target-run.pdf"), "Bravo");
}

TEST_F(SessionCopySelectedTest, AfterPastingTextTheSelectionHoldsExactlyThePastedRuns) {
  XADocSession* from = Open("runs.pdf", OnePage(kThreeRuns));
  XADocSession* to = Open("target.pdf", OnePage(std::string(kTarget) + " " + kOtherRuns));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);

  // The first and the last run.
  CopyAndPaste(*from, {0, 2}, *to);
  XAContent* content = to->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  // One text of those two runs (it stays one text through the clipboard
  // file), on top.
  ASSERT_EQ(content->GetCount(), 3);
  XAElement* pasted = content->GetChild(2, kWholeElement);
  ASSERT_TRUE(pasted->IsKindOf(kTextKind));
  ASSERT_EQ(pasted->GetPartCount(), 2);
  // Exactly its runs, in their order, are selected; the page's own text is
  // not.
  const XASelection& selection = to->GetSelection();
  ASSERT_EQ(selection.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(selection.Item(i), pasted->GetPart(i));
    EXPECT_TRUE(selection.Item(i)->GetMark());
  }
  XAElement* own = content->GetChild(1, kWholeElement);
  ASSERT_EQ(own->GetPartCount(), 3);
  for (int32_t i = 0; i < own->GetPartCount(); ++i) EXPECT_FALSE(own->GetPart(i)->GetMark());
  ExpectUndoAndRedo(*to, toBefore_);
  const std::string text = SavedText(*to, "target-runs.pdf");
  for (const char* word : {"Alpha", "Charlie", "Delta", "Echo", "Foxtrot"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
  EXPECT_EQ(text.find("Bravo"), std::string::npos) << text;
  EXPECT_EQ(text.size(), std::string("AlphaCharlieDeltaEchoFoxtrot").size()) << text;
}

TEST_F(SessionCopySelectedTest, OneSubPathOfAPathIsPastedAsAPathOfThatSubPathAlone) {
  XADocSession* from = Open("path.pdf", OnePage(kTwoSubPaths));
  XADocSession* to = Open("target.pdf", OnePage(kTarget));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  ASSERT_EQ(PageObjects(*from).size(), 2u);

  CopyAndPaste(*from, {1}, *to);
  XAContent* content = to->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->GetCount(), 2);
  XAElement* pasted = content->GetChild(1, kWholeElement);
  ASSERT_TRUE(pasted->IsKindOf(kPathKind));
  EXPECT_EQ(pasted->GetPartCount(), 1);
  EXPECT_EQ(BoxOf(*pasted), (Box{100, 100, 140, 140}));
  const XASelection& selection = to->GetSelection();
  ASSERT_EQ(selection.Count(), 1);
  EXPECT_EQ(selection.Item(0)->GetHostElement(), pasted->GetHostElement());
  ExpectUndoAndRedo(*to, toBefore_);
  // The written page paints the one square; the other stays off it.
  const std::string bytes = ContentBytes(*to);
  EXPECT_NE(bytes.find("100 100 40 40 re"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("10 10 30 30 re"), std::string::npos) << bytes;
}

TEST_F(SessionCopySelectedTest, AnObjectInsideAMarkedContentContainerIsCopied) {
  XADocSession* from = Open("marked.pdf", OnePage(kMarkedSquare));
  XADocSession* to = Open("target.pdf", OnePage(kTarget));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  XAContent* source = from->GetCurrentPageContent();
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(source->GetCount(), 2);
  ASSERT_TRUE(source->GetChild(0, kWholeElement)->IsKindOf(kMarkedContentKind));
  ASSERT_EQ(PageObjects(*from).size(), 2u);

  // The blue square inside the container, alone.
  CopyAndPaste(*from, {0}, *to);
  XAContent* content = to->GetCurrentPageContent();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->GetCount(), 2);
  XAElement* pasted = content->GetChild(1, kWholeElement);
  EXPECT_TRUE(pasted->IsKindOf(kPathKind));
  EXPECT_EQ(BoxOf(*pasted), (Box{10, 10, 40, 40}));
  ASSERT_EQ(to->GetSelection().Count(), 1);
  EXPECT_EQ(to->GetSelection().Item(0)->GetHostElement(), pasted->GetHostElement());
  ExpectUndoAndRedo(*to, toBefore_);
  const std::string bytes = ContentBytes(*to);
  EXPECT_NE(bytes.find("10 10 30 30 re"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("200 200 20 20 re"), std::string::npos) << bytes;
}

TEST_F(SessionCopySelectedTest, TheCopyOriginIsThePageOfTheCopyWithTheIdentityMatrix) {
  XADocSession* from = Open("path.pdf", OnePage(kTwoSubPaths));
  ASSERT_NE(from, nullptr);
  XAClipboardState& state = GetClipboardState();
  state.copyMatrix[4] = 7;  // a leftover the copy must set back
  from->GetSelection().Add(PageObjects(*from).at(0), false);
  from->Copy();
  EXPECT_EQ(state.copySession, from);
  EXPECT_EQ(state.copyPage, 0);
  EXPECT_EQ(std::vector<double>(state.copyMatrix, state.copyMatrix + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));
}

}  // namespace
