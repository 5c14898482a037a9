/*
 * Keeps a control panel's database, its list control and its panes agreed on one selected entry.
 * The database's last selected index is the working record of that selection: GetDatabase seeds it
 * from the preferences when it first takes the database, and ReleaseDatabase writes it back. A
 * change goes to the database first, then to the list row of the same index, and last to the panes
 * through BroadcastSelection, which reads the item back from the database. GetDatabase may answer
 * null, so the methods built on it do nothing or report no selection then. A separate listener
 * turns edit events into channel broadcasts.
 */
#include "panels/ItemListKeeper.h"

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GPrefs.h"
#include "profiles/DatabaseItem.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIDialog.h"

// The values stand in the field order of ItemPanelKind, so a field added in the middle shifts
// them. The kinds use different "Mutators" keys, which keeps their selections and export questions
// apart.
const ItemPanelKind kProfilePanelKind{4000, kSelectedProfileChannel, true, 0, 1, 2, false};
const ItemPanelKind kActionListPanelKind{14000, kSelectedActionListChannel, false, 2, 3, 5, true};

namespace {
const GBytes kMutators("Mutators");
constexpr int32_t kUserStore = -2;
constexpr int32_t kUntitledOffset = 111;
// Added to a kind's base, these give the numbers of the table below: 14000 + 141 is 14141.
constexpr int32_t kUnreadableTitleOffset = 140, kUnreadableMessageOffset = 141;

// Why a panel's list stays empty when its database file cannot be read.
const GStringTableEntry kUnreadableTexts[] = {
    {4140, "PDF Profile database unreadable"},
    {4141, "The PDF Profile database could not be read. It is left as it is: no PDF Profile can be listed, run or "
           "changed until the file is repaired or removed."},
    {14140, "Action List database unreadable"},
    {14141, "The Action List database could not be read. It is left as it is: no Action List can be listed, run or "
            "changed until the file is repaired or removed."},
};
GPluginModule gUnreadableTextsModule([] { RegisterBuiltinTable("enUS", kUnreadableTexts); });
}  // namespace

ItemListKeeper::ItemListKeeper(const ItemPanelKind& kind, UIPanel& window) : fKind(kind), fWindow(window) {}

// Also stores the selection, if the database has not been released before.
ItemListKeeper::~ItemListKeeper() { ReleaseDatabase(); }

GText ItemListKeeper::Text(int32_t offset) const {
  return GetLocalizedText(static_cast<uint32_t>(fKind.base + offset));
}

ItemDatabase* ItemListKeeper::GetDatabase() {
  // One use of the registry's entry is held while fDatabase is set, so later calls must not take
  // another.
  if (fDatabase) return fDatabase;
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (!registry) return nullptr;
  fDatabase = fKind.actionLists ? registry->FindEntry2(GFile()) : registry->FindEntry(GFile());
  // A negative count is treated like a database that was not found, so the code below can rely on
  // a count of 0 or more.
  if (fDatabase && fDatabase->GetCount() < 0) fDatabase = nullptr;
  if (!fDatabase) {
    // Nothing is held: give the use back at once.
    if (fKind.actionLists)
      registry->Release2(GFile());
    else
      registry->Release(GFile());
    // The file stays as it is; the user learns why the panel is empty, once
    // each time the window opens.
    if (!fUnreadableTold && fWindow.GetRootView()) {
      // Set before the alert, so that a call arriving while the alert is open does not raise a
      // second one.
      fUnreadableTold = true;
      ShowAlert(fKind.base + kUnreadableTitleOffset, fKind.base + kUnreadableMessageOffset, 3, kAlertOK, 0, 0, GBytes(), 0);
    }
    return nullptr;
  }
  // An empty text reads as 0; an index the database does not hold selects
  // nothing.
  const long stored = GPrefs::Get(kMutators, fKind.selectionKey).ToInteger();
  const int32_t count = fDatabase->GetCount();
  // With 3 entries a stored 2 is kept, while a stored 3 or -1 becomes -1.
  fDatabase->SetLastSelected(stored >= 0 && stored < count ? static_cast<int32_t>(stored) : -1);
  return fDatabase;
}

DatabaseItem* ItemListKeeper::GetSelectedItem() {
  const int32_t index = GetSelectedIndex();
  // An index of 0 or more means that GetSelectedIndex has just obtained the database, so fDatabase
  // is not null here.
  return index >= 0 ? fDatabase->GetItem(index) : nullptr;
}

