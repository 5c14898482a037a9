/*
 * Builds the plug-in's menu items in the host's File, Prefs, Edit, Window, Tools and Help menus
 * and starts and ends the whole user interface. Names and titles come from string tables by id, so
 * RegisterMenuStrings has to run before RegisterUI. Items whose titles change are kept in gHeld;
 * when the host asks whether such an item is enabled, its enable procedure also sets the fitting
 * title. References follow one pattern: AddMenuItemAt uses up the item's reference, found or
 * created menus are released by the function that got them, and UnregisterUI releases the held
 * items.
 */
#include "plugin/Menus.h"

#include <string>

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GPrefs.h"
#include "panels/ListToolbars.h"
#include "panels/PageBoxTools.h"
#include "plugin/AboutBox.h"
#include "plugin/EditCommands.h"
#include "plugin/ExtractICCProfile.h"
#include "plugin/HelpMenu.h"
#include "plugin/MenuCommands.h"
#include "plugin/PluginSelectionServer.h"
#include "plugin/PluginTool.h"
#include "plugin/ReportLinks.h"
#include "plugin/Toolbars.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CommandGuards.h"
#include "session/XADocumentRecord.h"

namespace {
// Item names ("Neutral") and titles ("enUS") by string id.
const GStringTableEntry kMenuNames[] = {
    {3001, "KWEL:Dorvane_About"}, {3002, "KWEL:Dorvane_Prefs"},
    {3003, "KWEL:Dorvane_Undo"}, {3004, "KWEL:Dorvane_Redo"},
    {3005, "KWEL:Dorvane_EndUndoGroup"}, {3006, "KWEL:Dorvane_BeginEditGroup"},
    {3007, "KWEL:Dorvane_Replace"}, {3008, "KWEL:Dorvane_SearchAndChange"},
    {3009, "KWEL:Dorvane_HideSelection"}, {3010, "KWEL:Dorvane_ShowAll"},
    {3011, "KWEL:Dorvane_Duplicate"}, {3012, "KWEL:Dorvane_SetTrimbox"},
    {3013, "KWEL:Dorvane_SubTextItem"}, {3014, "KWEL:Dorvane_SubText"},
    {3015, "KWEL:Dorvane_SplitInWords"}, {3016, "KWEL:Dorvane_SplitInCharacters"},
    {3017, "KWEL:Dorvane_SubPathItem"}, {3018, "KWEL:Dorvane_SubPath"},
    {3019, "KWEL:Dorvane_SetLineNode"}, {3020, "KWEL:Dorvane_SetCurveNode"},
    {3021, "KWEL:Dorvane_SmoothenNode"}, {3022, "KWEL:Dorvane_OpenPath"},
    {3023, "KWEL:Dorvane_ClosePath"}, {3024, "KWEL:Dorvane_ReversePath"},
    {3025, "KWEL:Dorvane_SubItemCompoundPath"}, {3026, "KWEL:Dorvane_SubCompoundPath"},
    {3027, "KWEL:Dorvane_CompoundPathMake"}, {3028, "KWEL:Dorvane_CompoundPathRelease"},
    {3029, "KWEL:Dorvane_SubItemMask"}, {3030, "KWEL:Dorvane_SubMask"},
    {3031, "KWEL:Dorvane_MaskMake"}, {3032, "KWEL:Dorvane_MaskRelease"},
    {3033, "KWEL:Dorvane_SubItemLayer"}, {3034, "KWEL:Dorvane_SubLayer"},
    {3035, "KWEL:Dorvane_BringForward"}, {3036, "KWEL:Dorvane_SendBackward"},
    {3037, "KWEL:Dorvane_BrintToFront"}, {3038, "KWEL:Dorvane_NewDocument"},
    {3039, "KWEL:Dorvane_SendToBack"}, {3040, "KWEL:Dorvane_ShowInspector"},
    {3041, "KWEL:Dorvane_SearchAndChange2"}, {3042, "KWEL:Dorvane_ShowPreflightControlPanel"},
    {3043, "KWEL:Dorvane_ShowActionListControlPanel"}, {3044, "KWEL:Dorvane_ShowImageMatchingPanel"},
    {3058, "KWEL:Dorvane_PDFX"}, {3059, "KWEL:Dorvane_PDFX_Sub"},
    {3060, "KWEL:Dorvane_Extract_ICC_Profile"},
    {3049, "KWEL:Dorvane_HelpGetLatestVersion"}, {3050, "KWEL:Dorvane_HelpDiv1"},
    {3051, "KWEL:Dorvane_HelpManual"}, {3052, "KWEL:Dorvane_HelpReadMe"},
    {3053, "KWEL:Dorvane_HelpLicense"}, {3054, "KWEL:Dorvane_HelpOnlineDocumentation"},
    {3055, "KWEL:Dorvane_QuickReference"}, {3056, "KWEL:Dorvane_QuickTour"},
    {3057, "KWEL:Dorvane_HelpDiv2"}, {3066, "KWEL:Dorvane_HelpHomePage"},
    {3067, "KWEL:Dorvane_HelpProfileLib"}, {3068, "KWEL:Dorvane_HelpActionListLib"},
    {3069, "KWEL:Dorvane_HelpDiv3"}, {3070, "KWEL:Dorvane_HelpKnowledgeBase"},
    {3061, "KWEL:Dorvane_HelpReportAProblem"}, {3065, "KWEL:Dorvane_ShowHelp"},
};
// Several titles come in pairs that the enable procedures switch between, such as 3527 and 3531
// for showing and hiding the inspector. 3505 serves all separators, and 5605 is a pattern whose %1
// takes the product name.
const GStringTableEntry kMenuTitles[] = {
    {3503, "Dorvane Can't Undo"}, {3504, "Dorvane Can't Redo"}, {3505, "-"}, {3506, "Dorvane Text"},
    {3507, "Split in Words"}, {3508, "Split in Characters"}, {3509, "Dorvane Path"},
    {3510, "Set Line Anchor Point"}, {3511, "Set Curve Anchor Point"}, {3512, "Smoothen Anchor Point"},
    {3513, "Open Path"}, {3514, "Close Path"}, {3515, "Reverse Path"}, {3516, "Compound Path"}, {3517, "Make"},
    {3518, "Release"}, {3519, "Dorvane Mask"}, {3520, "Make"}, {3521, "Release"}, {3522, "Dorvane Layer"},
    {3523, "Bring Forward"}, {3524, "Send Backward"}, {3525, "Bring to Front"}, {3526, "Send to Back"},
    {3527, "Show Dorvane Inspector..."}, {3528, "Show Dorvane PDF Profile Panel..."},
    {3529, "Show Dorvane Global Change..."}, {3531, "Hide Dorvane Inspector..."},
    {3532, "Hide Dorvane PDF Profile Panel..."}, {3533, "Show Dorvane Action List Panel..."},
    {3534, "Hide Dorvane Action List Panel..."}, {3538, "New..."}, {3540, "Hide Dorvane Global Change..."},
    {3541, "Dorvane Hide Selection"}, {3542, "Dorvane Show All"}, {3543, "Dorvane Duplicate"},
    {3544, "Dorvane Set Trimbox"}, {3545, "Replace"}, {3546, "Show Dorvane Image Matching Panel..."},
    {3551, "Get Latest Version"}, {3552, "Manual"}, {3553, "Read Me"}, {3554, "License Agreement"},
    {3555, "Online Documentation"}, {3565, "Quick Reference"}, {3564, "Quick Tour"},
    {3556, "Tarlemo Home Page"}, {3557, "PDF Profile Library"}, {3558, "Action List Library"},
    {3559, "Knowledge Base"}, {3560, "Report a Problem"},
    {3566, "PDF/X"}, {3567, "Extract ICC Profile"}, {5605, "%1..."}, {7040, "Required plug-in missing"},
};

// Held from RegisterUI to UnregisterUI; their enable procedures retitle them.
enum Held { kUndo, kRedo, kGlobalChangeEdit, kGlobalChangeWindow, kInspector, kProfilePanel, kActionListPanel,
            // kHeldCount has to stay last because it sizes gHeld. A new slot also has to be added
            // to the list in UnregisterUI, or its reference is not released.
            kImageMatchingPanel, kHeldCount };
// A slot is null until its item is added and again after UnregisterUI. It also stays null when the
// host menu for the item was not found.
AVMenuItem gHeld[kHeldCount] = {};

template <size_t N>
void Register(const char* language, const GStringTableEntry (&table)[N]) {
  // The count is taken from the array type, so it follows the table when entries are added.
  RegisterStringTable(GBytes(language), GBytes("WinAnsiEncoding"), table, static_cast<int32_t>(N));
}

// Puts the product name into the pattern 5605, "%1...": a name "Abc" gives "Abc...". Without
// product information the name is empty and only the dots remain.
void ProductMenuTitle(GBytes& out) {
  GText name;
  if (const GProductInfo* info = GProductInfo::Get()) info->GetProductName(name);
  GBytes product;
  name.ConvertTo(product, GetSystemEncoding());
  GBytes format;
  std::string title = GetMenuText(format, 5605).CStr();
  const size_t at = title.find("%1");
  // Replaces the two characters of the first %1; a translated pattern without one is used as it
  // stands.
  if (at != std::string::npos) title.replace(at, 2, product.CStr());
  out = GBytes(title.c_str());
}

bool GeneralKeyIsSet(int32_t key) {
  GBytes section;
  CachedPrefs::GeneralSection(section);
  return GPrefs::Get(section, key).ToInteger() != 0;
}

void SetTitle(AVMenuItem item, int32_t titleId) {
  // Enable procedures pass their slot unchecked, so an empty slot has to be harmless here.
  if (!item) return;
  GBytes title;
  AVMenuItemSetTitle(item, GetMenuText(title, titleId).CStr());
}

// The procedures of one item; null for none.
struct ItemProcs {
  AVExecuteProc execute = nullptr;
  AVComputeEnabledProc enabled = nullptr;
};

// The new item comes with one reference, which the caller passes on through AddMenuItemAt or
// AddHeld. Naming the plug-in's extension marks the item as belonging to it.
AVMenuItem NewItem(int32_t nameId, const GBytes& title, AVMenu submenu, char key, ASInt16 flags, ItemProcs procs) {
  GBytes name;
  AVMenuItem item = AVMenuItemNew(title.CStr(), GetMenuText(name, nameId).CStr(), submenu, key, flags,
                                  gHostBinding.extension);
  // Procedures are set only when given. An item without an enable procedure is enabled by the
  // host, which the Help items and the About item rely on.
  if (procs.execute) AVMenuItemSetExecuteProc(item, MakeHostCallback(procs.execute), nullptr);
  if (procs.enabled) AVMenuItemSetComputeEnabledProc(item, MakeHostCallback(procs.enabled), nullptr);
  return item;
}
AVMenuItem NewItem(int32_t nameId, int32_t titleId, char key, ASInt16 flags, ItemProcs procs) {
  GBytes title;
  return NewItem(nameId, GetMenuText(title, titleId), nullptr, key, flags, procs);
}
// Adds the item and keeps a reference of its own in the held slot.
void AddHeld(AVMenu menu, AVMenuItem item, ASInt32 index, Held slot) {
  // Acquired before the item is added, because AddMenuItemAt releases the reference that came with
  // it. The slot's own reference keeps the pointer valid for later title changes.
  gHeld[slot] = AVMenuItemAcquire(item);
  AddMenuItemAt(menu, item, index);
}
// A submenu with its item in the parent, appended; the caller releases it.
AVMenu AddSubmenu(AVMenu parent, int32_t itemNameId, int32_t menuNameId, const GBytes& title) {
  GBytes menuName;
  AVMenu submenu = AVMenuNew(title.CStr(), GetMenuText(menuName, menuNameId).CStr(), gHostBinding.extension);
  // The index 9999 lies beyond the end of the menu, which makes the host append the item.
  AddMenuItemAt(parent, NewItem(itemNameId, title, submenu, 0, 0, {}), 9999);
  return submenu;
}
AVMenu AddSubmenu(AVMenu parent, int32_t itemNameId, int32_t menuNameId, int32_t titleId) {
  GBytes title;
  return AddSubmenu(parent, itemNameId, menuNameId, GetMenuText(title, titleId));
}
// The host answers an acquired menu, or null when it has none of this name, so each successful
// call needs an AVMenuRelease.
AVMenu FindMenu(const char* name) { return AVMenubarAcquireMenuByName(AVAppGetMenubar(), name); }
// The index of a host item in a menu, or -1 when the item is missing.
ASInt32 HostItemIndex(AVMenu menu, const char* name) {
  AVMenuItem item = AVMenubarAcquireMenuItemByName(AVAppGetMenubar(), name);
  if (!item) return -1;
  const ASInt32 index = AVMenuGetMenuItemIndex(menu, item);
  // The lookup acquired the item; only its index is needed, so the reference goes back at once.
  AVMenuItemRelease(item);
  return index;
}

ASBool AlwaysEnabled(void*) { return true; }

// The panel items show whether their panel is on screen; the palettes are
// not switched while a batch runs, the two control panels always are.
ASBool MenuGlobalChangeEnabled(void*) {
  // The title is left as it was, since the item is disabled anyway.
  if (IsBatchRunning()) return false;
  // The same command stands in the Edit and the Window menu. Both titles are set whichever of the
  // two the host asks about, so they cannot differ.
  const int32_t title = IsPanelShown(kPanelGlobalChange) ? 3540 : 3529;
  SetTitle(gHeld[kGlobalChangeEdit], title);
  SetTitle(gHeld[kGlobalChangeWindow], title);
  return true;
}
ASBool MenuInspectorEnabled(void*) {
  if (IsBatchRunning()) return false;
  // With the inspector on screen the title becomes 3531 (hide), otherwise 3527 (show).
  SetTitle(gHeld[kInspector], IsPanelShown(kPanelInspector) ? 3531 : 3527);
  return true;
}
ASBool MenuProfilePanelEnabled(void*) {
  SetTitle(gHeld[kProfilePanel], IsPanelShown(kPanelProfile) ? 3532 : 3528);
  return true;
}
ASBool MenuActionListPanelEnabled(void*) {
  SetTitle(gHeld[kActionListPanel], IsPanelShown(kPanelActionList) ? 3534 : 3533);
  return true;
}

constexpr int32_t kSeparator = 3505;  // the title "-"

struct TableItem {
  // The tables fill these fields by position, so their order must not change.
  int32_t nameId, titleId;
  char key;
  ASInt16 flags;
};
// Appends the items in list order, all with the same procedures. Items with procedures of their
// own therefore need a call each. An entry with the separator title gets no procedures, whatever
// was passed.
void AppendItems(AVMenu menu, std::initializer_list<TableItem> items, ItemProcs procs) {
  for (const TableItem& i : items)
    AddMenuItemAt(menu, NewItem(i.nameId, i.titleId, i.key, i.flags, i.titleId == kSeparator ? ItemProcs{} : procs),
                  9999);
}
}  // namespace

