// The settings editors of Select Pages, Select Page by Page Box Properties
// and Select Size; lengths show and are taken in the user's unit, whose
// pop-up changes the unit of every length field.
#include "foundation/base/GText.h"
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVSelectPages.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Pop-up items are consecutive numbers in the order of the control's values, so a run must stay
// unbroken: 440310 to 440313 are items 0 to 3, which Select Pages keeps as modes 1 to 4. The boxes
// 471008 to 471011 are kept as fBox 2 to 5.
const GStringTableEntry kEditorTexts[] = {
    {450400, "Select:"},
    {440310, "First Page"},
    {440311, "Last Page"},
    {440312, "All Pages"},
    {440313, "Page Range"},
    {440320, "Even"},
    {440321, "Odd"},
    {440322, "Range (e.g. 5,7,10-15,20-)"},
    {405151, "Select page if"},
    {405152, "is defined"},
    {405153, "is not defined"},
    {405155, "Select page if both"},
    {405156, "are defined and different"},
    {405157, "is not completely inside media box"},
    {405158, "Select page if document bleed is"},
    {405159, "TrimBox and CropBox"},
    {405160, "TrimBox and ArtBox"},
    {405162, "around"},
    {405163, "CropBox"},
    {405164, "TrimBox"},
    {471008, "CropBox"},
    {471009, "ArtBox"},
    {471010, "TrimBox"},
    {471011, "BleedBox"},
    {471402, "Select Objects whose"},
    {471403, "is"},
    {440950, "Measurement Units:"},
};
// The factory list is empty: this registers texts and no operation. The count comes from the
// array, so a new row needs no second change.
XAVSelectionRegistration gEditorTexts("", {}, kEditorTexts,
                                      static_cast<int32_t>(sizeof kEditorTexts / sizeof kEditorTexts[0]));

// Select Pages: the mode pop-up, the even and odd boxes of mode 3, the
// range field with its own even and odd boxes of mode 4.
constexpr int32_t kModePopup = 1, kEvenBox = 2, kOddBox = 3, kRangeEvenBox = 4, kRangeOddBox = 5, kRangeField = 6;
// Each box is listed with its caption (7 and 8), as the two must appear and vanish together. A
// control added to the mode 3 layout belongs here too, or ToEditor would not hide it in the other
// modes.
constexpr int32_t kParityControls[] = {kEvenBox, kOddBox, 7, 8};
constexpr int32_t kRangeControls[] = {kRangeEvenBox, kRangeOddBox, kRangeField, 9, 10, 11};

// Each control reads as class, id, then properties as number, count and values, closed by 0; a
// last 0 closes the table. The range field's 30, 4, 30, 70, 150, 22 is property 30 with four
// values: x 30, y 70, width 150, height 22. A wrong count would shift what follows.
constexpr int32_t kSelectPagesWords[] = {
    SELECTION_EDITOR_VIEW(500087),
    SELECTION_CAPTION(0, 0, 0, 100, 16, 450400),
    SELECTION_POPUP(kModePopup, 10, 19, 140, 22, 440310),
    SELECTION_CHECKBOX(kEvenBox, 30, 50),
    SELECTION_CAPTION(7, 50, 50, 50, 16, 440320),
    SELECTION_CHECKBOX(kOddBox, 130, 50),
    SELECTION_CAPTION(8, 150, 50, 50, 16, 440321),
    SELECTION_CAPTION(11, 30, 50, 200, 16, 440322),
    kClassEditField, kRangeField,  30, 4, 30, 70, 150, 22,  5, 1, kKeyFilterPageRange,  0,
    SELECTION_CHECKBOX(kRangeEvenBox, 30, 100),
    SELECTION_CAPTION(9, 50, 100, 50, 16, 440320),
    SELECTION_CHECKBOX(kRangeOddBox, 130, 100),
    SELECTION_CAPTION(10, 150, 100, 50, 16, 440321),
    0};
constexpr XAVEditorTable kSelectPagesTable = MakeEditorTable(kSelectPagesWords);

