// The settings editor of Select by Line Weight: the comparison, the weight
// and the measurement unit it shows in.
#include <algorithm>
#include <cstdint>

#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVSelectByLineWeight.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"

namespace {
// The measurement unit the lengths show in.
constexpr int32_t kUnitPopup = 1300;
constexpr int32_t kModePopup = 1, kWeightField = 2;

constexpr int32_t kEditorWords[] = {
    SELECTION_EDITOR_VIEW(500056),
    SELECTION_CAPTION(0, 0, 0, 300, 16, 450200),
    SELECTION_COMPARISON(kModePopup, kWeightField, kKeyFilterPositiveNumber),
    SELECTION_POPUP(kUnitPopup, 210, 19, 85, 22, 1300),
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);
}  // namespace

void XAVSelectByLineWeight::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVSelectByLineWeight::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kModePopup, fMode - 1);
  // The weight shows in the program-wide unit, which the unit pop-up shows
  // and chooses.
  dialog.SetControlValue(kUnitPopup, GetGlobalUnit());
  UnitField(&dialog).SetPoints(kWeightField, fLineWeight, 0, false);
}

void XAVSelectByLineWeight::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kModePopup:
      if (!TakeComparisonMode(dialog, kModePopup, fMode)) return;
      break;
    case kWeightField:
      fLineWeight = std::max(0.0, UnitField(&dialog).GetPoints(kWeightField));
      break;
    case kUnitPopup:
      SetGlobalUnit(dialog.GetControlValue(kUnitPopup));
      ToEditor(dialog);
      break;
    default:
      return;
  }
  dialog.Update();
}