void RegisterMenuStrings() {
  Register("Neutral", kMenuNames);
  Register("enUS", kMenuTitles);
  RegisterToolbarStrings();
  RegisterHelpStrings();
}

// Answers the buffer it was given, so the call can stand inside an argument list. The text lives
// only as long as the caller's buffer and until that is filled again.
GBytes& GetMenuText(GBytes& out, int32_t id) {
  GetLocalizedText(static_cast<uint32_t>(id)).ConvertTo(out, GetSystemEncoding());
  return out;
}

// Hands over the held item so that its title can be changed along with the answer.
ASBool MenuUndoEnabled(void*) { return UndoEnabledWithTitle(gHeld[kUndo]); }
ASBool MenuRedoEnabled(void*) { return RedoEnabledWithTitle(gHeld[kRedo]); }
void MenuUndo(void*) { UndoLastEdit(); }
void MenuRedo(void*) { RedoLastEdit(); }

// Takes over the caller's reference: once the menu holds the item, ours is released. The caller
// must not use the pointer afterwards unless it acquired a reference of its own.
void AddMenuItemAt(AVMenu menu, AVMenuItem item, ASInt32 index) {
  AVMenuAddMenuItem(menu, item, index);
  AVMenuItemRelease(item);
}

void AddFileMenuItem() {
  AVMenu file = FindMenu("File");
  if (!file) return;
  // Index 0 puts the command at the top of the File menu.
  AddMenuItemAt(file, NewItem(3038, 3538, 'N', 12, {&MenuNewDocument, &AlwaysEnabled}), 0);
  AVMenuRelease(file);
}