// Select Page by Page Box Properties: one radio button per test with the
// controls of its group.
constexpr int32_t kDefinedRadio = 10, kDefinedBoxPopup = 12, kDefinedPopup = 13;
constexpr int32_t kDifferRadio = 20, kPairPopup = 22;
constexpr int32_t kOutsideRadio = 30, kOutsideBoxPopup = 32;
constexpr int32_t kBleedRadio = 40, kComparisonPopup = 42, kDistanceField = 43, kReferencePopup = 46;
constexpr int32_t kUnitPopup = 1300;
// Ties a value of fTest to its radio button and to the controls that are usable only while that
// test is chosen. Seven is the size of the bleed group, the largest; shorter lists are filled with
// 0, which stands for no control.
struct TestGroup {
  int32_t test;
  int32_t radio;
  int32_t controls[7];
};
// Each test needs a row here: ShowTestGroups and the radio handling of FromEditor walk this table,
// so a test without a row could be neither shown nor chosen.
constexpr TestGroup kTestGroups[] = {
    {kBoxDefinedTest, kDefinedRadio, {11, 12, 13}},
    {kBoxesDifferTest, kDifferRadio, {21, 22, 23}},
    {kBoxOutsideMediaTest, kOutsideRadio, {31, 32, 33}},
    {kBleedDistanceTest, kBleedRadio, {41, 42, 43, 44, 45, 46, kUnitPopup}},
};

// The Italian texts need the rows of the first groups higher, the media
// box caption and the bleed caption taller and the bleed controls lower.
#define ITALIAN(x, y, w, h) 31, 6, kEditorLanguageItIT, kBobPlatformWin32, x, y, w, h
// ITALIAN adds a second frame next to the default one, so moving a row means changing both. The
// media box caption grows from 16 to 26 and starts at 168 instead of 175, ending at 194, above the
// bleed button at 201. The bleed caption grows from 16 to 32, so the controls below it go from 222
// to 232. A pop-up's word is one less than the text of its first item, as in 471008 - 1.
constexpr int32_t kPageBoxWords[] = {
    SELECTION_EDITOR_VIEW(500107),
    kClassRadioButton, kDefinedRadio,  30, 4, 0, 0, 16, 16,  0,
    SELECTION_CAPTION(11, 21, 0, 250, 16, 405151),
    kClassPopupMenu, kDefinedBoxPopup,  30, 4, 41, 21, 120, 22,  ITALIAN(41, 19, 120, 22),  18, 1, 471008 - 1,  0,
    kClassPopupMenu, kDefinedPopup,  30, 4, 166, 21, 120, 22,  ITALIAN(166, 19, 120, 22),  18, 1, 405152 - 1,  0,
    kClassRadioButton, kDifferRadio,  30, 4, 0, 53, 16, 16,  ITALIAN(0, 51, 16, 16),  0,
    kClassCaption, 21,  30, 4, 21, 53, 250, 16,  ITALIAN(21, 51, 250, 16),  2, 1, 405155,  0,
    kClassPopupMenu, kPairPopup,  30, 4, 41, 74, 220, 22,  ITALIAN(41, 72, 220, 22),  18, 1, 405159 - 1,  0,
    kClassCaption, 23,  30, 4, 41, 101, 200, 16,  ITALIAN(41, 99, 200, 16),  2, 1, 405156,  0,
    kClassRadioButton, kOutsideRadio,  30, 4, 0, 127, 16, 16,  ITALIAN(0, 120, 16, 16),  0,
    kClassCaption, 31,  30, 4, 21, 127, 150, 16,  ITALIAN(21, 120, 150, 16),  2, 1, 405151,  0,
    kClassPopupMenu, kOutsideBoxPopup,  30, 4, 41, 148, 120, 22,  ITALIAN(41, 141, 120, 22),  18, 1, 471008 - 1,  0,
    kClassCaption, 33,  30, 4, 41, 175, 249, 16,  ITALIAN(41, 168, 249, 26),  2, 1, 405157,  0,
    kClassRadioButton, kBleedRadio,  30, 4, 0, 201, 16, 16,  0,
    kClassCaption, 41,  30, 4, 21, 201, 275, 16,  ITALIAN(21, 201, 275, 32),  2, 1, 405158,  0,
    kClassPopupMenu, kComparisonPopup,  30, 4, 41, 222, 80, 22,  ITALIAN(41, 232, 80, 22),  18, 1, kComparisonWordTexts - 1,  0,
    kClassEditField, kDistanceField,  30, 4, 126, 222, 60, 22,  ITALIAN(126, 232, 60, 22),
        3, 1, kTextStyleFieldRight,  0,
    kClassCaption, 44,  30, 4, 191, 222, 0, 0,  ITALIAN(191, 232, 0, 0),  0,
    kClassPopupMenu, kUnitPopup,  30, 4, 191, 222, 85, 22,  ITALIAN(191, 232, 85, 22),  18, 1, 1300 - 1,  0,
    kClassCaption, 45,  30, 4, 41, 252, 85, 16,  ITALIAN(41, 262, 85, 16),  2, 1, 405162,  0,
    kClassPopupMenu, kReferencePopup,  30, 4, 126, 249, 110, 22,  ITALIAN(126, 259, 110, 22),  18, 1, 405163 - 1,  0,
    0};
