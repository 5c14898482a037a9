/*
 * Runs a modal panel that lists the images of the current document with page, colour space and
 * profile, and lets the user assign, replace or remove an image's ICC profile. The first refresh
 * collects the images into fEntries; fRows holds the texts shown for them and refers to them by
 * entryIndex, so sorting the rows never disturbs the entries. Picking a row shows its image and
 * fills the popup; picking a popup item flags the entries to change and runs one edit sequence.
 * After an edit, undo or redo the rows are read again from the entries, and clearing fListed makes
 * the next refresh rebuild the list.
 */
#include "panels/ImageMatchingPanel.h"

#include <algorithm>
#include <iterator>

#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVRemoveICCTag.h"
#include "operations/actions/XAVTagObjectICCProfile.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/ICCProfileChoice.h"
#include "panels/RangeSorts.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "session/XAEditCommand.h"
#include "session/XASelection.h"
#include "session/XAUndoManager.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kEnUS = 0x656E5553;
constexpr uint32_t kNoneText = 30100, kBrowseText = 30101, kGeneratedNameText = 30060, kInvalidProfileText = 30061;
constexpr uint32_t kGrayText = 30200, kRGBText = 30201, kCMYKText = 30202, kLabText = 30203, kCalGrayText = 30204,
                   kCalRGBText = 30205, kSeparationText = 30206, kDeviceNText = 30207, kUndefinedText = 30208;
// Row families and the profile kinds that list their files.
enum : int32_t { kRowGray = 0, kRowCMYK = 1, kRowRGB = 2, kRowLab = 3 };
// Indexed by row family, and the two orders differ: family 1 (CMYK) gives kind 2, and family 2
// (RGB) gives kind 1. A row family of -1 must be turned away before this lookup.
constexpr int32_t kKindOfRowFamily[4] = {0, 2, 1, 5};
// The popup's fixed items: "(None)", a separator, "(Browse)".
constexpr int32_t kNoneItem = 0, kBrowseItem = 2, kFixedItems = 3;
// The edits' type codes.
constexpr int32_t kTagCode = 2066, kUntagCode = 2074;
// Preferences of "CachedPrefs" and the undo steps of the product section.
constexpr int32_t kSortColumnKey = 30020, kSameProfileKey = 30045, kUndoStepsKey = 3;

// The constants above and the layout below refer to these texts by number, so a key must change in
// all places together. Text 30060 is left open because ReadRow adds the number and the closing
// bracket, as in "(Profile 1)".
const GStringTableEntry kTexts[] = {
    {30000, "Tarlemo Dorvane Image Matching Panel"},
    {30001, "Document images"},
    {30020, "Page"},
    {30025, "Color space"},
    {30030, "Color profile"},
    {30035, "Color profiles"},
    {30040, "Profile:"},
    {30047, "Apply change to all images with the same profile"},
    {30050, "Undo"},
    {30055, "Redo"},
    {30060, "(Profile "},
    {30061, "(Invalid ICC profile)"},
    {30100, "(None)"},
    {30101, "(Browse)"},
    {30200, "Gray"},
    {30201, "RGB"},
    {30202, "CMYK"},
    {30203, "Lab"},
    {30204, "CalGray"},
    {30205, "CalRGB"},
    {30206, "Separation"},
    {30207, "DeviceN"},
    {30208, "Undefined"},
};

