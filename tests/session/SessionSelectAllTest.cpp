// Select All selects the page model's own objects of the current page (text
// runs, sub-paths and the other graphic objects, also inside containers and
// clips), marked like any selection: the commands that read the selection
// from the page's marks (copy, delete, the split commands on the current
// selection) act on every object. Copied and pasted on another page, the
// objects render as they did (judged by pdftoppm); deleted, undo and redo
// give the page back byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/base/GText.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XANode.h"
#include "session/ClipboardDocument.h"
#include "session/XASelection.h"
#include "tests/session/PageContentBytes.h"
#include "tests/session/SessionToolsFixture.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

namespace {

// A blue square; a red square clipped to a smaller one; one text of three
// runs; a green square inside a marked-content container.
const std::string kPath = "0 0 1 rg 10 10 30 30 re f\n";
const std::string kClipped = "q 60 60 20 20 re W n 1 0 0 rg 50 50 40 40 re f Q\n";
const std::string kText = "BT /F1 20 Tf 30 250 Td (Alpha) Tj 0 -30 Td (Bravo) Tj 0 -30 Td (Charlie) Tj ET\n";
const std::string kMarked = "/Span BMC 0 1 0 rg 200 20 30 30 re f EMC\n";
const std::string kEverything = kPath + kClipped + kText + kMarked;

// The graphic elements of the current page (whole paths, texts and what
// containers hold), for the test's own look at the page model.
std::vector<XAElement*> Elements(XADocSession& session, uint32_t kind) {
  struct Collect : XANodeVisitor {
    explicit Collect(uint32_t k) : kind(k) {}
    uint32_t GetObjectKindMask() const override { return kind; }
    void ExecuteAnyGraphic(XAElement& e) override {
      if (e.IsKindOf(kind)) found.push_back(&e);
    }
    uint32_t kind;
    std::vector<XAElement*> found;
  } collect(kind);
  if (XAContent* content = session.GetCurrentPageContent()) content->AcceptExecute(collect);
  return collect.found;
}

int Count(const XASelection& selection, uint32_t kind) {
  int n = 0;
  for (int32_t i = 0; i < selection.Count(); ++i) n += selection.Item(i)->IsKindOf(kind) ? 1 : 0;
  return n;
}

class SessionSelectAllTest : public SessionToolsTest {
 protected:
  void TearDown() override {
    FreeClipboardDocument();
    SessionToolsTest::TearDown();
  }
  XADocSession* OpenCurrent(const std::string& name, const std::string& content) {
    XADocSession* session = Open(name, OnePage(content));
    if (session) SetCurrentDocumentRecord(session);
    return session;
  }
  // The saved document's page as pdftoppm draws it in gray at 72 dpi; empty
  // when it could not be drawn.
  std::string Rendered(XADocSession& session, const std::string& name) {
    SaveDocumentAs(session, Path(name + ".pdf"));
    const std::string prefix = Path(name);
    if (std::system(("pdftoppm -r 72 -gray -singlefile '" + Path(name + ".pdf") + "' '" + prefix + "' 2>/dev/null")
                        .c_str()) != 0)
      return "";
    return FileBytes(prefix + ".pgm");
  }
};

}  // namespace

TEST_F(SessionSelectAllTest, EveryObjectOfThePageIsSelectedAsThePageModelsMarkedElement) {
  XADocSession* session = OpenCurrent("all.pdf", kEverything);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->CanSelectAll());
  session->SelectAll();
  const XASelection& selection = session->GetSelection();
  // Three runs and four sub-paths: the square, the clipped square and its
  // clipping path, and the square inside the container.
  ASSERT_EQ(selection.Count(), 7);
  EXPECT_EQ(Count(selection, kTextRunKind), 3);
  EXPECT_EQ(Count(selection, kSubPathKind), 4);
  int clipping = 0;
  for (int32_t i = 0; i < selection.Count(); ++i) {
    EXPECT_TRUE(selection.Item(i)->GetMark()) << i;
    EXPECT_FALSE(selection.Item(i)->IsInFormContent()) << i;
    clipping += selection.Item(i)->IsMapped() ? 1 : 0;
  }
  EXPECT_EQ(clipping, 1);
  EXPECT_TRUE(selection.HoldsOnlyPageElements());
  // The container's square is among them, as itself.
  const std::vector<XAElement*> paths = Elements(*session, kSubPathKind);
  ASSERT_EQ(paths.size(), 3u);
  for (XAElement* path : paths) EXPECT_TRUE(path->GetMark());
  EXPECT_TRUE(paths[2]->GetParent() != session->GetCurrentPageContent());
  // The selection is the current one, as the Inspector reads it.
  EXPECT_EQ(XASelection::GetCurrentRaw(), &selection);
  GText summary;
  XASelection::SummaryText(summary);
  EXPECT_EQ(S(summary), "3 Textlines, 4 Paths Selected");
  // Rebuilt from the page's marks, the selection is the same.
  session->GetSelection().Rebuild(false);
  EXPECT_EQ(selection.Count(), 7);

  session->Deselect();
  EXPECT_FALSE(session->HasSelection());
  for (XAElement* path : Elements(*session, kSubPathKind)) EXPECT_FALSE(path->GetMark());
  for (XAElement* run : Elements(*session, kTextRunKind)) EXPECT_FALSE(run->GetMark());
}