#undef ITALIAN
constexpr XAVEditorTable kPageBoxTable = MakeEditorTable(kPageBoxWords);

// Select Size: the dimension and comparison pop-ups and the value field,
// whose unit label follows it.
constexpr int32_t kDimensionPopup = 1, kSizeComparisonPopup = 3, kValueField = 4;
// The unit caption has a Spanish frame of its own, 32 high instead of 16 and starting at 90
// instead of 94; the pop-up beside it does not move.
constexpr int32_t kSizeWords[] = {
    SELECTION_EDITOR_VIEW(2053),
    SELECTION_CAPTION(0, 0, 0, 250, 16, 471402),
    SELECTION_POPUP(kDimensionPopup, 10, 25, 140, 22, 471405),
    SELECTION_CAPTION(2, 155, 28, 50, 16, 471403),
    SELECTION_POPUP(kSizeComparisonPopup, 10, 58, 140, 22, kComparisonWordTexts),
    kClassEditField, kValueField,  30, 4, 155, 59, 80, 22,
        3, 1, kTextStyleFieldRight,  5, 1, kKeyFilterPositiveNumber,  0,
    kClassCaption, 5,  30, 4, 240, 61, 85, 16,  0,
    kClassCaption, 6,  30, 4, 10, 94, 100, 16,  31, 6, kEditorLanguageEsES, kBobPlatformWin32, 10, 90, 100, 32,
        2, 1, 440950,  0,
    SELECTION_POPUP(kUnitPopup, 110, 91, 85, 22, 1300),
    0};
constexpr XAVEditorTable kSizeTable = MakeEditorTable(kSizeWords);

// The value forced into [lowest, highest], else the fallback.
int32_t InRange(int32_t value, int32_t lowest, int32_t highest, int32_t fallback) {
  // An outside value is replaced, not moved to the nearer end: 9 in the range 2 to 5 with fallback
  // 2 gives 2, not 5.
  return value >= lowest && value <= highest ? value : fallback;
}
}  // namespace

// Select Pages.

void XAVSelectPages::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kSelectPagesTable);
  *out = &kSelectPagesTable;
}

// Modes 1 to 4 show as items 0 to 3. Both pairs of boxes are set from the same fEven and fOdd, so
// the choice carries over between All Pages and Page Range.
void XAVSelectPages::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kModePopup, fMode - 1);
  for (const int32_t box : {kEvenBox, kRangeEvenBox}) dialog.SetControlValue(box, fEven ? 1 : 0);
  for (const int32_t box : {kOddBox, kRangeOddBox}) dialog.SetControlValue(box, fOdd ? 1 : 0);
  GText range;
  fRange.ToText(range, 0);
  dialog.SetControlText(kRangeField, range);
  // The range caption shares its place with the mode 3 boxes.
  for (const int32_t id : kParityControls) dialog.ShowControl(id, fMode == 3);
  for (const int32_t id : kRangeControls) dialog.ShowControl(id, fMode == 4);
}

// Takes over only the field behind the changed control; an id without a field returns before
// Update.
void XAVSelectPages::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kModePopup: fMode = dialog.GetControlValue(kModePopup) + 1; break;
    case kEvenBox:
    // Reads the box that was changed, not a fixed one, since its twin in the other mode may still
    // show the old state.
    case kRangeEvenBox: fEven = dialog.IsControlChecked(control); break;
    case kOddBox:
    case kRangeOddBox: fOdd = dialog.IsControlChecked(control); break;
    case kRangeField: {
      // A text that does not read keeps the range, or what of it read.
      GText text;
      dialog.GetControlText(kRangeField, text);
      fRange.FromText(text);
      break;
    }
    default: return;
  }
  dialog.Update();
}

// Select Page by Page Box Properties.

void XAVSelectPageByPageBox::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kPageBoxTable);
  *out = &kPageBoxTable;
}

// The radio buttons are switched by hand, the current one on and the others off. They are not in
// the control lists, so they are not disabled with their groups and another test can still be
// chosen. An fTest without a row leaves every button off and every group disabled.
void XAVSelectPageByPageBox::ShowTestGroups(UIDialog& dialog) const {
  for (const TestGroup& group : kTestGroups) {
    const bool current = group.test == fTest;
    dialog.SetControlValue(group.radio, current ? 1 : 0);
    for (const int32_t id : group.controls)
      if (id != 0) dialog.EnableControl(id, current);
  }
}

