// The settings editor of Select by Line Weight: the comparison, the weight
// and the measurement unit it shows in.
#include <algorithm>
#include <cstdint>

#include "operations/selections/SelectionEditorLayout.h"
#include "operations/selections/XAVSelectByLineWeight.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"

namespace {
constexpr int32_t kModePopup = 1, kWeightField = 2;
constexpr int32_t kModes = 6;

constexpr int32_t kEditorWords[] = {
    SELECTION_EDITOR_HEAD(500056),
    kClassCaption, 0,  30, 4, 0, 0, 300, 16,  2, 1, 450200,  0,
    kClassPopupMenu, kModePopup,  30, 4, 10, 19, 140, 22,  kSelectionTagFirstEntryBefore, 1, kComparisonWordsBefore,  0,
    kClassEditField, kWeightField,  30, 4, 155, 20, 50, 22,  3, 1, kSelectionFieldRight,
        5, 1, kSelectionPositiveNumberKeys,  0,
    kClassPopupMenu, kUnitPopupId,  30, 4, 210, 19, 85, 22,  kSelectionTagFirstEntryBefore, 1, kUnitWordsBefore,  0,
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
  dialog.SetControlValue(kUnitPopupId, GetGlobalUnit());
  UnitField(&dialog).SetPoints(kWeightField, fLineWeight, 0, false);
}

void XAVSelectByLineWeight::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kModePopup: {
      const int32_t chosen = dialog.GetControlValue(kModePopup);
      if (chosen < 0 || chosen >= kModes) return;
      fMode = chosen + 1;
      break;
    }
    case kWeightField:
      fLineWeight = std::max(0.0, UnitField(&dialog).GetPoints(kWeightField));
      break;
    case kUnitPopupId:
      SetGlobalUnit(dialog.GetControlValue(kUnitPopupId));
      ToEditor(dialog);
      break;
    default:
      return;
  }
  dialog.Update();
}