constexpr int32_t kLayout[] = {
    kClassDialogWindow, ImageMatchingPanel::kDefinition, kEnUS,
    30, 4, 100, 100, 600, 440,  2, 1, 30000,  48, 1, 3,  20, 1, ImageMatchingPanel::kOK,  1,
    kClassGroupBox, 1,  30, 4, 10, 8, 580, 300,  2, 1, 30001,  25, 1, 1,  0,
    kClassTextButton, ImageMatchingPanel::kPageHeader,  30, 4, 20, 30, 40, 20,  2, 1, 30020,  0,
    kClassTextButton, ImageMatchingPanel::kSpaceHeader,  30, 4, 60, 30, 149, 20,  2, 1, 30025,  0,
    kClassTextButton, ImageMatchingPanel::kProfileHeader,  30, 4, 209, 30, 371, 20,  2, 1, 30030,  0,
    kClassTabListBox, ImageMatchingPanel::kList,  30, 4, 20, 50, 560, 248,
      40, 1, 3,  41, 2, 0, 3,  41, 2, 1, 43,  41, 2, 2, 192,  0,
    kClassGroupBox, 2,  30, 4, 10, 316, 580, 80,  2, 1, 30035,  25, 1, 1,  0,
    kClassCaption, 30035,  30, 4, 20, 340, 60, 16,  2, 1, 30040,  0,
    kClassPopupMenu, ImageMatchingPanel::kProfilePopup,  30, 4, 85, 337, 300, 22,  34, 1, 2,  0,
    kClassCheckBox, ImageMatchingPanel::kSameProfileBox,  30, 4, 20, 368, 16, 16,  0,
    kClassCaption, 30047,  30, 4, 40, 369, 400, 15,  2, 1, 30047,  0,
    kClassTextButton, ImageMatchingPanel::kUndo,  30, 4, 330, 408, 80, 22,  2, 1, 30050,  0,
    kClassTextButton, ImageMatchingPanel::kRedo,  30, 4, 420, 408, 80, 22,  2, 1, 30055,  0,
    kClassTextButton, ImageMatchingPanel::kOK,  30, 4, 510, 408, 80, 22,  2, 1, 11,  0,
    0};

void RegisterImageMatchingResources() {
  RegisterBuiltinTable("enUS", kTexts);
  RegisterDefinition(kLayout, nullptr);
}

// The panel's module object, started at plug-in init.
GPluginModule gImageMatchingModule(&RegisterImageMatchingResources);

GBytes CachedSection() {
  GBytes section;
  CachedPrefs::SectionName(section);
  return section;
}

// The rows' orders: by image, by space text, by profile text, ties kept in
// image order.
bool ByImage(const ImageMatchRow& a, const ImageMatchRow& b) { return a.entryIndex < b.entryIndex; }
bool BySpace(const ImageMatchRow& a, const ImageMatchRow& b) {
  if (a.spaceText < b.spaceText) return true;
  if (b.spaceText < a.spaceText) return false;
  return a.entryIndex < b.entryIndex;
}
bool ByProfile(const ImageMatchRow& a, const ImageMatchRow& b) {
  if (a.profileText < b.profileText) return true;
  if (b.profileText < a.profileText) return false;
  return a.entryIndex < b.entryIndex;
}

bool TextLess(const GText& a, const GText& b) { return a < b; }
// An empty list is skipped because its data() may be null.
void SortTexts(std::vector<GText>& texts) {
  if (!texts.empty()) SortTextRange(texts.data(), texts.data() + texts.size(), &TextLess);
}
}  // namespace

// Tells whether a profile's own name can be shown as it is. The panel's labels are refused because
// a profile with such a name could not be told from the popup's fixed items or from an invalid
// profile; names of blanks only are refused too. ReadRow then finds or makes a substitute.
bool IsRealProfileName(const GText& text) {
  if (text == GetLocalizedText(kNoneText) || text == GetLocalizedText(kBrowseText) ||
      text == GetLocalizedText(kInvalidProfileText))
    return false;
  GText trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  return trimmed.Length() != 0;
}

