// The settings editor of Select Region: a typed rectangle in the user's
// unit or a page box (or the printing area), inside or outside, with the
// overlapping objects and the annotations.
#include <cstdint>

#include "foundation/base/GLocalizedText.h"
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVSelectRegion.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"

namespace {
// The measurement unit the lengths show in.
constexpr int32_t kUnitPopup = 1300;
constexpr int32_t kDefineRadio = 17, kUseBoxRadio = 18, kBoxPopup = 20;
constexpr int32_t kInsideRadio = 11, kOutsideRadio = 13, kOverlappingBox = 15, kAnnotationsBox = 22;
// The corner fields x0, y0, x1, y1; the unit label follows each y field.
constexpr int32_t kCornerFields[] = {2, 3, 6, 7};
// Controls 1 to 9 and the unit pop-up belong to the typed rectangle.
constexpr int32_t kFirstRectControl = 1, kLastRectControl = 9;
// Pop-up items 0 to 4 stand for box kinds 1 to 5, hence the shifts by one in ToEditor and
// FromEditor.
constexpr int32_t kBoxKinds = 5;
// After the five boxes the pop-up gets an empty entry and the printing area.
constexpr int32_t kPrintingAreaItem = 6;
constexpr uint32_t kPrintingAreaText = 492665;

constexpr int32_t kRegionWords[] = {
    SELECTION_EDITOR_VIEW(500060),
    kClassRadioButton, kDefineRadio,  30, 4, 0, 0, 216, 16,  2, 1, 471102,  0,
    SELECTION_CAPTION(1, 10, 22, 100, 16, 471103),
    kClassEditField, 2,  30, 4, 110, 20, 60, 22,  3, 1, kTextStyleFieldRight,  5, 1, kKeyFilterNumber,  0,
    kClassEditField, 3,  30, 4, 180, 20, 60, 22,  3, 1, kTextStyleFieldRight,  5, 1, kKeyFilterNumber,  0,
    kClassCaption, 4,  30, 4, 245, 22, 20, 16,  0,
    SELECTION_CAPTION(5, 10, 52, 100, 16, 471104),
    kClassEditField, 6,  30, 4, 110, 50, 60, 22,  3, 1, kTextStyleFieldRight,  5, 1, kKeyFilterNumber,  0,
    kClassEditField, 7,  30, 4, 180, 50, 60, 22,  3, 1, kTextStyleFieldRight,  5, 1, kKeyFilterNumber,  0,
    kClassCaption, 8,  30, 4, 245, 52, 20, 16,  0,
    SELECTION_CAPTION(9, 10, 82, 100, 16, 440950),
    SELECTION_POPUP(kUnitPopup, 110, 80, 85, 22, 1300),
    kClassRadioButton, kUseBoxRadio,  30, 4, 0, 112, 116, 16,  2, 1, 471109,  0,
    SELECTION_POPUP(kBoxPopup, 18, 132, 150, 22, 471007),
    SELECTION_CAPTION(10, 0, 164, 150, 16, 471105),
    kClassRadioButton, kInsideRadio,  30, 4, 10, 184, 216, 16,  2, 1, 471107,  0,
    kClassRadioButton, kOutsideRadio,  30, 4, 10, 204, 216, 16,  2, 1, 471108,  0,
    kClassCheckBox, kOverlappingBox,  30, 4, 10, 224, 266, 16,  2, 1, 471106,  0,
    kClassCheckBox, kAnnotationsBox,  30, 4, 10, 244, 266, 16,  2, 1, 471110,  0,
    0};
constexpr XAVEditorTable kRegionTable = MakeEditorTable(kRegionWords);
}  // namespace

void XAVSelectRegion::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kRegionTable);
  *out = &kRegionTable;
}

