/*
 * Lets the user pick a colour from the repository, the document's spot colours or a colour
 * library. PickColor loads the libraries, shows the dialog, has Prepare fill it and then runs it.
 * A change of source refills the list, and a change of row updates State().selected, from which
 * the preview, the texts and the value panes are worked out through GetSelectedColor. The
 * selection and the names live in one PickerState outside the dialog, so two pickers must not run
 * at once; PickColor clears all but the libraries after the run.
 */
#include "panels/ColorPickerDialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "binding/HostFrame.h"
#include "color/XAColorLibrary.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFolderTable.h"
#include "panels/RangeSorts.h"
#include "panels/RepositoryColors.h"
#include "panels/SpotColorPicker.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "plugin/services/PluginFolders.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// Added to a colour family code to get the id of the family's name: code 1 gives 71071, "Gray".
// The entries from 71071 on must therefore stay in the order of the codes.
constexpr uint32_t kFamilyTexts = 71070;

const GStringTableEntry kTexts[] = {
    {70900, "Color Picker"}, {70901, "Color Library:"}, {70903, "Color Name:"}, {70904, "Preview:"},
    {70906, "New"}, {70907, "Edit"}, {70908, "Remove"}, {70910, "Repository"}, {70911, "Document Spot Colors"},
    {70931, "C:"}, {70932, "M:"}, {70933, "Y:"}, {70934, "K:"}, {70935, "%"},
    {70941, "R:"}, {70942, "G:"}, {70943, "B:"}, {70945, "%"},
    {70951, "L:"}, {70952, "a:"}, {70953, "b:"}, {70955, "%"},
    {70961, "Gray:"}, {70965, "%"},
    {71071, "Gray"}, {71072, "RGB"}, {71073, "CMYK"}, {71074, "Calibrated Gray"}, {71075, "Calibrated RGB"},
    {71076, "CIE L*a*b*"}, {71077, "ICC Profile"}, {71078, "Spot"}, {71079, "Multiple Spot"}, {71080, "Indexed"},
    {71081, "Pattern"},
};

// Several controls share the right column. New and Remove both stand at 285, 290, and the licence
// text covers 262 to 392 over them, so Refresh must show only those that suit the source. The
// value panes fill 172 to 262, just above the licence text.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, ColorPickerDialog::kDefinition, 0x656E5553,
    30, 4, 0, 0, 405, 435,  2, 1, 70900,  48, 1, 3,
    20, 1, ColorPickerDialog::kOK,  21, 1, ColorPickerDialog::kCancel,  1,
    kClassCaption, 70903,  30, 4, 20, 17, 114, 20,  2, 1, 70901,  0,
    kClassPopupMenu, ColorPickerDialog::kSourcePopup,  30, 4, 137, 15, 248, 22,  0,
    kClassGroupBox, 70905,  30, 4, 20, 45, 365, 2,  24, 1, 2,  25, 1, 1,  0,
    kClassCaption, 70906,  30, 4, 20, 62, 240, 22,  2, 1, 70903,  0,
    kClassListBox, ColorPickerDialog::kList,  30, 4, 20, 85, 240, 290,  0,
    kClassCaption, 70908,  30, 4, 285, 62, 100, 22,  2, 1, 70904,  0,
    kClassColorField, ColorPickerDialog::kPreview,  30, 4, 285, 85, 100, 53,  0,
    kClassCaption, ColorPickerDialog::kSpaceText,  30, 4, 285, 149, 110, 22,  0,
    kClassTextButton, ColorPickerDialog::kNewButton,  30, 4, 285, 290, 100, 20,  2, 1, 70906,  0,
    kClassTextButton, ColorPickerDialog::kEditButton,  30, 4, 285, 330, 100, 20,  2, 1, 70907,  0,
    kClassTextButton, ColorPickerDialog::kRemoveButton,  30, 4, 285, 290, 100, 20,  2, 1, 70908,  0,
    kClassCaption, ColorPickerDialog::kLicenseText,  30, 4, 285, 262, 100, 130,  0,
    kClassTextButton, ColorPickerDialog::kOK,  30, 4, 285, 395, 100, 20,  2, 1, 11,  0,
    kClassTextButton, ColorPickerDialog::kCancel,  30, 4, 160, 395, 100, 20,  2, 1, 12,  0,
    0};

