// The settings editors of the graphic-state selections: the attribute, the
// overprint mode, the fill and stroke overprint, the rendering intent and
// the flatness.
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVGStateSelections.h"
#include "operations/selections/XAVSelectByGraphicStateAttributes.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"

namespace {
// The texts from 405281 keep the order of kKindMasks, and those from 405271 the order of the
// intent codes counted from kAbsoluteColorimetric. Reordering either would make a pop-up show one
// choice and store another.
const GStringTableEntry kEditorTexts[] = {
    {472605, "Select objects with"},
    {405280, "Select all"},
    {405281, "Paths"},
    {405282, "Text"},
    {405283, "Images"},
    {405284, "All rendering objects"},
    {405300, "with a rendering intent of"},
    {405271, "Absolute Colorimetric"},
    {405272, "Relative Colorimetric"},
    {405273, "Perceptual"},
    {405274, "Saturation"},
    {492411, "Select objects with a flatness"},
    {492412, "higher than"},
    {492413, "lower than"},
};
// Creates no operation, as its creator is empty; the entry is there only to bring in the texts
// above.
XAVSelectionRegistration gEditorTexts("", {}, kEditorTexts,
                                      static_cast<int32_t>(sizeof kEditorTexts / sizeof kEditorTexts[0]));

// Graphic state attributes: the pop-up's item is the mode.
constexpr int32_t kAttributePopup = 2;
constexpr int32_t kAttributeWords[] = {
    SELECTION_EDITOR_VIEW(500084),
    SELECTION_CAPTION(1, 18, 0, 200, 16, 472301),
    SELECTION_POPUP(kAttributePopup, 18, 20, 200, 22, 472302),
    0};
constexpr XAVEditorTable kAttributeTable = MakeEditorTable(kAttributeWords);

// Overprint mode: one radio button per mode, its id the mode.
constexpr int32_t kModeRadios[] = {0, 1};
constexpr int32_t kModeWords[] = {
    SELECTION_EDITOR_VIEW(3241),
    kClassRadioButton, 0,  30, 4, 0, 0, 230, 16,  2, 1, 492952,  0,
    kClassRadioButton, 1,  30, 4, 0, 25, 230, 16,  2, 1, 492953,  0,
    0};
constexpr XAVEditorTable kModeTable = MakeEditorTable(kModeWords);

// Overprint: per paint a test box and a toggle for the overprint value,
// usable while its box is on.
constexpr int32_t kFillTestBox = 100, kFillValueButton = 101, kStrokeTestBox = 200, kStrokeValueButton = 201;
// An attribute value, not a control id, although it equals kStrokeTestBox.
constexpr int32_t kToggleAttributes = 200;
// Spells out the words of one toggle, so that both differ only in id and height on the page. The
// button is 35 high and starts 10 above its 16 high caption, which centres both on nearly the same
// line: 30 + 17.5 against 40 + 8.
#define OVERPRINT_TOGGLE(id, y) \
  kClassIconButton, id, 30, 4, 155, y, 25, 35, 8, 1, 7801, 9, 1, 7802, 6, 1, kToggleAttributes, 0
constexpr int32_t kOverprintWords[] = {
    SELECTION_EDITOR_VIEW(500085),
    SELECTION_CAPTION(0, 0, 10, 160, 16, 472605),
    SELECTION_CHECKBOX(kFillTestBox, 10, 40),
    SELECTION_CAPTION(0, 28, 40, 125, 16, 471230),
    OVERPRINT_TOGGLE(kFillValueButton, 30),
    SELECTION_CHECKBOX(kStrokeTestBox, 10, 100),
    SELECTION_CAPTION(71656, 28, 100, 125, 16, 471231),
    OVERPRINT_TOGGLE(kStrokeValueButton, 90),
    0};
#undef OVERPRINT_TOGGLE
constexpr XAVEditorTable kOverprintTable = MakeEditorTable(kOverprintWords);

// Rendering intent: the kinds of element and the intent.
constexpr int32_t kKindPopup = 1, kIntentPopup = 3;
// Indexed by the item of the kind pop-up, so the order must be that of its texts: paths, text,
// images, all rendering objects. ToEditor searches it backwards from mask to item.
constexpr uint32_t kKindMasks[] = {kSubPathKind, kTextRunKind, kImageKind, 0x4ffc00};
constexpr int32_t kIntentWords[] = {
    SELECTION_EDITOR_VIEW(3149),
    SELECTION_CAPTION(0, 0, 0, 250, 16, 405280),
    SELECTION_POPUP(kKindPopup, 10, 25, 150, 22, 405281),
    SELECTION_CAPTION(2, 0, 56, 250, 16, 405300),
    SELECTION_POPUP(kIntentPopup, 10, 81, 150, 22, 405271),
    0};
constexpr XAVEditorTable kIntentTable = MakeEditorTable(kIntentWords);

// Flatness: "higher than" (mode 2) comes first, then "lower than" (mode 1).
constexpr int32_t kFlatnessModePopup = 1, kLimitField = 2;
constexpr int32_t kFlatnessWords[] = {
    SELECTION_EDITOR_VIEW(500123),
    SELECTION_CAPTION(0, 0, 0, 190, 16, 492411),
    SELECTION_POPUP(kFlatnessModePopup, 0, 25, 110, 22, 492412),
    kClassSpinValue, kLimitField,  30, 4, 120, 25, 60, 22,  3, 1, kTextStyleFieldRight,  39, 3, 1, 100, 10,  0,
    0};
constexpr XAVEditorTable kFlatnessTable = MakeEditorTable(kFlatnessWords);
// The upper end of the flatness range in PDF, which runs from 0 to 100; FromEditor limits the
// typed value to it.
constexpr double kHighestFlatness = 100;
}  // namespace

