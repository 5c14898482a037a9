// The parameter editor of a required colour set, shared by the check and the
// snap fix.
#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckRequiredColorSet.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The control numbers of both layouts. Fields 5 to 8 hold C, M, Y and K and must stay consecutive,
// because the code reaches them as kCField plus the component index; controls 5 to 10 are also
// enabled and disabled as one range.
enum : int32_t {
  kBlackBox = 1,
  kEntryList = 2,
  kNewButton = 3,
  kRemoveButton = 4,
  kCField = 5,
  kKField = 8,
  kSpotBox = 9,
  kSpotNameField = 10,
  kImagePopup = 11,
};
constexpr uint32_t kBlackText = 492804;
constexpr uint32_t kCMYKText = 492805;
// In the order C, M, Y, K, which EntryLine relies on when it pairs these texts with its values.
constexpr uint32_t kComponentTexts[4] = {492790, 492791, 492792, 492793};
// Pop-up 11: Black, CMYK, an empty item, then the spot entries.
constexpr int32_t kFirstSpotItem = 3;

// Both editors get the same controls and differ only in view number and caption, so a control
// changed here changes in both. The four component fields are written as plain 5 to 8 and must
// match kCField to kKField.
#define COLOR_SET_LAYOUT(viewId, captionText)                                             \
  {kClassView, viewId, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300,                      \
   31, 6, kBobLanguageAny, 4, 302, 35, 300, 300, 34, 1, 2, 1,                              \
   kClassCaption, 0, 30, 4, 10, 10, 400, 16, 2, 1, captionText, 0,                        \
   kClassCheckBox, kBlackBox, 30, 4, 10, 30, 200, 16, 2, 1, 492804, 0,                    \
   kClassListBox, kEntryList, 30, 4, 10, 50, 300, 100, 0,                                 \
   kClassTextButton, kNewButton, 30, 4, 320, 50, 90, 22, 2, 1, 492813, 0,                 \
   kClassTextButton, kRemoveButton, 30, 4, 320, 78, 90, 22, 2, 1, 492814, 0,              \
   kClassCaption, 0, 30, 4, 10, 160, 16, 16, 2, 1, 492790, 0,                             \
   kClassEditField, 5, 30, 4, 28, 158, 50, 20, 0,                                          \
   kClassCaption, 0, 30, 4, 85, 160, 16, 16, 2, 1, 492791, 0,                             \
   kClassEditField, 6, 30, 4, 103, 158, 50, 20, 0,                                         \
   kClassCaption, 0, 30, 4, 160, 160, 16, 16, 2, 1, 492792, 0,                            \
   kClassEditField, 7, 30, 4, 178, 158, 50, 20, 0,                                         \
   kClassCaption, 0, 30, 4, 235, 160, 16, 16, 2, 1, 492793, 0,                            \
   kClassEditField, 8, 30, 4, 253, 158, 50, 20, 0,                                         \
   kClassCheckBox, kSpotBox, 30, 4, 10, 186, 120, 16, 2, 1, 492810, 0,                    \
   kClassEditField, kSpotNameField, 30, 4, 135, 184, 200, 20, 0,                          \
   kClassCaption, 0, 30, 4, 10, 216, 120, 16, 2, 1, 492812, 0,                            \
   kClassPopupMenu, kImagePopup, 30, 4, 135, 214, 200, 20, 0,                             \
   0}

constexpr int32_t kCheckLayout[] = COLOR_SET_LAYOUT(500152, 492802);
constexpr int32_t kSnapLayout[] = COLOR_SET_LAYOUT(500153, 492803);
#undef COLOR_SET_LAYOUT
constexpr XAVEditorTable kCheckTable = MakeEditorTable(kCheckLayout);
constexpr XAVEditorTable kSnapTable = MakeEditorTable(kSnapLayout);

// Reads the name in the system encoding, the one ColorSetFromEditor uses to store it; both sides
// must change together.
GText SpotNameText(const std::string& name) {
  return GText(name.data(), static_cast<int32_t>(name.size()), GetSystemEncoding());
}

// "CMYK ( 100% C, 0% M, 0% Y, 0% K )", or the spot colour's name first.
GText EntryLine(const XAVColorSetEntry& e) {
  GText line = e.isSpot ? SpotNameText(e.spotName) : GetLocalizedText(kCMYKText);
  line.Append(GText(" ( "));
  const double values[4] = {e.C, e.M, e.Y, e.K};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) line.Append(GText(", "));
    line.Append(GText(values[i], 0));
    line.Append(GText("% "));
    line.Append(GetLocalizedText(kComponentTexts[i]));
  }
  line.Append(GText(" )"));
  return line;
}

int32_t EntryCount(const XAVColorSet& set) { return static_cast<int32_t>(set.entries.size()); }
}  // namespace

const XAVEditorTable& GetColorSetEditorTable(bool snap) { return snap ? kSnapTable : kCheckTable; }

