// The session and the text editor of the text tools, with an editor of the
// tests' own set on a session of a hand-written page: while text is edited
// the commands on objects stand back (delete, paste, paste into, split) and
// copy follows the editor's check; select all goes to the editor; the
// editor's idle step comes before the session's own idle work; and the
// page view shows the editor's feedback in place of the selection handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/ViewCalls.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "platform/win/Windows.h"
#include "session/ClipboardDocument.h"
#include "session/XASelection.h"
#include "session/XAToolHandler.h"
#include "tests/session/RecordingTextEditor.h"
#include "tests/session/SessionToolsFixture.h"
#include "tests/support/HandWrittenPdf.h"

namespace {

std::string Stream(const std::string& bytes) {
  return "<< /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

// A square and a line of text.
std::string SquareAndTextDocument() {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
      "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
      Stream("0 0 1 rg 20 20 50 50 re f\nBT /F1 12 Tf 100 200 Td (Two words) Tj ET"),
  });
}

std::vector<std::string> gIdleLog;

class SessionTextEditorTest : public SessionToolsTest {
 protected:
  void SetUp() override {
    SessionToolsTest::SetUp();
    gIdleLog.clear();
    session_ = Open("text.pdf", SquareAndTextDocument());
    ASSERT_NE(session_, nullptr);
  }
  void TearDown() override {
    if (session_) session_->SetActiveTextLayout(nullptr);
    SetEasterEggHooks(XAEasterEggHooks{});
    FreeClipboardDocument();
    SessionToolsTest::TearDown();
  }
  // Selects the first run of the page's text (a text run, which splits).
  void SelectTextRun() {
    XAContent* content = session_->GetCurrentPageContent();
    ASSERT_NE(content, nullptr);
    for (int32_t i = 0; i < content->GetCount(); ++i)
      if (auto* text = dynamic_cast<XAText*>(content->GetChild(i, kWholeElement))) {
        ASSERT_GT(text->GetRunCount(), 0);
        session_->GetSelection().Add(text->GetRun(0), false);
        return;
      }
    FAIL() << "no text on the page";
  }
  // The drawing records of the page view's port since the last call.
  std::vector<WinGdiRecord> Drawn() {
    AVPageView view = AVDocGetPageView(session_->GetView());
    AVPlatformPort* port = AVPageViewAcquireMachinePort(view);
    HDC dc = static_cast<HDC>(port->deviceContext);
    AVPageViewReleaseMachinePort(view, port);
    std::vector<WinGdiRecord> drawn = WinGdiDrawing(dc);
    WinGdiClearDrawing(dc);
    return drawn;
  }

  XADocSession* session_ = nullptr;
  RecordingTextEditor editor_;
};

TEST_F(SessionTextEditorTest, WhileTextIsEditedTheCommandsOnObjectsStandBack) {
  session_->SelectAll();
  session_->Copy();
  ASSERT_TRUE(session_->CanDelete());
  ASSERT_TRUE(session_->CanPaste());
  ASSERT_TRUE(session_->CanPasteInto());
  ASSERT_TRUE(session_->CanCopy());
  session_->Deselect();
  SelectTextRun();
  ASSERT_TRUE(session_->CanSplitText());

  // Present but not editing: nothing changes.
  session_->SetActiveTextLayout(&editor_);
  EXPECT_FALSE(session_->IsEditingText());
  EXPECT_TRUE(session_->CanSplitText());
  EXPECT_TRUE(session_->CanDelete());
  EXPECT_TRUE(session_->CanPaste());
  EXPECT_TRUE(session_->CanPasteInto());

  editor_.editing = true;
  EXPECT_TRUE(session_->IsEditingText());
  EXPECT_FALSE(session_->CanSplitText());
  EXPECT_FALSE(session_->CanDelete());
  EXPECT_FALSE(session_->CanCut());
  EXPECT_FALSE(session_->CanPaste());
  EXPECT_FALSE(session_->CanPasteInto());
  // Copy asks the editor about the selection.
  EXPECT_TRUE(session_->CanCopy());
  EXPECT_EQ(editor_.checked, &session_->GetSelection());
  editor_.copyAllowed = false;
  EXPECT_FALSE(session_->CanCopy());
  const int32_t items = GetClipboardState().counter;
  session_->Copy();
  EXPECT_EQ(GetClipboardState().counter, items);

  // The commands themselves do nothing then: the page keeps its objects.
  const int32_t count = session_->GetCurrentPageContent()->GetCount();
  session_->Delete();
  session_->Paste();
  session_->SplitInWords();
  EXPECT_EQ(session_->GetCurrentPageContent()->GetCount(), count);
  EXPECT_EQ(session_->GetSelection().Count(), 1);

  // Without the editor everything is back.
  session_->SetActiveTextLayout(nullptr);
  EXPECT_TRUE(session_->CanSplitText());
  EXPECT_TRUE(session_->CanDelete());
  EXPECT_TRUE(session_->CanPaste());
}