// A value pane: rows of a label and a right-aligned value, on top of each
// other at the same place, invisible until shown.
#define CP_PANE(id) kClassView, id, 0x656E5553, 30, 4, 285, 172, 102, 90, 34, 1, 2, 1
// A row uses two ids, label for the caption and label + 1 for the value. Value i of a pane thus
// has the id pane + 2 + 2 * i, which UpdateControls computes: black, with i = 3, is 70930 + 8 =
// 70938.
#define CP_ROW(label, y, text, initial)                                              \
  kClassCaption, label, 30, 4, 0, y, 54, 22, 2, 1, text, 0,                          \
  kClassCaption, (label) + 1, 30, 4, 55, y, 45, 22, 3, 1, 4050, 2, 1, initial, 0
// Control ids and text ids are numbered separately, though they overlap: control 70933 shows text
// 70932, "M:".
constexpr int32_t kCMYKPane[] = {CP_PANE(70930),
                                 CP_ROW(70931, 0, 70931, 70935), CP_ROW(70933, 23, 70932, 70935),
                                 CP_ROW(70935, 46, 70933, 70935), CP_ROW(70937, 68, 70934, 70935),
                                 0};
constexpr int32_t kRGBPane[] = {CP_PANE(70940),
                                CP_ROW(70941, 0, 70941, 70945), CP_ROW(70943, 23, 70942, 70945),
                                CP_ROW(70945, 46, 70943, 70945),
                                0};
constexpr int32_t kLabPane[] = {CP_PANE(70950),
                                CP_ROW(70951, 0, 70951, 70955), CP_ROW(70953, 23, 70952, 70955),
                                CP_ROW(70955, 46, 70953, 70955),
                                0};
constexpr int32_t kGrayPane[] = {CP_PANE(70960), CP_ROW(70961, 0, 70961, 70965), 0};
#undef CP_ROW
#undef CP_PANE

void RegisterTexts() { RegisterBuiltinTable("enUS", kTexts); }

// ---- the picker's state ----

// Made on first use and released at unload, never by the process's exit,
// when the host and the foundation it needs are gone. The libraries and
// their names stay between runs; the rest belongs to one run.
struct PickerState {
  // Row in the list box, counted from 0, or -1 for none. What it refers to depends on the current
  // source.
  int32_t selected = -1;
  SpotColorList documentList;
  // Kept apart from the list's size, so that a document without spot colours is not searched again
  // at each switch of source.
  bool documentListGathered = false;
  // Held in the order of the list box rows, so a row number is also an index here.
  GBytesArray repositoryNames;
  // These stay in the order the folder listed them while libraryNames is sorted, so an index into
  // one means nothing in the other; LibraryNamed connects them.
  std::vector<std::unique_ptr<XAColorLibrary>> libraries;
  GTextArray libraryNames;
};
PickerState* gState = nullptr;
PickerState& State() {
  if (gState == nullptr) gState = new PickerState;
  return *gState;
}

// Every colour library of the libraries folder, once there is one; files
// that name no library are left out.
void LoadLibraries() {
  // Loaded libraries are kept, so the folder is not read again. As long as none has been found,
  // each PickColor looks once more.
  if (!State().libraries.empty()) return;
  GFile folder;
  if (!GetFolderCopy(kColorLibrariesFolderKind, folder) || folder.IsFilePath() || !folder.Exists()) return;
  GArray<GFile> files;
  if (folder.BeginListing(kListFiles, 0)) {
    GFile entry;
    while (folder.NextListed(entry)) files.Append(entry);
    folder.EndListing();
  }
  // The files are opened only after EndListing, so no library is read while the folder listing is
  // in progress.
  for (int32_t i = 0; i < files.Count(); ++i) {
    auto library = std::make_unique<XAColorLibrary>(files[i]);
    if (library->GetLibraryName().Length() == 0) continue;
    State().libraryNames.Append(library->GetLibraryName());
    State().libraries.push_back(std::move(library));
  }
  SortTextRange(State().libraryNames.begin(), State().libraryNames.end(), &TextLess);
}

