// The settings editors of the page box check and the page box difference
// check; lengths show and are taken in the user's unit.
#include <algorithm>

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckPageBox.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Page box: the mode and box pop-ups, the rectangle's view and fields, the
// size's view and fields; each field's unit label has the next id.
constexpr int32_t kModePopup = 1, kBoxPopup = 2;
constexpr int32_t kRectView = 3, kLeftField = 4, kRightField = 6, kBottomField = 8, kTopField = 10;
constexpr int32_t kSizeView = 16, kWidthField = 12, kHeightField = 14;
// Differences: the two box pop-ups and the two length fields.
constexpr int32_t kOuterPopup = 1, kInnerPopup = 2, kWidthDifferenceField = 3, kHeightDifferenceField = 5;

// Entry 0 is the size mode and entry 1 the rectangle mode; ToEditor and FromEditor both rely on
// this order.
constexpr uint32_t kModeTexts = 472000;  // "Size", "Rectangle"
// The texts follow the box numbers 1 to 5, so the index of a pop-up entry is the box number less
// one.
constexpr uint32_t kBoxTexts = 81002;    // "Media Box" ... "Bleed Box"
constexpr int32_t kBoxCount = 5;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kFieldRight = 4020;
constexpr int32_t kPositiveNumberKeys = 6;

// Each macro expands to a bare run of table words without a closing comma, so the place of use
// must add one. A spin field varies only in id and position; it is 70 wide and 22 high.
#define PAGE_BOX_SPIN(id, x, y) kClassSpinValue, id, 30, 4, x, y, 70, 22, 3, 1, kFieldRight, 39, 3, 2, 0, 100, 0
#define PAGE_BOX_LABEL(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 0
#define PAGE_BOX_UNIT(id, x, y, w) kClassCaption, id, 30, 4, x, y, w, 16, 0

// The rectangle view and the size view have the same frame (0, 55, 300, 204) and lie on top of
// each other, so the editor depends on ToEditor showing just one of them. Captions that no code
// addresses have the id 0.
constexpr int32_t kPageBoxWords[] = {
    kClassView, 500075, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    PAGE_BOX_LABEL(0, 0, 3, 30, 472011),
    kClassPopupMenu, kModePopup,  30, 4, 35, 0, 110, 22,  18, 1, kModeTexts - 1,  0,
    PAGE_BOX_LABEL(0, 150, 3, 60, 472012),
    kClassPopupMenu, kBoxPopup,  30, 4, 35, 30, 110, 22,  18, 1, kBoxTexts - 1,  0,
    PAGE_BOX_LABEL(0, 150, 33, 60, 472013),
    kClassView, kRectView, kEditorLanguageEnUS,  30, 4, 0, 55, 300, 204,  1,
        PAGE_BOX_LABEL(0, 5, 46, 35, 472005),  PAGE_BOX_SPIN(kLeftField, 45, 43),  PAGE_BOX_UNIT(5, 120, 46, 25),
        PAGE_BOX_LABEL(0, 160, 46, 35, 472006),  PAGE_BOX_SPIN(kRightField, 200, 43),  PAGE_BOX_UNIT(7, 275, 46, 25),
        PAGE_BOX_LABEL(0, 5, 71, 35, 472007),  PAGE_BOX_SPIN(kBottomField, 45, 68),  PAGE_BOX_UNIT(9, 120, 71, 25),
        PAGE_BOX_LABEL(0, 160, 71, 35, 472008),  PAGE_BOX_SPIN(kTopField, 200, 68),  PAGE_BOX_UNIT(11, 275, 71, 25),
    0,
    kClassView, kSizeView, kEditorLanguageEnUS,  30, 4, 0, 55, 300, 204,  1,
        PAGE_BOX_LABEL(0, 5, 56, 35, 472009),  PAGE_BOX_SPIN(kWidthField, 45, 53),  PAGE_BOX_UNIT(13, 120, 56, 25),
        PAGE_BOX_LABEL(0, 160, 56, 35, 472010),  PAGE_BOX_SPIN(kHeightField, 200, 53),  PAGE_BOX_UNIT(15, 275, 56, 25),
    0,
    0};

// The words run in reading order: outer box, width difference, height difference, inner box. Ids 1
// and 2 also occur in the page box table with other meanings, so an id says something only
// together with its own dialog.
constexpr int32_t kDifferencesWords[] = {
    kClassView, 500069, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    PAGE_BOX_LABEL(0, 0, 3, 30, 471940),
    kClassPopupMenu, kOuterPopup,  30, 4, 35, 0, 110, 22,  18, 1, kBoxTexts - 1,  0,
    PAGE_BOX_LABEL(0, 150, 3, 80, 471941),
    kClassEditField, kWidthDifferenceField,  30, 4, 20, 30, 60, 22,  5, 1, kPositiveNumberKeys,  0,
    PAGE_BOX_UNIT(4, 85, 33, 20),
    PAGE_BOX_LABEL(0, 105, 33, 60, 471942),
    kClassEditField, kHeightDifferenceField,  30, 4, 20, 60, 60, 22,  5, 1, kPositiveNumberKeys,  0,
    PAGE_BOX_UNIT(6, 85, 63, 20),
    PAGE_BOX_LABEL(0, 105, 63, 60, 471943),
    PAGE_BOX_LABEL(0, 0, 93, 50, 471944),
    kClassPopupMenu, kInnerPopup,  30, 4, 55, 90, 110, 22,  18, 1, kBoxTexts - 1,  0,
    0};