// Fills only the controls of the current test. fBox is shared by three tests with different
// ranges, so each case corrects it first. The correction is stored in the object although the
// method is const, so that what is shown and what is kept agree.
void XAVSelectPageByPageBox::ToEditor(UIDialog& dialog) const {
  ShowTestGroups(dialog);
  switch (fTest) {
    case kBoxDefinedTest:
      fBox = InRange(fBox, 2, 5, 2);
      dialog.SetControlValue(kDefinedBoxPopup, fBox - 2);
      dialog.SetControlValue(kDefinedPopup, fNotDefined ? 1 : 0);
      break;
    case kBoxesDifferTest:
      // Here fBox names a pair of boxes, not one box; a number outside the pair range falls to the
      // first pair.
      fBox = InRange(fBox, kTrimAndCropPair, kTrimAndArtPair, kTrimAndCropPair);
      dialog.SetControlValue(kPairPopup, fBox - kTrimAndCropPair);
      break;
    case kBoxOutsideMediaTest:
      fBox = InRange(fBox, 2, 5, 2);
      dialog.SetControlValue(kOutsideBoxPopup, fBox - 2);
      break;
    case kBleedDistanceTest: {
      fComparison = InRange(fComparison, 1, 6, 1);
      dialog.SetControlValue(kComparisonPopup, fComparison - 1);
      dialog.SetControlValue(kUnitPopup, GetGlobalUnit());
      UnitField(&dialog).SetPoints(kDistanceField, fDistance, 0, true);
      // The reference is 2 (CropBox) or 4 (TrimBox) and nothing between, so InRange would not do:
      // it would let 3 through, which becomes 2 here.
      if (fReferenceBox != 2 && fReferenceBox != 4) fReferenceBox = 2;
      dialog.SetControlValue(kReferencePopup, fReferenceBox == 4 ? 1 : 0);
      break;
    }
    default: break;
  }
}

void XAVSelectPageByPageBox::FromEditor(UIDialog& dialog, int32_t control) {
  for (const TestGroup& group : kTestGroups) {
    if (group.radio != control) continue;
    fTest = group.test;
    // The box of the new test is forced into its range there.
    ToEditor(dialog);
    dialog.Update();
    return;
  }
  const int32_t item = dialog.GetControlValue(control);
  switch (control) {
    case kDefinedBoxPopup:
    case kOutsideBoxPopup: fBox = item + 2; break;
    case kDefinedPopup: fNotDefined = item != 0; break;
    case kPairPopup: fBox = item + kTrimAndCropPair; break;
    case kComparisonPopup: TakeComparisonMode(dialog, kComparisonPopup, fComparison); break;
    case kDistanceField: fDistance = UnitField(&dialog).GetPoints(kDistanceField); break;
    case kReferencePopup: fReferenceBox = item == 1 ? 4 : 2; break;
    case kUnitPopup:
      // The unit must be set before ToEditor, which reads it back and rewrites the distance field.
      // fDistance itself does not change, so switching units back and forth loses nothing.
      SetGlobalUnit(item);
      ToEditor(dialog);
      break;
    default: return;
  }
  dialog.Update();
}

// Select Size.

void XAVSelectSize::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kSizeTable);
  *out = &kSizeTable;
}

// fDimension and fComparison count from 1, the pop-ups from 0.
void XAVSelectSize::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kDimensionPopup, fDimension - 1);
  dialog.SetControlValue(kSizeComparisonPopup, fComparison - 1);
  dialog.SetControlValue(kUnitPopup, GetGlobalUnit());
  UnitField(&dialog).SetPoints(kValueField, fValue, 0, true);
}

void XAVSelectSize::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kDimensionPopup: fDimension = dialog.GetControlValue(kDimensionPopup) + 1; break;
    case kSizeComparisonPopup: TakeComparisonMode(dialog, kSizeComparisonPopup, fComparison); break;
    case kValueField: fValue = UnitField(&dialog).GetPoints(kValueField); break;
    case kUnitPopup:
      // The new unit comes first, then the controls are filled again from the unchanged fValue.
      SetGlobalUnit(dialog.GetControlValue(kUnitPopup));
      ToEditor(dialog);
      break;
    default: return;
  }
  dialog.Update();
}