// A linear search by exact name. The first loaded library of that name wins, and the result stays
// owned by the state.
XAColorLibrary* LibraryNamed(const GText& name) {
  for (const auto& library : State().libraries)
    if (library->GetLibraryName() == name) return library.get();
  return nullptr;
}

// A library entry as a Separation colour at full tint: a CMYK alternate
// when the library defines one, else a calibrated RGB one.
bool LibraryColor(const XAColorInfo& entry, XAColor& out) {
  GBytes name;
  entry.name.ConvertTo(name, ASCIIEncoding::Instance());
  const char* colorant = name.CStr() ? name.CStr() : "";
  XAColor color;
  // A value the library leaves out (or gives out of range) is clamped.
  auto unit = [](int32_t value, double scale) { return std::clamp(value * scale, 0.0, 1.0); };
  // Inks come as percentages and RGB values on a scale to 255: cyan 40 becomes 0.4, red 51 becomes
  // 0.2, and an ink of 120 is held at 1. The last argument is the tint.
  if (entry.cmykDefined)
    color.MakeSeparation(colorant, unit(entry.cyan, 0.01), unit(entry.magenta, 0.01), unit(entry.yellow, 0.01),
                         unit(entry.black, 0.01), 1.0);
  else
    color.MakeSeparationAlt(colorant, unit(entry.red, 1 / 255.0), unit(entry.green, 1 / 255.0),
                            unit(entry.blue, 1 / 255.0), 1.0);
  // The result is assigned only when valid, so on failure the caller's colour stays as it was.
  if (!color.IsValid()) return false;
  out.Assign(color);
  return true;
}

// The family whose values a colour shows: its process family, an ICC-based
// one taken for the device family its profile stands for.
int32_t DeviceFamilyOf(const XAColor& color) {
  const int32_t family = color.GetProcessFamily();
  return family == kColorFamilyICCBased ? color.GetICCDeviceFamily() : family;
}

}  // namespace

// ---- the value panes ----

ColorValuesPane::ColorValuesPane(ColorPickerDialog& dialog, UIViewObject* parentView, Model model)
    : UIPane(&dialog, parentView, model, 1, nullptr), fDialog(dialog), fModel(model) {}

// Calibrated RGB and gray share the pane of their device family. No family belongs to two models,
// which matters because the panes lie on top of each other.
bool ColorValuesPane::HasFamily(int32_t family) const {
  switch (fModel) {
    case kCMYK: return family == kColorFamilyDeviceCMYK;
    case kRGB: return family == kColorFamilyDeviceRGB || family == kColorFamilyCalRGB;
    case kLab: return family == kColorFamilyLab;
    case kGray: return family == kColorFamilyDeviceGray || family == kColorFamilyCalGray;
  }
  return false;
}

// Must agree with the number of rows in the pane's layout, since UpdateControls writes one control
// for each value.
int32_t ColorValuesPane::ValueCount() const { return fModel == kCMYK ? 4 : fModel == kGray ? 1 : 3; }

// A colour whose family fits none of the models leaves all four panes hidden.
bool ColorValuesPane::IsShownFor() {
  if (!fDialog.HasSelection()) return false;
  return HasFamily(DeviceFamilyOf(fDialog.GetCurrentColor()));
}

void ColorValuesPane::UpdateControls() {
  if (!fDialog.HasSelection()) return;
  const XAColor color = fDialog.GetCurrentColor();
  const int32_t n = ValueCount();
  double values[4] = {0, 0, 0, 0};
  if (color.GetProcessFamily() == kColorFamilyICCBased) {
    // The conversion works on a copy, so the selected colour keeps its profile. The family is
    // asked again because the process colour may itself still be ICC-based.
    XAColor device(color);
    device.ConvertToProcess(true);
    if (device.GetFamily() == kColorFamilyICCBased) device.ConvertICCToDevice();
    device.GetComponents(values, n);
  } else if (HasFamily(color.GetFamily())) {
    color.GetComponents(values, n);
  } else {
    // A spot colour's own component is just its tint, so the numbers shown are those of its
    // alternate colour.
    color.GetAlternateColor(values, n);
  }
  for (int32_t i = 0; i < n; ++i) {
    // Lab values are shown as they are. The others are fractions turned into percentages, so 0.25
    // is shown as 25 with a percent sign.
    GText text(fModel == kLab ? values[i] : values[i] * 100, 1);
    if (fModel != kLab) text.Append(GText(" %"));
    SetControlText(fModel + 2 + 2 * i, text);
  }
}