ImageMatchingPanel::ImageMatchingPanel(int32_t mode) : UIModalDialog(kDefinition, 0, kOK, kOK), fMode(mode) {
  SetLayout(kLayout);
  const long column = GPrefs::Get(CachedSection(), kSortColumnKey).ToInteger();
  // A stored column outside 1 to 3 is brought to the nearest end: 0 becomes 1 and 7 becomes 3.
  fSortColumn = column < 1 ? 1 : column > 3 ? 3 : static_cast<int32_t>(column);
  fSameProfile = GPrefs::Get(CachedSection(), kSameProfileKey).ToInteger() != 0;
  XADocumentRecord* record = GetCurrentDocumentRecord();
  // fSession stays null without an ordinary document. The panel still opens then, but Gather lists
  // nothing and the edit and history methods return at once.
  fSession = record && record->GetKind() == kOrdinaryDocument ? dynamic_cast<XADocSession*>(record) : nullptr;
  if (fSession) fSession->GetSelection().Clear();
}

// The sort column and the check box are stored here, so they are kept whichever way the panel was
// closed.
ImageMatchingPanel::~ImageMatchingPanel() {
  GPrefs::Set(kUserPrefsStore, CachedSection(), kSortColumnKey, GText(fSortColumn));
  GPrefs::Set(kUserPrefsStore, CachedSection(), kSameProfileKey, GText(fSameProfile ? 1 : 0));
}

// Searches by entry index, not by list position, because ListRows reorders fRows. The result is
// null when no row is selected, and the pointer should not be kept across a sort.
ImageMatchRow* ImageMatchingPanel::SelectedRow() {
  for (ImageMatchRow& row : fRows)
    if (row.entryIndex == fSelectedEntry) return &row;
  return nullptr;
}

void ImageMatchingPanel::Gather() {
  // Set before the session check, so that a panel without a document does not try to gather again
  // at each refresh.
  fGathered = true;
  if (!fSession) return;
  // The walk changes nothing: it is no step of the document's history.
  SetNextEditMode(1);
  RunActionWithoutUndoOn(fSession, new XAVImageEntryCollector(fEntries), 0, fMode, -1, -1, nullptr);
  for (int32_t family = 0; family < 4; ++family) {
    fFiles[family].RemoveAll();
    AppendGenericProfiles(kKindOfRowFamily[family], fFiles[family]);
    fFileNames[family].clear();
    // fFileNames keeps the order of fFiles, so one index serves both; ChooseProfile relies on this
    // to get from a name to its file. Only the copy made next is sorted, for display.
    for (int32_t i = 0; i < fFiles[family].Count(); ++i) fFileNames[family].push_back(fFiles[family][i].GetDescription());
    fSortedFileNames[family] = fFileNames[family];
    SortTexts(fSortedFileNames[family]);
  }
  fRows.clear();
  // The rows start in image order, one for each entry, so that during the first reading the rows
  // before the current one have already been read.
  for (size_t i = 0; i < fEntries.size(); ++i) {
    ImageMatchRow row;
    row.entryIndex = static_cast<int32_t>(i);
    fRows.push_back(row);
  }
  ReadRows(true);
}

// Reads every row again and collects the profile names in use, by family. The names are emptied
// first so that a profile no longer used drops out, and sorted last because ReadRow appends them
// as it meets them. The counter for generated names starts from zero on each pass.
void ImageMatchingPanel::ReadRows(bool build) {
  for (std::vector<GText>& names : fDocumentNames) names.clear();
  int32_t generated = 0;
  for (ImageMatchRow& row : fRows) ReadRow(row, build, generated);
  for (std::vector<GText>& names : fDocumentNames) SortTexts(names);
}

