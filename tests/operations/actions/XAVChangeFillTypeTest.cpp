// Change Fill Type on paths of every paint: which paths change, the saved
// operators and the rendered page, undo and redo back to the saved bytes,
// the merge test of repeated changes, stored parameters, description,
// editor and report summary.
#include "operations/actions/XAVChangeFillType.h"

#include <set>
#include <sstream>

#include "operations/framework/XAVPropertyDictionary.h"
#include "tests/operations/actions/ActionFixture.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace action_test {
namespace {

// A stroked-only line; two nested squares of one direction filled and
// stroked with the non-zero rule (the inner one is filled too); a square
// filled with the non-zero rule; a square already filled even-odd.
const std::string kPage =
    "0 0 1 RG 10 190 m 190 190 l S\n"
    "1 0 0 rg 10 10 80 80 re 30 30 40 40 re B\n"
    "0 1 0 rg 110 10 40 40 re f\n"
    "0 0 0 rg 110 110 60 60 re 120 120 40 40 re f*\n";

std::vector<std::string> PaintOperators(const std::string& content) {
  static const std::set<std::string> kPaint = {"S", "B", "B*", "f", "f*"};
  std::vector<std::string> out;
  std::istringstream tokens(content);
  for (std::string token; tokens >> token;)
    if (kPaint.count(token) != 0) out.push_back(token);
  std::sort(out.begin(), out.end());
  return out;
}

class ChangeFillTypeTest : public ActionTest {
 protected:
  // The recorded changes of the last edit made by Change Fill Type.
  static std::vector<XAVChangeFillType*> Changes(XAEditCommand* command) {
    std::vector<XAVChangeFillType*> out;
    if (command != nullptr)
      for (int32_t i = 0; i < command->ChangeCount(); ++i)
        if (auto* change = dynamic_cast<XAVChangeFillType*>(command->ChangeAt(i))) out.push_back(change);
    return out;
  }
  int32_t Recorded() { return static_cast<int32_t>(Changes(LastCommand()).size()); }
};

TEST_F(ChangeFillTypeTest, EvenOddChangesTheFilledPathsOnlyAndUndoRedoRestoreTheBytes) {
  OpenPdf(OnePage(kPage));
  const std::vector<std::string> before = AllPages();
  const std::string renderedBefore = Render();
  ASSERT_FALSE(renderedBefore.empty());
  Run(Logged(new XAVChangeFillType(1)));
  const std::vector<std::string> after = AllPages();
  // Fill and stroke (3) becomes 5, fill (2) becomes 4; the stroked line and
  // the even-odd square are neither recorded nor reported.
  EXPECT_EQ(PaintOperators(PageContent()), (std::vector<std::string>{"B*", "S", "f*", "f*"}));
  EXPECT_EQ(Recorded(), 2);
  EXPECT_EQ(Reported(2001), 2);
  // The inner square of the nested pair is now a hole.
  const std::string renderedAfter = Render();
  EXPECT_NE(renderedAfter, renderedBefore);

  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(PaintOperators(PageContent()), (std::vector<std::string>{"B", "S", "f", "f*"}));
  EXPECT_EQ(Render(), renderedBefore);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  EXPECT_EQ(Render(), renderedAfter);
}

TEST_F(ChangeFillTypeTest, NonZeroTurnsEvenOddFillsBack) {
  OpenPdf(OnePage(kPage));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeFillType(0)));
  EXPECT_EQ(PaintOperators(PageContent()), (std::vector<std::string>{"B", "S", "f", "f"}));
  EXPECT_EQ(Reported(2001), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// Rules other than 0 and 1 describe themselves as even-odd but change nothing.
TEST_F(ChangeFillTypeTest, AnUnknownRuleChangesNoPath) {
  OpenPdf(OnePage(kPage));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVChangeFillType(5)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Recorded(), 0);
  EXPECT_EQ(Reported(2001), 0);
  GText text;
  XAVChangeFillType(5).GetDescription(text);
  EXPECT_EQ(S(text), "Change Fill Type to Even-Odd");
  XAVChangeFillType(0).GetDescription(text);
  EXPECT_EQ(S(text), "Change Fill Type to Non-Zero Winding");
}

