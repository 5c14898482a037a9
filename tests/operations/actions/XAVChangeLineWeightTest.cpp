// Change Line Weight on a page with a stroked and a filled path, stroked and
// unstroked text runs and a form inside a form: what changes, what is
// recorded and reported, undo and redo back to the saved bytes, the merge of
// repeated changes, the stored parameters, the description and the summary.
#include "operations/actions/XAVChangeLineWeight.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"
#include "ui/toolkit/UnitField.h"

namespace action_test {
namespace {

const std::string kFont = "/Font << /F1 5 0 R >>";
// Becomes object 5, to which kFont refers, as the first extra object handed to OnePage.
const std::string kFontObject = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// A stroked path of width 1, a filled path of width 1, and a text object
// whose first three runs are stroked (width 2) and whose last is filled.
const std::string kPage =
    "1 w 10 10 m 190 10 l S\n"
    "0 0 1 rg 20 20 40 40 re f\n"
    "BT /F1 24 Tf 1 Tr 2 w 10 120 Td (A) Tj 30 0 Td (B) Tj 30 0 Td (C) Tj 0 Tr 30 0 Td (D) Tj ET\n";

// Every test works on a document of its own. The mixed page has four stroked elements out of six,
// so a change of width must reach exactly four of them.
class ChangeLineWeightTest : public ActionTest {
 protected:
  void OpenMixedPage() { OpenPdf(OnePage(kPage, kFont, {kFontObject})); }
};

TEST_F(ChangeLineWeightTest, StrokedPathsAndRunsChangeAndUndoRestoresTheSavedPage) {
  OpenMixedPage();
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  Run(Logged(new XAVChangeLineWeight(6)));
  const std::vector<std::string> after = AllPages();
  ASSERT_NE(after, before);
  // The path and the three stroked runs: one recorded change and one report
  // entry each; the filled path and the filled run are left alone.
  XAEditCommand* command = LastCommand();
  ASSERT_NE(command, nullptr);
  // Only changes of type 1010 are counted, so the test doesn't depend on whether the command holds
  // changes of other types as well.
  int32_t recorded = 0;
  for (int32_t i = 0; i < command->ChangeCount(); ++i)
    if (command->ChangeAt(i)->GetTypeCode() == 1010) ++recorded;
  EXPECT_EQ(recorded, 4);
  EXPECT_EQ(Reported(1010), 4);
  const std::vector<std::string> widths = Operands(PageContent(), "w");
  ASSERT_FALSE(widths.empty());
  // The stroked path comes first in the content, so the first "w" operand is its width: 1 before
  // the change, 6 after it.
  EXPECT_EQ(widths.front(), "6");
  // The thicker stroke shows.
  const std::string renderedAfter = Render();
  ASSERT_FALSE(renderedBefore.empty());
  EXPECT_NE(renderedAfter, renderedBefore);

  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
}

TEST_F(ChangeLineWeightTest, AnUnstrokedPageChangesNothingAndRecordsNothing) {
  OpenPdf(OnePage("0 0 1 rg 20 20 40 40 re f\n"));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeLineWeight(6)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Reported(1010), 0);
  XAEditCommand* command = LastCommand();
  // Both outcomes are accepted: no command at all, or a command that holds no line weight change.
  if (command != nullptr) {
    for (int32_t i = 0; i < command->ChangeCount(); ++i) {
      EXPECT_NE(command->ChangeAt(i)->GetTypeCode(), 1010);
    }
  }
}

// Width 1 changed by less than 0.0009 stays; by 0.001 it changes.
struct ToleranceCase {
  const char* name;
  // The width the action sets on a path whose own width is 1.
  double width;
  bool changes;
};

// Each case changes the single stroked path once. The difference decides the outcome: 1.0005 is
// 0.0005 away from 1 and is ignored, 1.001 is 0.001 away and is applied.
class LineWeightToleranceTest : public ChangeLineWeightTest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(LineWeightToleranceTest, ChangesCloserThanTheToleranceAreNotMade) {
  const ToleranceCase& c = GetParam();
  OpenPdf(OnePage("1 w 10 10 m 190 10 l S\n"));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeLineWeight(c.width)));
  EXPECT_EQ(AllPages() != before, c.changes);
  EXPECT_EQ(Reported(1010), c.changes ? 1 : 0);
  if (c.changes) {
    const std::vector<std::string> widths = Operands(PageContent(), "w");
    ASSERT_EQ(widths.size(), 1u);
    // The expected width is written out as 1.001, so it fits only the one changing case; another
    // changing width in the table needs its own value here. The margin is one step of a 16.16
    // fixed number, about 0.000015: 1.001 * 65536 is 65601.536, so a stored width falls on a step
    // beside it.
    EXPECT_NEAR(std::stod(widths[0]), 1.001, 1.0 / 65536);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, LineWeightToleranceTest,
                         ::testing::Values(ToleranceCase{"Below", 1.0005, false},
                                           ToleranceCase{"Above", 1.001, true}),
                         [](const ::testing::TestParamInfo<ToleranceCase>& info) { return info.param.name; });