TEST_F(SessionTextEditorTest, SelectAllGoesToTheEditorWhileTextIsEdited) {
  session_->SetActiveTextLayout(&editor_);
  editor_.editing = true;
  session_->SelectAll();
  EXPECT_EQ(editor_.calls, std::vector<std::string>{"select all"});
  EXPECT_EQ(session_->GetSelection().Count(), 0);
  editor_.editing = false;
  session_->SelectAll();
  EXPECT_EQ(editor_.calls.size(), 1u);
  EXPECT_EQ(session_->GetSelection().Count(), 2);
}

TEST_F(SessionTextEditorTest, TheEditorsIdleStepComesBeforeTheSessionsOwnIdleWork) {
  XAEasterEggHooks hooks;
  hooks.active = [] { return true; };
  hooks.tick = [] { gIdleLog.push_back("egg"); };
  SetEasterEggHooks(hooks);
  session_->OnIdle();
  EXPECT_EQ(gIdleLog, std::vector<std::string>{"egg"});
  gIdleLog.clear();
  // The idle step runs whether text is edited or not.
  editor_.log = &gIdleLog;
  session_->SetActiveTextLayout(&editor_);
  session_->OnIdle();
  editor_.editing = true;
  session_->OnIdle();
  EXPECT_EQ(gIdleLog, (std::vector<std::string>{"idle", "egg", "idle", "egg"}));
}

TEST_F(SessionTextEditorTest, ThePageViewShowsTheEditorsFeedbackInPlaceOfTheHandles) {
  AVPageView view = AVDocGetPageView(session_->GetView());
  ASSERT_NE(view, nullptr);
  Drawn();
  session_->Draw(view);
  const size_t bare = Drawn().size();
  session_->SelectAll();
  Drawn();
  session_->Draw(view);
  const size_t withHandles = Drawn().size();
  ASSERT_GT(withHandles, bare);

  session_->SetActiveTextLayout(&editor_);
  session_->Draw(view);
  EXPECT_EQ(Drawn().size(), bare);
  EXPECT_EQ(editor_.calls, std::vector<std::string>{"feedback"});
  EXPECT_EQ(editor_.drawnOn, view);
}

}  // namespace

TEST_F(SessionTextEditorTest, TheSummaryNamesTheEditingOfASelectedLinesText) {
  SelectTextRun();
  ASSERT_EQ(session_->GetSelection().Count(), 1);
  XAElement* line = session_->GetSelection().Item(0);
  session_->SetActiveTextLayout(&editor_);
  const struct {
    bool editing;
    bool paragraph;
    bool editsTheLine;
    const char* summary;
  } cases[] = {
      {true, false, true, "Editing a Text Line"},
      {true, true, true, "Editing a Text Paragraph"},
      {false, false, true, "1 Textline Selected"},
      {true, false, false, "1 Textline Selected"},
  };
  for (const auto& c : cases) {
    editor_.editing = c.editing;
    editor_.paragraph = c.paragraph;
    editor_.lines.clear();
    if (c.editsTheLine) editor_.lines.push_back(line);
    GText summary;
    XASelection::SummaryText(summary);
    EXPECT_EQ(S(summary), c.summary) << c.editing << c.paragraph << c.editsTheLine;
  }
}
