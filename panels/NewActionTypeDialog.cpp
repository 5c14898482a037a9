/*
 * Lets the user pick an operation by name and hands new instances of it to an ActionListEditor.
 * Running the dialog settles a starting pane from the preferences and the Shift key, then shows,
 * fills and runs it. The pane number lives in the dialog's user value, and FillNames turns it into
 * list entries through GetOperationNames, whose per-pane cache outlives the dialog. OnControl
 * handles adding and tab changes, and stores each newly chosen pane for the next run.
 */
#include "panels/NewActionTypeDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GPrefs.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVOperation.h"
#include "panels/ActionListEditor.h"
#include "plugin/services/CachedPrefs.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// Panes count from 1 but tab indexes from 0, so pane 5 is the tab at index 4.
constexpr int32_t kPaneCount = 5;
constexpr int32_t kOemPane = 5;
// Once the user asked for the OEM tab it stays for the process.
bool gOemTab = false;

// The code finds the tabs and the list by these ids and casts them to TabPages and ListBox; with
// another class here the casts give null and the list silently stays empty.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, NewActionTypeDialog::kDefinition, 0x656E5553,
    30, 4, 120, 120, 360, 380,  2, 1, 14600,  48, 1, 3,
    21, 1, NewActionTypeDialog::kCloseButton,  1,
    kClassTabPages, NewActionTypeDialog::kTabs,  30, 4, 10, 10, 340, 24,  0,
    kClassListBox, NewActionTypeDialog::kNames,  30, 4, 10, 40, 340, 290,  0,
    kClassTextButton, NewActionTypeDialog::kCloseButton,  30, 4, 160, 345, 90, 22,  2, 1, 14625,  0,
    kClassTextButton, NewActionTypeDialog::kAddButton,  30, 4, 260, 345, 90, 22,  2, 1, 14626,  0,
    0};

GBytes Section() {
  GBytes section;
  ProductShortName(section);
  return section;
}

// Names in ascending order of their lower-cased characters' code points (a
// name that begins another comes first).
std::string SortKey(const GText& name) {
  GText lower(name);
  lower.MakeLower();
  GBytes utf8;
  // UTF-8 bytes, which std::string compares as unsigned, sort in the same order as the code points
  // they encode.
  lower.ConvertTo(utf8, UTF8Encoding::Instance());
  return utf8.IsEmpty() ? std::string() : std::string(utf8.CStr());
}

void SortByName(GTextArray& names) {
  std::vector<std::pair<std::string, GText>> keyed;
  for (int32_t i = 0; i < names.Count(); ++i) keyed.emplace_back(SortKey(names[i]), names[i]);
  // Names that differ only in case have equal keys and keep the order they were listed in.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int32_t i = 0; i < names.Count(); ++i) names[i] = keyed[static_cast<size_t>(i)].second;
}

// The combiners lead the list: "AND", "OR", "NOT", "Select All".
void CombinersFirst(GTextArray& names) {
  // Each name found moves to the front, so the last one ends on top: the ids here finish as
  // 400045, 400040, 400050, 400035.
  for (uint32_t text : {400035u, 400050u, 400040u, 400045u}) {
    const int32_t at = names.IndexOf(GetLocalizedText(text));
    // Covers a name this pane lacks as well as one that already leads.
    if (at <= 0) continue;
    const GText name = names[at];
    names.RemoveAt(at);
    names.InsertAt(0, name);
  }
}
}  // namespace

const GTextArray& GetOperationNames(int32_t pane) {
  static GTextArray cache[kPaneCount];
  static const GTextArray none;
  if (pane < 1 || pane > kPaneCount) return none;
  GTextArray& names = cache[pane - 1];
  // An empty array means not yet filled, so a pane without operations is listed again on each
  // call, while a filled one ignores later registrations.
  if (names.Count() != 0) return names;
  // The listing category of pane p is p + 1.
  ListOperationsOfKind(pane + 1, names);
  // Sorting has to come first, or it would scatter the combiners again.
  SortByName(names);
  CombinersFirst(names);
  return names;
}

