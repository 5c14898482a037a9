/*
 * Builds three host toolbars: one that toggles panels, and two whose numbered buttons each run the
 * PDF Profile or Action List bound to them in the preferences. Both list toolbars share one set of
 * functions; a kind constant supplies the base numbers and its address selects the module state. A
 * button press resolves its binding through BoundEntry, then runs the entry on the front document
 * or opens the setup dialog. That dialog writes bindings, and RefreshButtons turns them into help
 * texts. The database is taken from the registry on first need, given back by the release and
 * shutdown functions, and refused after shutdown until the toolbar is created again.
 */
#include "panels/ListToolbars.h"

#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "eggs/LocalizedSystemText.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"
#include "panels/ActionListPanel.h"
#include "panels/GlobalChangePalette.h"
#include "panels/InspectorPalette.h"
#include "panels/ProfileControlPanel.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/services/BuiltinStrings.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "profiles/ActionList.h"
#include "profiles/ActionListRunChecks.h"
#include "profiles/DatabaseItem.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/JobProfile.h"
#include "report/RunAndReport.h"
#include "session/XABatchState.h"
#include "session/XAEditCommand.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIBitmap.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

// The numbers are the bases for button names, help texts, preference keys, setup dialog and icons.
// StateOf and others recognise a kind by its address, so it must be passed by reference: a copy
// would be taken for the Action List kind. The key at the base holds the button count and button k
// uses base + k + 1; with at most 999 buttons the profile keys end at 999, just below the Action
// List base of 1000.
const ListToolbarKind kProfilesToolbar{96000, 96100, 0, 95000, 10000};
const ListToolbarKind kActionListsToolbar{96500, 96600, 1000, 95500, 10200};