// The page draws only Fm1 (object 5), which draws only Fm2 (object 6), which holds the stroked
// path. The change has to keep the way down through both forms, or undo could not reach the path
// again. Undo and redo are compared by rendering here.
TEST_F(ChangeLineWeightTest, APathInAFormInAFormIsFoundAgainForUndo) {
  const std::string inner = "3 w 0 0 m 50 50 l S";
  OpenPdf(OnePage("/Fm1 Do", "/XObject << /Fm1 5 0 R >>",
                  {Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /Fm2 6 0 R >> >>",
                          "/Fm2 Do"),
                   Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200]", inner)}));
  const std::string renderedBefore = Render();
  Run(Logged(new XAVChangeLineWeight(8)));
  EXPECT_EQ(Reported(1010), 1);
  const std::string renderedAfter = Render();
  EXPECT_NE(renderedAfter, renderedBefore);
  XAEditCommand* command = LastCommand();
  ASSERT_NE(command, nullptr);
  XAVOperation* change = nullptr;
  // The loop keeps the last match; with a single report entry expected above, there should be just
  // one.
  for (int32_t i = 0; i < command->ChangeCount(); ++i)
    if (command->ChangeAt(i)->GetTypeCode() == 1010) change = command->ChangeAt(i);
  ASSERT_NE(change, nullptr);
  // The path, the inner form in the outer one, the outer one in the page.
  EXPECT_EQ(change->GetTargetDepth(), 3);
  History().Undo();
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(Render(), renderedAfter);
}

// The two edits follow each other directly and are merged into one undo step. A single undo
// therefore skips width 4 and returns to the saved widths 1 and 2, and a single redo goes straight
// to 7.
TEST_F(ChangeLineWeightTest, TwoChangesInARowUndoAsOneStepToTheFirstWidths) {
  OpenMixedPage();
  const std::vector<std::string> before = AllPages();
  ASSERT_EQ(RunActionAsEdit(new XAVChangeLineWeight(4), 0, 0, -1, -1), 0);
  ASSERT_EQ(RunActionAsEdit(new XAVChangeLineWeight(7), 0, 0, -1, -1), 0);
  const std::vector<std::string> latest = AllPages();
  EXPECT_EQ(Operands(PageContent(), "w").front(), "7");
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  // Shows the merge: had the edits stayed separate, one more step would be left to undo here.
  EXPECT_FALSE(History().CanUndo());
  History().Redo();
  EXPECT_EQ(AllPages(), latest);
}

TEST_F(ChangeLineWeightTest, WithoutTheLogFlagTheChangeIsMadeButNotReported) {
  OpenMixedPage();
  const std::vector<std::string> before = AllPages();
  auto* action = new XAVChangeLineWeight(6);
  // The enabled flag governs reporting only. The action is passed to Run without Logged, so the
  // flag stays off; the page still changes and the change can still be undone.
  action->SetEnabled(false);
  Run(action);
  EXPECT_NE(AllPages(), before);
  EXPECT_EQ(Reported(1010), 0);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(ChangeLineWeightTest, ParametersAreStoredUnderKeyOne) {
  OpenMixedPage();
  CosDoc cos = PDDocGetCosDoc(pd_);
  XAVChangeLineWeight action(2.5);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  action.WriteProperties(dict, nullptr);
  double width = 0;
  ASSERT_TRUE(dict.GetReal(1, width));
  EXPECT_DOUBLE_EQ(width, 2.5);
  int32_t code = 0;
  // WriteProperties stores the type code next to the width, under a key of its own.
  ASSERT_TRUE(dict.GetInt(kTypeCodeKey, code));
  EXPECT_EQ(code, 1010);
  // Starts with the default width 10, so finding 2.5 afterwards proves that the value came from
  // the dictionary.
  XAVChangeLineWeight read;
  read.ReadProperties(dict, nullptr);
  EXPECT_DOUBLE_EQ(read.GetWidth(), 2.5);
  // A store without key 1 reads as width 0.
  XAVPropertyDictionary empty(CosNewDict(cos, false, 8));
  // The same object still holds 2.5 from the read before, so 0 shows that a missing key resets the
  // width instead of leaving the old one.
  read.ReadProperties(empty, nullptr);
  EXPECT_DOUBLE_EQ(read.GetWidth(), 0.0);
}

TEST_F(ChangeLineWeightTest, TheDescriptionShowsTheWidthInTheUsersUnit) {
  XAVChangeLineWeight prototype;
  GText text;
  SetGlobalUnit(0);
  prototype.GetDescription(text);
  EXPECT_EQ(S(text), "Change Line Weight to 10.00 pt");
  // The width itself stays in points and is converted for display only: 10 / 72 is 0.1389, shown
  // as 0.139 with three decimals, where points get two.
  SetGlobalUnit(2);
  prototype.GetDescription(text);
  EXPECT_EQ(S(text), "Change Line Weight to 0.139 in");
  // The unit is global and would carry over into later tests, so it is set back to points.
  SetGlobalUnit(0);
  prototype.GetName(text);
  EXPECT_EQ(S(text), "Change Line Weight");
  EXPECT_EQ(prototype.GetKind(), kActionOperation);
  EXPECT_EQ(prototype.GetListCategory(), 3);
}

TEST_F(ChangeLineWeightTest, TheSummaryIsOneFixedLineWithTheCount) {
  OpenMixedPage();
  ReportDatabase records(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
  XACosDict record = XACosDict::OpenChild(&records, 1010, false);
  // No action runs in this test. The count is put into the record by hand, so the 3 in the summary
  // can only come from this key.
  record.SetInt(kRecordOccurrencesKey, 3);
  ReportWriter writer;
  XAVChangeLineWeight action;
  EXPECT_TRUE(action.Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  // The prefix is looked up by its text number instead of being written out, so only the part
  // after it is fixed here.
  EXPECT_EQ(S(writer.GetFixedLines()[0]), S(GetLocalizedText(301000)) + ": Changed line weight (3x)");
}

TEST_F(ChangeLineWeightTest, ThePrototypeIsRegisteredWithWidthTen) {
  const XAVActionSequence* registry = PrototypeRegistry::Get();
  ASSERT_NE(registry, nullptr);
  const XAVChangeLineWeight* action = nullptr;
  // The search goes by type and stops at the first match, so it doesn't depend on where in the
  // registry the prototype stands.
  for (int32_t i = 0; i < registry->Count() && action == nullptr; ++i)
    action = dynamic_cast<const XAVChangeLineWeight*>(registry->At(i));
  ASSERT_NE(action, nullptr);
  EXPECT_DOUBLE_EQ(action->GetWidth(), 10.0);
  // The flag is off on a fresh action, which is why the tests that expect report entries wrap
  // theirs in Logged.
  EXPECT_FALSE(action->IsEnabled());
}

}  // namespace
}  // namespace action_test