// ---- the dialog ----

ColorPickerDialog::ColorPickerDialog(uint8_t allKinds)
    : UIModalDialog(kDefinition, 0, kOK, kCancel), fAllKinds(allKinds) {
  SetLayout(kLayout);
  RegisterTexts();
}

// The panes are dropped while the dialog is still whole, because each holds a reference to it.
ColorPickerDialog::~ColorPickerDialog() { SetChildObjects(nullptr); }

UIViewObject* ColorPickerDialog::CreateWindowView() {
  UIViewObject* view = UIModalDialog::CreateWindowView();
  if (view == nullptr) return nullptr;
  // Prepare creates the panes that use these layouts, so they must be registered by then.
  RegisterDefinition(kCMYKPane, nullptr);
  RegisterDefinition(kRGBPane, nullptr);
  RegisterDefinition(kLabPane, nullptr);
  RegisterDefinition(kGrayPane, nullptr);
  if (auto* list = dynamic_cast<ListBox*>(view->FindById(kList))) list->SetDoubleClickMessage(kDoubleClick);
  return view;
}

// Needs the window's view, so it must come after Show; without a view it leaves the dialog
// unfilled.
void ColorPickerDialog::Prepare() {
  UIViewObject* view = GetRootView();
  if (view == nullptr) return;
  if (fAllKinds == 0) SetTitle(GText("Spot Color Picker"));
  if (auto* popup = dynamic_cast<PopupMenu*>(GetControl(kSourcePopup))) {
    // The popup's value is used directly as the source, so the item order has to match the source
    // constants: repository, document, one extra item, then the libraries from kFirstLibrary on.
    popup->DeleteAllItems();
    popup->AppendItem(GetLocalizedText(70910));
    popup->AppendItem(GetLocalizedText(70911));
    if (State().libraryNames.Count() > 0) {
      popup->AppendItem(GText(""));
      for (const GText& name : State().libraryNames) popup->AppendItem(name);
    }
    popup->SetValue(kRepositorySource);
  }
  // Set before FillColorList, which chooses what to list by the source.
  fSource = kRepositorySource;
  FillColorList();
  SetChildObjects(new UIPanel*[5]{new ColorValuesPane(*this, view, ColorValuesPane::kCMYK),
                                  new ColorValuesPane(*this, view, ColorValuesPane::kRGB),
                                  new ColorValuesPane(*this, view, ColorValuesPane::kLab),
                                  new ColorValuesPane(*this, view, ColorValuesPane::kGray), nullptr});
  Reactivate();
}

bool ColorPickerDialog::HasSelection() const { return State().selected >= 0; }

void ColorPickerDialog::FillColorList() {
  auto* list = dynamic_cast<ListBox*>(GetControl(kList));
  if (list == nullptr) return;
  list->DeleteAllItems();
  // The same row number may mean another colour after refilling, so the cached one must not be
  // used again.
  fCachedRow = -1;
  const int32_t source = GetSource();
  if (source == kRepositorySource) {
    State().repositoryNames.RemoveAll();
    // Listing the repository begins the user's use of it.
    if (fAllKinds)
      OpenRepositoryColors().ListNames(State().repositoryNames);
    else
      OpenRepositoryColors().ListNamesOfFamily(State().repositoryNames, kColorFamilySeparation);
    // Sorted before the rows are added, so that row n of the list box is entry n of the names.
    // FindRowColor depends on this.
    SortByteStringRange(State().repositoryNames.begin(), State().repositoryNames.end(), &ByteStringLess);
    // Only the displayed text is converted; lookups and removal use the stored bytes.
    for (const GBytes& name : State().repositoryNames) list->AppendItem(PlatformText(name));
  } else if (source == kDocumentSource) {
    if (!State().documentListGathered) {
      State().documentList.GatherFromDocument();
      State().documentListGathered = true;
    }
    for (const SpotColorEntry& entry : State().documentList) {
      const char* name = ASAtomGetString(entry.name);
      list->AppendItem(PlatformText(GBytes(name ? name : "")));
    }
  } else if (source >= kFirstLibrary && source - kFirstLibrary < State().libraryNames.Count()) {
    // The extra popup item ahead of the libraries matches none of the sources and leaves the list
    // empty.
    if (XAColorLibrary* library = LibraryNamed(State().libraryNames[source - kFirstLibrary]))
      for (const XAColorInfo& entry : library->GetEntries()) list->AppendItem(entry.name);
  }
}