namespace {
// The edit an Action List run makes: "Executed Dorvane Action List".
constexpr int32_t kActionListRunTypeCode = 2008;

// The %1 takes the zero-based button index, so the first profile button is
// "KWEL:Toolbar:PDFProfiles:Profile0". The host finds buttons by these names.
const GStringTableEntry kNames[] = {
    {96000, "KWEL:Toolbar:PDFProfiles"}, {96001, "KWEL:Toolbar:PDFProfiles:Profile%1"},
    {96002, "KWEL:Toolbar:PDFProfiles:SelectWindow"}, {96003, "KWEL:Toolbar:PDFProfiles:Sep1"},
    {96500, "KWEL:Toolbar:ActionLists"}, {96501, "KWEL:Toolbar:ActionLists:ActionList%1"},
    {96502, "KWEL:Toolbar:ActionLists:SelectWindow"}, {96503, "KWEL:Toolbar:ActionLists:Sep1"},
    {97000, "KWEL:Toolbar:Panels"}, {97011, "KWEL:Toolbar:Panels:Inspector"},
    {97012, "KWEL:Toolbar:Panels:GlobalChange"}, {97013, "KWEL:Toolbar:Panels:Profile"},
    {97014, "KWEL:Toolbar:Panels:ActionList"},
};
const GStringTableEntry kTitles[] = {
    {96100, "Tarlemo Dorvane PDF Profiles"}, {96101, "Preflight with: %1"},
    {96102, "Click to select a PDF Profile"}, {96103, "Select PDF Profiles for this Toolbar"},
    {96600, "Tarlemo Dorvane Action List Toolbar"}, {96601, "Execute: %1"},
    {96602, "Click to select an Action List"}, {96603, "Select Action Lists for this Toolbar"},
    {97500, "Tarlemo Dorvane Panels"}, {97511, "Toggle Inspector"}, {97512, "Toggle Global Change"},
    {97513, "Toggle PDF Profile Control Panel"}, {97514, "Toggle Action List Control Panel"},
};
// The texts of the two setup dialogs, registered by their modules at start.
const GStringTableEntry kProfileSetupTexts[] = {
    {95000, "Tarlemo PDF Profile Toolbar Setup"}, {95001, "Cancel"}, {95002, "OK"}, {95003, "Nr."},
    {95004, "PDF Profile"}, {95005, "<No PDF Profile>"}, {95006, "<Invalid PDF Profile>"}, {95007, "Set"},
    {95008, "Select a PDF Profile and click 'Set' to associate it with the selected tool button"},
    {95009, "<Unnamed Profile>"},
};
// The offsets must match those of the profile table, because the dialog adds the same 5, 6 and 9
// to kind.dialog for either kind.
const GStringTableEntry kActionListSetupTexts[] = {
    {95500, "Tarlemo Action List Toolbar Setup"}, {95501, "Cancel"}, {95502, "OK"}, {95503, "Nr."},
    {95504, "Action List"}, {95505, "<No Action List>"}, {95506, "<Invalid Action List>"}, {95507, "Set"},
    {95508, "Select an Action List and click 'Set' to associate it with the selected tool button"},
    {95509, "<Unnamed Action List>"},
};

// Module state of one list toolbar. The database is taken from the
// database registry once it can hand one out; until then none is held.
struct ListToolbarState {
  // Stays null on a host older than 5, where no toolbar is made; RefreshButtons then does nothing.
  AVToolBar bar = nullptr;
  // Says that the registry has been asked, which a null database alone could not tell.
  bool held = false;
  // Keeps HeldDatabase from taking the database again after the toolbar has given it back for
  // good.
  bool shutdown = false;
  ItemDatabase* database = nullptr;
};
ListToolbarState gProfiles, gActionLists;
ListToolbarState& StateOf(const ListToolbarKind& kind) { return &kind == &kProfilesToolbar ? gProfiles : gActionLists; }

// The user's default database of the toolbar's kind, taken from the registry
// on first use and held until the toolbar gives it back.
ItemDatabase* HeldDatabase(const ListToolbarKind& kind) {
  ListToolbarState& state = StateOf(kind);
  // Whatever the registry answered is kept, even null, until ReleaseDatabase clears the flag. A
  // registry that does not exist yet is not remembered, so the next call tries again.
  if (state.held) return state.database;
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (registry == nullptr || state.shutdown) return nullptr;
  state.database = &kind == &kProfilesToolbar ? registry->FindEntry(GFile()) : registry->FindEntry2(GFile());
  state.held = true;
  return state.database;
}

// The entry a button is bound to ("ToolBar" key countKey + k + 1 holds its
// id); null when unbound or when the entry is gone.
DatabaseItem* BoundEntry(const ListToolbarKind& kind, int32_t k) {
  const GBytes section("ToolBar");
  // Tested before the database is fetched, so an unbound button never causes the registry to be
  // asked. For the third Action List button k is 2 and the key is 1000 + 2 + 1 = 1003.
  if (!GPrefs::Has(section, kind.countKey + k + 1)) return nullptr;
  ItemDatabase* database = HeldDatabase(kind);
  if (database == nullptr) return nullptr;
  const long id = GPrefs::Get(section, kind.countKey + k + 1).ToInteger();
  return database->GetItemById(static_cast<int32_t>(id));
}

void RegisterTexts() {
  // Each toolbar's creation calls this. 97514 is the last entry of the table registered last, so
  // finding its text means that both tables are in place.
  if (GetLocalizedText(97514).Length() != 0) return;
  RegisterBuiltinTable("Neutral", kNames);
  RegisterBuiltinTable("enUS", kTitles);
}

// The layout of a toolbar's setup dialog: the toolbar's buttons, the
// database's entries, the button that binds one to the other, OK and Cancel.
#define LIST_TOOLBAR_SETUP_LAYOUT(id)                                                          \
  {kClassDialogWindow, id, 0x656E5553,                                                        \
   30, 4, 100, 100, 460, 300,  2, 1, id,  48, 1, 3,                                            \
   20, 1, ListToolbarSetupDialog::kOK,  21, 1, ListToolbarSetupDialog::kCancel,  1,            \
   kClassTabListBox, id + ListToolbarSetupDialog::kButtonList,  30, 4, 10, 10, 200, 240,  0,   \
   kClassListBox, id + ListToolbarSetupDialog::kDatabaseList,  30, 4, 250, 10, 200, 240,  0,   \
   kClassTextButton, id + ListToolbarSetupDialog::kSetButton,  30, 4, 215, 120, 30, 22,        \
   2, 1, id + 7,  0,                                                                           \
   kClassTextButton, ListToolbarSetupDialog::kCancel,  30, 4, 260, 265, 90, 22,  2, 1, 12,  0, \
   kClassTextButton, ListToolbarSetupDialog::kOK,  30, 4, 360, 265, 90, 22,  2, 1, 11,  0,     \
   0}
// The two lists and the Set button have ids offset by the dialog's number, which is why the
// dialog's methods look them up as fKind.dialog plus the id. OK and Cancel keep their bare ids,
// and the result of Run is compared with the bare kOK.
constexpr int32_t kProfileSetupLayout[] = LIST_TOOLBAR_SETUP_LAYOUT(95000);
constexpr int32_t kActionListSetupLayout[] = LIST_TOOLBAR_SETUP_LAYOUT(95500);
#undef LIST_TOOLBAR_SETUP_LAYOUT

// The module objects of the PDF Profile and Action List toolbar setup
// dialogs.
GPluginModule gProfileSetupModule([] { RegisterBuiltinTable("enUS", kProfileSetupTexts); });
GPluginModule gActionListSetupModule([] { RegisterBuiltinTable("enUS", kActionListSetupTexts); });

std::string Text(int32_t id) { return GetLocalizedTextInSystemEncoding(id).CStr(); }
// Used both to create a button and to find it again on the bar, so the two cannot drift apart.
std::string ButtonName(const ListToolbarKind& kind, int32_t k) {
  GText name(GetLocalizedText(static_cast<uint32_t>(kind.firstText + 1)));
  name.Format1(GText(k));
  return gpath::Ansi(name);
}

// Built on the first call, so it does not depend on the order in which static objects of different
// files are initialised.
const GBytes& ToolBarSection() {
  static const GBytes section("ToolBar");
  return section;
}

AVToolBar NewToolbar(int32_t nameId, int32_t titleId, ASInt32 value12, ASInt32 number) {
  AVToolBar bar = AVToolBarNew(Text(nameId).c_str(), Text(titleId).c_str());
  AVToolBarPositionRec position;
  position.value12 = value12;
  position.toolbarNumber = number;
  AVAppRegisterToolBarPosition(bar, &position, 0);
  return bar;
}

// The icon is a bitmap resource of the plug-in; a missing one leaves the
// button without.
template <class Execute, class Enabled, class Marked>
AVToolButton NewButton(const std::string& name, int32_t icon, Execute execute, Enabled enabled, Marked marked,
                       intptr_t client) {
  // The host call takes a plain pointer, hence the cast that drops const.
  void* picture = const_cast<UIBitmap*>(LoadResourceBitmap(icon));
  AVToolButton button = AVToolButtonNew(ASAtomFromString(name.c_str()), picture, false, false);
  // The number itself travels in the pointer: nothing is allocated, and the callbacks cast it back
  // to an integer.
  void* data = reinterpret_cast<void*>(client);
  if (execute) AVToolButtonSetExecuteProc(button, MakeHostCallback(execute), data);
  if (enabled) AVToolButtonSetComputeEnabledProc(button, MakeHostCallback(enabled), data);
  if (marked) AVToolButtonSetComputeMarkedProc(button, MakeHostCallback(marked), data);
  return button;
}

// The help texts of the bound buttons: bound to an entry of the database,
// or the text that asks for a choice.
void RefreshButtons(const ListToolbarKind& kind) {
  ListToolbarState& state = StateOf(kind);
  if (state.shutdown || !state.bar) return;
  const int32_t count = ListToolbarButtonCount(kind);
  for (int32_t k = 0; k < count; ++k) {
    AVToolButton button = AVToolBarGetButtonByName(state.bar, ASAtomFromString(ButtonName(kind, k).c_str()));
    // The count is read from the preferences anew, while the buttons were made when the toolbar
    // was created. If the count has grown since, the extra indexes have no button and are skipped.
    if (!button) continue;
    if (DatabaseItem* entry = BoundEntry(kind, k)) {
      // A profile named "Draft" gives "Preflight with: Draft".
      GText help(GetLocalizedText(static_cast<uint32_t>(kind.firstTitle + 1)));
      GText name;
      entry->GetName(name);
      help.Format1(name);
      AVToolButtonSetHelpText(button, gpath::Ansi(help).c_str());
    } else {
      AVToolButtonSetHelpText(button, Text(kind.firstTitle + 2).c_str());
    }
  }
}

// The user store's values of the toolbar's binding keys, to put back when
// the setup dialog is cancelled: other keys and stores keep what was written
// meanwhile (a window position, say).
class BindingSnapshot {
 public:
  // Reads the user store directly, since that is the store the dialog's Set button writes to. The
  // keys run from countKey + 1 to countKey + count, the same ones BoundEntry reads; the count key
  // itself is not recorded.
  explicit BindingSnapshot(const ListToolbarKind& kind) {
    const int32_t count = ListToolbarButtonCount(kind);
    GPrefsDictionary* store = FindPrefsStore(kUserPrefsStore);
    for (int32_t n = 1; store && n <= count; ++n) {
      const GBytes key(kind.countKey + n);
      fValues.push_back({kind.countKey + n, store->Has(ToolBarSection(), key), store->Get(ToolBarSection(), key)});
    }
  }
  // A key that was present gets its old text back, and one that was absent is removed if it exists
  // now. If button 3 had no binding and Set wrote key 3, cancelling removes key 3 rather than
  // leaving an empty value.
  void Restore() const {
    GPrefsDictionary* store = FindPrefsStore(kUserPrefsStore);
    if (!store) return;
    for (const Value& value : fValues) {
      const GBytes key(value.key);
      if (value.present)
        store->Set(ToolBarSection(), key, value.text);
      else if (store->Has(ToolBarSection(), key))
        store->Remove(ToolBarSection(), key);
    }
  }