// Graphic state attributes.

void XAVSelectByGraphicStateAttributes::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kAttributeTable);
  *out = &kAttributeTable;
}

void XAVSelectByGraphicStateAttributes::ToEditor(UIDialog& dialog) const {
  // Item and mode are the same number, with no offset in either direction, so the order of the
  // pop-up's texts defines the modes.
  dialog.SetControlValue(kAttributePopup, fMode);
}

void XAVSelectByGraphicStateAttributes::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kAttributePopup) return;
  fMode = dialog.GetControlValue(kAttributePopup);
  dialog.Update();
}

// Overprint mode.

void XAVSelectByOverprintMode::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kModeTable);
  *out = &kModeTable;
}

void XAVSelectByOverprintMode::ToEditor(UIDialog& dialog) const {
  // Both buttons are set, not just the chosen one, so the other is switched off explicitly. A mode
  // that is neither 0 nor 1 leaves both off.
  for (const int32_t mode : kModeRadios) dialog.SetControlValue(mode, fMode == mode ? 1 : 0);
}

void XAVSelectByOverprintMode::FromEditor(UIDialog& dialog, int32_t control) {
  // The id of the button that was used is itself the new mode, so no value is read from the
  // dialog. Other controls must be turned away here or their ids would be stored as modes.
  if (control != 0 && control != 1) return;
  fMode = control;
  dialog.Update();
}

// Overprint.

void XAVSelectByOverprint::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kOverprintTable);
  *out = &kOverprintTable;
}

void XAVSelectByOverprint::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kFillTestBox, fFillTest ? 1 : 0);
  dialog.SetControlValue(kFillValueButton, fFillOn ? 1 : 0);
  // The value is shown even while its test is off; only the use of the button is barred. That way
  // the stored value is still there when the test is switched on again.
  dialog.EnableControl(kFillValueButton, fFillTest);
  dialog.SetControlValue(kStrokeTestBox, fStrokeTest ? 1 : 0);
  dialog.SetControlValue(kStrokeValueButton, fStrokeOn ? 1 : 0);
  dialog.EnableControl(kStrokeValueButton, fStrokeTest);
}