// Adds the preferences item and then fills the Edit menu; if one of the two menus is missing, the
// other is still served. The order of the calls sets the order on screen, and positions found by
// name have to be read after the insertions that shift them.
void AddEditMenuItems() {
  if (AVMenu prefs = FindMenu("Prefs")) {
    GBytes title;
    ProductMenuTitle(title);
    AddMenuItemAt(prefs, NewItem(3002, title, nullptr, 'K', 12, {&MenuPreferences, &AlwaysEnabled}), 9999);
    AVMenuRelease(prefs);
  }
  AVMenu edit = FindMenu("Edit");
  if (!edit) return;
  ASInt32 m = HostItemIndex(edit, "Redo");
  // The new items go right behind the host's Redo, or to index 1 when there is no Redo. With Redo
  // at 1, m is 2.
  m = m < 0 ? 1 : m + 1;
  // Redo, Undo and the separator are all inserted at m, each pushing the earlier ones down, so
  // they end up in reverse order. With m at 2 the separator stands at 2, Undo at 3 and Redo at 4.
  AddHeld(edit, NewItem(3004, 3504, 'Y', 12, {&MenuRedo, &MenuRedoEnabled}), m, kRedo);
  AddHeld(edit, NewItem(3003, 3503, 'Z', 12, {&MenuUndo, &MenuUndoEnabled}), m, kUndo);
  AddMenuItemAt(edit, NewItem(3005, kSeparator, 0, 0, {}), m);
  // Looked up only now, because the three insertions above have moved it: a Paste that stood at 5
  // is at 8 here.
  const ASInt32 paste = HostItemIndex(edit, "Paste");
  // Replace goes right below Paste and is left out when the host has no Paste item.
  if (paste >= 0) AddMenuItemAt(edit, NewItem(3007, 3545, 'V', 9, {&MenuReplace, &MenuReplaceEnabled}), paste + 1);
  // The place is counted from the host's marker: with "endFindGroup" at 12 the item goes in at 11,
  // and what stood there moves down together with the marker.
  AddHeld(edit, NewItem(3008, 3529, 'G', 12, {&MenuToggleGlobalChange, &MenuGlobalChangeEnabled}),
          HostItemIndex(edit, "endFindGroup") - 1, kGlobalChangeEdit);
  // From here on everything is appended, so the separator parts the plug-in's own block from the
  // host's items above it.
  AddMenuItemAt(edit, NewItem(3006, kSeparator, 0, 0, {}), 9999);
  AppendItems(edit, {{3009, 3541, 'H', 12}}, {&MenuHideSelection, &MenuHideSelectionEnabled});
  AppendItems(edit, {{3010, 3542, 'S', 12}}, {&MenuShowAll, &MenuShowAllEnabled});
  AppendItems(edit, {{3011, 3543, 'D', 12}}, {&MenuDuplicate, &MenuDuplicateEnabled});
  AppendItems(edit, {{3012, 3544, 'T', 12}}, {&MenuSetTrimBox, &MenuSetTrimBoxEnabled});
  AVMenu text = AddSubmenu(edit, 3013, 3014, 3506);
  AppendItems(text, {{3015, 3507, 0, 0}}, {&MenuSplitInWords, &MenuSplitInWordsEnabled});
  AppendItems(text, {{3016, 3508, 0, 0}}, {&MenuSplitInCharacters, &MenuSplitInCharactersEnabled});
  // Gives back only our reference; the submenu lives on through its item in the Edit menu.
  AVMenuRelease(text);
  AVMenu path = AddSubmenu(edit, 3017, 3018, 3509);
  AppendItems(path, {{3019, 3510, 0, 0}}, {&MenuSetLineAnchorPoint, &MenuSetLineAnchorPointEnabled});
  AppendItems(path, {{3020, 3511, 0, 0}}, {&MenuSetCurveAnchorPoint, &MenuSetCurveAnchorPointEnabled});
  AppendItems(path, {{3021, 3512, 0, 0}}, {&MenuSmoothenAnchorPoint, &MenuSmoothenAnchorPointEnabled});
  AppendItems(path, {{3022, 3513, 0, 0}}, {&MenuOpenPath, &MenuOpenPathEnabled});
  AppendItems(path, {{3023, 3514, 0, 0}}, {&MenuClosePath, &MenuClosePathEnabled});
  AppendItems(path, {{3024, 3515, 0, 0}}, {&MenuReversePath, &MenuReversePathEnabled});
  // Nested one level deeper, under the path submenu, so path must still be held here and is
  // released after compound.
  AVMenu compound = AddSubmenu(path, 3025, 3026, 3516);
  AppendItems(compound, {{3027, 3517, 8, 8}}, {&MenuMakeCompoundPath, &MenuMakeCompoundPathEnabled});
  AppendItems(compound, {{3028, 3518, 8, 12}}, {&MenuReleaseCompoundPath, &MenuReleaseCompoundPathEnabled});
  AVMenuRelease(compound);
  AVMenuRelease(path);
  AVMenu mask = AddSubmenu(edit, 3029, 3030, 3519);
  AppendItems(mask, {{3031, 3520, 7, 8}}, {&MenuMakeMask, &MenuMakeMaskEnabled});
  AppendItems(mask, {{3032, 3521, 7, 12}}, {&MenuReleaseMask, &MenuReleaseMaskEnabled});
  AVMenuRelease(mask);
  AVMenu layer = AddSubmenu(edit, 3033, 3034, 3522);
  // The four arrange commands share one enable procedure, so they are enabled and disabled
  // together.
  AppendItems(layer, {{3035, 3523, 'F', 12}}, {&MenuBringForward, &MenuArrangeEnabled});
  AppendItems(layer, {{3036, 3524, 'B', 12}}, {&MenuSendBackward, &MenuArrangeEnabled});
  AppendItems(layer, {{3037, 3525, 0, 0}}, {&MenuBringToFront, &MenuArrangeEnabled});
  AppendItems(layer, {{3039, 3526, 0, 0}}, {&MenuSendToBack, &MenuArrangeEnabled});
  AVMenuRelease(layer);
  AVMenuRelease(edit);
}

