/*
 * Gives the panes their behaviour: choosing pages and running a batch, managing the entries, and
 * editing the description. They reach the database and the list through the panel's keeper and
 * read the selected item afresh when they update. The managing and description panes first ask
 * whether another program holds the database, and if so show a notice in place of their controls.
 * Commands that add or remove an entry keep one order: change the database, set its selection,
 * save, change the list row, broadcast. The broadcast comes last so that listeners find the
 * database and the list in agreement.
 */
#include "panels/ItemPanes.h"

#include <algorithm>
#include <string>

#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GOSVersion.h"
#include "foundation/system/GPathText.h"
#include "operations/framework/XAVOperation.h"
#include "profiles/DatabaseItem.h"
#include "profiles/ItemDatabase.h"
#include "session/ProgressReporter.h"
#include "session/XABatchState.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/win32/UIFileDialogs.h"

ItemPane::ItemPane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper, int32_t definitionId, int32_t number)
    : UIPane(&panel, window, definitionId, number, nullptr), fPanel(panel), fKeeper(keeper),
      fNumber(number) {
  // The selection channel depends on the kind, 600 or 601, so a profile pane does not hear of
  // Action List selections; the in-use channel is common to both.
  Subscribe(keeper.Kind().selectedChannel);
  Subscribe(kInUseChannel);
}

// ---- the page range ----------------------------------------------------------

PageRangePane::PageRangePane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper, int32_t definitionId)
    : ItemPane(panel, window, keeper, definitionId, 1) {}

void PageRangePane::InitControls() {
  CheckControl(kWholeDocument);
  UncheckControl(kCurrentPage);
  UncheckControl(kPageRange);
  // fFirst and fLast count from 1, like the fields they mirror; GetPageRange turns them into
  // indexes from 0.
  fFirst = fLast = 1;
  SetControlNumber(kFirstPage, 1);
  SetControlNumber(kLastPage, 1);
}

// Changes the item but does not save its database; that is left to the caller.
void SetOwnerToUser(DatabaseItem& item) {
  constexpr uint32_t kUserNameText = 2000004, kUserCompanyText = 2000005;
  GText name, company;
  FindLanguageText(GText("Neutral"), kUserNameText, name);
  FindLanguageText(GText("Neutral"), kUserCompanyText, company);
  item.SetAuthor(name);
  item.SetCompany(company);
}

// Author Ann and company Acme give "(Ann - Acme)", the company alone gives "(Acme)", and a null
// item or two empty names give an empty text without brackets.
GText OwnerLine(const DatabaseItem* item) {
  GText author, company;
  if (item) {
    item->GetAuthor(author);
    item->GetCompany(company);
  }
  if (author.Length() == 0 && company.Length() == 0) return GText();
  GText line("(");
  line.Append(author);
  if (author.Length() != 0 && company.Length() != 0) line.Append(GText(" - "));
  line.Append(company);
  line.Append(GText(")"));
  return line;
}

// Without a current document the title field is cleared, and without a selected item the text at
// noneOffset takes the place of its name.
void PageRangePane::UpdateHeader(int32_t noneOffset) {
  GText title;
  if (XADocumentRecord* record = GetCurrentDocumentRecord()) record->GetTitle(title, 255);
  SetControlText(kTitle, title);
  DatabaseItem* item = Keeper().GetSelectedItem();
  SetControlText(kItemName, item ? Keeper().DisplayName(item) : Text(noneOffset));
  SetControlText(kItemOwner, OwnerLine(item));
}

namespace {
// The host document of an ordinary document session in front.
PDDoc FrontHostDocument() {
  // Null for any other kind of record, in which case page fields are read as plain numbers without
  // an upper page limit.
  XADocumentRecord* record = GetCurrentDocumentRecord();
  return record && record->GetKind() == kOrdinaryDocument ? record->GetHostDocument() : nullptr;
}
}  // namespace