void XAVSelectRegion::ToEditor(UIDialog& dialog) const {
  // ToEditor runs again after a unit change, so the extra entries are added only while the pop-up
  // holds just the five boxes. With them it has seven items and the test fails.
  if (auto* boxes = dynamic_cast<PopupMenu*>(dialog.GetControl(kBoxPopup)); boxes && boxes->GetItemCount() == kBoxKinds) {
    GText printingArea;
    CopyLocalizedText(kPrintingAreaText, printingArea);
    boxes->AppendItems({GText(), printingArea});
  }
  // The printing area counts as a box here: it is chosen in the same pop-up and leaves the
  // rectangle controls disabled.
  const bool typed = !fUseBox && !fPrintingArea;
  dialog.SetControlValue(kDefineRadio, typed ? 1 : 0);
  dialog.SetControlValue(kUseBoxRadio, typed ? 0 : 1);
  for (int32_t id = kFirstRectControl; id <= kLastRectControl; ++id) dialog.EnableControl(id, typed);
  dialog.EnableControl(kUnitPopup, typed);
  dialog.EnableControl(kBoxPopup, !typed);
  // The unit is a global setting and no part of this selection; WriteProperties does not store it.
  dialog.SetControlValue(kUnitPopup, GetGlobalUnit());
  UnitField unit(&dialog);
  if (typed) {
    // The last argument is true for i = 1 and 3, the y fields 3 and 7, which the unit captions 4
    // and 8 follow.
    for (int32_t i = 0; i < 4; ++i) unit.SetPoints(kCornerFields[i], fRect[i], 0, i % 2 == 1);
  } else {
    // Only the fields are emptied; fRect keeps its numbers.
    for (int32_t id : kCornerFields) dialog.ClearControlText(id);
    // TrimBox, kind 4, is item 3. The printing area is item 6, because the empty entry takes item
    // 5.
    dialog.SetControlValue(kBoxPopup, fPrintingArea ? kPrintingAreaItem : fBoxKind - 1);
  }
  dialog.SetControlValue(kInsideRadio, fInside ? 1 : 0);
  dialog.SetControlValue(kOutsideRadio, fInside ? 0 : 1);
  dialog.SetControlValue(kOverlappingBox, fOverlapping ? 1 : 0);
  dialog.SetControlValue(kAnnotationsBox, fAnnotations ? 1 : 0);
}

void XAVSelectRegion::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case 2:
    case 3:
    case 6:
    case 7: {
      // Maps controls 2 and 3 to corners 0 and 1, and controls 6 and 7 to corners 2 and 3,
      // skipping the captions between them.
      const int32_t index = control < 6 ? control - 2 : control - 4;
      // The field is read in the user's unit and handed on in points. SetCorner may swap reversed
      // corners, so one edit can change more than the edited value.
      SetCorner(index, UnitField(&dialog).GetPoints(control));
      break;
    }
    case kInsideRadio: fInside = true; break;
    case kOutsideRadio: fInside = false; break;
    case kOverlappingBox: fOverlapping = dialog.IsControlChecked(kOverlappingBox); break;
    case kAnnotationsBox: fAnnotations = dialog.IsControlChecked(kAnnotationsBox); break;
    // fBoxKind and fRect are left alone, so changing between rectangle and box loses neither
    // setting.
    case kDefineRadio:
      fUseBox = false;
      fPrintingArea = false;
      break;
    case kUseBoxRadio:
    case kBoxPopup: {
      // Both controls read the pop-up, so pressing the radio button while the printing area is the
      // chosen item selects the printing area again, not a box.
      const int32_t item = dialog.GetControlValue(kBoxPopup);
      if (item == kPrintingAreaItem) {
        UsePrintingArea();
        break;
      }
      fUseBox = true;
      fPrintingArea = false;
      // The radio keeps the box kind; the pop-up chooses one.
      if (control == kBoxPopup && item >= 0 && item < kBoxKinds) fBoxKind = item + 1;
      break;
    }
    case kUnitPopup:
      // The rectangle is held in points and does not change. ToEditor has to run so that the
      // fields show the same lengths in the new unit.
      SetGlobalUnit(dialog.GetControlValue(kUnitPopup));
      ToEditor(dialog);
      break;
    // Controls that hold no setting, such as captions, leave without the update below.
    default:
      return;
  }
  dialog.Update();
}