 private:
  struct Value {
    int32_t key;
    // Tells a key that was absent from one that held an empty text.
    bool present;
    GText text;
  };
  std::vector<Value> fValues;
};

bool RunSetupDialog(const ListToolbarKind& kind, int32_t row) {
  // Must be taken before the dialog opens, because Set writes to the preferences at once and not
  // on OK.
  const BindingSnapshot bindings(kind);
  bool confirmed = false;
  {
    // The inner scope destroys the dialog before any binding is put back.
    ListToolbarSetupDialog dialog(kind, row);
    confirmed = dialog.Run(0, false) == ListToolbarSetupDialog::kOK;
  }
  // Cancel takes back the bindings made with Set, and nothing else.
  if (!confirmed) bindings.Restore();
  return confirmed;
}

// The setup button is created without this test, so toolbar bindings can be edited with no
// document open.
ASBool BoundButtonEnabled(void*) {
  return AtHost(ASBool(false), []() -> ASBool {
    XADocumentRecord* record = GetCurrentDocumentRecord();
    return record && record->GetKind() == 1;
  });
}

// Checks the front document against the profile and writes the report, as
// the PDF Profile control panel's run does.
void RunProfile(DatabaseItem& entry) {
  auto* profile = dynamic_cast<JobProfile*>(&entry);
  XADocumentRecord* record = GetCurrentDocumentRecord();
  // ConfirmProfileRun stands last so that it is called only when the entry is a profile and an
  // ordinary document is in front.
  if (!profile || !record || record->GetKind() != kOrdinaryDocument || !ConfirmProfileRun(*profile)) return;
  SetNextEditMode(1);
  // Begin and End bracket the run; a return added between them would leave the batch state open.
  XABatchState::Instance().Begin();
  RunAndReport(record->GetHostDocument(), -1, -1, profile, nullptr, true, true, nullptr);
  XABatchState::Instance().End();
}

// Runs the Action List on the front document as one edit, after the checks
// and questions of the Action List control panel.
void RunActionList(DatabaseItem& entry) {
  auto* list = dynamic_cast<ActionList*>(&entry);
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!list || !record || record->GetKind() != kOrdinaryDocument) return;
  XAVActionSequence sequence(kActionListRunTypeCode, 0, -1, -1);
  // Fills the sequence that RunEditCommand executes below. When it answers false the run ends
  // here, before the edit mode or the batch state has been touched.
  if (!PrepareActionListRun(*list, sequence)) return;
  SetNextEditMode(1);
  XABatchState::Instance().Begin();
  RunEditCommand(&sequence, nullptr);
  XABatchState::Instance().End();
}

