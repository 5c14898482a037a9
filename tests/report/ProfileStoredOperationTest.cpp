// A stored operation in a run over a page opened through the host: standing
// for a selection it selects nothing and keeps the selection logic in step;
// standing for a check or fix it visits nothing.
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "report/ProfileOperationItems.h"
#include "report/ProfileStoredOperation.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

class StoredOperationRun : public FrameworkTest {
 protected:
  // Runs the items over the page's elements in order, as an edit's walk
  // hands every element to each item.
  void RunItems(const XAVActionSequence& sequence) {
    for (int32_t i = 0; i < sequence.Count(); ++i) tree->AcceptExecute(*sequence.At(i));
  }
};

TEST_F(StoredOperationRun, AnUnknownSelectionSelectsNothing) {
  OpenTree("2 w 20 20 20 20 re S 8 w 100 100 20 20 re S");
  ASSERT_GE(tree->Children().Count(), 2);
  {
    XAVActionSequence sequence(0, 0, -1, -1);
    ProfileItemAppender out(sequence, cos);
    out.SelectAll();
    out.SelectAll();
    out.Append(SelectByLineWeightItem(1, 4.0));  // no prototype is registered
    out.And();
    ASSERT_EQ(out.StoredCount(), 1);
    RunItems(sequence);
    for (int32_t i = 0; i < 2; ++i) EXPECT_FALSE(At(i).TopBit()) << i;
  }
  {
    // Exactly one bit was pushed: OR keeps the second Select All, and the
    // AND meets the first one.
    XAVActionSequence sequence(0, 0, -1, -1);
    ProfileItemAppender out(sequence, cos);
    out.SelectAll();
    out.SelectAll();
    out.Append(SelectByLineWeightItem(1, 4.0));
    out.Or();
    out.And();
    RunItems(sequence);
    for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(At(i).TopBit()) << i;
  }
}

TEST_F(StoredOperationRun, UnknownChecksAndFixesVisitNothing) {
  OpenTree("2 w 20 20 20 20 re S");
  XAVActionSequence sequence(0, 0, -1, -1);
  ProfileItemAppender out(sequence, cos);
  out.SelectAll();
  out.Append(CheckLineWeightItem(4.0, 1).Severity(3));
  out.Append(ChangeLineWeightItem(4.0).LogFlag(true));
  ASSERT_EQ(out.StoredCount(), 2);
  EXPECT_EQ(sequence.At(1)->GetObjectMask(), 0u);
  EXPECT_EQ(sequence.At(2)->GetObjectMask(), 0u);
  RunItems(sequence);
  EXPECT_TRUE(At(0).TopBit());
  EXPECT_NEAR(At(0).GetLineWidth(), 2.0, 1e-4);
}

}  // namespace