// Reads the text as a page label first and as a number second, stores the page in fFirst or fLast
// and returns what the field should show. If the pages are labelled i, ii, 1, 2, then "1" finds
// index 2 and stores page 3, while the field keeps "1". In a document of 10 pages "99" with no
// such label becomes 10.
GText PageRangePane::NormalisePageField(const GText& text, bool last) {
  int32_t& page = last ? fLast : fFirst;
  PDDoc document = FrontHostDocument();
  if (document && text.Length() != 0) {
    const std::string label = gpath::Ansi(text);
    const ASInt32 index = PDDocFindPageNumForLabel(document, label.c_str(), static_cast<ASInt32>(label.size()));
    if (index >= 0) {
      page = index + 1;
      return text;
    }
  }
  long number = text.ToInteger();
  if (number < 1) number = 1;
  // The inner maximum keeps the limit at 1 or more even if the page count comes back as 0 or as an
  // error value.
  if (document) number = std::min<long>(number, std::max<ASInt32>(PDDocGetNumPages(document), 1));
  page = static_cast<int32_t>(std::min<long>(number, 0x7FFFFFFF));
  return GText(page);
}

// Answers page indexes counted from 0. For the whole document, or for the current page when no
// page view exists, the range keeps its default values.
PageRange PageRangePane::GetPageRange() {
  PageRange range;
  if (IsControlChecked(kCurrentPage)) {
    XADocumentRecord* record = GetCurrentDocumentRecord();
    AVPageView view = record && record->GetView() ? AVDocGetPageView(record->GetView()) : nullptr;
    if (view) {
      range.kind = 0;
      range.first = range.last = AVPageViewGetPageNum(view);
    }
  } else if (IsControlChecked(kPageRange)) {
    range.kind = 1;
    // The fields may be filled in either order: 7 and 3 give first 2 and last 6.
    range.first = std::min(fFirst, fLast) - 1;
    range.last = std::max(fFirst, fLast) - 1;
  }
  return range;
}

void PageRangePane::UpdatePageFields() {
  const bool range = IsControlChecked(kPageRange);
  EnableControl(kFirstPage, range);
  EnableControl(kLastPage, range);
  if (!range) return;
  // Both fields are read again because another document may be in front by now, with other labels
  // and another page count.
  for (const int32_t id : {kFirstPage, kLastPage}) {
    GText text;
    GetControlText(id, text);
    SetControlText(id, NormalisePageField(text, id == kLastPage));
  }
}

// Makes the three choices exclude one another by setting all of them, then updates so that the
// page fields follow. The result tells the caller whether the control was one of these.
bool PageRangePane::OnPageControl(int32_t id) {
  static constexpr int32_t kChoices[] = {kCurrentPage, kPageRange, kWholeDocument};
  if (std::find(std::begin(kChoices), std::end(kChoices), id) != std::end(kChoices)) {
    for (const int32_t other : kChoices) SetControlValue(other, other == id ? 1 : 0);
    Update();
    return true;
  }
  if (id == kFirstPage || id == kLastPage) {
    GText text;
    GetControlText(id, text);
    SetControlText(id, NormalisePageField(text, id == kLastPage));
    return true;
  }
  return false;
}

// The run button also serves as the stop button: true means a batch was running and has been told
// to cancel, so the click must not start another.
bool PageRangePane::StopRunningBatch() {
  XABatchState& batch = XABatchState::Instance();
  if (!batch.IsRunning()) return false;
  batch.Cancel();
  return true;
}

// Turns the run button into a stop button for as long as run lasts, and sends progress to the
// status field. The batch must have begun before run is called, since StopRunningBatch acts on a
// running batch alone.
void PageRangePane::RunAsBatch(const std::function<void()>& run, int32_t stopOffset, int32_t runOffset,
                               int32_t abortedOffset, int32_t doneOffset) {
  XABatchState& batch = XABatchState::Instance();
  SetNextEditMode(1);
  SetControlTextAlways(kRun, Text(stopOffset));
  batch.AttachStopControl(dynamic_cast<TextButton*>(GetControl(kRun)));
  batch.Begin();
  ProgressReporter::Instance().SetStatusField(dynamic_cast<View*>(GetControl(kStatus)), Keeper().Kind().base + 62);
  run();
  // The cancel state is read while the batch is still open. A negative doneOffset leaves the
  // status text as the run left it.
  if (batch.IsCancelled())
    SetControlText(kStatus, Text(abortedOffset));
  else if (doneOffset >= 0)
    SetControlText(kStatus, Text(doneOffset));
  batch.End();
  // Detaches the button and, below, the status field, so that later progress or a later batch does
  // not reach controls of a pane that may be gone.
  batch.AttachStopControl(nullptr);
  SetControlTextAlways(kRun, Text(runOffset));
  ProgressReporter::Instance().SetStatusField(nullptr, -1);
}