#undef PAGE_BOX_SPIN
#undef PAGE_BOX_LABEL
#undef PAGE_BOX_UNIT

constexpr XAVEditorTable kPageBoxTable = MakeEditorTable(kPageBoxWords);
constexpr XAVEditorTable kDifferencesTable = MakeEditorTable(kDifferencesWords);
}  // namespace

// Registers the table's strings before handing the table out. The pointer is to a static constant,
// so the caller must not free it.
void XAVCheckPageBox::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kPageBoxTable);
  *out = &kPageBoxTable;
}

// Fills the controls from the members and changes no setting. It is the mirror of FromEditor: a
// new control needs a line in both.
void XAVCheckPageBox::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kModePopup, kModeTexts, 2);
  SetPopupTexts(dialog, kBoxPopup, kBoxTexts, kBoxCount);
  dialog.SetControlValue(kModePopup, fSizeOnly ? 0 : 1);
  // The page size kind 100 has no entry of its own and shows as the media box, entry 0; the bleed
  // box, number 5, shows as entry 4.
  dialog.SetControlValue(kBoxPopup, fBoxKind == kPageSizeBoxKind ? 0 : fBoxKind - 1);
  // The two views get opposite values, so exactly one of them is visible.
  dialog.ShowControl(kRectView, !fSizeOnly);
  dialog.ShowControl(kSizeView, fSizeOnly);
  UnitField unit(&dialog);
  unit.SetPoints(kLeftField, fRequiredRect.left, 0, true);
  unit.SetPoints(kRightField, fRequiredRect.right, 0, true);
  unit.SetPoints(kBottomField, fRequiredRect.bottom, 0, true);
  unit.SetPoints(kTopField, fRequiredRect.top, 0, true);
  // The fields of both modes are filled, hidden ones too, so the view that is not in use also
  // holds the stored values.
  unit.SetPoints(kWidthField, fRequiredWidth, 0, true);
  unit.SetPoints(kHeightField, fRequiredHeight, 0, true);
}

// Takes over the one control that changed, then derives the type code again and refreshes the
// dialog. The members are in points, whatever unit the user types in.
void XAVCheckPageBox::FromEditor(UIDialog& dialog, int32_t control) {
  const UnitField unit(&dialog);
  XARect& r = fRequiredRect;
  switch (control) {
    case kModePopup:
      fSizeOnly = dialog.GetControlValue(kModePopup) == 0;
      break;
    case kBoxPopup:
      // A page size check chosen again becomes a media box check.
      fBoxKind = dialog.GetControlValue(kBoxPopup) + 1;
      break;
    case kLeftField:
    case kRightField: {
      // The edited edge against the other one: the smaller is the left.
      const double v = unit.GetPoints(control);
      // With edges 100 and 300, typing 400 as the left edge gives left 300 and right 400: the
      // edges swap roles and the input is kept. Both values are copied first, so writing the left
      // edge does not disturb the maximum below.
      const double other = control == kLeftField ? r.right : r.left;
      r.left = std::min(v, other);
      r.right = std::max(v, other);
      break;
    }
    case kBottomField:
    case kTopField: {
      const double v = unit.GetPoints(control);
      // The same for the vertical edges: with the bottom at 80, typing 50 as the top gives bottom
      // 50 and top 80.
      const double other = control == kBottomField ? r.top : r.bottom;
      r.bottom = std::min(v, other);
      r.top = std::max(v, other);
      break;
    }
    case kWidthField: fRequiredWidth = unit.GetPoints(control); break;
    case kHeightField: fRequiredHeight = unit.GetPoints(control); break;
    // Any other control leaves at once, without a new type code or a refresh.
    default: return;
  }
  // Must come after the switch, because the code depends on the box kind and mode that were just
  // stored.
  SetTypeCodeFromSettings();
  dialog.Update();
}

void XAVCheckDifferencesInPageBoxes::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kDifferencesTable);
  *out = &kDifferencesTable;
}

// Both pop-ups offer the same five boxes. There is no page size kind here, so the box number less
// one is the entry without a special case.
void XAVCheckDifferencesInPageBoxes::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kOuterPopup, kBoxTexts, kBoxCount);
  SetPopupTexts(dialog, kInnerPopup, kBoxTexts, kBoxCount);
  dialog.SetControlValue(kOuterPopup, fOuterBox - 1);
  dialog.SetControlValue(kInnerPopup, fInnerBox - 1);
  UnitField unit(&dialog);
  unit.SetPoints(kWidthDifferenceField, fWidthDifference, 0, true);
  unit.SetPoints(kHeightDifferenceField, fHeightDifference, 0, true);
}

void XAVCheckDifferencesInPageBoxes::FromEditor(UIDialog& dialog, int32_t control) {
  const UnitField unit(&dialog);
  switch (control) {
    case kOuterPopup: fOuterBox = dialog.GetControlValue(kOuterPopup) + 1; break;
    case kInnerPopup: fInnerBox = dialog.GetControlValue(kInnerPopup) + 1; break;
    // An edit in either field reads both again, so the stored pair matches what the dialog shows.
    case kWidthDifferenceField:
    case kHeightDifferenceField:
      fHeightDifference = unit.GetPoints(kHeightDifferenceField);
      fWidthDifference = unit.GetPoints(kWidthDifferenceField);
      break;
    default: return;
  }
  // Needs both box numbers in place: choosing bleed against trim switches the check to 1204, and
  // leaving that pair switches it back to 1203.
  SetTypeCodeFromBoxes();
  dialog.Update();
}
