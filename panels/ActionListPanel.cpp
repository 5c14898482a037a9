/*
 * Turns clicks in the palette into work on the Action List that one shared ItemListKeeper holds as
 * selected. Opening the window registers the pane layouts, builds the panes around that keeper and
 * then tells it that the window is open. Executing prepares a local sequence from the selected
 * list and runs it as a batch; new and edited lists pass through RunActionListEditor, and the
 * database is saved afterwards. The single instance lives in gPanel: Shutdown closes its window
 * and releases the database, and the module's stop function deletes it later.
 */
#include "panels/ActionListPanel.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "panels/ActionListEditor.h"
#include "panels/ItemPanelLayouts.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "profiles/ActionList.h"
#include "profiles/ActionListDatabase.h"
#include "profiles/ActionListRunChecks.h"
#include "report/RunAndReport.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "ui/toolkit/EditField.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "panels/PanelLayoutMacros.h"

namespace {
constexpr int32_t kEnglish = 0x656E5553;
constexpr int32_t kRunTypeCode = 2008;
constexpr GStringTableEntry kTabNames[] = {{14001, "Executing"}, {14002, "Managing"}, {14003, "Description"}};

// The view id 14001 is the one ActionListExecutingPane passes to its base class, so the two must
// change together. Check box 55 is kWithReport, which Execute reads.
constexpr int32_t kExecutingPane[] = {
    kClassView, 14001, kEnglish,  30, 4, 10, 220, 280, 270,  1,
    LABEL(10, 0, 5, 80, 14050),  kClassCaption, 11,  30, 4, 85, 5, 195, 16,  14, 1, 1,  0,
    LABEL(20, 0, 25, 80, 14051),  kClassCaption, 22,  30, 4, 85, 25, 195, 16,  14, 1, 1,  0,
    kClassCaption, 23,  30, 4, 85, 43, 195, 16,  14, 1, 1,  0,
    LABEL(30, 0, 66, 100, 14052),
    RADIO(31, 10, 86, 200, 14054),
    RADIO(33, 10, 108, 60, 14055),
    kClassEditField, 35,  30, 4, 75, 107, 50, 20,  5, 1, 3,  0,
    LABEL(36, 130, 109, 20, 14056),
    kClassEditField, 37,  30, 4, 155, 107, 50, 20,  5, 1, 3,  0,
    RADIO(38, 10, 130, 200, 14057),
    kClassGroupBox, 51,  30, 4, 0, 158, 280, 2,  24, 1, 2,  0,
    kClassCheckBox, 55,  30, 4, 0, 166, 200, 18,  2, 1, 14068,  0,
    LABEL(40, 0, 190, 60, 14061),  LABEL(41, 65, 190, 215, 14064),
    kClassTextButton, 50,  30, 4, 150, 220, 130, 22,  2, 1, 14058,  0,
    0};
#undef LABEL
#undef RADIO

ActionListPanel* gPanel = nullptr;

// The panel's module object: its start files the tab names, its stop at
// unload deletes the panel, which unload has shut down before.
void DeletePanel() {
  // gPanel is cleared before the delete, so that IsShown, if called during destruction, finds no
  // panel instead of one half destroyed.
  ActionListPanel* panel = gPanel;
  gPanel = nullptr;
  delete panel;
}
GPluginModule gActionListModule([] { RegisterBuiltinTable("Neutral", kTabNames); }, &DeletePanel);

// Texts of the panel (from 14000).
enum : int32_t {
  kNoListOffset = 60, kAbortedOffset = 65, kFinishedOffset = 66, kStopOffset = 59,
  kExecuteOffset = 58,
};
}  // namespace

// ---- the palette ------------------------------------------------------------------

ListPalette::ListPalette() : UIDialog(kDefinition, 1), fKeeper(kActionListPanelKind, *this) {}

// The ActionListPanel part is already destroyed here, so virtual calls made by Close no longer
// reach its overrides. The release goes to fKeeper directly for the same reason.
ListPalette::~ListPalette() {
  Close();
  fKeeper.ReleaseDatabase();
}

