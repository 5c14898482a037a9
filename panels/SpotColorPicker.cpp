/*
 * Lets the user pick one of the current document's spot colours, or define and edit some that
 * exist only in the picker's list. Run gathers the colours into fList, shows the dialog, fills the
 * list box from fList and returns the selected entry's colour once confirmed. Row numbers and
 * fList indices are the same, so a change to fList is followed by a refill and a new selection.
 * Refresh derives the Edit button, the preview and the C, M, Y and K captions from fSelected. The
 * module object at the end hands this picker and the repository picker to the operation editors.
 */
#include "panels/SpotColorPicker.h"

#include "binding/HostFrame.h"
#include "foundation/base/GArray.h"
#include "operations/framework/XAVSpotColorPickers.h"
#include "panels/EditSpotColorDialog.h"
#include "panels/RepositoryColorDialogs.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/resources/XABlendMode.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The C, M, Y and K value captions.
constexpr int32_t kValueCaptions[] = {70709, 70711, 70713, 70715};

// Text ids are apart from control ids although the numbers overlap: 70709 is the text "New" here,
// but the C value caption among the controls.
const GStringTableEntry kTexts[] = {
    {70700, "Spot Color Picker"}, {70701, "Select Spot Color"}, {70702, "Selection"}, {70703, "100"},
    {70704, "C:"}, {70705, "M:"}, {70706, "Y:"}, {70707, "K:"}, {70708, "%"}, {70709, "New"}, {70710, "Edit"},
};

// One row of values: its label and unit; the value caption between them.
#define SP_ROW(k, y)                                                                \
  kClassCaption, 70704 + (k), 30, 4, 240, y, 10, 15, 2, 1, 70704 + (k), 0,          \
  kClassCaption, 70710 + 2 * (k), 30, 4, 281, y, 10, 15, 2, 1, 70708, 0

// SP_ROW(1, 100) places label control 70705 with the text "M:" and unit control 70712 with "%",
// both at height 100. The value captions take the odd ids in between, 70709 to 70715, and must
// match kValueCaptions.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, SpotColorPicker::kDefinition, 0x656E5553,
    30, 4, 0, 0, 318, 208,  2, 1, 70700,  48, 1, 3,
    20, 1, SpotColorPicker::kOK,  21, 1, SpotColorPicker::kCancel,  1,
    kClassTextButton, SpotColorPicker::kOK,  30, 4, 241, 179, 70, 22,  2, 1, 11,  0,
    kClassTextButton, SpotColorPicker::kCancel,  30, 4, 163, 179, 70, 22,  2, 1, 12,  0,
    kClassTextButton, SpotColorPicker::kNewButton,  30, 4, 7, 179, 70, 22,  2, 1, 70709,  0,
    kClassTextButton, SpotColorPicker::kEditButton,  30, 4, 85, 179, 70, 22,  2, 1, 70710,  0,
    kClassGroupBox, 1,  30, 4, 7, 5, 205, 164,  2, 1, 70701,  0,
    kClassListBox, SpotColorPicker::kList,  30, 4, 17, 25, 184, 134,  0,
    kClassGroupBox, 1,  30, 4, 220, 5, 90, 164,  2, 1, 70702,  0,
    kClassColorField, SpotColorPicker::kPreview,  30, 4, 230, 25, 70, 45,  0,
    SP_ROW(0, 80), SP_ROW(1, 100), SP_ROW(2, 120), SP_ROW(3, 140),
    kClassCaption, 70709,  30, 4, 252, 80, 28, 15,  3, 1, 4050,  2, 1, 70703,  0,
    kClassCaption, 70711,  30, 4, 252, 100, 28, 15,  3, 1, 4050,  0,
    kClassCaption, 70713,  30, 4, 252, 120, 28, 15,  3, 1, 4050,  0,
    kClassCaption, 70715,  30, 4, 252, 140, 28, 15,  3, 1, 4050,  0,
    0};
#undef SP_ROW

void RegisterTexts() { RegisterBuiltinTable("enUS", kTexts); }

// The entry's name, as the list shows it.
GText EntryName(const SpotColorEntry& entry) {
  // An atom without a string gives an empty row, so the row count still matches the list.
  const char* name = ASAtomGetString(entry.name);
  return PlatformText(GBytes(name ? name : ""));
}
}  // namespace

// ---- the list ----