void ImageMatchingPanel::ReadRow(ImageMatchRow& row, bool build, int32_t& generated) {
  const XAColor& color = fEntries[static_cast<size_t>(row.entryIndex)].color;
  // The old state is saved before the row is overwritten, because a nameless profile may keep its
  // earlier generated name on re-reading.
  const bool hadName = row.hasName;
  const GText oldText = row.profileText;
  // Page indexes are zero-based, so index 0 is shown as page 1.
  row.pageText = GText(fEntries[static_cast<size_t>(row.entryIndex)].pageIndex + 1);
  row.hasName = true;
  row.invalid = false;
  const GText none = GetLocalizedText(kNoneText), blank(" ");
  auto set = [&](uint32_t space, const GText& profile, int32_t family) {
    row.spaceText = GetLocalizedText(space);
    row.profileText = profile;
    row.family = family;
  };
  // Device and Lab images get "(None)" and a family, so a profile can be assigned to them. The
  // others get a blank and family -1, which disables the popup. All of them return before the end
  // of the method, so neither text enters the names of profiles in use.
  switch (color.GetFamily()) {
    case kColorFamilyDeviceGray: set(kGrayText, none, kRowGray); return;
    case kColorFamilyDeviceRGB: set(kRGBText, none, kRowRGB); return;
    case kColorFamilyDeviceCMYK: set(kCMYKText, none, kRowCMYK); return;
    case kColorFamilyCalGray: set(kCalGrayText, blank, -1); return;
    case kColorFamilyCalRGB: set(kCalRGBText, blank, -1); return;
    case kColorFamilyLab: set(kLabText, none, kRowLab); return;
    case kColorFamilySeparation: set(kSeparationText, blank, -1); return;
    case kColorFamilyDeviceN: set(kDeviceNText, blank, -1); return;
    case kColorFamilyICCBased: break;
    default: set(kUndefinedText, blank, -1); return;
  }
  switch (color.GetICCDeviceFamily()) {
    case kColorFamilyDeviceGray: set(kGrayText, GText(), kRowGray); break;
    case kColorFamilyDeviceRGB: set(kRGBText, GText(), kRowRGB); break;
    case kColorFamilyDeviceCMYK: set(kCMYKText, GText(), kRowCMYK); break;
    case kColorFamilyLab: set(kLabText, GText(), kRowLab); break;
    default: set(kUndefinedText, blank, -1); return;
  }
  if (color.HasUsableICCProfile()) {
    color.GetProfileName(row.profileText);
  } else {
    // The row keeps its family, so the popup stays enabled and the bad profile can be replaced or
    // removed. Returning here keeps the label out of the profile names offered for choice.
    row.profileText = GetLocalizedText(kInvalidProfileText);
    row.invalid = true;
    return;
  }
  if (!IsRealProfileName(row.profileText)) {
    // A nameless profile takes the name of a row (an earlier one while
    // building; any, itself as it was, when re-reading) that is nameless
    // too and has the same space object; else a generated one.
    row.hasName = false;
    GText shared;
    bool found = false;
    for (const ImageMatchRow& other : fRows) {
      const bool self = &other == &row;
      // While building, the rows from this one on have not been read yet, so the search ends here.
      if (build && self) break;
      // For the row itself hadName is asked, because hasName was cleared just above. So a row
      // keeps its old text only if that text already stood for a nameless profile, not if it was
      // "(None)" or a real name.
      if ((self ? hadName : other.hasName) || other.family != row.family || other.invalid) continue;
      if (!self && !CosObjDeepEqual(fEntries[static_cast<size_t>(other.entryIndex)].color.GetCosColorSpace(),
                                    color.GetCosColorSpace()))
        continue;
      shared = self ? oldText : other.profileText;
      found = true;
      break;
    }
    // If the first two RGB images share one nameless profile and a third has another, the first
    // makes "(Profile 1)", the second finds it and takes it over, and the third makes "(Profile
    // 2)".
    if (!found) {
      shared = GetLocalizedText(kGeneratedNameText);
      shared.Append(GText(++generated));
      shared.Append(GText(")"));
    }
    row.profileText = shared;
  }
  // Family -1 has returned by now, so the index is 0 to 3. Each name is kept once, however many
  // images use it.
  std::vector<GText>& names = fDocumentNames[row.family];
  if (std::find(names.begin(), names.end(), row.profileText) == names.end()) names.push_back(row.profileText);
}