// Null when nothing is selected and also when the selected item is of another type, so callers
// need just one test.
ActionList* ListPalette::GetSelectedEntry() { return dynamic_cast<ActionList*>(fKeeper.GetSelectedItem()); }

void ListPalette::OnMessage(int32_t message, void*) {
  if (message == kList) {
    fKeeper.TakeListSelection();
  } else if (message == kDoubleClick) {
    // The guard is raised for the whole edit and lowered after it; an early return placed between
    // the two calls would leave it raised.
    fKeeper.SetRefreshGuard(true);
    EditFromList();
    fKeeper.SetRefreshGuard(false);
  } else if (message == kTabs) {
    fKeeper.SetRefreshGuard(true);
    // TabToPane turns the tab control's value into the pane number Show expects. SelectTab goes
    // the other way by writing pane - 1, so pane 2 sets the control to 1.
    Show(TabToPane(GetControlValue(kTabs)));
    fKeeper.SetRefreshGuard(false);
  }
}

// ---- the Executing pane -------------------------------------------------------------

ActionListExecutingPane::ActionListExecutingPane(ListPalette& panel, UIViewObject* window, ItemListKeeper& keeper)
    : PageRangePane(panel, window, keeper, 14001) {
  (void)panel;
}

void ActionListExecutingPane::Update() {
  UpdateHeader(kNoListOffset);
  const bool selected = Keeper().GetSelectedItem() != nullptr;
  EnableControl(kItemName, selected);
  EnableControl(kItemOwner, selected);
  UpdatePageFields();
  XADocumentRecord* record = GetCurrentDocumentRecord();
  const bool enabled = selected && record && record->CanModify() && record->GetKind() != kReportDocument;
  // During a batch the button stays enabled whatever the selection and the document are, because
  // Execute then uses it to stop the batch.
  EnableControl(kRun, enabled || IsBatchRunning());
}

void ActionListExecutingPane::OnControl(int32_t id) {
  if (id == kRun)
    Execute();
  else
    OnPageControl(id);
}

void ActionListExecutingPane::Execute() {
  // A true result means that this click went to the batch in progress, so no second run starts.
  if (StopRunningBatch()) return;
  XADocumentRecord* record = GetCurrentDocumentRecord();
  auto* list = dynamic_cast<ActionList*>(Keeper().GetSelectedItem());
  if (!record || record->GetKind() != kOrdinaryDocument || !list) return;
  const PageRange range = GetPageRange();
  // The sequence is a local that the batch below uses by reference, so RunAsBatch has to be
  // finished with it before Execute returns.
  XAVActionSequence sequence(kRunTypeCode, 0, range.first, range.last);
  if (!PrepareActionListRun(*list, sequence)) return;
  // Read before the batch starts, so changing the check box during the run does not affect it.
  const bool withReport = IsControlChecked(kWithReport);
  RunAsBatch([&] {
    if (withReport)
      RunAndReport(record->GetHostDocument(), range.first, range.last, nullptr, GetControl(kStatus), true, true,
                   &sequence);
    else
      RunEditCommand(&sequence, nullptr);
  }, kStopOffset, kExecuteOffset, kAbortedOffset, kFinishedOffset);
}

// ---- the Managing pane ------------------------------------------------------------

ActionListManagingPane::ActionListManagingPane(ListPalette& panel, UIViewObject* window, ItemListKeeper& keeper)
    : ItemManagingPane(panel, window, keeper, 14002), fOwner(panel) {}

void ActionListManagingPane::EditItem() {
  fOwner.EditList();
  Update();
}

int32_t ActionListManagingPane::AskRemove() {
  return ShowAlert(14126, 14127, 2, kAlertYes, kAlertNo, 0, GBytes(), 0);
}

void ActionListManagingPane::FocusName() {
  if (auto* field = dynamic_cast<EditField*>(GetControl(kName))) field->TakeFocus();
}

// ---- the panel ------------------------------------------------------------------

ActionListPanel::ActionListPanel() = default;

