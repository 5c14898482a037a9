// The settings editors of the page format check and the four page box
// checks; lengths show and are taken in the user's unit.
#include <algorithm>
#include <cstdint>

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckPageBoxes.h"
#include "operations/checks/XAVCheckPageFormat.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kInvisible = 2;
constexpr int32_t kFieldRight = 4020;

// Page format: per direction a check box, then two captioned length fields
// each followed by its unit label.
enum : int32_t {
  // A length field's unit label has the next id, so 3 is followed by 4 and 13 by 14. The ids left
  // out of this list belong to captions and unit labels in the layout.
  kColumnsBox = 1, kColumnWidthField = 3, kColumnSpacingField = 6,
  kRowsBox = 8, kRowHeightField = 10, kRowSpacingField = 13,
};
// The captions and fields that ToEditor switches on and off together with the direction's check
// box; the unit labels are not among them.
constexpr int32_t kColumnControls[] = {2, kColumnWidthField, 5, kColumnSpacingField};
constexpr int32_t kRowControls[] = {9, kRowHeightField, 12, kRowSpacingField};

// Each macro expands to the flat words of one control: its class and id, then properties written
// as a keyword, the number of words that follow, and those words, with a 0 to close it. Whoever
// adds a word to a property must raise its count too.
#define FORMAT_LABEL(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 0
#define FORMAT_FIELD(id, y) kClassSpinValue, id, 30, 4, 130, y, 70, 22, 3, 1, kFieldRight, 39, 3, 2, 100, 100, 0
#define FORMAT_UNIT(id, y) kClassCaption, id, 30, 4, 205, y, 25, 16, 0

// The id in each entry is the one that ToEditor and FromEditor use, so renumbering a control here
// means changing the constants above as well.
constexpr int32_t kFormatWords[] = {
    kClassView, 500112, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    FORMAT_LABEL(0, 0, 3, 250, 492223),
    kClassCheckBox, kColumnsBox,  30, 4, 20, 40, 150, 16,  2, 1, 492224,  0,
    FORMAT_LABEL(2, 30, 65, 100, 492225),  FORMAT_FIELD(kColumnWidthField, 65),  FORMAT_UNIT(4, 68),
    FORMAT_LABEL(5, 30, 90, 100, 492226),  FORMAT_FIELD(kColumnSpacingField, 90),  FORMAT_UNIT(7, 93),
    kClassCheckBox, kRowsBox,  30, 4, 20, 140, 150, 16,  2, 1, 492227,  0,
    FORMAT_LABEL(9, 30, 165, 100, 492228),  FORMAT_FIELD(kRowHeightField, 165),  FORMAT_UNIT(11, 168),
    FORMAT_LABEL(12, 30, 190, 100, 492229),  FORMAT_FIELD(kRowSpacingField, 190),  FORMAT_UNIT(14, 193),
    0};
#undef FORMAT_LABEL
#undef FORMAT_FIELD
#undef FORMAT_UNIT
constexpr XAVEditorTable kFormatTable = MakeEditorTable(kFormatWords);

// Page boxes, one layout per kind.
constexpr int32_t kDefinedBoxPopup = 11, kPairPopup = 22, kInsideBoxPopup = 31;
constexpr int32_t kComparePopup = 42, kDistanceField = 43, kUnitPopup = 1300, kReferencePopup = 46;
// These four texts stand in the order of the box numbers 2 to 5, so an entry plus kFirstBox is the
// box: "TrimBox" is entry 2 and box 4. MediaBox, number 1, is not offered.
constexpr uint32_t kBoxTexts = 471008;         // "CropBox", "ArtBox", "TrimBox", "BleedBox"
constexpr uint32_t kPairTexts = 405159;        // "TrimBox and CropBox", "TrimBox and ArtBox"
constexpr uint32_t kComparisonTexts = 440000;  // "less than" ... "more than"
constexpr uint32_t kReferenceTexts = 405163;   // "CropBox", "TrimBox"
constexpr int32_t kFirstBox = 2, kLastBox = 5;
constexpr int32_t kComparisons = 6;
// The two reference values are not adjacent, so they are matched to entries 0 and 1 one by one,
// not by adding an offset.
constexpr int32_t kCropReference = 2, kTrimReference = 4;

// Control ids must not repeat across the four box layouts, because FromEditor tells the controls
// apart by id alone and does not look at the kind.
constexpr int32_t kDefinedWords[] = {
    kClassView, 500108, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassPopupMenu, kDefinedBoxPopup,  30, 4, 0, 7, 80, 22,  7, 1, kBoxTexts,  0,
    kClassCaption, 12,  30, 4, 85, 10, 150, 16,  2, 1, 405171,  0,
    0};