NewActionTypeDialog::NewActionTypeDialog(ActionListEditor& editor)
    : UIModalDialog(kDefinition, 0, 0, kCloseButton), fEditor(editor) {
  SetLayout(kLayout);
}

UIViewObject* NewActionTypeDialog::CreateWindowView() {
  UIViewObject* window = UIModalDialog::CreateWindowView();
  auto* tabs = dynamic_cast<TabPages*>(window ? window->FindById(kTabs) : nullptr);
  if (tabs)
    for (int32_t i = 0; i < kPaneCount; ++i) tabs->AppendItem(GetLocalizedText(static_cast<uint32_t>(14610 + i)));
  if (auto* names = dynamic_cast<ListBox*>(window ? window->FindById(kNames) : nullptr))
    names->SetDoubleClickMessage(kDoubleClick);
  return window;
}

void NewActionTypeDialog::SelectTab(int32_t pane) {
  if (pane > 0) SetControlValue(kTabs, pane - 1);
}

void NewActionTypeDialog::FillNames() {
  auto* list = dynamic_cast<ListBox*>(GetControl(kNames));
  if (!list) return;
  list->DeleteAllItems();
  const GTextArray& names = GetOperationNames(GetUserValue());
  for (int32_t i = 0; i < names.Count(); ++i) list->AppendItem(names[i]);
}

void NewActionTypeDialog::Update() {
  auto* tabs = dynamic_cast<TabPages*>(GetControl(kTabs));
  // The count check keeps a repeated Update from deleting a second tab; the OEM tab must stay last
  // for this index to fit.
  if (tabs && tabs->GetItemCount() == kPaneCount && !gOemTab) tabs->DeleteItem(kPaneCount - 1);
  FillNames();
  EnableControl(kAddButton, GetControlValue(kNames) >= 0);
}

GText NewActionTypeDialog::GetSelectedName() {
  auto* list = dynamic_cast<ListBox*>(GetControl(kNames));
  return list && list->GetValue() >= 0 ? list->GetItemText(list->GetValue()) : GText();
}

void NewActionTypeDialog::OnControl(int32_t id) {
  if (id == kAddButton || id == kDoubleClick) {
    // With nothing selected the name is empty; a null result adds nothing.
    if (XAVOperation* operation = CreateOperationByName(GetSelectedName())) {
      // A new change reports as "Log", a new check as "Log as warning".
      operation->SetEnabled(true);
      operation->SetSeverity(2);
      // The dialog neither keeps nor deletes the operation after this call.
      fEditor.AddAction(operation);
    }
  } else if (id == kTabs) {
    const int32_t pane = GetControlValue(kTabs) + 1;
    // FillNames reads the pane from the user value, so this must precede it.
    SetUserValue(pane);
    GPrefs::Set(kUserPrefsStore, Section(), kRememberedPaneKey, GText(pane));
    FillNames();
  }
  // Refilling the list can change the selection, so the button is checked after every control
  // event.
  EnableControl(kAddButton, GetControlValue(kNames) >= 0);
}

void RunNewActionTypeDialog(ActionListEditor& editor) {
  if (IsShiftKeyDown() && IsShiftKeyDown() && IsShiftKeyDown()) gOemTab = true;
  NewActionTypeDialog dialog(editor);
  // Without the OEM tab a stored 5 becomes 4; a stored 0 or negative becomes 1, and with the tab 9
  // becomes 5. The limits apply before the value is narrowed to int32_t.
  long pane = GPrefs::Get(Section(), NewActionTypeDialog::kRememberedPaneKey).ToInteger();
  if (!gOemTab && pane > 4)
    pane = 4;
  else if (pane <= 0)
    pane = 1;
  if (pane > kOemPane) pane = kOemPane;
  dialog.Show(static_cast<int32_t>(pane));
  dialog.SelectTab(static_cast<int32_t>(pane));
  dialog.Update();
  dialog.Run(static_cast<int32_t>(pane), false);
}