// A button whose entry is in the database runs it on the ordinary document;
// any other opens the setup dialog on its row.
void BoundButtonExecute(const ListToolbarKind& kind, void* client) {
  AtHost([&] {
    if (!RequireCertificationPlugin() || StateOf(kind).shutdown) return;
    // The button's zero-based index, which serves both as binding index and as row of the setup
    // dialog.
    const auto k = static_cast<int32_t>(reinterpret_cast<intptr_t>(client));
    if (DatabaseItem* entry = BoundEntry(kind, k)) {
      if (&kind == &kProfilesToolbar)
        RunProfile(*entry);
      else
        RunActionList(*entry);
      return;
    }
    // Only OK can have changed a binding, since Cancel restores them, so the help texts are
    // refreshed only then. The newly bound entry is not run; that takes another press.
    if (RunSetupDialog(kind, k)) RefreshButtons(kind);
  });
}
void ProfileButtonExecute(void* client) { BoundButtonExecute(kProfilesToolbar, client); }
void ActionListButtonExecute(void* client) { BoundButtonExecute(kActionListsToolbar, client); }
void SetupExecute(const ListToolbarKind& kind) {
  AtHost([&] {
    if (!RequireCertificationPlugin()) return;
    // Row -1 opens the dialog with no button selected, so Set stays disabled until the user picks
    // one.
    RunSetupDialog(kind, -1);
    RefreshButtons(kind);
  });
}
void ProfilesSetupExecute(void*) { SetupExecute(kProfilesToolbar); }
void ActionListsSetupExecute(void*) { SetupExecute(kActionListsToolbar); }

