/*
 * Edits the operations of a sequence in a modal dialog. The list on the left has one row per
 * operation, in the same order, so every change to the sequence is repeated on the rows. Selecting
 * an operation gives it an ActionAttributePane, which passes values between the controls and the
 * operation through ToEditor and FromEditor. Update is the common refresh: buttons first, then the
 * pane, then the check of the conditions that marks a faulty row. The pane points at an operation
 * of the sequence and must be deleted before that operation or the window goes.
 */
#include "panels/ActionListEditor.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "panels/NewActionTypeDialog.h"
#include "profiles/ActionList.h"
#include "session/EditUndoHelpers.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kNoAttributesView = 14900;
// The values of GetKind that have a report choice: a change can be switched on or off, a check has
// a severity.
constexpr int32_t kChangeKind = 2;
constexpr int32_t kCheckKind = 3;

// The list with its buttons on the left; the selected operation's report
// choice and parameter editor on the right, the fault line under them. The
// place of the parameter editors holds the largest of them (420 by 300).
constexpr int32_t kLayout[] = {
    kClassDialogWindow, ActionListEditor::kDefinition, 0x656E5553,
    30, 4, 100, 100, 730, 430,  2, 1, 14500,  48, 1, 3,
    20, 1, ActionListEditor::kOK,  21, 1, ActionListEditor::kCancel,  1,
    kClassGroupBox, ActionListEditor::kListFrame,  30, 4, 10, 10, 260, 352,  2, 1, 14520,  1,
      kClassTabListBox, ActionListEditor::kRows,  30, 4, 10, 20, 240, 262,  0,
      kClassTextButton, ActionListEditor::kUp,  30, 4, 10, 292, 75, 22,  2, 1, 14526,  0,
      kClassTextButton, ActionListEditor::kDown,  30, 4, 92, 292, 75, 22,  2, 1, 14527,  0,
      kClassTextButton, ActionListEditor::kAdd,  30, 4, 175, 292, 75, 22,  2, 1, 14530,  0,
      kClassTextButton, ActionListEditor::kRemove,  30, 4, 10, 320, 75, 22,  2, 1, 14531,  0,
      kClassTextButton, ActionListEditor::kGrabUndo,  30, 4, 92, 320, 158, 22,  2, 1, 14532,  0,
      0,
    kClassGroupBox, ActionListEditor::kAttributes,  30, 4, 280, 10, 440, 352,  2, 1, 14510,  1,
      kClassCaption, ActionListEditor::kReportCaption,  30, 4, 10, 22, 60, 16,  2, 1, 14541,  0,
      kClassPopupMenu, ActionListEditor::kChangeReport,  30, 4, 75, 20, 150, 20,  0,
      kClassPopupMenu, ActionListEditor::kCheckReport,  30, 4, 75, 20, 150, 20,  0,
      kClassView, ActionListEditor::kPanePlace, 0x656E5553,  30, 4, 10, 46, 420, 300,  0,
      0,
    kClassIconButton, ActionListEditor::kFaultIcon,  30, 4, 280, 370, 20, 20,  0,
    kClassCaption, ActionListEditor::kFaultText,  30, 4, 305, 372, 415, 16,  0,
    kClassTextButton, ActionListEditor::kCancel,  30, 4, 530, 398, 90, 22,  2, 1, 12,  0,
    kClassTextButton, ActionListEditor::kOK,  30, 4, 630, 398, 90, 22,  2, 1, 11,  0,
    0};

// The pane of an operation without a parameter editor.
constexpr int32_t kNoAttributesLayout[] = {
    kClassView, kNoAttributesView, 0x656E5553,  30, 4, 0, 0, 420, 60,  1,
      kClassCaption, 14516,  30, 4, 10, 10, 260, 16,  2, 1, 14516,  0,
      0};

// The row marker of the first faulty operation.
const GText& FaultMarker() {
  // Built on first use, not while the program's other static objects are still being set up.
  static const GText marker("!!");
  return marker;
}
}  // namespace

// ---- ActionAttributePane ----------------------------------------------------------

ActionAttributePane::ActionAttributePane(ActionListEditor& editor, UIViewObject* place, XAVOperation* operation,
                                         int32_t definitionId)
    : UIPanel(&editor, place, definitionId, nullptr), fEditor(editor), fOperation(operation) {}

void ActionAttributePane::OnViewCreated() {
  // The editors' frames were made for other hosts (some stand at 253, 35,
  // most are narrower than what they hold): here each fills its place.
  UIViewObject* view = GetRootView();
  UIViewObject* place = fEditor.GetControl(ActionListEditor::kPanePlace);
  if (!view || !place) return;
  view->MoveTo(0, 0);
  view->SetSize(place->GetWidth(), place->GetHeight());
}

