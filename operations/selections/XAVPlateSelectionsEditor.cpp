// The settings editor of Select by Number of Color Plates: the comparison
// and the number of plates.
#include <cstdint>

#include "operations/framework/EditorFields.h"
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVPlateSelections.h"
#include "ui/toolkit/UIDialog.h"

namespace {
constexpr int32_t kModePopup = 1, kPlatesField = 2;

constexpr int32_t kEditorWords[] = {
    SELECTION_EDITOR_VIEW(500057),
    SELECTION_CAPTION(0, 0, 0, 250, 16, 450300),
    SELECTION_COMPARISON(kModePopup, kPlatesField, kKeyFilterPositiveInteger),
    SELECTION_CAPTION(3, 210, 22, 85, 16, 450301),
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);
}  // namespace

// The table is a constant of this file: the pointer stays valid and the caller must not delete it.
void XAVSelectByColorPlates::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVSelectByColorPlates::ToEditor(UIDialog& dialog) const {
  // Modes 1 to 6 show as items 0 to 5.
  dialog.SetControlValue(kModePopup, fMode - 1);
  dialog.SetControlNumber(kPlatesField, fPlates);
}

void XAVSelectByColorPlates::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kModePopup:
      // A mode that is not taken over ends here, without an Update.
      if (!TakeComparisonMode(dialog, kModePopup, fMode)) return;
      break;
    case kPlatesField:
      // The limits keep the count from being negative. 0 is allowed: with the mode for equal, it
      // finds CMYK and DeviceN colours whose components are all 0.
      fPlates = GetControlInteger(dialog, kPlatesField, 0, INT32_MAX);
      break;
    default:
      return;
  }
  dialog.Update();
}