// Sorts the rows and fills the list with one item for each row in the same order, which lets
// OnControl use a list index as an index into fRows. The selected image is found again by its
// entry index, so it stays selected when its position changes.
void ImageMatchingPanel::ListRows() {
  fListed = true;
  if (fRows.size() >= 2) {
    auto less = fSortColumn == 2 ? &BySpace : fSortColumn == 3 ? &ByProfile : &ByImage;
    std::stable_sort(fRows.begin(), fRows.end(), less);
  }
  auto* list = dynamic_cast<ListBox*>(GetControl(kList));
  if (!list) return;
  list->DeleteAllItems();
  int32_t selected = -1;
  for (size_t i = 0; i < fRows.size(); ++i) {
    const ImageMatchRow& row = fRows[i];
    GText line(row.pageText);
    line.Append(GText("\t"));
    line.Append(row.spaceText);
    line.Append(GText("\t"));
    line.Append(row.profileText);
    list->AppendItem(line);
    if (row.entryIndex == fSelectedEntry) selected = static_cast<int32_t>(i);
  }
  SetControlValue(kList, selected);
}

// Gathers once and relists only when fListed was cleared; other methods clear that flag instead of
// touching the list. The remaining controls are set from the current state each time.
void ImageMatchingPanel::Refresh() {
  if (!fGathered) Gather();
  if (!fListed) ListRows();
  const int32_t headers[] = {kPageHeader, kSpaceHeader, kProfileHeader};
  for (int32_t i = 0; i < 3; ++i) SetControlValue(headers[i], fSortColumn == i + 1 ? 1 : 0);
  const ImageMatchRow* row = SelectedRow();
  // Without a selected row, or with a colour space that takes no profile here, there is nothing to
  // choose.
  EnableControl(kProfilePopup, row && row->family != -1);
  ShowControl(kProfilePopup, true);
  SetControlValue(kSameProfileBox, fSameProfile ? 1 : 0);
  EnableControl(kUndo, fUndoCount > 0);
  EnableControl(kRedo, fRedoCount > 0);
}

void ImageMatchingPanel::FillProfilePopup() {
  auto* popup = dynamic_cast<PopupMenu*>(GetControl(kProfilePopup));
  const ImageMatchRow* row = SelectedRow();
  if (!popup || !row) return;
  std::vector<GText> items = {GetLocalizedText(kNoneText), GText(), GetLocalizedText(kBrowseText)};
  if (row->family != -1) {
    // Each group that has names is preceded by an empty separator item. With three files and two
    // document profiles, items 4 to 6 are the files, 7 is a separator, and 8 and 9 are the
    // document's. ChooseProfile depends on this arrangement.
    for (const std::vector<GText>* names : {&fSortedFileNames[row->family], &fDocumentNames[row->family]}) {
      if (names->empty()) continue;
      items.push_back(GText());
      items.insert(items.end(), names->begin(), names->end());
    }
  }
  // The first matching item wins, so a name found in both groups shows as the file. An invalid
  // profile matches no item and leaves "(None)" showing.
  int32_t chosen = kNoneItem;
  if (row->family != -1)
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Length() != 0 && items[i] == row->profileText) {
        chosen = static_cast<int32_t>(i);
        break;
      }
  popup->SetItems(items);
  popup->SetValue(chosen);
  // Remembered so that a cancelled browse can put the popup back.
  fPopupIndex = chosen;
}

void ImageMatchingPanel::ShowSelectedImage() {
  if (!fSession || fSelectedEntry < 0) return;
  ImageMatchEntry& entry = fEntries[static_cast<size_t>(fSelectedEntry)];
  // The page must change first, because the selection below runs on the page being shown.
  fSession->SetCurrentPageOfView(entry.pageIndex);
  // The image is found on its page by its key, as the edits find it.
  XASelection& selection = fSession->GetSelection();
  selection.Clear();
  // The flags are shared with the edits, so the ones left by an earlier edit are cleared and only
  // this image is marked for the search.
  for (ImageMatchEntry& other : fEntries) other.flag = 0;
  entry.flag = 1;
  XAVSelectMatchedImages select(fEntries);
  select.BeginRun();
  selection.RunOnPage(select);
  entry.flag = 0;
  if (selection.Count() != 0) {
    ASFixedRect bounds;
    XASelection::GetFixedBounds(selection, bounds);
    fSession->ScrollToRect(bounds, 5);
  }
  selection.Notify();
  FillProfilePopup();
}