// The row is refreshed after the controls, because an operation's description may show the
// parameters edited here.
void ActionAttributePane::Update() {
  fEditor.SetControlValue(ActionListEditor::kUnitChoice, UnitField().GetUnit());
  fOperation->ToEditor(fEditor);
  fEditor.RefreshShownRow();
}

// The unit choice belongs to the pane, not to the operation: it changes how values are shown, so
// all of them are written again. Any other control goes to the operation with the editor as its
// dialog.
void ActionAttributePane::OnControl(int32_t id) {
  if (id == ActionListEditor::kUnitChoice) {
    UnitField().SetUnit(fEditor.GetControlValue(id));
    Update();
    return;
  }
  fOperation->FromEditor(fEditor, id);
}

// ---- ActionListEditor ---------------------------------------------------------------

ActionListEditor::ActionListEditor(XAVActionSequence& sequence)
    : UIModalDialog(kDefinition, 0, kOK, kCancel), fSequence(&sequence) {
  SetLayout(kLayout);
  // Registered here so that ShowAttributes can open this view for an operation that supplies no
  // table.
  RegisterDefinition(kNoAttributesLayout, nullptr);
}

ActionListEditor::~ActionListEditor() { DeletePane(); }

UIViewObject* ActionListEditor::CreateWindowView() {
  UIViewObject* window = UIModalDialog::CreateWindowView();
  if (!window) return window;
  if (auto* rows = dynamic_cast<TabListBox*>(window->FindById(kRows))) {
    // Column 0 holds the fault marker and column 1, from 20 on, the description; the tab in
    // RowText separates them.
    const int32_t columns[] = {0, 20};
    rows->SetColumnPositions(columns, 2);
  }
  // The entries are read by position, so their order matters: the first means enabled, the second
  // disabled.
  if (auto* change = dynamic_cast<PopupMenu*>(window->FindById(kChangeReport)))
    for (uint32_t text : {14545u, 14546u}) change->AppendItem(GetLocalizedText(text));
  // Entries 0, 1 and 2 stand for severities 1, 2 and 3.
  if (auto* check = dynamic_cast<PopupMenu*>(window->FindById(kCheckReport)))
    for (uint32_t text : {14550u, 14551u, 14552u}) check->AppendItem(GetLocalizedText(text));
  return window;
}

// The index must be a valid one of the sequence. An unmarked row still starts with the tab, so
// that its description stays in the second column.
GText ActionListEditor::RowText(int32_t index) const {
  GText text(index == fMarkedRow ? FaultMarker() : GText());
  text.Append(GText("\t"));
  GText description;
  fSequence->At(index)->GetDescription(description);
  text.Append(description);
  return text;
}

void ActionListEditor::FillRows() {
  auto* rows = dynamic_cast<TabListBox*>(GetControl(kRows));
  if (!rows) return;
  rows->DeleteAllItems();
  // Reset before the loop, since RowText would otherwise put the old marker on a new row;
  // CheckLogic finds the fault again.
  fMarkedRow = -1;
  for (int32_t i = 0; i < fSequence->Count(); ++i) rows->AppendItem(RowText(i));
}

// Gives -1 when no row is selected or when the list's value lies beyond the sequence, so callers
// can use any other result as an index.
int32_t ActionListEditor::SelectedRow() {
  const int32_t row = GetControlValue(kRows);
  return row >= 0 && row < fSequence->Count() ? row : -1;
}

void ActionListEditor::EnableButtons() {
  const int32_t row = SelectedRow();
  // With three rows, row 0 can only go down and row 2 only up; without a selection both buttons
  // are off.
  EnableControl(kUp, row > 0);
  EnableControl(kDown, row >= 0 && row + 1 < fSequence->Count());
  EnableControl(kRemove, row >= 0);
  EnableControl(kGrabUndo, CanBuildActionListFromUndo());
}

void ActionListEditor::DeletePane() {
  delete fPane;
  // Set to null so that a second call, such as the destructor's after OnClosing, does nothing.
  fPane = nullptr;
}