TEST_F(SessionSelectAllTest, CanSelectAllAnswersWhetherThePageHoldsAnObject) {
  const struct {
    const char* name;
    std::string content;
    bool any;
  } cases[] = {
      {"empty", "", false},
      {"path", kPath, true},
      {"text", kText, true},
      {"marked", kMarked, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XADocSession* session = OpenCurrent(std::string(c.name) + ".pdf", c.content);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->CanSelectAll(), c.any);
    session->SelectAll();
    EXPECT_EQ(session->HasSelection(), c.any);
    session->Deselect();
  }
}

TEST_F(SessionSelectAllTest, CopiedAndPastedOnAnotherPageEveryObjectKeepsItsClip) {
  XADocSession* from = OpenCurrent("from.pdf", kEverything);
  XADocSession* to = Open("to.pdf", OnePage(""));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  from->SelectAll();
  ASSERT_TRUE(from->CanCopy());
  from->Copy();
  // Copy read the selection anew from the marks: still every object.
  EXPECT_EQ(from->GetSelection().Count(), 7);
  SetCurrentDocumentRecord(nullptr);
  SetCurrentDocumentRecord(to);
  ASSERT_TRUE(to->CanPaste());
  to->Paste();
  EXPECT_EQ(to->GetSelection().Count(), 7);
  const std::string source = Rendered(*from, "from_saved");
  const std::string pasted = Rendered(*to, "to_saved");
  ASSERT_FALSE(source.empty());
  EXPECT_TRUE(pasted == source) << "the pasted page draws otherwise";
  // The red square is clipped on the page pasted on as well.
  const std::string bytes = ContentBytes(*to);
  EXPECT_NE(bytes.find("60 60 20 20 re\nW"), std::string::npos) << bytes;
}

TEST_F(SessionSelectAllTest, DeleteRemovesEveryObjectAndUndoAndRedoGiveThePageBack) {
  // Objects inside a marked-content container go too (the container itself
  // was not selected and stays, empty).
  int n = 0;
  for (const std::string& page : {kPath + kClipped + kText, kEverything}) {
    SCOPED_TRACE(page);
    XADocSession* session = OpenCurrent("delete" + std::to_string(n++) + ".pdf", page);
    ASSERT_NE(session, nullptr);
    const std::string before = ContentBytes(*session);
    session->SelectAll();
    ASSERT_TRUE(session->CanDelete());
    session->Delete();
    EXPECT_FALSE(session->HasSelection());
    EXPECT_FALSE(session->CanSelectAll());
    const std::string after = ContentBytes(*session);
    EXPECT_EQ(after.find(" re"), std::string::npos) << after;
    EXPECT_EQ(after.find("Tj"), std::string::npos) << after;
    ExpectUndoAndRedo(*session, before);
    EXPECT_FALSE(session->CanSelectAll());
  }
}

TEST_F(SessionSelectAllTest, SplitInWordsOnASelectAllSplitsEveryText) {
  XADocSession* session = OpenCurrent(
      "split.pdf", kPath + "BT /F1 20 Tf 30 250 Td (Alpha Bravo) Tj ET\nBT /F1 20 Tf 30 150 Td (Charlie Delta) Tj ET\n");
  ASSERT_NE(session, nullptr);
  const std::string before = ContentBytes(*session);
  ASSERT_EQ(Elements(*session, kTextRunKind).size(), 2u);
  session->SelectAll();
  ASSERT_TRUE(session->CanSplitText());
  session->SplitInWords();
  // Each text is now a run per word; the path is untouched.
  EXPECT_EQ(Elements(*session, kTextRunKind).size(), 4u);
  EXPECT_EQ(Elements(*session, kSubPathKind).size(), 1u);
  ExpectUndoAndRedo(*session, before);
}