void AddWindowMenuItems() {
  AVMenu window = FindMenu("Window");
  if (!window) return;
  // In a menu with fewer than 100 entries the index 100 appends, so the five items stand in the
  // order in which they are added here.
  AddHeld(window, NewItem(3040, 3527, 'I', 12, {&MenuToggleInspector, &MenuInspectorEnabled}), 100, kInspector);
  // The same command and title as in the Edit menu, but under a name id of its own (3041 instead
  // of 3008) and in a second slot, so that both items can be retitled.
  AddHeld(window, NewItem(3041, 3529, 'G', 12, {&MenuToggleGlobalChange, &MenuGlobalChangeEnabled}), 100,
          kGlobalChangeWindow);
  AddHeld(window, NewItem(3042, 3528, 'P', 12, {&MenuToggleProfilePanel, &MenuProfilePanelEnabled}), 100,
          kProfilePanel);
  AddHeld(window, NewItem(3043, 3533, 'A', 12, {&MenuToggleActionListPanel, &MenuActionListPanelEnabled}), 100,
          kActionListPanel);
  // Held like the others, although its title does not change; the reference is released with the
  // rest.
  AddHeld(window, NewItem(3044, 3546, 'M', 12, {&MenuShowImageMatchingPanel, &AlwaysEnabled}), 100,
          kImageMatchingPanel);
  AVMenuRelease(window);
}