void ActionListEditor::ShowAttributes() {
  const int32_t row = SelectedRow();
  XAVOperation* operation = row >= 0 ? fSequence->At(row) : nullptr;
  const int32_t kind = operation ? operation->GetKind() : 0;
  // The two report popups share one place in the layout, so at most one of them is shown.
  ShowControl(kReportCaption, kind == kChangeKind || kind == kCheckKind);
  ShowControl(kChangeReport, kind == kChangeKind);
  ShowControl(kCheckReport, kind == kCheckKind);
  if (!operation) {
    SetControlText(kAttributes, GetLocalizedText(14515));
    DeletePane();
    return;
  }
  GText name;
  operation->GetName(name);
  GText title(GetLocalizedText(14510));
  title.Format1(name);
  SetControlText(kAttributes, title);
  if (kind == kChangeKind) SetControlValue(kChangeReport, operation->IsEnabled() ? 0 : 1);
  const int32_t severity = operation->GetSeverity();
  // Severity 1 shows entry 0 and severity 2 entry 1; any other value shows the last entry.
  if (kind == kCheckKind) SetControlValue(kCheckReport, severity == 1 ? 0 : severity == 2 ? 1 : 2);
  // The pane is kept while the same operation is selected, so its controls are not rebuilt at each
  // change. Operations are compared by address, which is one more reason to delete the pane before
  // its operation.
  if (!fPane || fPane->GetOperation() != operation) {
    DeletePane();
    const XAVEditorTable* table = nullptr;
    operation->GetEditorTable(&table);
    fPane = new ActionAttributePane(*this, GetControl(kPanePlace), operation,
                                    table ? table->GetViewId() : kNoAttributesView);
  }
  // Shown after every change, so that what a control shows, hides or
  // enables follows the operation's parameters at once.
  fPane->Show();
}

void ActionListEditor::CheckLogic() {
  GText message;
  int32_t line = 0;
  const int32_t result = fSequence->ValidateConditions(message, &line);
  auto* rows = dynamic_cast<TabListBox*>(GetControl(kRows));
  // The old marker goes before a new one is set, so at most one row carries it. The range is
  // checked because the list may have become shorter.
  if (rows && fMarkedRow >= 0 && fMarkedRow < rows->GetItemCount()) rows->SetCell(fMarkedRow, 0, GText());
  fMarkedRow = -1;
  if (result == kConditionsCorrect) {
    ShowControl(kFaultIcon, false);
    ShowControl(kFaultText, false);
    return;
  }
  GText status(GetLocalizedText(result == kItemFaulty ? 14513 : 14512));
  status.Format1(GText(line));
  SetControlText(kFaultText, status);
  ShowControl(kFaultIcon, true);
  ShowControl(kFaultText, true);
  if (rows && line >= 1 && line <= rows->GetItemCount()) {
    fMarkedRow = line - 1;
    rows->SetCell(fMarkedRow, 0, FaultMarker());
  }
}

void ActionListEditor::Update() {
  // Without a window there are no controls to fill.
  if (!HasWindow()) return;
  EnableButtons();
  ShowAttributes();
  CheckLogic();
}

void ActionListEditor::SetSequence(XAVActionSequence& sequence) {
  // The old pane points into the sequence being left, so it goes before the switch.
  DeletePane();
  fSequence = &sequence;
  FillRows();
  Update();
}

// Ignores null. The operation becomes part of the sequence, and RemoveSelected later deletes it,
// so the caller must not. It is appended before its row, since RowText reads it from the sequence.
void ActionListEditor::AddAction(XAVOperation* operation) {
  if (!operation) return;
  fSequence->Append(operation);
  if (auto* rows = dynamic_cast<TabListBox*>(GetControl(kRows))) {
    rows->AppendItem(RowText(fSequence->Count() - 1));
    rows->SetValue(fSequence->Count() - 1);
  }
  Update();
}

void ActionListEditor::RefreshShownRow() {
  auto* rows = dynamic_cast<TabListBox*>(GetControl(kRows));
  // Looks for the pane's operation, not for the selected row, so the text goes to the row that the
  // edited parameters belong to.
  const int32_t index = fPane && rows ? fSequence->Items().IndexOf(fPane->GetOperation()) : -1;
  if (index >= 0 && index < rows->GetItemCount()) {
    const GText text = RowText(index);
    if (rows->GetItemText(index) != text) rows->SetItemText(index, text);
  }
  CheckLogic();
}

void ActionListEditor::Swap(int32_t from, int32_t to) {
  auto* rows = dynamic_cast<TabListBox*>(GetControl(kRows));
  // This also stops the buttons at the ends and without a selection: up from row 0 gives -1 as the
  // target, and down without a selection gives -1 as the source.
  if (from < 0 || to < 0 || to >= fSequence->Count() || !rows) return;
  GPtrArray& items = fSequence->Items();
  void* moved = items[from];
  items[from] = items[to];
  items[to] = moved;
  rows->SetItemText(from, RowText(from));
  rows->SetItemText(to, RowText(to));
  // The selection follows the moved operation, so repeated clicks carry it further and the pane
  // remains the right one.
  rows->SetValue(to);
  // Rows have moved, so the next grab starts at the end again.
  fInsertionRow = -1;
  EnableButtons();
  CheckLogic();
}