ActionListPanel* ActionListPanel::Instance() {
  if (!gPanel) gPanel = new ActionListPanel();
  return gPanel;
}

bool ActionListPanel::IsShown() { return gPanel && gPanel->HasWindow(); }

// Tests gPanel itself instead of calling Instance, which would make a panel just to close it. The
// object stays until DeletePanel.
void ActionListPanel::Shutdown() {
  if (!gPanel) return;
  gPanel->Close();
  gPanel->ReleaseDatabase();
}

UIViewObject* ActionListPanel::CreateWindowView() {
  // The layouts are registered before BuildPanes, whose panes refer to them by id.
  RegisterItemPanelLayouts(kActionListPanelKind);
  RegisterDefinition(kExecutingPane, nullptr);
  UIViewObject* window = UIDialog::CreateWindowView();
  if (window) BuildPanes(window);
  Keeper().WindowOpened();
  return window;
}

void ActionListPanel::BuildPanes(UIViewObject* window) {
  // Three panes and a closing null pointer. Index 1 here is pane 2 for Show and SelectTab.
  auto** panes = new UIPanel*[4];
  panes[0] = new ActionListExecutingPane(*this, window, Keeper());
  panes[1] = fManaging = new ActionListManagingPane(*this, window, Keeper());
  panes[2] = new ActionListDescriptionPane(*this, window, Keeper());
  panes[3] = nullptr;
  SetChildObjects(panes);
  // The pane number, counted from 1, that Refresh hands to SelectTab: a new window therefore
  // starts on the Executing pane.
  SetUserValue(1);
}

void ActionListPanel::Refresh() {
  FillList();
  SelectTab(GetUserValue());
}

bool ActionListPanel::AllowClose(UIHandler* handler) {
  if (IsBatchRunning()) return false;
  return ListPalette::AllowClose(handler);
}

// The leading :: selects the free function; without it the name would find this method.
void ActionListPanel::EditFromList() { ::EditFromList(*this, fManaging); }

void ActionListPanel::NewList() {
  auto* database = dynamic_cast<ActionListDatabase*>(Keeper().GetDatabase());
  ActionList* list = database ? database->NewActionList() : nullptr;
  if (!list) return;
  SetOwnerToUser(*list);
  if (!RunActionListEditor(*list)) {
    // The list entered the database before the editor opened, so cancelling has to take it out
    // again and save.
    database->RemoveItem(database->IndexOf(list));
    SaveDatabase();
    return;
  }
  KeepNewList(*list);
}

void ActionListPanel::KeepNewList(ActionList& list) {
  auto* database = dynamic_cast<ActionListDatabase*>(Keeper().GetDatabase());
  // The index is -1 without a database or when the list is not in it; then nothing is saved or
  // shown.
  const int32_t at = database ? database->IndexOf(&list) : -1;
  if (at < 0) return;
  database->SetLastSelected(at);
  SaveDatabase();
  Keeper().InsertListItem(at);
  Keeper().BroadcastSelection(false);
}

void ActionListPanel::AddFromSequence(const XAVActionSequence& sequence) {
  // Opened, the panel starts on its first pane; then the Managing pane.
  Show();
  Show(2);
  SelectTab(2);
  auto* database = dynamic_cast<ActionListDatabase*>(Keeper().GetDatabase());
  ActionList* list = database ? database->NewActionList() : nullptr;
  if (!list) return;
  list->SetFromSequence(sequence);
  SetOwnerToUser(*list);
  KeepNewList(*list);
  // fManaging is null while no window is open, since OnClosing clears it.
  if (fManaging) fManaging->FocusName();
}

void ActionListPanel::EditList() {
  ActionList* list = GetSelectedEntry();
  if (!list) return;
  // The editor changes the list in place, so the snapshot must be taken first. Cancel restores
  // from it, and it is discarded only after that, on both paths.
  list->TakeSnapshot();
  if (!RunActionListEditor(*list)) list->Revert();
  list->DiscardSnapshot();
  SaveDatabase();
  Keeper().RefreshSelectedItem();
  Keeper().BroadcastSelection(false);
}
