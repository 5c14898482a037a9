// The settings editor of Check Number of Separations.
#include <cstdint>

#include "foundation/base/GTextUtils.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckNumberOfSeparations.h"
#include "operations/checks/XAVSpotNameList.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// These ids tie the table entries to the calls in ToEditor and the cases in FromEditor, so all
// three must change together.
constexpr int32_t kLimitSpin = 1;
constexpr int32_t kComparePopup = 2;
constexpr int32_t kProcessBox = 3;
constexpr int32_t kAllBox = 4;
constexpr int32_t kListedBox = 5;
constexpr int32_t kNamesField = 6;
// "<", "<=", "=", "!=", ">", ">=".
constexpr uint32_t kFirstComparisonText = 492552;
// The sign texts have consecutive ids in the order of the modes, which lets the pop-up's index
// serve as the comparison mode without translation.
constexpr int32_t kComparisons = 6;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kFieldRight = 4020;

// The fixed caption has id 0 since no code addresses it; the other controls carry the ids above.
constexpr int32_t kEditorWords[] = {
    kClassView, 500131, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 3, 170, 16,  2, 1, 492551,  0,
    kClassPopupMenu, kComparePopup,  30, 4, 175, 0, 50, 22,  7, 1, kFirstComparisonText,  0,
    kClassSpinValue, kLimitSpin,  30, 4, 230, 0, 50, 22,  39, 3, 0, 0, 1,  3, 1, kFieldRight,  0,
    kClassCheckBox, kProcessBox,  30, 4, 20, 30, 250, 16,  2, 1, 492560,  0,
    kClassCheckBox, kAllBox,  30, 4, 20, 60, 200, 16,  2, 1, 492561,  0,
    kClassCheckBox, kListedBox,  30, 4, 20, 90, 80, 16,  2, 1, 492562,  0,
    kClassEditField, kNamesField,  30, 4, 100, 87, 100, 22,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);
}  // namespace

void XAVCheckNumberOfSeparations::GetEditorTable(const XAVEditorTable** out) const {
  // The table is registered before it is handed out. It has static storage, so the pointer stays
  // valid after the call.
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckNumberOfSeparations::ToEditor(UIDialog& dialog) const {
  // The texts go in before the choice is set further down, so that the entry to select exists.
  SetPopupTexts(dialog, kComparePopup, kFirstComparisonText, kComparisons);
  dialog.SetControlNumber(kLimitSpin, fSeparationLimit);
  dialog.SetControlValue(kComparePopup, fCompareMode);
  dialog.SetControlValue(kProcessBox, fSkipProcessColors ? 1 : 0);
  dialog.SetControlValue(kAllBox, fSkipAll ? 1 : 0);
  dialog.SetControlValue(kListedBox, fSkipListedNames ? 1 : 0);
  GTextArray names;
  // SpotNameText turns stored bytes into display text, the reverse of SpotNameBytes in
  // SetListedNames. The ", " between names is taken apart again there by the split and the
  // trimming.
  for (const GBytes& name : fListedNames) names.Append(SpotNameText(name));
  GText joined;
  JoinTexts(names, GText(", "), joined);
  dialog.SetControlText(kNamesField, joined);
}

// Takes over only the control that changed; the other settings keep their values.
void XAVCheckNumberOfSeparations::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kLimitSpin:
      fSeparationLimit = GetControlInteger(dialog, kLimitSpin, 0, INT32_MAX);
      break;
    case kComparePopup: {
      const int32_t chosen = dialog.GetControlValue(kComparePopup);
      // A value outside 0 to 5 leaves the earlier mode, so the editor cannot set a comparison that
      // Holds does not know.
      if (chosen >= 0 && chosen < kComparisons) fCompareMode = chosen;
      break;
    }
    case kProcessBox: fSkipProcessColors = dialog.GetControlValue(kProcessBox) != 0; break;
    case kAllBox: fSkipAll = dialog.GetControlValue(kAllBox) != 0; break;
    case kListedBox: fSkipListedNames = dialog.GetControlValue(kListedBox) != 0; break;
    case kNamesField: {
      GText typed;
      dialog.GetControlText(kNamesField, typed);
      // Writes the tidied list back into the field: "Gold,,  Silver" is shown as "Gold, Silver".
      dialog.SetControlText(kNamesField, SetListedNames(typed));
      break;
    }
    default:
      // Nothing was changed, so the dialog is not updated either.
      return;
  }
  dialog.Update();
}