// ---- management ---------------------------------------------------------------

namespace {
// Text offsets of the Managing pane (from the kind's base).
enum : int32_t {
  kCopyOfOffset = 116, kLockOffset = 114, kUnlockOffset = 115, kImportPromptOffset = 113, kExportPromptOffset = 112,
  kNoPasswordMessageOffset = 119, kNoPasswordTitleOffset = 120,
};
// Dialogs of the kind (from its base).
enum : int32_t { kPasswordDialogOffset = 5, kWrongPasswordDialogOffset = 6, kNotAnItemDialogOffset = 7 };
// Must equal the id of the edit field in the password dialog's layout.
constexpr int32_t kPasswordField = 2;
const GBytes kMutators("Mutators");
}  // namespace

// The starting value comes from the batch state because a pane made during a run has missed the
// event that announced its start.
ItemManagingPane::ItemManagingPane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper,
                                   int32_t definitionId)
    : ItemPane(panel, window, keeper, definitionId, 2), fEditingAllowed(!IsBatchRunning()) {
  Subscribe(kEditStartedChannel);
  Subscribe(kEditEndedChannel);
}

void ItemManagingPane::OnEvent(int32_t id, const void* record) {
  // The flag changes before the base class handles the event, so an update made there already sees
  // the new state.
  if (id == kEditStartedChannel) fEditingAllowed = false;
  if (id == kEditEndedChannel) fEditingAllowed = true;
  ItemPane::OnEvent(id, record);
}

void ItemManagingPane::Update() {
  // The bare numbers 10 to 50 are the labels beside the fields; they must be hidden with them, or
  // they would show through the in-use notice.
  static constexpr int32_t kControls[] = {10, kName, 20, kAuthor, 30, kCompany, 40, kLock, 50, kLastChanged,
                                          kNew, kEdit, kRemove, kDuplicate, kImport, kExport};
  const bool inUse = Keeper().IsDatabaseInUse();
  ShowControl(kInUse, inUse);
  for (const int32_t id : kControls) ShowControl(id, !inUse);
  if (inUse) return;
  DatabaseItem* item = Keeper().GetSelectedItem();
  GText name, author, company, date;
  if (item) {
    item->GetName(name);
    item->GetAuthor(author);
    item->GetCompany(company);
    GDayTime changed;
    item->GetLastChanged(changed);
    changed.FormatDate(date, false);
  }
  SetControlText(kName, name);
  SetControlText(kAuthor, author);
  SetControlText(kCompany, company);
  SetControlText(kLastChanged, date);
  // False without an item as well, so the fields and Edit are disabled both for a locked entry and
  // for none.
  const bool unlocked = item && !item->GetLockState();
  SetControlText(kLock, Text(unlocked ? kLockOffset : kUnlockOffset));
  for (const int32_t id : {kName, kAuthor, kCompany}) EnableControl(id, unlocked);
  EnableControl(kLastChanged, true);
  // Without a readable database there is nothing to add to.
  const bool database = Keeper().GetDatabase() != nullptr;
  EnableControl(kNew, fEditingAllowed && database);
  EnableControl(kImport, fEditingAllowed && database);
  EnableControl(kEdit, fEditingAllowed && unlocked);
  // These work on a locked entry too; the lock bars changing its contents, not copying, exporting
  // or removing it.
  for (const int32_t id : {kRemove, kDuplicate, kExport, kLock}) EnableControl(id, fEditingAllowed && item);
}

