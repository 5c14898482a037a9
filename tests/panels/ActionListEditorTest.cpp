// The Action List editor and its New Action Type chooser, played through the
// toolkit's modal driver over a document session: operations taken from the
// undo history with "Grab Undo" (newest edit first, each block inserted
// before the one taken before it), rows moved with Up and Down while the
// first faulty row of the OR logic carries the marker, rows removed, and
// operations added from the chooser's tabs, whose names sort by character.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVChangeFillType.h"
#include "operations/actions/XAVChangePageBox.h"
#include "operations/actions/XAVMoveBoxToOrigin.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/ActionListEditor.h"
#include "panels/NewActionTypeDialog.h"
#include "pdfmodel/elements/XANode.h"
#include "profiles/ProfileStorageTexts.h"
#include "session/EditUndoHelpers.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ListControls.h"

namespace action_test {
namespace {

using EditorPlay = std::function<int32_t(ActionListEditor&)>;
using ChooserPlay = std::function<int32_t(NewActionTypeDialog&)>;
// Travels through the driver's untyped data pointer. The editor's part must be set, as it is
// called unchecked; the chooser's may be empty.
struct EditorPlays {
  EditorPlay editor;
  ChooserPlay chooser;
};

// Called for the editor and again for the chooser that opens on top of it, so the dialog's dynamic
// type decides whose part is played. The returned value is the button that ends the dialog.
// Dialogs without a part, such as an unexpected message, are cancelled, which keeps a test from
// waiting for a user.
int32_t DriveEditor(UIModalDialog& dialog, void* data) {
  auto* plays = static_cast<EditorPlays*>(data);
  if (auto* editor = dynamic_cast<ActionListEditor*>(&dialog)) return plays->editor(*editor);
  if (auto* chooser = dynamic_cast<NewActionTypeDialog*>(&dialog); chooser && plays->chooser)
    return plays->chooser(*chooser);
  return dialog.GetCancelButton();
}

class ActionListEditorTest : public OperationEditorTest<ActionTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<ActionTest>::SetUp();
    // The editor's texts come with the storage's, as in the plug-in.
    RegisterProfileStorageTexts();
  }
  // The sequence is a member and would be destroyed after TearDown has finished. Clearing it here
  // releases its operations while the base fixture's environment still stands.
  void TearDown() override {
    UIModalDialog::SetDriver(nullptr, nullptr);
    sequence_.Clear();
    OperationEditorTest<ActionTest>::TearDown();
  }
  // Runs the editor over the test's sequence; true for OK.
  bool Edit(EditorPlay editor, ChooserPlay chooser = nullptr) {
    // The driver keeps a bare pointer to this local, so it must be taken out again before the
    // function returns.
    EditorPlays plays{std::move(editor), std::move(chooser)};
    UIModalDialog::SetDriver(&DriveEditor, &plays);
    ActionListEditor dialog(sequence_);
    dialog.Show();
    dialog.SetSequence(sequence_);
    const bool confirmed = dialog.Run(0, false) == ActionListEditor::kOK;
    UIModalDialog::SetDriver(nullptr, nullptr);
    return confirmed;
  }
  // Setting the value is not enough: firing the control lets the dialog handle the change as it
  // would a user's choice.
  static void Choose(UIModalDialog& d, int32_t id, int32_t value) {
    d.SetControlValue(id, value);
    d.Fire(id);
  }
  // A failed ASSERT leaves just this helper; the play that called it goes on with its next step.
  static void Press(UIModalDialog& d, int32_t id) {
    ASSERT_TRUE(d.IsControlEnabled(id)) << id;
    d.Fire(id);
  }
  // Each row's two columns: the marker and the description.
  static std::vector<std::string> Rows(ActionListEditor& d) {
    std::vector<std::string> out;
    if (auto* rows = dynamic_cast<TabListBox*>(d.GetControl(ActionListEditor::kRows)))
      for (int32_t i = 0; i < rows->GetItemCount(); ++i)
        out.push_back(EditorUtf8(rows->GetCell(i, 0)) + "|" + EditorUtf8(rows->GetCell(i, 1)));
    return out;
  }
  // A hidden text counts as no message, even if the control still holds the words of an earlier
  // fault.
  static std::string Status(ActionListEditor& d) {
    UIViewObject* text = d.GetControl(ActionListEditor::kFaultText);
    if (!text || text->GetVisibleState() == kStateOff) return "";
    GText out;
    d.GetControlText(ActionListEditor::kFaultText, out);
    return EditorUtf8(out);
  }
  // The row as expected without a marker: the first column is empty, so the text begins with the
  // separator. Putting "!!" in front gives the marked row.
  static std::string Row(const XAVOperation& operation) {
    GText text;
    operation.GetDescription(text);
    return "|" + EditorUtf8(text);
  }