void XAVSelectByOverprint::FromEditor(UIDialog& dialog, int32_t control) {
  // Read once for whichever control reported; an id that is not handled discards it in the default
  // case.
  const bool on = dialog.IsControlChecked(control);
  switch (control) {
    case kFillTestBox:
      fFillTest = on;
      // Keeps the button in step with its box during editing, as ToEditor does when the dialog is
      // filled. Switching the box off leaves fFillOn untouched: a value of true with the test off
      // comes back as true when the box is ticked again.
      dialog.EnableControl(kFillValueButton, on);
      break;
    case kFillValueButton: fFillOn = on; break;
    case kStrokeTestBox:
      fStrokeTest = on;
      dialog.EnableControl(kStrokeValueButton, on);
      break;
    case kStrokeValueButton: fStrokeOn = on; break;
    default: return;
  }
  dialog.Update();
}

// Rendering intent.

void XAVSelectByRenderingIntent::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kIntentTable);
  *out = &kIntentTable;
}

void XAVSelectByRenderingIntent::ToEditor(UIDialog& dialog) const {
  // A mask that is none of the others shows as paths.
  int32_t kindItem = 0;
  // Starts at 1 because item 0 is already the fallback, so a match with the first mask needs no
  // test.
  for (int32_t i = 1; i < 4; ++i)
    if (fKindMask == kKindMasks[i]) kindItem = i;
  dialog.SetControlValue(kKindPopup, kindItem);
  // The four intent codes are consecutive from kAbsoluteColorimetric, which therefore shows as
  // item 0; FromEditor adds the same base back.
  dialog.SetControlValue(kIntentPopup, fIntent - kAbsoluteColorimetric);
}

void XAVSelectByRenderingIntent::FromEditor(UIDialog& dialog, int32_t control) {
  // Read before the control is known, so each case checks the range itself. An item outside 0 to 3
  // keeps the old setting, but the dialog is still updated.
  const int32_t item = dialog.GetControlValue(control);
  switch (control) {
    case kKindPopup:
      if (item >= 0 && item < 4) fKindMask = kKindMasks[item];
      break;
    case kIntentPopup:
      if (item >= 0 && item < 4) {
        // The intent's name follows its code.
        fIntent = kAbsoluteColorimetric + item;
        // Builds a temporary selection to let the constructor find the name for the code, which
        // keeps that mapping in one place. fIntent must be assigned first, since the temporary is
        // made from it; otherwise the name would belong to the previous intent.
        fIntentName = XAVSelectByRenderingIntent(fKindMask, fIntent).fIntentName;
      }
      break;
    default: return;
  }
  dialog.Update();
}

// Flatness.

void XAVSelectFlatness::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kFlatnessTable);
  *out = &kFlatnessTable;
}

void XAVSelectFlatness::ToEditor(UIDialog& dialog) const {
  // The items run against the modes: mode 2, "higher than", is item 0, and any other mode shows as
  // item 1, "lower than".
  dialog.SetControlValue(kFlatnessModePopup, fMode == 2 ? 0 : 1);
  UnitField(&dialog).SetPoints(kLimitField, fLimit, -1, false);
}

void XAVSelectFlatness::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kFlatnessModePopup: fMode = dialog.GetControlValue(kFlatnessModePopup) == 0 ? 2 : 1; break;
    case kLimitField: {
      const double limit = UnitField(&dialog).GetPoints(kLimitField);
      // Limits the value to 0 to 100: -5 becomes 0, 150 becomes 100 and 12.5 stays. The test is
      // written as !(limit >= 0) because every comparison with NaN is false, so NaN becomes 0 too;
      // limit < 0 would let it through to fLimit.
      fLimit = !(limit >= 0) ? 0 : limit > kHighestFlatness ? kHighestFlatness : limit;
      break;
    }
    default: return;
  }
  dialog.Update();
}