bool ColorPickerDialog::GetSelectedColor(XAColor& out) const {
  const int32_t row = State().selected;
  if (row < 0) return false;
  // Refresh and the panes ask for the same colour repeatedly, so the last lookup is kept by row. A
  // failed one is kept too, as an invalid colour, and is not repeated until the row changes or
  // fCachedRow is reset to -1.
  if (row != fCachedRow) {
    fCachedColor.Reset(nullptr);
    if (!FindRowColor(row, fCachedColor)) fCachedColor.Reset(nullptr);
    fCachedRow = row;
  }
  if (!fCachedColor.IsValid()) return false;
  out.Assign(fCachedColor);
  return true;
}

// Turns a row into a colour by indexing the container its source was listed from. Each branch
// checks the row against that container's size first, and a row beyond it counts as no colour.
bool ColorPickerDialog::FindRowColor(int32_t row, XAColor& out) const {
  const int32_t source = GetSource();
  if (source == kRepositorySource) {
    if (row >= State().repositoryNames.Count()) return false;
    return SharedRepositoryColors().GetColor(State().repositoryNames[row], out);
  }
  if (source == kDocumentSource) {
    if (row >= static_cast<int32_t>(State().documentList.size())) return false;
    XAColor color = SpotColorList::ColorOf(State().documentList[static_cast<size_t>(row)]);
    if (!color.IsValid()) return false;
    out.Assign(color);
    return true;
  }
  if (source < kFirstLibrary || source - kFirstLibrary >= State().libraryNames.Count()) return false;
  XAColorLibrary* library = LibraryNamed(State().libraryNames[source - kFirstLibrary]);
  if (library == nullptr || row >= library->GetEntries().Count()) return false;
  return LibraryColor(library->GetEntries()[row], out);
}

XAColor ColorPickerDialog::GetCurrentColor() const {
  XAColor color(0.0, 0.0, 0.0, 0.0);
  // The result is ignored on purpose: on failure the argument is left alone, and the colour with
  // four zero components is returned.
  GetSelectedColor(color);
  return color;
}

void ColorPickerDialog::Refresh() {
  XAColor color(0.0, 0.0, 0.0, 0.0);
  if (!HasSelection() || !GetSelectedColor(color)) {
    if (auto* preview = dynamic_cast<ColorField*>(GetControl(kPreview))) preview->SetNoColor();
    ClearControlText(kSpaceText);
  } else {
    SetControlColor(kPreview, color);
    const int32_t family = color.GetFamily();
    GText text = GetLocalizedText(kFamilyTexts + static_cast<uint32_t>(family));
    // A spot colour's text also names the family of its alternate, as in "Spot: CMYK".
    if (family == kColorFamilySeparation) {
      text.Append(GText(": "));
      text.Append(GetLocalizedText(kFamilyTexts + static_cast<uint32_t>(color.GetProcessFamily())));
    }
    SetControlText(kSpaceText, text);
  }
  const int32_t source = GetSource();
  const bool document = source == kDocumentSource;
  // With fAllKinds at 0 the repository can be browsed but not changed, and OnControl makes the
  // same test before removing.
  const bool removable = source == kRepositorySource && fAllKinds != 0;
  const bool library = source >= kFirstLibrary;
  ShowControl(kNewButton, document);
  ShowControl(kEditButton, document);
  ShowControl(kRemoveButton, removable);
  EnableControl(kEditButton, document && HasSelection());
  EnableControl(kRemoveButton, removable && HasSelection());
  if (library) {
    if (source - kFirstLibrary < State().libraryNames.Count())
      if (XAColorLibrary* entry = LibraryNamed(State().libraryNames[source - kFirstLibrary]))
        SetControlTextAlways(kLicenseText, entry->GetLicenseText());
  }
  ShowControl(kLicenseText, library);
}