void AddToolsMenuItems() {
  AVMenu tools = FindMenu("Tools");
  if (!tools) return;
  GBytes title, menuName;
  GetMenuText(title, 3566);
  // Built by hand because AddSubmenu appends to its parent, while this submenu has to stand first
  // in the Tools menu. The menu takes name 3058 and its item 3059.
  AVMenu pdfx = AVMenuNew(title.CStr(), GetMenuText(menuName, 3058).CStr(), gHostBinding.extension);
  AddMenuItemAt(tools, NewItem(3059, title, pdfx, 0, 0, {}), 0);
  AddMenuItemAt(pdfx, NewItem(3060, 3567, 0, 0, {&MenuExtractICC, &MenuExtractICCEnabled}), 9999);
  // Our reference is needed until the ICC item has been added; after that the item in the Tools
  // menu keeps the submenu.
  AVMenuRelease(pdfx);
  AVMenuRelease(tools);
}

void AddHelpMenuItems() {
  // The trailing underscore is needed because "using" is a C++ keyword.
  if (AVMenu using_ = FindMenu("UsingExtensions")) {
    // A value other than 0 under key 5 of the general preferences leaves the whole Help submenu
    // out. The menu found above is released in both cases.
    if (!GeneralKeyIsSet(5)) {
      GText name;
      if (const GProductInfo* info = GProductInfo::Get()) info->GetProductName(name);
      GBytes title;
      // The submenu carries the bare product name, without the dots that ProductMenuTitle adds for
      // items opening a dialog.
      name.ConvertTo(title, GetSystemEncoding());
      AVMenu help = AddSubmenu(using_, 3065, 3065, title);
      // The Help items open documents and pages: no gate, always enabled.
      for (const TableItem& i : {TableItem{3049, 3551, 0, 0}, TableItem{3050, kSeparator, 0, 0}, TableItem{3051, 3552, 0, 0},
                                 TableItem{3052, 3553, 0, 0}, TableItem{3053, 3554, 0, 0}, TableItem{3054, 3555, 0, 0},
                                 TableItem{3055, 3565, 0, 0}, TableItem{3056, 3564, 0, 0}, TableItem{3057, kSeparator, 0, 0},
                                 TableItem{3066, 3556, 0, 0}, TableItem{3067, 3557, 0, 0}, TableItem{3068, 3558, 0, 0},
                                 TableItem{3069, kSeparator, 0, 0}, TableItem{3070, 3559, 0, 0}, TableItem{3061, 3560, 0, 0}})
        AppendItems(help, {i}, {HelpItemExecuteProc(i.nameId), nullptr});
      AVMenuRelease(help);
    }
    // Matches the lookup in the condition, outside the preference check, so it also happens when
    // the submenu was left out.
    AVMenuRelease(using_);
  }
  if (AVMenu about = FindMenu("AboutExtensions")) {
    // Key 4 does for the About item what key 5 does for the Help submenu.
    if (!GeneralKeyIsSet(4)) {
      GBytes title;
      ProductMenuTitle(title);
      AddMenuItemAt(about, NewItem(3001, title, nullptr, 0, 0, {&MenuAbout, nullptr}), 9999);
    }
    AVMenuRelease(about);
  }
}

