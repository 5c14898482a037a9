// The settings editors of the flatness, line weight and font name checks.
#include <cstdint>

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckFlatness.h"
#include "operations/checks/XAVCheckFontNames.h"
#include "operations/checks/XAVCheckLineWeight.h"
#include "operations/checks/XAVSpotNameList.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Each table below carries this number in its view line, so changing it affects all three panes of
// this file.
constexpr int32_t kInvisible = 2;
constexpr int32_t kFieldRight = 4020;

// Flatness and line weight: [Minimum | Maximum] "... is" [limit].
constexpr int32_t kModePopup = 1, kLimitField = 2;
constexpr uint32_t kModeTexts = 472110;  // "Minimum", "Maximum"
// Each mode is one more than its pop-up entry: entry 0 is mode 1, entry 1 is mode 2.
// ShowModeAndLimit subtracts the one and ChosenMode puts it back, so both must change together.
constexpr int32_t kMinimumMode = 1, kMaximumMode = 2;
constexpr int32_t kFlatnessWords[] = {
    kClassView, 500122, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassPopupMenu, kModePopup,  30, 4, 0, 0, 80, 22,  7, 1, kModeTexts,  0,
    kClassCaption, 0,  30, 4, 90, 3, 80, 16,  2, 1, 492402,  0,
    kClassSpinValue, kLimitField,  30, 4, 180, 0, 60, 22,  3, 1, kFieldRight,  39, 3, 1, 100, 10,  0,
    0};
constexpr XAVEditorTable kFlatnessTable = MakeEditorTable(kFlatnessWords);
constexpr int32_t kLineWeightWords[] = {
    kClassView, 500121, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassPopupMenu, kModePopup,  30, 4, 0, 0, 80, 22,  7, 1, kModeTexts,  0,
    kClassCaption, 0,  30, 4, 90, 3, 150, 16,  2, 1, 492372,  0,
    kClassSpinValue, kLimitField,  30, 4, 125, 25, 60, 22,  3, 1, kFieldRight,  39, 3, 1, 100, 10,  0,
    kClassCaption, 0,  30, 4, 190, 28, 60, 16,  2, 1, 492373,  0,
    0};
constexpr XAVEditorTable kLineWeightTable = MakeEditorTable(kLineWeightWords);

// Font by name: "Check for Font" [name].
constexpr int32_t kFontNameField = 1;
constexpr int32_t kFontNameWords[] = {
    kClassView, 500115, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassCaption, 0,  30, 4, 0, 3, 80, 16,  2, 1, 492302,  0,
    kClassEditField, kFontNameField,  30, 4, 80, 0, 160, 22,  0,
    0};
constexpr XAVEditorTable kFontNameTable = MakeEditorTable(kFontNameWords);

// Registers the table's texts each time a pane is asked for, then hands out its address. The
// pointer stays valid because the tables are constants of static lifetime.
const XAVEditorTable* Filed(const XAVEditorTable& table) {
  RegisterUIStringTable(table);
  return &table;
}

// The mode pop-up and the limit field; another mode leaves the pop-up as
// it is. The limit shows in the user's unit.
void ShowModeAndLimit(UIDialog& dialog, int32_t mode, double limit) {
  SetPopupTexts(dialog, kModePopup, kModeTexts, 2);
  // Mode 2 selects entry 1, "Maximum". The texts are set beforehand, so there is an entry to
  // select.
  if (mode == kMinimumMode || mode == kMaximumMode) dialog.SetControlValue(kModePopup, mode - 1);
  UnitField(&dialog).SetPoints(kLimitField, limit, 0, true);
}

// The mode the pop-up chose, or the mode kept.
int32_t ChosenMode(UIDialog& dialog, int32_t mode) {
  const int32_t chosen = dialog.GetControlValue(kModePopup);
  // Any value other than 0 or 1 returns the mode passed in, so a check with some other mode keeps
  // it until the user picks an entry.
  return chosen == 0 ? kMinimumMode : chosen == 1 ? kMaximumMode : mode;
}
}  // namespace

void XAVCheckFlatness::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kFlatnessTable); }

void XAVCheckFlatness::ToEditor(UIDialog& dialog) const { ShowModeAndLimit(dialog, fMode, fLimit); }

void XAVCheckFlatness::FromEditor(UIDialog& dialog, int32_t control) {
  // Reading only the control that changed keeps the other setting exact: a new mode does not
  // overwrite fLimit with the number as the field shows it.
  if (control == kModePopup) fMode = ChosenMode(dialog, fMode);
  // The limit is held in points, and UnitField converts it both ways, so SetPoints and GetPoints
  // must stay paired. Flatness stores it through SetLimit, while line weight assigns its field
  // directly.
  if (control == kLimitField) SetLimit(UnitField(&dialog).GetPoints(kLimitField));
  dialog.Update();
}

void XAVCheckLineWeight::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kLineWeightTable); }

void XAVCheckLineWeight::ToEditor(UIDialog& dialog) const { ShowModeAndLimit(dialog, fMode, fLimit); }

void XAVCheckLineWeight::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kModePopup) fMode = ChosenMode(dialog, fMode);
  if (control == kLimitField) fLimit = UnitField(&dialog).GetPoints(kLimitField);
  dialog.Update();
}

void XAVCheckFontByName::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kFontNameTable); }

void XAVCheckFontByName::ToEditor(UIDialog& dialog) const {
  // The name is kept in the form SpotNameBytes returns and turned into text only for the field.
  // FromEditor makes the reverse conversion, so the two calls must remain a matching pair.
  dialog.SetControlText(kFontNameField, SpotNameText(fFontName));
}

void XAVCheckFontByName::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kFontNameField) {
    GText typed;
    dialog.GetControlText(kFontNameField, typed);
    fFontName = SpotNameBytes(typed);
  }
  // Runs for every control, even when the name was not touched.
  dialog.Update();
}