constexpr int32_t kConsistencyWords[] = {
    kClassView, 500109, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassCaption, 21,  30, 4, 0, 10, 60, 16,  2, 1, 405172,  0,
    kClassPopupMenu, kPairPopup,  30, 4, 65, 7, 185, 22,  7, 1, kPairTexts,  0,
    kClassCaption, 23,  30, 4, 0, 34, 250, 16,  2, 1, 405173,  0,
    0};
constexpr int32_t kTooLargeWords[] = {
    kClassView, 500110, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassPopupMenu, kInsideBoxPopup,  30, 4, 0, 7, 80, 22,  7, 1, kBoxTexts,  0,
    kClassCaption, 32,  30, 4, 85, 10, 210, 16,  2, 1, 405177,  0,
    0};
// ToEditor fills the comparison and reference pop-ups through SetPopupTexts, but only sets the
// chosen entry of the unit pop-up, whose texts come from this table.
constexpr int32_t kBleedWords[] = {
    kClassView, 500111, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassCaption, 41,  30, 4, 0, 10, 290, 16,  2, 1, 405178,  0,
    kClassPopupMenu, kComparePopup,  30, 4, 0, 31, 80, 22,  7, 1, kComparisonTexts,  0,
    kClassEditField, kDistanceField,  30, 4, 85, 31, 60, 22,  3, 1, kFieldRight,  0,
    kClassCaption, 44,  30, 4, 150, 31, 0, 0,  0,
    // The unit names are the program's own texts.
    kClassPopupMenu, kUnitPopup,  30, 4, 150, 31, 85, 22,  18, 1, 1300 - 1,  0,
    kClassCaption, 45,  30, 4, 0, 61, 65, 16,  2, 1, 405162,  0,
    kClassPopupMenu, kReferencePopup,  30, 4, 65, 58, 100, 22,  7, 1, kReferenceTexts,  0,
    0};
// The tables have static storage, so the pointers that GetEditorTable hands out stay valid and the
// caller has nothing to free.
constexpr XAVEditorTable kDefinedTable = MakeEditorTable(kDefinedWords);
constexpr XAVEditorTable kConsistencyTable = MakeEditorTable(kConsistencyWords);
constexpr XAVEditorTable kTooLargeTable = MakeEditorTable(kTooLargeWords);
constexpr XAVEditorTable kBleedTable = MakeEditorTable(kBleedWords);

// A length typed as a negative number (or as no number) counts as 0.
double TypedLength(UIDialog& dialog, int32_t field) { return std::max(0.0, UnitField(&dialog).GetPoints(field)); }
}  // namespace

void XAVCheckPageFormat::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kFormatTable);
  *out = &kFormatTable;
}

// Lengths are filled in even for a direction that is switched off; only its captions and fields
// are disabled.
void XAVCheckPageFormat::ToEditor(UIDialog& dialog) const {
  UnitField unit(&dialog);
  dialog.SetControlValue(kColumnsBox, fFormat.checkColumns ? 1 : 0);
  for (const int32_t id : kColumnControls) dialog.EnableControl(id, fFormat.checkColumns);
  unit.SetPoints(kColumnWidthField, fFormat.columnWidth, 0, true);
  unit.SetPoints(kColumnSpacingField, fFormat.columnSpacing, 0, true);
  dialog.SetControlValue(kRowsBox, fFormat.checkRows ? 1 : 0);
  for (const int32_t id : kRowControls) dialog.EnableControl(id, fFormat.checkRows);
  unit.SetPoints(kRowHeightField, fFormat.rowHeight, 0, true);
  unit.SetPoints(kRowSpacingField, fFormat.rowSpacing, 0, true);
}

// Only the setting behind the changed control is taken over. Clearing a direction's check box
// leaves its lengths stored, so they are there again when it is ticked.
void XAVCheckPageFormat::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kColumnsBox: fFormat.checkColumns = dialog.GetControlValue(kColumnsBox) != 0; break;
    case kRowsBox: fFormat.checkRows = dialog.GetControlValue(kRowsBox) != 0; break;
    case kColumnWidthField: fFormat.columnWidth = TypedLength(dialog, control); break;
    case kColumnSpacingField: fFormat.columnSpacing = TypedLength(dialog, control); break;
    case kRowHeightField: fFormat.rowHeight = TypedLength(dialog, control); break;
    case kRowSpacingField: fFormat.rowSpacing = TypedLength(dialog, control); break;
    default: break;
  }
  dialog.Update();
}

// The kind picks the layout. An unknown kind registers nothing and gives the caller a null table.
void XAVCheckPageBoxes::GetEditorTable(const XAVEditorTable** out) const {
  const XAVEditorTable* table = nullptr;
  switch (fKind) {
    case kPageBoxDefinedKind: table = &kDefinedTable; break;
    case kPageBoxConsistencyKind: table = &kConsistencyTable; break;
    case kPageBoxTooLargeKind: table = &kTooLargeTable; break;
    case kBleedBoxKind: table = &kBleedTable; break;
    default: break;
  }
  if (table != nullptr) RegisterUIStringTable(*table);
  *out = table;
}