// Turns a popup item into one edit: it settles the mode, finds the target profile, flags the
// images, and builds and runs the sequence. The item must be an index into the list made by
// FillProfilePopup.
void ImageMatchingPanel::ChooseProfile(int32_t item) {
  ImageMatchRow* row = SelectedRow();
  auto* popup = dynamic_cast<PopupMenu*>(GetControl(kProfilePopup));
  if (!row || !popup || row->family == -1 || !fSession) return;
  const int32_t family = row->family, kind = kKindOfRowFamily[family];
  // 1 remove the profile, 2 a profile file offered, 3 a browsed file, 4 a
  // profile the document uses.
  int32_t mode = 0;
  GText text;
  GICCProfileFile browsed;
  if (item == kNoneItem) {
    mode = 1;
    text = GetLocalizedText(kNoneText);
  } else if (item == kBrowseItem) {
    const int32_t expected = ICCCodeOfKind(kind);
    if (!BrowseForICCProfile([expected](int32_t code) { return code == expected; }, browsed) ||
        !browsed.IsValid()) {
      // The popup already shows "(Browse)", so its previous item is restored when no usable file
      // was chosen.
      popup->SetValue(fPopupIndex);
      return;
    }
    mode = 3;
  } else {
    text = popup->GetItemText(item);
  }
  // Choosing the profile the image already has makes no edit. A browsed file has no text to
  // compare and always goes on.
  if (mode != 3 && text == row->profileText) return;
  // File names start at item 4, after the three fixed items and a separator. With three files,
  // items below 7 are files and item 8 is a document profile. Without files the document's names
  // start at item 4 themselves, and 4 is not below 4.
  if (mode == 0) mode = item < static_cast<int32_t>(fFileNames[family].size()) + 4 ? 2 : 4;

  // The target: a file's profile, or the colour of the first image that
  // has the profile.
  GICCProfileFile file;
  XAColor target(-1.0);
  // The popup shows the sorted names, so the file is looked up by name in the unsorted list, whose
  // index matches fFiles.
  if (mode == 2) {
    for (size_t i = 0; i < fFileNames[family].size(); ++i)
      if (fFileNames[family][i] == text) {
        file = fFiles[family][static_cast<int32_t>(i)];
        break;
      }
  } else if (mode == 3) {
    file = browsed;
  } else if (mode == 4) {
    for (const ImageMatchRow& other : fRows)
      if (other.profileText == text) {
        target = fEntries[static_cast<size_t>(other.entryIndex)].color;
        break;
      }
  }
  if (mode == 2 || mode == 3) target.MakeICCBased(file.GetFile(), 0, 0, 0, 0);

  const bool sameProfile = fSameProfile;
  for (ImageMatchEntry& entry : fEntries) entry.flag = 0;
  // The selected image is always flagged; with the box checked, so are the others with the same
  // profile text. The family is compared too because "(None)" is shared: changing an untagged RGB
  // image must not reach untagged CMYK images.
  for (const ImageMatchRow& other : fRows)
    if (other.entryIndex == row->entryIndex ||
        (sameProfile && other.profileText == row->profileText && other.family == row->family))
      fEntries[static_cast<size_t>(other.entryIndex)].flag = 1;

  const bool assign = mode != 1;
  // An invalid profile counts as a profile here, so its tag is removed as well.
  const bool hadProfile = row->profileText != GetLocalizedText(kNoneText);
  XAVActionSequence sequence(assign ? kTagCode : kUntagCode, 0, -1, -1);
  // Without the box only the current page, which shows the image.
  if (!sameProfile) sequence.SetParameters(1, -1, -1);
  sequence.Append(new XAVSelectMatchedImages(fEntries));
  sequence.Append(new XAVImageMatchCommand(fEntries, target, assign, hadProfile));
  // The old tag goes before the new one is added. Removal alone always has a tag to remove, since
  // choosing "(None)" for an image without a profile returned earlier.
  if (hadProfile) sequence.Append(new XAVRemoveICCTag);
  if (assign) {
    auto* tag = new XAVTagObjectICCProfile;
    if (mode == 4)
      tag->SetFromColor(target);
    else
      tag->SetFromProfileFile(file, kind);
    sequence.Append(tag);
  }
  // When the run does not return 0, the counts, rows and list stay as they were.
  if (RunEditCommandFor(&sequence, fSession, nullptr) != 0) {
    sequence.Clear();
    return;
  }
  GBytes product;
  ProductShortName(product);
  const long steps = GPrefs::Get(product, kUndoStepsKey).ToInteger();
  // The count stops at the preferred number of undo steps: with 5 steps, a sixth edit leaves it at
  // 5. A new edit also ends any chance to redo.
  if (fUndoCount < steps) ++fUndoCount;
  fRedoCount = 0;
  fListed = false;
  // The rows are read before the image is shown, because showing it refills the popup from the
  // row's new profile text.
  ReadRows(false);
  ShowSelectedImage();
}

