// A stored operation in a run over a page opened through the host: standing
// for a selection it selects nothing and keeps the selection logic in step;
// standing for a check or fix it changes nothing and leaves a record in the
// run's report, so that the report tells that it could not run.
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVReportEntry.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/elements/XAPage.h"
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

TEST_F(StoredOperationRun, UnknownChecksAndFixesChangeNothingAndLeaveARecordInTheReport) {
  OpenTree("2 w 20 20 20 20 re S");
  XAEditContext edit(pageDoc, 0, nullptr, nullptr, std::vector<XAElement*>{});
  edit.SetReportTarget(&Records());
  XAEditContext::SetCurrent(&edit);
  XAVActionSequence sequence(0, 0, -1, -1);
  ProfileItemAppender out(sequence, cos);
  out.SelectAll();
  out.Append(CheckLineWeightItem(4.0, 1).Severity(3));
  out.Append(ChangeLineWeightItem(4.0).LogFlag(true));
  out.Append(CheckFlatnessItem(4.0, 1).Severity(1));  // switched off
  ASSERT_EQ(out.StoredCount(), 3);
  // Each item walks the page as a run over pages hands it.
  XAPage page(pageDoc, 0);
  for (int32_t i = 0; i < sequence.Count(); ++i) {
    sequence.At(i)->BeginRun();
    page.AcceptExecute(*sequence.At(i));
  }
  XAEditContext::SetCurrent(nullptr);
  EXPECT_NEAR(At(0).GetLineWidth(), 2.0, 1e-4);
  // One record each under the codes of the check and the fix that could not
  // run, marked as errors; none for the check that was off.
  const struct {
    int32_t code;
    int32_t records;
  } cases[] = {{sequence.At(1)->GetTypeCode(), 1}, {sequence.At(2)->GetTypeCode(), 1},
               {sequence.At(3)->GetTypeCode(), 0}};
  for (const auto& c : cases) {
    const CosObj list = CosDictGet(Records().Root(), ParamKeyToAtom(c.code));
    EXPECT_EQ(CosObjGetType(list) == CosArray ? CosArrayLength(list) : 0, c.records) << c.code;
    if (c.records == 0) continue;
    // No operation of the code gives a record version to select by, so the
    // record is read as it stands.
    const CosObj type = CosDictGet(CosArrayGet(list, 0), ParamKeyToAtom(kRecordActionTypeKey));
    ASSERT_EQ(CosObjGetType(type), CosName) << c.code;
    EXPECT_EQ(CosNameValue(type), ParamKeyToAtom(kActionTypeError)) << c.code;
  }
}

}  // namespace