void ActionListEditor::RemoveSelected() {
  const int32_t row = SelectedRow();
  auto* rows = dynamic_cast<TabListBox*>(GetControl(kRows));
  if (row < 0 || !rows) return;
  XAVOperation* removed = fSequence->At(row);
  // The pane would keep a pointer to the operation that is deleted below.
  if (fPane && fPane->GetOperation() == removed) DeletePane();
  fSequence->Items().RemoveAt(row);
  delete removed;
  rows->DeleteItem(row);
  if (fMarkedRow == row) fMarkedRow = -1;
  // The rows below move up by one: with the marker on row 4, removing row 2 puts it on 3.
  if (fMarkedRow > row) --fMarkedRow;
  // Selects the row that moved into the gap, or the new last one; an empty sequence gives -1.
  rows->SetValue(row < fSequence->Count() ? row : fSequence->Count() - 1);
  fInsertionRow = -1;
  Update();
}

void ActionListEditor::GrabUndo() {
  auto* rows = dynamic_cast<TabListBox*>(GetControl(kRows));
  // The copies become the edited sequence's; this one only lends them.
  XAVActionSequence grabbed(0, -1, -1, -1);
  if (!rows || !BuildActionListFromUndo(grabbed) || grabbed.Count() == 0) return;
  const int32_t n = grabbed.Count();
  // The row is kept between grabs, so a later grab lands before an earlier one: with three
  // operations, the first grab starts at row 3, and the next starts there too and pushes it down.
  if (fInsertionRow < 0) fInsertionRow = fSequence->Count();
  const int32_t selected = SelectedRow();
  // Inserting from last to first at one fixed row keeps the order: C, then B, then A gives A, B,
  // C.
  for (int32_t i = n - 1; i >= 0; --i) {
    fSequence->Insert(fInsertionRow, grabbed.At(i));
    rows->InsertItem(fInsertionRow, GText());
  }
  // The marker must move before the new rows get their text, since RowText reads it: marker 5 with
  // two rows inserted at 3 becomes 7.
  if (fMarkedRow >= fInsertionRow) fMarkedRow += n;
  for (int32_t i = fInsertionRow; i < fInsertionRow + n; ++i) rows->SetItemText(i, RowText(i));
  // Keeps the same operation selected when the new rows push it down.
  if (selected >= fInsertionRow) rows->SetValue(selected + n);
  Update();
}

void ActionListEditor::OnControl(int32_t id) {
  const int32_t row = SelectedRow();
  switch (id) {
    case kRows: break;
    case kUp: Swap(row, row - 1); break;
    case kDown: Swap(row, row + 1); break;
    case kAdd:
      RunNewActionTypeDialog(*this);
      fInsertionRow = -1;
      break;
    case kRemove: RemoveSelected(); break;
    case kGrabUndo: GrabUndo(); break;
    case kChangeReport:
      if (row >= 0) fSequence->At(row)->SetEnabled(GetControlValue(kChangeReport) == 0);
      break;
    case kCheckReport:
      // The reverse of ShowAttributes: entry 0 sets severity 1.
      if (row >= 0) fSequence->At(row)->SetSeverity(GetControlValue(kCheckReport) + 1);
      break;
    default:
      if (fPane) fPane->OnControl(id);
      break;
  }
}

void ActionListEditor::OnClosing() {
  // The pane's view lies inside the window that closing deletes.
  DeletePane();
}

// Works on a sequence of its own and writes to the list only after OK; without a window or after
// Cancel the result is false. A list that had no name is then named after its first action.
bool RunActionListEditor(ActionList& list) {
  XAVActionSequence sequence(0, -1, -1, -1);
  list.AppendToSequence(sequence);
  GText name;
  list.GetName(name);
  const bool unnamed = name.Length() == 0;
  bool confirmed = false;
  {
    // The inner block ends the editor, and with it the pane, before the sequence it points into is
    // cleared.
    ActionListEditor editor(sequence);
    editor.Show();
    if (editor.HasWindow()) {
      // Comes after Show, because FillRows needs the list control of an existing window.
      editor.SetSequence(sequence);
      editor.AppendToTitle(name);
      MarkUndoPosition();
      confirmed = editor.Run(0, false) == ActionListEditor::kOK;
    }
  }
  if (confirmed) {
    list.SetFromSequence(sequence);
    if (unnamed) {
      GText first;
      sequence.DescribeFirstAction(first);
      list.SetName(first);
    }
  }
  // Cleared last, since both the list and the name are taken from it above.
  sequence.Clear();
  return confirmed;
}