int32_t SpotColorList::IndexOf(ASAtom name) const {
  for (size_t i = 0; i < size(); ++i)
    if ((*this)[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

// The entries are copied out as key and value pairs, sorted and written back over the same slots.
// Indices taken before the call may name other entries afterwards, so AddNew and EditAt look the
// name up again.
void SpotColorList::SortByName() {
  GArray<CosDictEntry> entries;
  for (const SpotColorEntry& entry : *this)
    entries.Append(CosDictEntry{static_cast<int32_t>(entry.name), entry.space});
  SortAtomEntries(entries);
  for (int32_t i = 0; i < entries.Count(); ++i)
    (*this)[static_cast<size_t>(i)] = SpotColorEntry{static_cast<ASAtom>(entries[i].key), entries[i].value};
}

void SpotColorList::GatherFromDocument() {
  // An edit of the current document without an undo step; it changes
  // nothing and only collects.
  RunActionWithoutUndo(new XAVSpotColorInfoCollector(this), 0, 0, -1, -1, nullptr);
  SortByName();
}

XAColor SpotColorList::ColorOf(const SpotColorEntry& entry) {
  XAColor color(-1.0);
  RunInHostFrame([&] {
    // The host colour space made from the array is owned here and released once InitFrom has used
    // it. If it cannot be made, the colour stays invalid, which EditAt and Run test for.
    CosObj space = entry.space;
    PDEColorSpace host = PDEColorSpaceCreateFromCosObj(&space);
    if (host == nullptr) return;
    XAColorSpec spec;
    spec.space = host;
    color.InitFrom(spec);
    PDERelease(reinterpret_cast<PDEObject>(host));
    if (color.IsValid()) color.SetComponent(0, 1.0);
  });
  return color;
}

SpotColorEntry SpotColorList::EntryOf(const XAColor& color) {
  const GBytes name = color.GetSpotName();
  return SpotColorEntry{ASAtomFromString(name.CStr() ? name.CStr() : ""), color.GetCosColorSpace()};
}

// Expects a colour at full tint, as ColorOf gives it, because the converted values become the
// alternate for tint 1.
void RebuildWithCMYKAlternate(XAColor& color) {
  if (color.GetProcessFamily() == kColorFamilyDeviceCMYK) return;
  const GBytes name = color.GetSpotName();
  // The conversion works on a copy, so a failure leaves the spot colour with its old alternate.
  XAColor converted(color);
  if (!converted.ConvertToFamily(ColorFamilyToIndex(kColorFamilyDeviceCMYK), nullptr)) return;
  double cmyk[4] = {0, 0, 0, 0};
  converted.GetComponents(cmyk, 4);
  color.MakeSeparation(name.CStr() ? name.CStr() : "", cmyk[0], cmyk[1], cmyk[2], cmyk[3], 1.0);
}

int32_t SpotColorList::AddNew() {
  XAColor color;
  color.MakeSeparation("", 0, 0, 0, 0, 1.0);
  if (!EditSpotColor(color, *this)) return -1;
  // Sorting may move the new entry away from the end, so its index is found by name.
  const SpotColorEntry entry = EntryOf(color);
  push_back(entry);
  SortByName();
  return IndexOf(entry.name);
}

int32_t SpotColorList::EditAt(int32_t index) {
  // Also catches -1, the selection when no row is chosen.
  if (index < 0 || index >= static_cast<int32_t>(size())) return -1;
  XAColor color = ColorOf((*this)[static_cast<size_t>(index)]);
  if (!color.IsValid()) return -1;
  RebuildWithCMYKAlternate(color);
  if (!EditSpotColor(color, *this)) return -1;
  const SpotColorEntry entry = EntryOf(color);
  SpotColorEntry& edited = (*this)[static_cast<size_t>(index)];
  // Atoms compare exactly, so changing "Red" to "red" counts as a new name and sorts again. With
  // the same name the order cannot change and the index still holds.
  const bool renamed = edited.name != entry.name;
  edited = entry;
  if (!renamed) return index;
  SortByName();
  return IndexOf(entry.name);
}

// ---- the dialog ----

SpotColorPicker::SpotColorPicker() : UIModalDialog(kDefinition, 0, kOK, kCancel) {
  SetLayout(kLayout);
  RegisterTexts();
}

UIViewObject* SpotColorPicker::CreateWindowView() {
  UIViewObject* view = UIModalDialog::CreateWindowView();
  if (auto* list = dynamic_cast<ListBox*>(view ? view->FindById(kList) : nullptr))
    list->SetDoubleClickMessage(kDoubleClick);
  return view;
}

// Rows are appended in the order of fList, which is what lets OnControl use the list box value as
// an index into it.
void SpotColorPicker::FillList() {
  auto* list = dynamic_cast<ListBox*>(GetControl(kList));
  if (list == nullptr) return;
  list->DeleteAllItems();
  for (const SpotColorEntry& entry : fList) list->AppendItem(EntryName(entry));
}

void SpotColorPicker::Refresh() {
  const bool selected = fSelected >= 0 && fSelected < static_cast<int32_t>(fList.size());
  EnableControl(kEditButton, selected);
  if (!selected) {
    if (auto* preview = dynamic_cast<ColorField*>(GetControl(kPreview))) preview->SetNoColor();
    for (int32_t id : kValueCaptions) ClearControlText(id);
    return;
  }
  XAColor color = SpotColorList::ColorOf(fList[static_cast<size_t>(fSelected)]);
  // The preview gets the colour with its own alternate; only afterwards is it rebuilt, because the
  // captions need CMYK values.
  SetControlColor(kPreview, color);
  RebuildWithCMYKAlternate(color);
  double cmyk[4] = {0, 0, 0, 0};
  if (color.GetSpotCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3])) {
    // Components run from 0 to 1 and are shown in percent, so 0.25 becomes 25.
    for (int32_t k = 0; k < 4; ++k) SetControlReal(kValueCaptions[k], cmyk[k] * 100, -1);
  } else {
    for (int32_t id : kValueCaptions) ClearControlText(id);
  }
}

void SpotColorPicker::Select(int32_t index) {
  fSelected = index;
  SetControlValue(kList, fSelected);
  Refresh();
}

void SpotColorPicker::OnControl(int32_t id) {
  switch (id) {
    case kList:
      fSelected = GetControlValue(kList);
      Refresh();
      break;
    case kNewButton:
    case kEditButton: {
      const int32_t index = id == kNewButton ? fList.AddNew() : fList.EditAt(fSelected);
      // After a cancelled or failed edit the rows and the selection stay as they were.
      if (index < 0) break;
      // The refill comes first, since the index returned refers to the newly sorted list.
      FillList();
      Select(index);
      break;
    }
    default: break;
  }
}

void SpotColorPicker::OnMessage(int32_t message, void* data) {
  // A double click confirms the row, as the default button does.
  if (message == kDoubleClick) {
    // Confirming without a row is harmless to the caller's colour: Run checks the selection
    // itself.
    ListenToMessage(GetDefaultButton(), nullptr);
    return;
  }
  UIModalDialog::OnMessage(message, data);
}

bool SpotColorPicker::Run(XAColor& color) {
  SpotColorPicker dialog;
  dialog.fList.GatherFromDocument();
  dialog.Show();
  // FillList returns silently when it finds no list control, so it has to follow Show.
  dialog.FillList();
  dialog.Activate();
  // The base class must be named, because the static Run of this class hides the inherited one.
  const bool confirmed = dialog.UIModalDialog::Run(0, false) == kOK;
  const int32_t selected = dialog.fSelected;
  if (!confirmed || selected < 0 || selected >= static_cast<int32_t>(dialog.fList.size())) return false;
  XAColor chosen = SpotColorList::ColorOf(dialog.fList[static_cast<size_t>(selected)]);
  if (!chosen.IsValid()) return false;
  // The caller's colour is written only here, after the confirmation, the row and the colour have
  // been checked.
  color.Reset(&chosen);
  return true;
}

// The operation editors reach both pickers and learn whether a document is
// current. Their repository picker is the one of the spot colour
// selection, which lists spot colours only.
namespace {
bool PickFromDocument(XAColor& color) { return SpotColorPicker::Run(color); }
// The repository entry's name is dropped; the operation editors receive just the colour.
bool PickFromRepository(XAColor& color) {
  GText name;
  return PickRepositoryColor(color, name, kSpotColorsMask);
}
bool HasDocument() { return GetCurrentDocumentRecord() != nullptr; }

const XAVSpotColorPickers kPickers = {&PickFromDocument, &PickFromRepository, &HasDocument};
// The first function installs the table and the second withdraws it, so that no pointer to
// kPickers is left behind.
GPluginModule gSpotColorPickersModule(
    [] {
      RegisterTexts();
      SetSpotColorPickers(&kPickers);
    },
    [] { SetSpotColorPickers(nullptr); });
}  // namespace