void ItemManagingPane::OnControl(int32_t id) {
  // Asked again at each control, because another program may have taken the database since the
  // last update.
  if (Keeper().IsDatabaseInUse()) {
    Update();
    return;
  }
  switch (id) {
    case kName:
    case kAuthor:
    case kCompany: TakeField(id); break;
    case kLock: LockOrUnlock(); break;
    case kNew: NewItem(); break;
    case kEdit: EditItem(); break;
    case kDuplicate: DuplicateItem(); break;
    case kImport: ImportItem(); break;
    case kExport: ExportItem(); break;
    case kRemove:
      if (AskRemove() == kAnswerDefault) RemoveItem();
      break;
    default: break;
  }
}

// Runs the Edit command from the list whichever pane is showing. The Managing pane is brought up
// first and its Edit button decides: if it is disabled, as for a locked entry, nothing is edited.
// Afterwards the pane shown before returns.
void EditFromList(UIDialog& panel, ItemManagingPane* managing) {
  constexpr int32_t kManagingPane = 2;
  const int32_t shown = panel.GetUserValue();
  if (shown != kManagingPane) panel.Show(kManagingPane);
  if (managing && managing->IsControlEnabled(ItemManagingPane::kEdit)) managing->OnControl(ItemManagingPane::kEdit);
  if (shown != kManagingPane) panel.Show(shown);
}

void ItemManagingPane::TakeField(int32_t id) {
  if (!fEditingAllowed && !AcceptsEditsWhileRunning()) {
    GBeep();
    return;
  }
  DatabaseItem* item = Keeper().GetSelectedItem();
  if (!item) return;
  GText text;
  GetControlText(id, text);
  // The setters answer whether they changed anything, so leaving a field with its old text does
  // not write the database.
  const bool changed = id == kName ? item->SetName(text) : id == kAuthor ? item->SetAuthor(text) : item->SetCompany(text);
  if (changed) Keeper().SaveDatabase();
  if (id == kName) {
    Keeper().RefreshSelectedItem();
    // Others show the name too (the list toolbars, the certification engine).
    Keeper().BroadcastSelection(true);
  }
  // Reads everything back from the item, so the fields show what it really holds and the date of
  // the last change is current.
  Update();
}

// Unlocking asks until the password is right or the dialog is cancelled; locking asks once, and an
// empty password leaves the entry unlocked.
void ItemManagingPane::LockOrUnlock() {
  DatabaseItem* item = Keeper().GetSelectedItem();
  if (!item) return;
  const int32_t base = Keeper().Kind().base;
  GText typed;
  if (item->GetLockState()) {
    for (;;) {
      // Emptied on each round so that the dialog does not open with the rejected password in it.
      typed = GText();
      if (!RunTextEntryDialog(base + kPasswordDialogOffset, kPasswordField, typed, 0, false)) return;
      if (item->CheckPassword(typed)) break;
      RunPlainDialog(base + kWrongPasswordDialogOffset, true);
    }
    // SetPassword takes the old password and then the new one: an empty new one removes the lock
    // here, and an empty old one sets it below.
    if (item->SetPassword(typed, GText())) Keeper().SaveDatabase();
  } else {
    if (!RunTextEntryDialog(base + kPasswordDialogOffset, kPasswordField, typed, 0, false)) return;
    if (typed.Length() == 0) return;
    if (item->SetPassword(GText(), typed)) Keeper().SaveDatabase();
  }
  Update();
}

void ItemManagingPane::RemoveItem() {
  ItemDatabase* database = Keeper().GetDatabase();
  const int32_t index = Keeper().GetSelectedIndex();
  if (!database || index < 0) return;
  database->RemoveItem(index);
  // The entry that moves up into the gap is selected, or the new last one. Of 5 entries, removing
  // index 1 selects 1 and removing index 4 selects 3; removing a sole entry gives -1.
  const int32_t next = std::min(index, database->GetCount() - 1);
  database->SetLastSelected(next);
  Keeper().SaveDatabase();
  Keeper().RemoveListItem(index);
  // The list row has to be selected after the removal, when the row numbers match the database
  // again.
  Keeper().Select(next);
  Keeper().BroadcastSelection(true);
}