void CreateListToolbar(const ListToolbarKind& kind, ASInt32 number, AVExecuteProc buttonExecute,
                       AVExecuteProc setupExecute) {
  ListToolbarState& state = StateOf(kind);
  // Undoes an earlier shutdown, so that the RefreshButtons call at the end may take the database
  // again.
  state.shutdown = false;
  RegisterTexts();
  if (!HostIsAtLeast5()) return;
  state.bar = NewToolbar(kind.firstText, kind.firstTitle, 1, number);
  const int32_t count = ListToolbarButtonCount(kind);
  // Ten icons serve the bound buttons in rotation: button 12 of the profile toolbar gets 10000 +
  // 12 % 10 = 10002. The icon at offset 10 is kept for the setup button.
  for (int32_t k = 0; k < count; ++k)
    AVToolBarAddButton(state.bar,
                       NewButton(ButtonName(kind, k), kind.firstIcon + k % 10, buttonExecute, &BoundButtonEnabled,
                                 (AVComputeMarkedProc) nullptr, k),
                       false, nullptr);
  // The last argument makes this button a separator, which needs neither icon nor callbacks.
  AVToolBarAddButton(state.bar, AVToolButtonNew(ASAtomFromString(Text(kind.firstText + 3).c_str()), nullptr, false, true),
                     false, nullptr);
  // The typed null pointers let the template deduce a callback type and then skip setting it.
  AVToolButton setup = NewButton(Text(kind.firstText + 2), kind.firstIcon + 10, setupExecute,
                                 (AVComputeEnabledProc) nullptr, (AVComputeMarkedProc) nullptr, 0);
  AVToolButtonSetHelpText(setup, Text(kind.firstTitle + 3).c_str());
  AVToolBarAddButton(state.bar, setup, false, nullptr);
  // Comes last because it looks the buttons up by name on the bar, so they must have been added
  // first.
  RefreshButtons(kind);
}

void ReleaseDatabase(ListToolbarState& state) {
  // A second call finds nothing held and returns, so each take from the registry is matched by at
  // most one release.
  if (!state.held) return;
  state.held = false;
  // Cleared before the registry is consulted, so no stale pointer stays behind even when the
  // registry is already gone.
  state.database = nullptr;
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (registry == nullptr) return;
  // Each release must pair with the lookup in HeldDatabase: Release with FindEntry, Release2 with
  // FindEntry2.
  if (&state == &gProfiles)
    registry->Release(GFile());
  else
    registry->Release2(GFile());
}

void PanelExecute(void* client) {
  AtHost([&] {
    if (RequireCertificationPlugin()) TogglePanel(static_cast<int32_t>(reinterpret_cast<intptr_t>(client)));
  });
}
ASBool PanelEnabled(void*) { return true; }
ASBool PanelMarked(void* client) {
  const auto panel = static_cast<int32_t>(reinterpret_cast<intptr_t>(client));
  return AtHost(ASBool(false), [panel]() -> ASBool { return IsPanelShown(panel); });
}
}  // namespace