int32_t ItemListKeeper::GetSelectedIndex() {
  ItemDatabase* database = GetDatabase();
  if (!database) return -1;
  const int32_t index = database->GetLastSelectedIndex();
  // Checked on each call, because removing entries can leave the remembered index beyond the end.
  return index >= 0 && index < database->GetCount() ? index : -1;
}

void ItemListKeeper::ReleaseDatabase() {
  if (!fDatabase) return;
  // The index has to be read before the use is given back, since the pointer must not be followed
  // after that.
  GPrefs::Set(kUserStore, kMutators, fKind.selectionKey, GText(fDatabase->GetLastSelectedIndex()));
  fDatabase = nullptr;
  if (DatabaseRegistry* registry = DatabaseRegistry::Instance()) {
    if (fKind.actionLists)
      registry->Release2(GFile());
    else
      registry->Release(GFile());
  }
}

bool ItemListKeeper::SaveDatabase() {
  ItemDatabase* database = GetDatabase();
  return database && database->Save();
}

bool ItemListKeeper::IsDatabaseInUse() {
  ItemDatabase* database = GetDatabase();
  return database && database->IsHeldElsewhere();
}

GText ItemListKeeper::DisplayName(const DatabaseItem* item) const {
  GText name;
  if (item) item->GetName(name);
  return name.Length() != 0 ? name : Text(kUntitledOffset);
}

namespace {
// Null when the window has no such control or one of another class; the callers then leave the
// list alone.
ListBox* ListOf(UIPanel& window, const ItemPanelKind& kind) {
  return dynamic_cast<ListBox*>(window.GetControl(kind.base + kListOffset));
}
}  // namespace

void ItemListKeeper::FillList() {
  if (fGuard) return;
  ListBox* list = ListOf(fWindow, fKind);
  if (!list) return;
  list->DeleteAllItems();
  ItemDatabase* database = GetDatabase();
  const int32_t count = database ? database->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) list->AppendItem(DisplayName(database->GetItem(i)));
  // Comes after the rows are in place, so that the index has a row to select; -1 stands for no
  // selection.
  list->SetValue(GetSelectedIndex());
  list->SetDoubleClickMessage(fKind.base + kDoubleClickOffset);
}

void ItemListKeeper::InsertListItem(int32_t index) {
  ItemDatabase* database = GetDatabase();
  ListBox* list = ListOf(fWindow, fKind);
  if (!database || !list || index < 0) return;
  // The database must already hold the entry at this index. Inserting the row at the same place
  // keeps row numbers and database indexes equal.
  list->InsertItem(index, DisplayName(database->GetItem(index)));
  list->SetValue(index);
}

void ItemListKeeper::RemoveListItem(int32_t index) {
  if (ListBox* list = ListOf(fWindow, fKind)) list->DeleteItem(index);
}

void ItemListKeeper::RefreshSelectedItem() {
  const int32_t index = GetSelectedIndex();
  ListBox* list = ListOf(fWindow, fKind);
  if (index >= 0 && list && index < list->GetItemCount()) list->SetItemText(index, DisplayName(GetSelectedItem()));
}

// Sends no broadcast; a caller whose change the panes must see calls BroadcastSelection
// afterwards.
void ItemListKeeper::Select(int32_t index) {
  if (ItemDatabase* database = GetDatabase()) database->SetLastSelected(index);
  if (ListBox* list = ListOf(fWindow, fKind)) list->SetValue(index);
}

void ItemListKeeper::TakeListSelection() {
  ListBox* list = ListOf(fWindow, fKind);
  ItemDatabase* database = GetDatabase();
  if (!list || !database) return;
  // The database has to take the index first, because BroadcastSelection gets the item from there
  // and not from the list.
  database->SetLastSelected(list->GetValue());
  BroadcastSelection(false);
}

void ItemListKeeper::BroadcastSelection(bool listChanged) {
  // With nothing selected the item is null and is broadcast all the same, so listeners must accept
  // a null record.
  DatabaseItem* item = GetSelectedItem();
  GEventChannel::GetOrCreate(fKind.selectedChannel)->Broadcast(item);
  if (listChanged && fKind.announcesListChange) {
    const uint8_t changed = 1;
    GEventChannel::GetOrCreate(kProfileListChangedChannel)->Broadcast(&changed);
  }
}

EditEventForwarder::EditEventForwarder() {
  ListenNow(15);
  ListenNow(16);
}

void EditEventForwarder::OnEvent(int32_t event, intptr_t) {
  const uint8_t byte = 1;
  if (event == 15) GEventChannel::GetOrCreate(kEditStartedChannel)->Broadcast(&byte);
  if (event == 16) GEventChannel::GetOrCreate(kEditEndedChannel)->Broadcast(&byte);
}