  XAVActionSequence sequence_{0, -1, -1, -1};
};

TEST_F(ActionListEditorTest, GrabUndoTakesTheEditsNewestFirstEachBeforeTheOneTakenBefore) {
  OpenPdf(OnePage("0 0 1 rg 10 10 50 50 re f"));
  XAVChangeFillType fill(1);
  XAVMoveBoxToOrigin origin;
  XAVChangePageBox media(1, XARect{0, 0, 150, 150}, 0, false, -1.0, true);
  const std::vector<std::string> made = {Row(fill), Row(origin), Row(media)};
  // Clones are run, so the three originals remain for comparing descriptions and type codes after
  // the edits.
  for (XAVOperation* operation : {fill.Clone(), origin.Clone(), media.Clone()}) Run(operation);
  MarkUndoPosition();
  const bool confirmed = Edit([&](ActionListEditor& d) {
    EXPECT_TRUE(Rows(d).empty());
    for (int32_t id : {ActionListEditor::kUp, ActionListEditor::kDown, ActionListEditor::kRemove})
      EXPECT_FALSE(d.IsControlEnabled(id)) << id;
    // The first press takes the page box change, which was run last. The next two put the move and
    // then the fill change above it, so the rows end in the order in which the edits were run.
    Press(d, ActionListEditor::kGrabUndo);
    EXPECT_EQ(Rows(d), std::vector<std::string>({made[2]}));
    Press(d, ActionListEditor::kGrabUndo);
    Press(d, ActionListEditor::kGrabUndo);
    EXPECT_EQ(Rows(d), made);
    // No edit is left before the three.
    EXPECT_FALSE(d.IsControlEnabled(ActionListEditor::kGrabUndo));
    // Fired directly, since Press would fail on the disabled button. The handler itself must cope
    // with an empty history and add no row.
    d.Fire(ActionListEditor::kGrabUndo);
    EXPECT_EQ(Rows(d).size(), 3u);
    EXPECT_EQ(Status(d), "");
    return static_cast<int32_t>(ActionListEditor::kOK);
  });
  EXPECT_TRUE(confirmed);
  ASSERT_EQ(sequence_.Count(), 3);
  // Copies of the operations, the sequence's own.
  EXPECT_EQ(sequence_.At(0)->GetTypeCode(), fill.GetTypeCode());
  EXPECT_EQ(sequence_.At(2)->GetTypeCode(), media.GetTypeCode());
  EXPECT_FALSE(CanBuildActionListFromUndo());
}