// Sets up menus first, then toolbars, and last the tool, the report links and the selection
// server. UnregisterUI is its counterpart and gives back what is held from here on.
void RegisterUI() {
  ASInt16 major = 0, minor = 0;
  AVAppGetVersion(&major, &minor);
  // Only the major version counts: 5.0 and 6.1 pass, 4.9 does not. The toolbar functions receive
  // the result to suit the host's version.
  const bool atLeast5 = major >= 5;
  AddFileMenuItem();
  AddEditMenuItems();
  AddWindowMenuItems();
  AddToolsMenuItems();
  AddViewButtons(atLeast5);
  AddExternalToolButtons(atLeast5);
  AddEditingToolButtons(atLeast5);
  AddUndoRedoButtons(atLeast5);
  CreatePanelsToolbar();
  CreateProfilesToolbar();
  CreateActionListsToolbar();
  CreatePageBoxToolsToolbar(true);
  AddHelpMenuItems();
  RegisterPluginTool();
  ReportLinks::RegisterHandlers();
  RegisterSelectionServer();
  ReportLinks::AddEngineListener();
}

// Takes back what RegisterUI set up, for the time before the plug-in is unloaded. The tool is
// deactivated before it is forgotten, and the listener goes before the toolbars let go of their
// databases.
void UnregisterUI() {
  PageBoxToolsToolbarClear();
  // The host keeps the tool; it must not stay active into an unloaded plug-in.
  DeactivatePluginTool();
  ForgetPluginTool();
  ReportLinks::RemoveEngineListener();
  ProfilesToolbarReleaseDatabase();
  ActionListsToolbarReleaseDatabase();
  for (Held slot : {kUndo, kRedo, kInspector, kProfilePanel, kGlobalChangeEdit, kGlobalChangeWindow,
                    kActionListPanel, kImageMatchingPanel}) {
    // The check is needed because a slot stays empty when the host had no Edit or Window menu.
    if (gHeld[slot]) AVMenuItemRelease(gHeld[slot]);
    // Cleared so that a later title change finds null and does nothing, and so that a second run
    // does not release the item twice.
    gHeld[slot] = nullptr;
  }
  ReleaseToolbarButtons();
}
