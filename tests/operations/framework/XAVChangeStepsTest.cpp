// The shared steps of command-style operations on a real page: a selected
// page is changed, reported and recorded as a clone that undoes and redoes
// the change; an unselected page or a change that changes nothing leaves no
// trace; a disabled operation changes without reporting.
#include "operations/framework/XAVChangeSteps.h"

#include "binding/PDModelCalls.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// A page node of the fixture's page.
class StepPageNode : public XANode {
 public:
  // The number given here is the one the fixture's page finder must answer to, since a recorded
  // change keeps a page number and not the node.
  explicit StepPageNode(int32_t page) : fPage(page) {}
  void AcceptExecute(XANodeVisitor& v) override { v.ExecutePage(*this); }
  void AcceptUndo(XANodeVisitor& v) override { v.UndoPage(*this); }
  void AcceptRedo(XANodeVisitor& v) override { v.RedoPage(*this); }
  XANode* Clone() const override { return nullptr; }
  uint32_t GetKind() const override { return kPageKind; }
  int32_t GetPageNumber() const override { return fPage; }

 private:
  int32_t fPage;
};

// Turns the host page to an angle.
class RotatePage : public XAVTarget, public XAVObjectChange {
 public:
  // The type code has to match the prototype that SetUp registers under 1071, because the tests
  // look the records up by that code. Enabled is set explicitly, and the last test turns it off
  // again to get a change without a report.
  RotatePage(PDPage page, ASInt32 angle) : fPage(page), fAngle(angle) {
    SetTypeCode(1071);
    SetEnabled(true);
  }
  // The copy takes fPage, fAngle and fOld along, so a clone made after SaveOldValue holds all it
  // needs to undo and redo on its own.
  RotatePage(const RotatePage&) = default;
  XAVOperation* Clone() const override { return new RotatePage(*this); }
  int32_t GetKind() const override { return kActionOperation; }
  uint32_t GetObjectMask() const override { return kPageKind; }
  // The object is passed twice, as the operation to report and record and as the set of callbacks
  // that change the page. SaveOldValue has to run before ApplyNewValue, which compares against
  // fOld.
  void VisitPage(XANode& page) override { ExecuteOnPage(*this, *this, page); }
  void UndoPage(XANode& page) override { RestoreOldValue(page); }
  void RedoPage(XANode& page) override { ReapplyNewValue(page); }
  // No node comes in here, so the page has to be found again from the recorded page number; the
  // page finder set in SetUp serves that lookup.
  void UndoChange() override { UndoOnPage(*this); }
  void RedoChange() override { RedoOnPage(*this); }

  void SaveOldValue(XANode&) override { fOld = PDPageGetRotate(fPage); }
  // False means that nothing was changed and keeps the page out of report and record. With fOld 0
  // and fAngle 0 the page is left alone; with fAngle 90 it is turned and the result is true.
  bool ApplyNewValue(XANode&) override {
    if (fOld == fAngle) return false;
    PDPageSetRotate(fPage, fAngle);
    return true;
  }
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override {
    WriteTargetReportEntry(*this, report, page);
  }
  void RestoreOldValue(XANode&) override { PDPageSetRotate(fPage, fOld); }
  // Redo sets the angle without comparing and leaves fOld as it was, so undo and redo can
  // alternate any number of times.
  void ReapplyNewValue(XANode&) override { PDPageSetRotate(fPage, fAngle); }

 private:
  // The handle is copied into each clone and not released by this class, so the page must stay
  // open as long as an operation or a recorded clone may use it.
  PDPage fPage;
  ASInt32 fAngle;
  ASInt32 fOld = 0;
};

class StepsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    PrototypeRegistry::Append(new ProbeOperation(1071, 2));
    OpenPage("", "0 0 10 10 re f");
    node = std::make_unique<StepPageNode>(0);
    edit = std::make_unique<XAEditContext>(pageDoc, 0, page, content, std::vector<XAElement*>{});
    edit->SetReportTarget(&Records());
    // Only index 0 is answered, matching the node's own page number; other indexes give null. The
    // node stays owned by the fixture.
    edit->SetPageFinder([this](int32_t index) -> XANode* { return index == 0 ? node.get() : nullptr; });
    XAEditContext::SetCurrent(edit.get());
  }
  void TearDown() override {
    // The current edit is cleared before the object is destroyed, so that nothing can reach a dead
    // edit through it. The edit also goes before the base class tears down the document it was
    // built on.
    XAEditContext::SetCurrent(nullptr);
    edit.reset();
    FrameworkTest::TearDown();
  }
  // A missing count and a stored 0 both come back as 0, so a test that must tell them apart has to
  // ask the record itself.
  int32_t Occurrences() {
    int32_t n = 0;
    XACosDict record = XACosDict::OpenChildAt(&Records(), 1071, 0);
    return record.GetInt(kRecordOccurrencesKey, n) ? n : 0;
  }
  std::unique_ptr<StepPageNode> node;
  std::unique_ptr<XAEditContext> edit;
};

TEST_F(StepsTest, ASelectedPageIsChangedReportedAndRecorded) {
  node->PushBit(true);
  RotatePage rotate(page, 90);
  node->AcceptExecute(rotate);
  EXPECT_EQ(PDPageGetRotate(page), 90);
  ASSERT_EQ(edit->RecordedCount(), 1);
  XAVOperation* change = edit->RecordedAt(0);
  EXPECT_EQ(change->GetChangePage(), 0);
  // Outside report data mode the separate entry counts in the instance.
  EXPECT_EQ(Occurrences(), 1);
  XACosDict record = XACosDict::OpenChildAt(&Records(), 1071, 0);
  // Starting at -1 keeps an untouched variable from passing as page 0.
  int32_t pageIndex = -1;
  ASSERT_TRUE(record.GetInt(kRecordPageKey, pageIndex));
  EXPECT_EQ(pageIndex, 0);
  ParamKeyRef actionType;
  ASSERT_TRUE(record.GetName(kRecordActionTypeKey, actionType));
  EXPECT_EQ(actionType.key, kActionTypeWarning);
  EXPECT_EQ(XAVLogRecord::GetKind(record), 2);
  int32_t logKind = 0;
  EXPECT_TRUE(record.GetInt(kRecordLogKindKey, logKind));
  // Undo and redo are called on the recorded clone, not on the local operation, so the angles 0
  // and then 90 show that the clone carries its own state.
  change->UndoChange();
  EXPECT_EQ(PDPageGetRotate(page), 0);
  change->RedoChange();
  EXPECT_EQ(PDPageGetRotate(page), 90);
}

TEST_F(StepsTest, NoChangeNoTrace) {
  RotatePage rotate(page, 90);
  node->PushBit(false);
  node->AcceptExecute(rotate);  // not selected
  EXPECT_EQ(PDPageGetRotate(page), 0);
  node->PushBit(true);
  // This page is selected, so only the comparison in ApplyNewValue stops it: the old angle 0
  // equals the wanted 0.
  RotatePage same(page, 0);
  node->AcceptExecute(same);  // already at the angle
  EXPECT_EQ(edit->RecordedCount(), 0);
  EXPECT_EQ(XACosDict::OpenChildAt(&Records(), 1071, 0).IsInt(kRecordOccurrencesKey), false);
}

TEST_F(StepsTest, ADisabledOperationChangesWithoutReporting) {
  node->PushBit(true);
  RotatePage rotate(page, 180);
  rotate.SetEnabled(false);
  node->AcceptExecute(rotate);
  EXPECT_EQ(PDPageGetRotate(page), 180);
  // Disabling silences the report only; the change is still recorded and can be undone.
  EXPECT_EQ(edit->RecordedCount(), 1);
  XACosDict record = XACosDict::OpenChildAt(&Records(), 1071, 0);
  EXPECT_FALSE(record.IsName(kRecordTypeKey));
}

}  // namespace