// Rebuilds the controls from the set. The selection is read before the list is emptied and put
// back afterwards, because the selected line decides which entry the fields show.
void ColorSetToEditor(const XAVColorSet& set, UIDialog& dialog) {
  auto* list = dynamic_cast<ListBox*>(dialog.GetControl(kEntryList));
  int32_t selected = -1;
  if (list != nullptr) {
    selected = list->GetValue();
    list->DeleteAllItems();
  }
  std::vector<GText> spots;
  // The position of the mapped entry among the spot entries only, not among all entries. With
  // CMYK, spot A, spot B and imageMapping 2, it becomes 1, and the pop-up item is 1 + 3 = 4. It
  // stays -1 when the mapping names no spot entry.
  int32_t mappedSpot = -1;
  for (int32_t i = 0; i < EntryCount(set); ++i) {
    const XAVColorSetEntry& e = set.entries[static_cast<size_t>(i)];
    if (list != nullptr) list->AppendItem(EntryLine(e));
    if (!e.isSpot) continue;
    if (i == set.imageMapping) mappedSpot = static_cast<int32_t>(spots.size());
    // A spot entry without a name still takes an item, shown as a blank, because
    // ColorSetFromEditor finds the entry by counting items.
    spots.push_back(e.spotName.empty() ? GText(" ") : SpotNameText(e.spotName));
  }
  // After a removal the old selection can lie past the last line; it is then not put back.
  if (list != nullptr && selected >= 0 && selected < list->GetItemCount()) list->SetValue(selected);
  // The list is asked again instead of trusting the old selection. Without a valid line the
  // entry's controls and the remove button are disabled, and the fields are not refilled.
  const int32_t s = list != nullptr ? list->GetValue() : -1;
  const bool hasLine = s >= 0 && s < EntryCount(set);
  for (int32_t id = kCField; id <= kSpotNameField; ++id) dialog.EnableControl(id, hasLine);
  dialog.EnableControl(kRemoveButton, hasLine);
  if (hasLine) {
    const XAVColorSetEntry& e = set.entries[static_cast<size_t>(s)];
    const double values[4] = {e.C, e.M, e.Y, e.K};
    for (int32_t i = 0; i < 4; ++i) dialog.SetControlReal(kCField + i, values[i], -2);
    dialog.SetControlText(kSpotNameField, SpotNameText(e.spotName));
    dialog.SetControlValue(kSpotBox, e.isSpot ? 1 : 0);
  }
  dialog.SetControlValue(kBlackBox, set.black ? 1 : 0);
  if (auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(kImagePopup))) {
    std::vector<GText> items = {GetLocalizedText(kBlackText), GetLocalizedText(kCMYKText)};
    if (!spots.empty()) {
      // The empty item separates the fixed choices from the spot entries and makes the first of
      // them item 3, as kFirstSpotItem expects.
      items.emplace_back();
      items.insert(items.end(), spots.begin(), spots.end());
    }
    popup->SetItems(items);
    // Item 2 remains for a mapping that is neither black, CMYK nor an entry marked as spot.
    int32_t item = 2;
    if (set.imageMapping == kMapImagesToBlack)
      item = 0;
    else if (set.imageMapping == kMapImagesToCMYK)
      item = 1;
    else if (mappedSpot >= 0)
      item = mappedSpot + kFirstSpotItem;
    popup->SetValue(item);
  }
}

// Carries the change of one control into the set, then updates the dialog. Changes to an entry go
// to the line selected in the list; s is -1 when there is no list.
void ColorSetFromEditor(XAVColorSet& set, UIDialog& dialog, int32_t control) {
  auto* list = dynamic_cast<ListBox*>(dialog.GetControl(kEntryList));
  const int32_t s = list != nullptr ? list->GetValue() : -1;
  switch (control) {
    case kBlackBox:
      set.black = dialog.IsControlChecked(kBlackBox);
      break;
    case kNewButton:
      set.AddEntry();
      if (list != nullptr) {
        // The blank line is a placeholder that lets the new entry be selected at once;
        // ColorSetToEditor later replaces it with the entry's real text.
        list->AppendItem(GText());
        list->SetValue(list->GetItemCount() - 1);
      }
      break;
    case kRemoveButton:
      set.RemoveEntry(s);
      break;
    case kSpotBox:
      set.SetSpot(s, dialog.IsControlChecked(kSpotBox));
      break;
    case kSpotNameField:
      // Checked here because the name is written directly into the entries, where an index outside
      // them would be invalid.
      if (s >= 0 && s < EntryCount(set)) {
        GText text;
        dialog.GetControlText(kSpotNameField, text);
        GBytes bytes;
        text.ConvertTo(bytes, GetSystemEncoding());
        // A null pointer would be invalid for std::string, so it is turned into an empty name.
        set.entries[static_cast<size_t>(s)].spotName = bytes.CStr() != nullptr ? bytes.CStr() : "";
      }
      break;
    case kImagePopup: {
      // Item 2 and a negative value match none of the cases below, so the mapping stays as it was.
      const int32_t item = dialog.GetControlValue(kImagePopup);
      if (item == 0) set.imageMapping = kMapImagesToBlack;
      if (item == 1) set.imageMapping = kMapImagesToCMYK;
      // Item k from 3 on is the (k - 3)-th spot entry.
      for (int32_t i = 0, spot = kFirstSpotItem; item >= kFirstSpotItem && i < EntryCount(set); ++i) {
        if (!set.entries[static_cast<size_t>(i)].isSpot) continue;
        // Counts up for spot entries only, undoing the numbering of ColorSetToEditor. With CMYK,
        // spot A, spot B and item 4, A is compared as 3 and B as 4, so imageMapping becomes 2, B's
        // index in the whole set.
        if (spot++ == item) {
          set.imageMapping = i;
          break;
        }
      }
      break;
    }
    default:
      // The field number gives the component index: field 7 gives 7 - 5 = 2, the Y value.
      if (control >= kCField && control <= kKField) set.SetValue(s, control - kCField, dialog.GetControlReal(control));
      break;
  }
  dialog.Update();
}