// Answers both the check mark of a panel button and the direction of a toggle. A profile control
// panel that was not made counts as hidden, as does an unknown number.
bool IsPanelShown(int32_t panel) {
  switch (panel) {
    case kPanelInspector: return InspectorPalette::Instance().IsShown();
    case kPanelGlobalChange: return GlobalChangePalette::IsShown();
    case kPanelProfile: {
      const ProfileControlPanel* control = GetProfileControlPanel();
      return control && control->IsShown();
    }
    case kPanelActionList: return ActionListPanel::IsShown();
    default: return false;
  }
}

void TogglePanel(int32_t panel) {
  // Read before the Instance calls below, so the decision rests on the state the user saw when
  // pressing the button.
  const bool shown = IsPanelShown(panel);
  UIDialog* dialog = nullptr;
  switch (panel) {
    case kPanelInspector:
      // The Inspector has its own Hide and Show and returns here; the other panels share the Close
      // and Show at the end through their dialog pointer.
      if (shown)
        InspectorPalette::Instance().Hide();
      else
        InspectorPalette::Instance().Show();
      return;
    case kPanelGlobalChange: dialog = GlobalChangePalette::Instance(); break;
    case kPanelActionList: dialog = ActionListPanel::Instance(); break;
    case kPanelProfile:
      // The control panel is made at start-up; without it there is none.
      dialog = GetProfileControlPanel();
      if (!dialog) return;
      break;
    default: return;
  }
  if (shown)
    dialog->Close();
  else
    dialog->Show();
}

// Without a stored count there are 5 buttons. A stored value is clamped to 0 to 999, so -3 gives 0
// and 2500 gives 999. It is read on each call, so the answer can change while a toolbar exists.
int32_t ListToolbarButtonCount(const ListToolbarKind& kind) {
  if (!GPrefs::Has(ToolBarSection(), kind.countKey)) return 5;
  const long count = GPrefs::Get(ToolBarSection(), kind.countKey).ToInteger();
  return count < 0 ? 0 : count > 999 ? 999 : static_cast<int32_t>(count);
}

void CreatePanelsToolbar() {
  RegisterTexts();
  if (!HostIsAtLeast5()) return;
  AVToolBar bar = NewToolbar(97000, 97500, 0, 15000);
  // One number drives everything: i = 2 gives the name 97012, the icon 10102 and the help text
  // 97512, and is handed to the callbacks as the panel number. The panel constants must therefore
  // follow this order.
  for (int32_t i = 1; i <= 4; ++i) {
    AVToolButton button = NewButton(Text(97010 + i), 10100 + i, &PanelExecute, &PanelEnabled, &PanelMarked, i);
    AVToolButtonSetHelpText(button, Text(97510 + i).c_str());
    AVToolBarAddButton(bar, button, false, nullptr);
  }
}

void CreateProfilesToolbar() {
  CreateListToolbar(kProfilesToolbar, 15001, &ProfileButtonExecute, &ProfilesSetupExecute);
}
void CreateActionListsToolbar() {
  CreateListToolbar(kActionListsToolbar, 15001, &ActionListButtonExecute, &ActionListsSetupExecute);
}
// Gives the database back without barring it: the next use through HeldDatabase takes it again,
// unlike after the shutdown functions.
void ProfilesToolbarReleaseDatabase() { ReleaseDatabase(gProfiles); }
void ActionListsToolbarReleaseDatabase() { ReleaseDatabase(gActionLists); }
void ProfilesToolbarShutdown() {
  // The flag outlasts the release, so a later button press or refresh returns early instead of
  // taking the database again.
  gProfiles.shutdown = true;
  ReleaseDatabase(gProfiles);
}
void ActionListsToolbarShutdown() {
  gActionLists.shutdown = true;
  ReleaseDatabase(gActionLists);
}

ListToolbarSetupDialog::ListToolbarSetupDialog(const ListToolbarKind& kind, int32_t selectedRow)
    : UIModalDialog(kind.dialog, 0, kOK, kCancel), fKind(kind), fSelectedRow(selectedRow) {
  // Each kind needs its own layout because the dialog's number is built into the control ids.
  if (kind.dialog == kActionListsToolbar.dialog)
    SetLayout(kActionListSetupLayout);
  else
    SetLayout(kProfileSetupLayout);
}