void ItemManagingPane::DuplicateItem() {
  ItemDatabase* database = Keeper().GetDatabase();
  const int32_t index = Keeper().GetSelectedIndex();
  if (!database || index < 0) return;
  GText name;
  database->GetItem(index)->GetName(name);
  DatabaseItem* copy = database->DuplicateItem(index);
  if (!copy) return;
  GText copyName(Text(kCopyOfOffset));
  copyName.Format1(name);
  // The copy gets its name before the save and before its list row is made, as both use it.
  copy->SetName(copyName);
  // The database decides where a new entry goes, so its index is looked up and not assumed to be
  // the last.
  const int32_t at = database->IndexOf(copy);
  database->SetLastSelected(at);
  Keeper().SaveDatabase();
  Keeper().InsertListItem(at);
  Keeper().BroadcastSelection(true);
}

void ItemManagingPane::ImportItem() {
  ItemDatabase* database = Keeper().GetDatabase();
  if (!database) return;
  GFile file;
  if (!ChooseFileToOpen(file, Text(kImportPromptOffset), GFileType::Find(Keeper().Kind().fileTypeKey), false))
    return;
  DatabaseItem* item = database->ImportItem(file);
  // A file that yields no entry brings a notice, and the database, the list and the selection stay
  // as they were.
  if (!item) {
    RunPlainDialog(Keeper().Kind().base + kNotAnItemDialogOffset, true);
    return;
  }
  const int32_t at = database->IndexOf(item);
  database->SetLastSelected(at);
  Keeper().SaveDatabase();
  Keeper().InsertListItem(at);
  Keeper().BroadcastSelection(true);
}

void ItemManagingPane::ExportItem() {
  ItemDatabase* database = Keeper().GetDatabase();
  DatabaseItem* item = Keeper().GetSelectedItem();
  if (!database || !item) return;
  // An entry without a password is exported only after the user agrees; a locked one skips the
  // question.
  if (!item->GetLockState() &&
      ShowAlert(Keeper().Kind().base + kNoPasswordTitleOffset, Keeper().Kind().base + kNoPasswordMessageOffset, 2,
                kAlertOK, kAlertCancel, 0, kMutators, Keeper().Kind().exportQuestionKey) != kAnswerOK)
    return;
  GFile file;
  if (!ChooseFileToSave(file, Text(kExportPromptOffset), Keeper().DisplayName(item),
                        GFileType::Find(Keeper().Kind().fileTypeKey)))
    return;
  database->ExportItem(Keeper().GetSelectedIndex(), file);
}

// ---- description ----------------------------------------------------------------

ItemDescriptionPane::ItemDescriptionPane(UIDialog& panel, UIViewObject* window, ItemListKeeper& keeper,
                                         int32_t definitionId)
    : ItemPane(panel, window, keeper, definitionId, 3) {}

// The description is kept in the item's creator text, so GetCreator and SetCreator are the calls
// to follow. A locked entry's description can be read but not changed.
void ItemDescriptionPane::Update() {
  const bool inUse = Keeper().IsDatabaseInUse();
  ShowControl(kInUse, inUse);
  ShowControl(kCaption, !inUse);
  ShowControl(kDescription, !inUse);
  if (inUse) return;
  DatabaseItem* item = Keeper().GetSelectedItem();
  GText text;
  if (item) item->GetCreator(text);
  EnableControl(kDescription, item && !item->GetLockState());
  SetControlText(kDescription, text);
}

void ItemDescriptionPane::OnControl(int32_t id) {
  if (Keeper().IsDatabaseInUse()) {
    Update();
    return;
  }
  DatabaseItem* item = Keeper().GetSelectedItem();
  if (id != kDescription || !item) return;
  GText text;
  GetControlText(kDescription, text);
  // Saves only when the text differs from the stored one; the update below then shows what the
  // item holds.
  if (item->SetCreator(text)) Keeper().SaveDatabase();
  Keeper().RefreshSelectedItem();
  Update();
}