// Replaces settings that the pop-ups cannot show by their first entry. A box selector of 1 would
// otherwise become entry -1 in ToEditor; here it becomes 2, the CropBox. The distance of the bleed
// box check is left alone, as its field takes free input.
void XAVCheckPageBoxes::CorrectForEditor() {
  switch (fKind) {
    case kPageBoxDefinedKind:
    case kPageBoxTooLargeKind:
      if (fBoxSelector < kFirstBox || fBoxSelector > kLastBox) fBoxSelector = kFirstBox;
      break;
    case kPageBoxConsistencyKind:
      if (fBoxSelector != kTrimAndCropBoxes && fBoxSelector != kTrimAndArtBoxes) fBoxSelector = kTrimAndCropBoxes;
      break;
    case kBleedBoxKind:
      if (fMode < 1 || fMode > kComparisons) fMode = 1;
      if (fReferenceBox != kCropReference && fReferenceBox != kTrimReference) fReferenceBox = kCropReference;
      break;
    default: break;
  }
}

// Opening the editor can therefore change the check in spite of the const, so the object itself
// must not be one defined as const.
void XAVCheckPageBoxes::ToEditor(UIDialog& dialog) const {
  // The editor shows, and so keeps, a choice it offers.
  const_cast<XAVCheckPageBoxes*>(this)->CorrectForEditor();
  switch (fKind) {
    case kPageBoxDefinedKind:
    case kPageBoxTooLargeKind: {
      const int32_t popup = fKind == kPageBoxDefinedKind ? kDefinedBoxPopup : kInsideBoxPopup;
      SetPopupTexts(dialog, popup, kBoxTexts, kLastBox - kFirstBox + 1);
      // Turns the box number into an entry counted from 0: box 5, the BleedBox, is entry 3.
      dialog.SetControlValue(popup, fBoxSelector - kFirstBox);
      break;
    }
    case kPageBoxConsistencyKind:
      SetPopupTexts(dialog, kPairPopup, kPairTexts, 2);
      // Relies on kTrimAndArtBoxes being one more than kTrimAndCropBoxes, as does the reverse step
      // in FromEditor.
      dialog.SetControlValue(kPairPopup, fBoxSelector - kTrimAndCropBoxes);
      break;
    case kBleedBoxKind:
      SetPopupTexts(dialog, kComparePopup, kComparisonTexts, kComparisons);
      SetPopupTexts(dialog, kReferencePopup, kReferenceTexts, 2);
      dialog.SetControlValue(kComparePopup, fMode - 1);
      // The unit's number is used as the entry without an offset, and FromEditor passes the entry
      // back to SetGlobalUnit in the same way.
      dialog.SetControlValue(kUnitPopup, GetGlobalUnit());
      UnitField(&dialog).SetPoints(kDistanceField, fDistance, 0, true);
      // CorrectForEditor has left only the two offered references, so whatever is not the TrimBox
      // is the CropBox, entry 0.
      dialog.SetControlValue(kReferencePopup, fReferenceBox == kTrimReference ? 1 : 0);
      break;
    default: break;
  }
}

// Every pop-up choice that becomes a setting of the check is tested against its range first; an
// entry outside it, such as -1, leaves the old setting in place.
void XAVCheckPageBoxes::FromEditor(UIDialog& dialog, int32_t control) {
  const int32_t chosen = dialog.GetControlValue(control);
  switch (control) {
    case kDefinedBoxPopup:
    case kInsideBoxPopup:
      // The reverse of the step in ToEditor: entry 0 stores box 2 and entry 3 stores box 5.
      if (chosen >= 0 && chosen <= kLastBox - kFirstBox) fBoxSelector = chosen + kFirstBox;
      break;
    case kPairPopup:
      if (chosen == 0 || chosen == 1) fBoxSelector = chosen + kTrimAndCropBoxes;
      break;
    case kComparePopup:
      if (chosen >= 0 && chosen < kComparisons) fMode = chosen + 1;
      break;
    // The distance may be negative: a bleed box inside its reference.
    case kDistanceField: fDistance = UnitField(&dialog).GetPoints(kDistanceField); break;
    // fDistance is held in points, so a new unit changes only how it is shown: 72 points stay 72
    // and read as 1 where the unit is the inch. The unit has to be set before ToEditor runs, which
    // reads it back for the pop-up and writes the field anew.
    case kUnitPopup:
      // The distance and its label follow the chosen unit.
      SetGlobalUnit(chosen);
      ToEditor(dialog);
      break;
    case kReferencePopup:
      if (chosen == 0) fReferenceBox = kCropReference;
      if (chosen == 1) fReferenceBox = kTrimReference;
      break;
    default: break;
  }
  dialog.Update();
}