TEST_F(ActionListEditorTest, TheFirstFaultyRowOfTheLogicIsMarkedUntilTheOrderIsRight) {
  OpenPdf(OnePage(""));
  sequence_.Append(new XAVSelectionOperator(kOrOperator));
  sequence_.Append(new XAVKindSelection(kPageKind));
  sequence_.Append(new XAVKindSelection(kPageKind));
  const std::string orRow = Row(*sequence_.At(0)), pageRow = Row(*sequence_.At(1));
  // The steps build on each other: every entry gives the state after its button was pressed on the
  // previous state. Button 0 presses nothing and checks the list as it opened.
  const struct {
    int32_t button;
    std::vector<std::string> rows;
    std::string status;
    int32_t selected;
  } steps[] = {
      {0, {"!!" + orRow, pageRow, pageRow}, "Syntax error on line 1", 0},
      {ActionListEditor::kDown, {pageRow, "!!" + orRow, pageRow}, "Syntax error on line 2", 1},
      {ActionListEditor::kDown, {pageRow, pageRow, orRow}, "", 2},
      {ActionListEditor::kUp, {pageRow, "!!" + orRow, pageRow}, "Syntax error on line 2", 1},
      {ActionListEditor::kRemove, {pageRow, pageRow}, "", 1},
  };
  EXPECT_FALSE(Edit([&](ActionListEditor& d) {
    // Selects the OR row. The selection then travels with the row as it moves, so the following
    // presses keep acting on it. Once it is removed from index 1, the row that moved up into its
    // place is selected.
    Choose(d, ActionListEditor::kRows, 0);
    for (const auto& step : steps) {
      if (step.button != 0) Press(d, step.button);
      EXPECT_EQ(Rows(d), step.rows) << step.button;
      EXPECT_EQ(Status(d), step.status) << step.button;
      EXPECT_EQ(d.GetControlValue(ActionListEditor::kRows), step.selected) << step.button;
    }
    // The last row is selected: Down is off, Up on.
    EXPECT_FALSE(d.IsControlEnabled(ActionListEditor::kDown));
    EXPECT_TRUE(d.IsControlEnabled(ActionListEditor::kUp));
    return static_cast<int32_t>(ActionListEditor::kCancel);
  }));
  // The editor works on the sequence it was given: the removal remains although the dialog was
  // cancelled, leaving two of the three operations.
  EXPECT_EQ(sequence_.Count(), 2);
}

TEST_F(ActionListEditorTest, TheChooserAddsAFreshOperationAtEachPressAndRemembersItsTab) {
  OpenPdf(OnePage(""));
  std::string added;
  EXPECT_TRUE(Edit(
      [&](ActionListEditor& d) {
        // The chooser runs inside this press. When it returns, both operations are in the list and
        // the later one is selected.
        Press(d, ActionListEditor::kAdd);
        EXPECT_EQ(Rows(d).size(), 2u);
        EXPECT_EQ(d.GetControlValue(ActionListEditor::kRows), 1);
        return static_cast<int32_t>(ActionListEditor::kOK);
      },
      [&](NewActionTypeDialog& c) {
        // Four tabs without the OEM one; nothing chosen, nothing to add.
        auto* tabs = dynamic_cast<TabPages*>(c.GetControl(NewActionTypeDialog::kTabs));
        EXPECT_TRUE(tabs && tabs->GetItemCount() == 4);
        Choose(c, NewActionTypeDialog::kTabs, 1);
        EXPECT_FALSE(c.IsControlEnabled(NewActionTypeDialog::kAddButton));
        Choose(c, NewActionTypeDialog::kNames, 0);
        added = EditorUtf8(c.GetSelectedName());
        // Adding leaves the chooser open, so a second press adds the same type again.
        Press(c, NewActionTypeDialog::kAddButton);
        Press(c, NewActionTypeDialog::kAddButton);
        return static_cast<int32_t>(NewActionTypeDialog::kCloseButton);
      }));
  ASSERT_EQ(sequence_.Count(), 2);
  // Two separate objects, so changing the settings of one row cannot change the other.
  EXPECT_NE(sequence_.At(0), sequence_.At(1));
  for (int32_t i = 0; i < 2; ++i) {
    GText name;
    sequence_.At(i)->GetName(name);
    EXPECT_EQ(EditorUtf8(name), added);
    EXPECT_TRUE(sequence_.At(i)->IsEnabled());
  }
  // The tab is stored counting from one: index 1, chosen above, is kept as "2".
  EXPECT_EQ(EditorUtf8(GPrefs::Get(GBytes("Dorvane"), NewActionTypeDialog::kRememberedPaneKey)), "2");
}

TEST_F(ActionListEditorTest, TheChangesSortByTheCodePointsOfTheirLowerCasedNames) {
  const GTextArray& names = GetOperationNames(2);
  ASSERT_GT(names.Count(), 2);
  // Comparing lower-cased names allows equal neighbours, so names that differ just in case may
  // stand in either order.
  auto key = [](const GText& name) {
    GText lower(name);
    lower.MakeLower();
    return EditorUtf8(lower);  // UTF-8 bytes order as the code points do
  };
  for (int32_t i = 1; i < names.Count(); ++i) EXPECT_LE(key(names[i - 1]), key(names[i])) << i;
  // The same list, kept for the process.
  EXPECT_EQ(&GetOperationNames(2), &names);
}

}  // namespace
}  // namespace action_test