int32_t ListToolbarSetupDialog::RowCount() const { return ListToolbarButtonCount(fKind); }

GText ListToolbarSetupDialog::RowText(int32_t row) const {
  // The tab separates two cells: row 0 starts with "1" in the first and its entry in the second.
  // OnControl later replaces only the second.
  GText text(row + 1);
  text.Append(GText("\t"));
  // Kept apart from the lookup below so that the row can tell two cases apart: no key shows the
  // "No" text at offset 5, while a key whose entry cannot be found shows the "Invalid" text at
  // offset 6.
  const bool bound = GPrefs::Has(ToolBarSection(), fKind.countKey + row + 1);
  if (DatabaseItem* entry = BoundEntry(fKind, row)) {
    GText name;
    entry->GetName(name);
    text.Append(name);
  } else {
    text.Append(GetLocalizedText(static_cast<uint32_t>(fKind.dialog + (bound ? 6 : 5))));
  }
  return text;
}

GText ListToolbarSetupDialog::EntryName(DatabaseItem& entry) const {
  GText name;
  entry.GetName(name);
  return name.Length() != 0 ? name : GetLocalizedText(static_cast<uint32_t>(fKind.dialog + 9));
}

UIViewObject* ListToolbarSetupDialog::CreateWindowView() {
  UIViewObject* window = UIModalDialog::CreateWindowView();
  auto* buttons = dynamic_cast<TabListBox*>(window ? window->FindById(fKind.dialog + kButtonList) : nullptr);
  // Also covers a window that could not be made, so the code below can use window without testing
  // it.
  if (!buttons) return window;
  // The rows are the toolbar's buttons, one entry each.
  for (int32_t row = 0; row < RowCount(); ++row) buttons->AppendItem(RowText(row));
  // A row outside the list becomes -1, no selection; with 5 buttons that holds for row 7 as well
  // as for the -1 of the setup button.
  buttons->SetValue(fSelectedRow >= 0 && fSelectedRow < RowCount() ? fSelectedRow : -1);
  // The entries of the database, in its order.
  auto* entries = dynamic_cast<ListBox*>(window->FindById(fKind.dialog + kDatabaseList));
  ItemDatabase* database = HeldDatabase(fKind);
  for (int32_t i = 0; entries && database && i < database->GetCount(); ++i) {
    DatabaseItem* entry = database->GetItem(i);
    // A missing entry still gets an empty line, because OnControl uses the list position as the
    // index into the database. Skipping it would shift the later entries and bind the wrong one.
    entries->AppendItem(entry ? EntryName(*entry) : GText());
  }
  return window;
}

void ListToolbarSetupDialog::Refresh() {
  // Only the toolbar row is looked at here; whether a database entry is chosen is checked when Set
  // is pressed.
  EnableControl(fKind.dialog + kSetButton, GetControlValue(fKind.dialog + kButtonList) >= 0);
}

void ListToolbarSetupDialog::OnControl(int32_t id) {
  if (id != fKind.dialog + kSetButton) return;
  const int32_t row = GetControlValue(fKind.dialog + kButtonList);
  ItemDatabase* database = HeldDatabase(fKind);
  const int32_t index = GetControlValue(fKind.dialog + kDatabaseList);
  // The index is checked against the current count, so no selection (-1) or a list longer than the
  // database yields null rather than a bad access.
  DatabaseItem* entry = database && index >= 0 && index < database->GetCount() ? database->GetItem(index) : nullptr;
  auto* buttons = dynamic_cast<TabListBox*>(GetControl(fKind.dialog + kButtonList));
  // Without a chosen entry there is nothing to bind.
  if (row < 0 || !entry || !buttons) return;
  // Stores the entry's id and not its position, so the binding still finds the entry when the
  // database order changes. It takes effect at once; RunSetupDialog takes it back on Cancel.
  GPrefs::Set(kUserPrefsStore, ToolBarSection(), fKind.countKey + row + 1, GText(entry->GetIdInDatabase()));
  buttons->SetCell(row, 1, EntryName(*entry));
}