// Sets both the row that lookups read and the one the user sees; -1 clears them. It does not
// refresh the preview, so callers follow it with Reactivate.
void ColorPickerDialog::Select(int32_t index) {
  State().selected = index;
  SetControlValue(kList, index);
}

void ColorPickerDialog::NewSpotColor() {
  const int32_t index = State().documentList.AddNew();
  // A negative index means there is no new entry, so the list and the selection stay as they are.
  if (index < 0) return;
  FillColorList();
  Select(index);
  Reactivate();
}

void ColorPickerDialog::EditSpotColor() {
  const int32_t index = State().documentList.EditAt(State().selected);
  if (index < 0) return;
  FillColorList();
  // Selects the index EditAt returned, which need not be the row that was edited.
  Select(index);
  Reactivate();
}

void ColorPickerDialog::RemoveFromRepository() {
  if (State().selected < 0 || State().selected >= State().repositoryNames.Count()) return;
  // A colour the file still holds keeps its row.
  if (!SharedRepositoryColors().RemoveColor(State().repositoryNames[State().selected])) return;
  // Done only after the repository has given up the colour. The name and the list box row then go
  // at the same index, which keeps the two in step.
  State().repositoryNames.RemoveAt(State().selected);
  // This row number now stands for the following colour, so the cached one is out of date.
  fCachedRow = -1;
  if (auto* list = dynamic_cast<ListBox*>(GetControl(kList))) list->DeleteItem(State().selected);
  // Removing the last of five rows leaves four, so row 4 becomes 3. Removing the only row gives
  // -1, which is no selection.
  if (State().selected >= State().repositoryNames.Count()) State().selected = State().repositoryNames.Count() - 1;
  Select(State().selected);
  Reactivate();
}

void ColorPickerDialog::OnControl(int32_t id) {
  switch (id) {
    case kSourcePopup:
      fSource = GetControlValue(kSourcePopup);
      // A row of the old source means nothing in the new one, so the selection is cleared before
      // the list is refilled.
      Select(-1);
      FillColorList();
      Reactivate();
      break;
    case kList:
      State().selected = GetControlValue(kList);
      Reactivate();
      break;
    case kNewButton:
      if (GetSource() == kDocumentSource) NewSpotColor();
      break;
    case kEditButton:
      if (GetSource() == kDocumentSource && HasSelection()) EditSpotColor();
      break;
    case kRemoveButton:
      if (GetSource() == kRepositorySource && fAllKinds != 0) RemoveFromRepository();
      break;
    default: break;
  }
}

void ColorPickerDialog::OnMessage(int32_t message, void* data) {
  // A double click confirms the row, as the default button does.
  if (message == kDoubleClick) {
    // Goes through the default button, so a double click ends the run with the same result as a
    // click on that button.
    ListenToMessage(GetDefaultButton(), nullptr);
    return;
  }
  UIModalDialog::OnMessage(message, data);
}

bool PickColor(uint8_t allKinds, XAColor& color) {
  LoadLibraries();
  bool picked = false;
  {
    // The inner block destroys the dialog before the state it reads is cleared below.
    ColorPickerDialog dialog(allKinds);
    dialog.Show();
    dialog.Prepare();
    if (dialog.Run(0, false) == ColorPickerDialog::kOK && dialog.HasSelection()) {
      // The caller's colour changes only when a valid one was picked. Closing with OK on a row
      // whose colour cannot be found returns false.
      XAColor chosen(-1.0);
      picked = dialog.GetSelectedColor(chosen) && chosen.IsValid();
      if (picked) color.Assign(chosen);
    }
  }
  PickerState& state = State();
  // The next run may concern another document, so the spot colours are dropped. The gathered flag
  // must be reset with them, or that run would list none.
  state.documentList.clear();
  state.documentListGathered = false;
  state.selected = -1;
  state.repositoryNames.RemoveAll();
  return picked;
}

void ReleaseColorPickerState() {
  // Frees the libraries along with the rest. Clearing the pointer lets a later State call start
  // afresh.
  delete gState;
  gState = nullptr;
}

namespace {
GPluginModule gColorPickerModule(&RegisterTexts, &ReleaseColorPickerState);
}  // namespace
