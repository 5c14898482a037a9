// Edit commands and a text layout open on the session's page: its lines are
// collected before a run and moved back by their offsets after it (a
// recorded change that undo takes back), its frame is redrawn, and a run
// that reports first commits the typed text as an edit of its own, not
// logged for the certification engine.
#include <functional>

#include "binding/CosCalls.h"
#include "pdfmodel/cos/XAEngine.h"
#include "report/ReportDatabase.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/session/EditFixture.h"
#include "tests/session/RecordingTextEditor.h"

namespace edit_test {
namespace {

// Notes whether it ran and whether changes were logged meanwhile.
class CommitAction : public XAVOperation {
 public:
  CommitAction(int* runs, bool* loggingSeen) : fRuns(runs), fLoggingSeen(loggingSeen) {}
  int32_t GetKind() const override { return kActionOperation; }
  bool ExecuteOnSelection(XAEditContext&) override {
    ++*fRuns;
    *fLoggingSeen = GetEditOptionFlag();
    return false;
  }

 private:
  int* fRuns;
  bool* fLoggingSeen;
};

// One line (a given element) to move by an offset, a frame and a matrix.
class TestLayout : public RecordingTextEditor {
 public:
  void CollectLines() override { ++collected; }
  int32_t LineCount() const override { return line ? 1 : 0; }
  XAElement* LineElement(int32_t) const override { return findLine ? findLine() : line; }
  void LineOffset(int32_t, ASFixed& x, ASFixed& y) const override {
    x = dx;
    y = dy;
  }
  void GetFrame(ASFixedRect& out) const override { out = frame; }
  void GetMatrix(ASFixedMatrix& out) const override { out = matrix; }
  bool EditsParagraph() const override { return paragraph; }
  XAVOperation* MakeCommitAction() override { return pending ? new CommitAction(&commits, &loggingSeen) : nullptr; }

  XAElement* line = nullptr;
  // Finds the line on the page as it is when asked.
  std::function<XAElement*()> findLine;
  ASFixed dx = 0, dy = 0;
  ASFixedRect frame{F(10), F(40), F(60), F(20)};
  ASFixedMatrix matrix{fixedOne, 0, 0, fixedOne, F(100), F(50)};
  bool paragraph = false;
  bool pending = false;
  int collected = 0;
  int commits = 0;
  bool loggingSeen = true;
};

// The edit's areas as an item finds them on the first page it visits.
class AreaProbe : public XAVOperation {
 public:
  explicit AreaProbe(ASFixedRect* out, bool* have) : fOut(out), fHave(have) {}
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode&) override {
    if (XAEditCommand* edit = GetCurrentEdit()) {
      *fHave = edit->HasChangedAreas();
      *fOut = edit->AreaBefore();
    }
  }

 private:
  ASFixedRect* fOut;
  bool* fHave;
};

std::vector<XAElement*> PageElements(XAPage& page) {
  struct Collect : XAVOperation {
    uint32_t GetObjectMask() const override { return 0x210; }
    void VisitGraphicObject(XAElement& e) override { found.push_back(&e); }
    std::vector<XAElement*> found;
  } collect;
  page.AcceptExecute(collect);
  return collect.found;
}

double LeftOf(XAElement& e) {
  double b[4];
  e.GetBoundingBox(b);
  return b[0];
}

class TextLayoutEditTest : public EditTest {
 protected:
  // The page model's colour objects (a moved path follows its patterns).
  void SetUp() override {
    EditTest::SetUp();
    ASSERT_TRUE(StartEngine());
  }
  void TearDown() override {
    if (session_) session_->SetActiveTextLayout(nullptr);
    Close();
    StopEngine();
    EditTest::TearDown();
  }
  TestLayout layout_;
};

TEST_F(TextLayoutEditTest, TheLayoutsFrameGrownByFourPointsIsTheAreaOfTheRun) {
  Open(1, 0);
  session_->SetActiveTextLayout(&layout_);
  ASFixedRect area{};
  bool have = false;
  ASSERT_EQ(RunActionAsEdit(new AreaProbe(&area, &have), 1010, 1, -1, -1), 0);
  EXPECT_EQ(layout_.collected, 1);
  ASSERT_TRUE(have);
  // (10, 20)-(60, 40) grown to (6, 16)-(64, 44), moved by (100, 50).
  EXPECT_EQ(area.left, F(106));
  EXPECT_EQ(area.bottom, F(66));
  EXPECT_EQ(area.right, F(164));
  EXPECT_EQ(area.top, F(94));
}

TEST_F(TextLayoutEditTest, TheLinesMoveBackByTheirOffsetsAsARecordedChange) {
  Open(1, 0);
  std::vector<XAElement*> elements = PageElements(*session_->GetCurrentPage());
  ASSERT_EQ(elements.size(), 3u);
  const double left = LeftOf(*elements[2]);
  layout_.line = elements[2];
  layout_.findLine = [this] { return PageElements(*session_->GetCurrentPage())[2]; };
  layout_.dx = F(10);
  session_->SetActiveTextLayout(&layout_);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 1, -1, -1), 0);
  EXPECT_EQ(Widths(0), (std::vector<std::string>{"5", "1"}));
  std::vector<XAElement*> now = PageElements(*session_->GetCurrentPage());
  ASSERT_EQ(now.size(), 3u);
  EXPECT_DOUBLE_EQ(LeftOf(*now[2]), left + 10);
  History().MarkUndoPosition();
  auto* command = dynamic_cast<XAEditCommand*>(History().PeekLast());
  ASSERT_NE(command, nullptr);
  ASSERT_GT(command->ChangeCount(), 0);
  EXPECT_EQ(command->ChangeAt(command->ChangeCount() - 1)->GetTypeCode(), 1002);
  // The saved page holds the move: a fresh read of it finds the element
  // moved.
  session_->SetActiveTextLayout(nullptr);
  History().Undo();
  now = PageElements(*session_->GetCurrentPage());
  ASSERT_EQ(now.size(), 3u);
  EXPECT_DOUBLE_EQ(LeftOf(*now[2]), left);
  EXPECT_EQ(Widths(0), (std::vector<std::string>{"1", "2", "1"}));
}

TEST_F(TextLayoutEditTest, ARunThatReportsCommitsTheTypedTextFirstWithoutLoggingIt) {
  Open(1, 0);
  layout_.pending = true;
  session_->SetActiveTextLayout(&layout_);
  ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  XAVActionSequence sequence(1010, 0, -1, -1);
  sequence.AppendLight(new LineWeightFix(5));
  RunEditCommand(&sequence, &records);
  EXPECT_EQ(layout_.commits, 1);
  EXPECT_FALSE(layout_.loggingSeen);
  EXPECT_TRUE(GetEditOptionFlag());
  // Two undo steps: the run, and the commit before it.
  History().Undo();
  EXPECT_EQ(Widths(0), (std::vector<std::string>{"1", "2", "1"}));
  EXPECT_TRUE(History().CanUndo());
  History().Undo();
  EXPECT_FALSE(History().CanUndo());

  // A run without a report commits nothing.
  XAVActionSequence again(1010, 0, -1, -1);
  again.AppendLight(new LineWeightFix(3));
  RunEditCommand(&again, nullptr);
  EXPECT_EQ(layout_.commits, 1);
}

}  // namespace
}  // namespace edit_test
