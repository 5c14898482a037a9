// The certification workflow's run over the pages of an editing session:
// the results reach the report database as a profile run's do, but the run
// leaves no undo step; a run with nothing to run makes no database file.
#include "foundation/system/GFolderTable.h"
#include "report/ProfileOperationItems.h"
#include "report/WorkflowReport.h"
#include "pdfmodel/elements/XAPage.h"
#include "session/SVPageRunCommand.h"
#include "session/XADocSession.h"
#include "session/XAUndoManager.h"
#include "tests/report/ProfileRunFixture.h"

namespace profile_run_test {
namespace {

// Finds no content of a page the host does not have: the run over the
// pages fails.
class WorkflowBrokenPage : public XAVOperation {
 public:
  WorkflowBrokenPage() { SetTypeCode(1010); }
  XAVOperation* Clone() const override { return new WorkflowBrokenPage(*this); }
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode&) override { throw XAPage::EXNilContent(99); }
};

class WorkflowReportRun : public ProfileRunTest {
 protected:
  // An info string check whose text the author holds: a caution.
  void AppendAuthorCheck(XAVActionSequence& sequence) {
    ProfileItemAppender out(sequence, PDDocGetCosDoc(profileDoc_));
    out.SelectAll();
    out.Append(CheckInfoStringItem(0, 3, GBytes("SMITH"), 0).Severity(2));
  }
  void OpenWorkflowPdf() {
    std::vector<std::string> objects = OnePage("");
    objects.push_back("<< /Author (J. Smith) /Producer (Maker) >>");
    OpenPdf(objects, "/Info 5 0 R");
  }
};

TEST_F(WorkflowReportRun, ThePageRunReportsLikeAnEditButLeavesNoUndoStep) {
  const struct {
    bool pageRun;
    bool undoable;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageRun ? "page run" : "edit");
    OpenWorkflowPdf();
    XAVActionSequence sequence(1095, 0, -1, -1);
    AppendAuthorCheck(sequence);
    records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    if (c.pageRun)
      ASSERT_EQ(SVPageRunCommand::Run(sequence, *session_, records_.get()), 0);
    else
      ASSERT_EQ(RunEditCommandFor(&sequence, session_, records_.get()), 0);
    EXPECT_EQ(ReportLines(), Lines{"Caution: Document Author is incorrect"});
    EXPECT_EQ(session_->GetUndoManager()->CanUndo(), c.undoable);
    if (c.pageRun) {
      EXPECT_FALSE(SVPageRunCommand::WasCancelled());
      EXPECT_FALSE(SVPageRunCommand::HasFailed());
    }
    Close();
  }
}

TEST_F(WorkflowReportRun, NothingToRunAnswersOneAndMakesNoDatabase) {
  OpenWorkflowPdf();
  GFile database;
  ASSERT_TRUE(GetTempFolder(database));
  database.SetFileName(GText("WorkflowReportRunTest.pdf"));
  database.Delete();
  EXPECT_EQ(WriteWorkflowReportPages(pd_, GFile(), database, 0, nullptr, nullptr, GText("__2026"), -1, -1, false,
                                     false),
            kWorkflowReportNothingToRun);
  EXPECT_FALSE(database.Exists());
  Close();
}

TEST_F(WorkflowReportRun, AFailedRunAnswersFiveOnceItsDatabaseIsWritten) {
  OpenWorkflowPdf();
  GFile database;
  ASSERT_TRUE(GetTempFolder(database));
  database.SetFileName(GText("WorkflowReportFailedRunTest.pdf"));
  database.Delete();
  XAVActionSequence extra(1095, 0, -1, -1);
  extra.Append(new WorkflowBrokenPage);
  EXPECT_EQ(WriteWorkflowReportPages(pd_, GFile(), database, 0, &extra, nullptr, GText("__2026"), -1, -1, false,
                                     false),
            kWorkflowReportRunFailed);
  EXPECT_TRUE(SVPageRunCommand::HasFailed());
  EXPECT_TRUE(database.Exists());
  database.Delete();
  extra.Clear();
  Close();
}

}  // namespace
}  // namespace profile_run_test