TEST_F(ChangeFillTypeTest, OnlyChangesWithTheSameTransitionMatchForMerging) {
  OpenPdf(OnePage("10 10 80 80 re 30 30 40 40 re f\n"));
  const std::vector<std::string> before = AllPages();
  ASSERT_EQ(RunActionAsEdit(new XAVChangeFillType(1), 0, 0, -1, -1), 0);
  const std::vector<std::string> evenOdd = AllPages();
  const std::vector<XAVChangeFillType*> first = Changes(LastCommand());
  ASSERT_EQ(first.size(), 1u);
  std::unique_ptr<XAVOperation> toEvenOdd(first[0]->Clone());
  XAVChangeFillType* older = first[0];
  ASSERT_NE(older->GetMergeValue(), nullptr);
  // The same transition (fill 2 to 4) matches, and the older change takes
  // the newer one's rule.
  EXPECT_TRUE(older->IsSameChangeAs(*dynamic_cast<XAVChangeFillType*>(toEvenOdd.get())));

  // Back to non-zero: the transition differs, so it stays a step of its own.
  ASSERT_EQ(RunActionAsEdit(new XAVChangeFillType(0), 0, 0, -1, -1), 0);
  const std::vector<XAVChangeFillType*> second = Changes(LastCommand());
  ASSERT_EQ(second.size(), 1u);
  XAVChangeFillType* back = second[0];
  EXPECT_FALSE(dynamic_cast<XAVChangeFillType*>(toEvenOdd.get())->IsSameChangeAs(*back));
  EXPECT_EQ(PaintOperators(PageContent()), std::vector<std::string>{"f"});
  History().Undo();
  EXPECT_EQ(AllPages(), evenOdd);
  ASSERT_TRUE(History().CanUndo());
  History().Undo();
  EXPECT_EQ(AllPages(), before);

  // The value transfer copies the rule only.
  XAVChangeFillType target(0);
  target.TakeNewValuesOf(XAVChangeFillType(1));
  EXPECT_EQ(target.GetRule(), 1);
}

TEST_F(ChangeFillTypeTest, TheRuleIsStoredUnderKeyOne) {
  OpenPdf(OnePage(kPage));
  CosDoc cos = PDDocGetCosDoc(pd_);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  XAVChangeFillType(1).WriteProperties(dict, nullptr);
  int32_t rule = -1, code = 0;
  ASSERT_TRUE(dict.GetInt(1, rule));
  EXPECT_EQ(rule, 1);
  ASSERT_TRUE(dict.GetInt(kTypeCodeKey, code));
  EXPECT_EQ(code, 2001);
  XAVChangeFillType read(0);
  read.ReadProperties(dict, nullptr);
  EXPECT_EQ(read.GetRule(), 1);
  XAVPropertyDictionary empty(CosNewDict(cos, false, 8));
  read.ReadProperties(empty, nullptr);
  EXPECT_EQ(read.GetRule(), 0);
  EXPECT_EQ(read.GetKind(), kActionOperation);
  EXPECT_EQ(read.GetListCategory(), 3);
}

TEST_F(ChangeFillTypeTest, TheEditorShowsAndTakesTheRule) {
  ASSERT_TRUE(InitUIToolkit(""));
  {
    XAVChangeFillType action(1);
    const XAVEditorTable* table = nullptr;
    action.GetEditorTable(&table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetViewId(), 500029);
    std::string error;
    ASSERT_TRUE(CheckDefinitionWords(table->words, table->length, error)) << error;
    UIDialog dialog(1, 0);
    UIViewObject* view = CreateViewTreeFromDefinition(500029, nullptr, &dialog, error);
    ASSERT_NE(view, nullptr) << error;
    dialog.SetWindowView(view);
    action.ToEditor(dialog);
    EXPECT_EQ(dialog.GetControlValue(2), 0);
    EXPECT_EQ(dialog.GetControlValue(4), 1);
    action.FromEditor(dialog, 2);
    EXPECT_EQ(action.GetRule(), 0);
    action.ToEditor(dialog);
    EXPECT_EQ(dialog.GetControlValue(2), 1);
    EXPECT_EQ(dialog.GetControlValue(4), 0);
    // Another rule leaves the buttons as they are.
    XAVChangeFillType(7).ToEditor(dialog);
    EXPECT_EQ(dialog.GetControlValue(2), 1);
  }
  while (GetUIToolkitStartCount() > 0) TermUIToolkit();
}

TEST_F(ChangeFillTypeTest, TheSummaryNamesTheNewFillWithALinkToTheFirstPath) {
  OpenPdf(OnePage(kPage));
  Run(Logged(new XAVChangeFillType(1)));
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 2001, 0);
  ReportWriter writer;
  XAVChangeFillType summary(0);
  EXPECT_TRUE(summary.Report(record, writer));
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_EQ(S(writer.GetFixedLines()[0]), "Fixed: Fill type has been changed to EOFill");
  ASSERT_EQ(writer.GetLocations().size(), 1u);
  EXPECT_EQ(writer.GetLocations()[0].page, 1);
  // The nested squares, the first path changed.
  EXPECT_NEAR(writer.GetLocations()[0].bounds[0], 10, 1.5);
  EXPECT_NEAR(writer.GetLocations()[0].bounds[3], 90, 1.5);
}

}  // namespace
}  // namespace action_test