// Takes one step in the document's history, but only as far as the panel's own counts allow, so
// edits made before it opened are not undone from here. A step moves one from one count to the
// other: after two edits, an undo leaves one to undo and one to redo.
void ImageMatchingPanel::StepHistory(bool redo) {
  if ((redo ? fRedoCount : fUndoCount) <= 0 || !fSession || IsEditRunning()) return;
  XAUndoManager* history = fSession->GetUndoManager();
  if (!history) return;
  fSession->BeginLock();
  if (redo)
    history->Redo();
  else
    history->Undo();
  fSession->EndLock();
  fUndoCount += redo ? 1 : -1;
  fRedoCount += redo ? -1 : 1;
  fListed = false;
  ReadRows(false);
  ShowSelectedImage();
}

void ImageMatchingPanel::OnControl(int32_t id) {
  switch (id) {
    case kList: {
      const int32_t index = GetControlValue(kList);
      // An index outside the rows, such as -1 for no selection, becomes entry -1, which
      // SelectedRow and ShowSelectedImage treat as no image.
      fSelectedEntry = index >= 0 && index < static_cast<int32_t>(fRows.size())
                           ? fRows[static_cast<size_t>(index)].entryIndex
                           : -1;
      ShowSelectedImage();
      return;
    }
    case kPageHeader:
    case kSpaceHeader:
    case kProfileHeader: {
      const int32_t column = id == kPageHeader ? 1 : id == kSpaceHeader ? 2 : 3;
      // Clicking the column already in use changes nothing; the order is not reversed.
      if (column == fSortColumn) return;
      fSortColumn = column;
      fListed = false;
      return;
    }
    case kProfilePopup: ChooseProfile(GetControlValue(kProfilePopup)); return;
    case kSameProfileBox: fSameProfile = IsControlChecked(kSameProfileBox); return;
    case kUndo: StepHistory(false); return;
    case kRedo: StepHistory(true); return;
    default: return;
  }
}

// Runs the panel to its end and returns 1 when it was closed with OK, otherwise 0. The panel is
// local, so its settings are stored on return.
uint8_t ShowImageMatchingPanel(int32_t mode) {
  ImageMatchingPanel panel(mode);
  return panel.Run(0, false) == ImageMatchingPanel::kOK ? 1 : 0;
}
