// Repeated changes of the same objects fold into one undo step: a command
// whose change records match the previous command's, pushed right after it,
// is merged into it; an unrelated command in between keeps them apart.
#include "tests/session/EditFixture.h"

namespace edit_test {
namespace {

constexpr int32_t kRotateCode = 1071;

// The rotation of one page, as a change record that merges with the same
// change of the same page.
class RotationChange : public XAVOperation, public XAVMergeValue {
 public:
  RotationChange(PDDoc doc, int32_t page, ASInt32 old, ASInt32 now) : fDoc(doc), fPage(page), fOld(old), fNew(now) {
    SetTypeCode(kRotateCode);
  }
  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetChangePage() const override { return fPage; }
  void UndoChange() override { Set(fOld); }
  void RedoChange() override { Set(fNew); }
  XAVMergeValue* GetMergeValue() override { return this; }
  bool Matches(const XAVMergeValue& other) const override { return dynamic_cast<const RotationChange*>(&other); }
  void TakeOver(const XAVMergeValue& other) override { fNew = static_cast<const RotationChange&>(other).fNew; }

 private:
  void Set(ASInt32 angle) {
    PDPage page = PDDocAcquirePage(fDoc, fPage);
    PDPageSetRotate(page, angle);
    PDPageRelease(page);
  }
  PDDoc fDoc;
  int32_t fPage;
  ASInt32 fOld, fNew;
};

// Turns every page it visits to an angle and records the change.
class RotatePages : public XAVOperation {
 public:
  RotatePages(PDDoc doc, ASInt32 angle) : fDoc(doc), fAngle(angle) { SetTypeCode(kRotateCode); }
  int32_t GetKind() const override { return kActionOperation; }
  uint32_t GetObjectMask() const override { return kPageKind; }
  void VisitPage(XANode& node) override {
    PDPage page = PDDocAcquirePage(fDoc, node.GetPageNumber());
    const ASInt32 old = PDPageGetRotate(page);
    PDPageSetRotate(page, fAngle);
    PDPageRelease(page);
    GetCurrentEdit()->AddUndoItem(new RotationChange(fDoc, node.GetPageNumber(), old, fAngle));
  }

 private:
  PDDoc fDoc;
  ASInt32 fAngle;
};

ASInt32 Rotation(PDDoc doc, int32_t n) {
  PDPage page = PDDocAcquirePage(doc, n);
  const ASInt32 angle = PDPageGetRotate(page);
  PDPageRelease(page);
  return angle;
}

int Steps(XAUndoManager& history) {
  int n = 0;
  while (history.CanUndo()) {
    history.Undo();
    ++n;
  }
  return n;
}

TEST_F(EditTest, TheSameChangeTwiceInARowIsOneUndoStep) {
  Open(2);
  ASSERT_EQ(RunActionAsEdit(new RotatePages(pd_, 90), 0, 0, -1, -1), 0);
  ASSERT_EQ(RunActionAsEdit(new RotatePages(pd_, 180), 0, 0, -1, -1), 0);
  EXPECT_EQ(Rotation(pd_, 1), 180);
  EXPECT_EQ(Steps(History()), 1);
  // The one undo goes back to before the first change.
  EXPECT_EQ(Rotation(pd_, 0), 0);
  EXPECT_EQ(Rotation(pd_, 1), 0);
  // Its redo makes the newer change.
  History().Redo();
  EXPECT_EQ(Rotation(pd_, 1), 180);
}

TEST_F(EditTest, AnUnrelatedEditInBetweenKeepsTheStepsApart) {
  Open(1);
  ASSERT_EQ(RunActionAsEdit(new RotatePages(pd_, 90), 0, 0, -1, -1), 0);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  ASSERT_EQ(RunActionAsEdit(new RotatePages(pd_, 180), 0, 0, -1, -1), 0);
  History().Undo();
  EXPECT_EQ(Rotation(pd_, 0), 90);
  EXPECT_EQ(Steps(History()), 2);
  EXPECT_EQ(Rotation(pd_, 0), 0);
}

TEST_F(EditTest, OtherPagesOrAnotherCountOfChangesDoNotMerge) {
  Open(3);
  ASSERT_EQ(RunActionAsEdit(new RotatePages(pd_, 90), 0, 0, 0, 0), 0);
  ASSERT_EQ(RunActionAsEdit(new RotatePages(pd_, 90), 0, 0, 1, 1), 0);
  ASSERT_EQ(RunActionAsEdit(new RotatePages(pd_, 180), 0, 0, 1, 2), 0);
  EXPECT_EQ(Steps(History()), 3);
}

}  // namespace
}  // namespace edit_test
