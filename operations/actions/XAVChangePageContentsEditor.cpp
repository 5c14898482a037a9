// The settings editor of Change Page Contents: one table for each group of
// kinds (the corner to move to, the anchor of a fit, the offset, the
// factors, the direction of a flip, the angle); centring has none.
#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangePageContents.h"
#include "operations/framework/EditorLayoutWords.h"
#include "operations/framework/OperationLibrary.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// The corners: each radio sets its kind.
enum : int32_t { kLowerLeftRadio = 1, kLowerRightRadio = 3, kUpperLeftRadio = 5, kUpperRightRadio = 7 };
// The fits.
enum : int32_t { kFitAnchorPopup = 1 };
// The move by an offset.
enum : int32_t { kHorizontalField = 2, kVerticalField = 5, kUnitPopup = 1300 };
// The scale: the factors in percent.
enum : int32_t { kXField = 1, kYField = 4, kScaleAnchorPopup = 7 };
// The flip.
enum : int32_t { kHorizontallyRadio = 1, kVerticallyRadio = 3 };
// The rotation.
enum : int32_t { kAngleField = 2, kRotationAnchorPopup = 4 };

// Text numbers for the captions and buttons. The block from 452210 to 452214 is left free here for
// the anchor names, which are numbered from kAnchorTexts.
constexpr int32_t kMoveToText = 452200, kLowerLeftText = 452201, kLowerRightText = 452202,
                  kUpperLeftText = 452203, kUpperRightText = 452204, kAnchorPointText = 452205,
                  kMoveContentsText = 452206, kHorizontalText = 452207, kVerticalText = 452208,
                  kUnitsText = 452209, kXText = 452220, kYText = 452221, kPercentText = 452222,
                  kHorizontallyText = 452223, kVerticallyText = 452224, kAngleText = 452225,
                  kRotationCenterText = 452226;
// "Center", "Lower Left", "Upper Left", "Lower Right", "Upper Right": the
// anchors 0 to 4.
constexpr int32_t kAnchorTexts = 452210;

// Hooks itself in when gTexts is constructed and registers the texts in Init, apart from the
// module that registers the action's own names and reports.
class ChangePageContentsEditorTexts : public GModule {
 public:
  ChangePageContentsEditorTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    // The five anchor names must stay consecutive and in the order of the fAnchor values, because
    // the popups find them by counting: anchor 3 is kAnchorTexts + 3, "Lower Right".
    static const GStringTableEntry kTexts[] = {
        {kMoveToText, "Move Page Contents to:"},
        {kLowerLeftText, "Lower Left"},
        {kLowerRightText, "Lower Right"},
        {kUpperLeftText, "Upper Left"},
        {kUpperRightText, "Upper Right"},
        {kAnchorPointText, "Anchor point:"},
        {kMoveContentsText, "Move Page Contents:"},
        {kHorizontalText, "Horizontal"},
        {kVerticalText, "Vertical"},
        {kUnitsText, "Measurement Units:"},
        {kAnchorTexts, "Center"},
        {kAnchorTexts + 1, "Lower Left"},
        {kAnchorTexts + 2, "Upper Left"},
        {kAnchorTexts + 3, "Lower Right"},
        {kAnchorTexts + 4, "Upper Right"},
        {kXText, "X:"},
        {kYText, "Y:"},
        {kPercentText, "%"},
        {kHorizontallyText, "horizontally"},
        {kVerticallyText, "vertically"},
        {kAngleText, "Angle:"},
        {kRotationCenterText, "Center of rotation:"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangePageContentsEditorTexts gTexts;


// The corners, laid out as they lie on the page.
constexpr auto kCornerWords = bob::Layout(
    OperationEditorView(1050), bob::Caption(0, {0, 0, 280, 16}, bob::Text(kMoveToText)),
    bob::RadioButton(kUpperLeftRadio, {10, 24, 130, 16}, bob::Text(kUpperLeftText)),
    bob::RadioButton(kUpperRightRadio, {150, 24, 130, 16}, bob::Text(kUpperRightText)),
    bob::RadioButton(kLowerLeftRadio, {10, 46, 130, 16}, bob::Text(kLowerLeftText)),
    bob::RadioButton(kLowerRightRadio, {150, 46, 130, 16}, bob::Text(kLowerRightText)), bob::EndView());

// Serves both shrinking and scaling to fit. The popup is given the number just before its first
// text, 452209 for texts that begin at 452210; the other popups follow the same pattern.
constexpr auto kFitWords = bob::Layout(
    OperationEditorView(1054), bob::Caption(0, {0, 3, 100, 16}, bob::Text(kAnchorPointText)),
    bob::PopupMenu(kFitAnchorPopup, {105, 0, 130, 22}, bob::MinValue(kAnchorTexts - 1)), bob::EndView());

// The number 1300 is used twice: as the control number of the unit popup and, less 1, as the base
// of its texts. Changing one does not require changing the other.
constexpr auto kMoveWords = bob::Layout(
    OperationEditorView(1056), bob::Caption(0, {0, 0, 280, 16}, bob::Text(kMoveContentsText)),
    bob::Caption(1, {10, 25, 80, 16}, bob::Text(kHorizontalText)), NumberField(kHorizontalField, {95, 22, 70, 22}),
    bob::Caption(4, {10, 52, 80, 16}, bob::Text(kVerticalText)), NumberField(kVerticalField, {95, 49, 70, 22}),
    bob::Caption(6, {0, 82, 120, 16}, bob::Text(kUnitsText)),
    bob::PopupMenu(kUnitPopup, {125, 79, 100, 22}, bob::MinValue(1300 - 1)), bob::EndView());

// The percent signs are plain captions; ToEditor and FromEditor convert between percent and
// factor.
constexpr auto kScaleWords = bob::Layout(
    OperationEditorView(2018), bob::Caption(0, {0, 3, 20, 16}, bob::Text(kXText)),
    NumberField(kXField, {25, 0, 70, 22}),
    bob::Caption(2, {100, 3, 20, 16}, bob::Text(kPercentText)), bob::Caption(3, {0, 30, 20, 16}, bob::Text(kYText)),
    NumberField(kYField, {25, 27, 70, 22}), bob::Caption(5, {100, 30, 20, 16}, bob::Text(kPercentText)),
    bob::Caption(6, {0, 60, 100, 16}, bob::Text(kAnchorPointText)),
    bob::PopupMenu(kScaleAnchorPopup, {105, 57, 130, 22}, bob::MinValue(kAnchorTexts - 1)), bob::EndView());

// Each button stands for a kind of its own, so the flip has no further setting to store.
constexpr auto kFlipWords = bob::Layout(
    OperationEditorView(2067), bob::RadioButton(kHorizontallyRadio, {0, 0, 200, 16}, bob::Text(kHorizontallyText)),
    bob::RadioButton(kVerticallyRadio, {0, 22, 200, 16}, bob::Text(kVerticallyText)), bob::EndView());

constexpr auto kRotateWords = bob::Layout(
    OperationEditorView(2068), bob::Caption(1, {0, 3, 45, 16}, bob::Text(kAngleText)),
    NumberField(kAngleField, {50, 0, 70, 22}),
    bob::Caption(3, {0, 33, 125, 16}, bob::Text(kRotationCenterText)),
    bob::PopupMenu(kRotationAnchorPopup, {130, 30, 130, 22}, bob::MinValue(kAnchorTexts - 1)), bob::EndView());

// The tables have static storage, so TableOf can hand out their addresses and FromEditor can tell
// the groups apart by comparing pointers.
constexpr XAVEditorTable kCornerTable = MakeEditorTable(kCornerWords);
constexpr XAVEditorTable kFitTable = MakeEditorTable(kFitWords);
constexpr XAVEditorTable kMoveTable = MakeEditorTable(kMoveWords);
constexpr XAVEditorTable kScaleTable = MakeEditorTable(kScaleWords);
constexpr XAVEditorTable kFlipTable = MakeEditorTable(kFlipWords);
constexpr XAVEditorTable kRotateTable = MakeEditorTable(kRotateWords);

// The one place that assigns kinds to tables. The radio buttons only switch between kinds of the
// same group, so an open editor keeps the right table after a change. Centring and unknown kinds
// get null.
const XAVEditorTable* TableOf(int32_t kind) {
  switch (kind) {
    case XAVChangePageContents::kUpperLeft:
    case XAVChangePageContents::kUpperRight:
    case XAVChangePageContents::kLowerLeft:
    case XAVChangePageContents::kLowerRight: return &kCornerTable;
    case XAVChangePageContents::kShrinkToFit:
    case XAVChangePageContents::kScaleToFit: return &kFitTable;
    case XAVChangePageContents::kMove: return &kMoveTable;
    case XAVChangePageContents::kScale: return &kScaleTable;
    case XAVChangePageContents::kFlipHorizontally:
    case XAVChangePageContents::kFlipVertically: return &kFlipTable;
    case XAVChangePageContents::kRotate: return &kRotateTable;
    default: return nullptr;
  }
}
}  // namespace

void XAVChangePageContents::GetEditorTable(const XAVEditorTable** out) const {
  *out = TableOf(fKind);
  // The texts of a table are registered when it is asked for; without a table there is nothing to
  // register, and the caller receives null.
  if (*out != nullptr) RegisterUIStringTable(**out);
}

// Fills the controls from the settings. It must cover the same groups as TableOf, as the control
// numbers have a meaning only within the table on show.
void XAVChangePageContents::ToEditor(UIDialog& editor) const {
  UnitField unit(&editor);
  switch (fKind) {
    case kUpperLeft:
    case kUpperRight:
    case kLowerLeft:
    case kLowerRight:
      // Each radio button is set by itself, so the three that do not match must be cleared
      // explicitly.
      editor.SetControlValue(kLowerLeftRadio, fKind == kLowerLeft ? 1 : 0);
      editor.SetControlValue(kLowerRightRadio, fKind == kLowerRight ? 1 : 0);
      editor.SetControlValue(kUpperLeftRadio, fKind == kUpperLeft ? 1 : 0);
      editor.SetControlValue(kUpperRightRadio, fKind == kUpperRight ? 1 : 0);
      break;
    case kShrinkToFit:
    // The popup value is the anchor number itself, with no offset: 0 selects "Center" and 4 "Upper
    // Right".
    case kScaleToFit: editor.SetControlValue(kFitAnchorPopup, fAnchor); break;
    case kMove:
      // The popup shows the global unit, while fFirst and fSecond stay in points; UnitField does
      // the conversion for the fields.
      editor.SetControlValue(kUnitPopup, GetGlobalUnit());
      unit.SetPoints(kHorizontalField, fFirst, 0, false);
      unit.SetPoints(kVerticalField, fSecond, 0, false);
      break;
    case kScale:
      // Factors are shown in percent, so 0.5 appears as 50. FromEditor multiplies by 0.01 to get
      // back.
      editor.SetControlReal(kXField, fFirst * 100, 0);
      editor.SetControlReal(kYField, fSecond * 100, 0);
      editor.SetControlValue(kScaleAnchorPopup, fAnchor);
      break;
    case kFlipHorizontally:
    case kFlipVertically:
      // The direction is held in fKind alone, so the buttons are set from the kind.
      editor.SetControlValue(kHorizontallyRadio, fKind == kFlipHorizontally ? 1 : 0);
      editor.SetControlValue(kVerticallyRadio, fKind == kFlipVertically ? 1 : 0);
      break;
    case kRotate:
      // The angle is shown in degrees just as it is stored; SaveOldValue converts it to radians
      // when it builds the matrix.
      editor.SetControlReal(kAngleField, fFirst, -1);
      editor.SetControlValue(kRotationAnchorPopup, fAnchor);
      break;
    default: break;
  }
}

// Takes over the one control that changed. The table has to be found first, because the groups
// reuse control numbers: 1 is the lower left button, the fit's anchor popup, the X field or the
// horizontal flip, depending on the table.
void XAVChangePageContents::FromEditor(UIDialog& editor, int32_t control) {
  const XAVEditorTable* table = TableOf(fKind);
  if (table == &kCornerTable) {
    // Choosing a corner replaces the kind but not the type code. An action made for the lower left
    // keeps 1050 after a switch to the upper right, while its name, description and report text
    // follow the new kind.
    if (control == kLowerLeftRadio) fKind = kLowerLeft;
    else if (control == kLowerRightRadio) fKind = kLowerRight;
    else if (control == kUpperLeftRadio) fKind = kUpperLeft;
    else if (control == kUpperRightRadio) fKind = kUpperRight;
    else return;
  } else if (table == &kFitTable) {
    // The anchor is the only setting a fit offers, so other controls leave the action as it is.
    if (control != kFitAnchorPopup) return;
    fAnchor = editor.GetControlValue(kFitAnchorPopup);
  } else if (table == &kMoveTable) {
    // GetPoints returns points, so the stored offset does not depend on the unit the user typed it
    // in.
    if (control == kHorizontalField) fFirst = UnitField(&editor).GetPoints(kHorizontalField);
    else if (control == kVerticalField) fSecond = UnitField(&editor).GetPoints(kVerticalField);
    else return;
  } else if (table == &kScaleTable) {
    // An entry of 150 is stored as 1.5. An entry of 0 is accepted here and refused later by
    // Validate, which has the message for it.
    if (control == kXField) fFirst = editor.GetControlReal(kXField) * 0.01;
    else if (control == kYField) fSecond = editor.GetControlReal(kYField) * 0.01;
    else if (control == kScaleAnchorPopup) fAnchor = editor.GetControlValue(kScaleAnchorPopup);
    else return;
  } else if (table == &kFlipTable) {
    // Both flips share one type code, so a change of direction leaves the action fully consistent
    // with its table and its report group.
    if (control == kHorizontallyRadio) fKind = kFlipHorizontally;
    else if (control == kVerticallyRadio) fKind = kFlipVertically;
    else return;
  } else if (table == &kRotateTable) {
    // Stored in degrees without any limit; a full turn more gives the same sine and cosine, apart
    // from rounding.
    if (control == kAngleField) fFirst = editor.GetControlReal(kAngleField);
    else if (control == kRotationAnchorPopup) fAnchor = editor.GetControlValue(kRotationAnchorPopup);
    else return;
  } else {
    // Centring has no table and so no control that could report a change.
    return;
  }
  // Reached only when a setting was taken over, since every branch returns early for a control it
  // does not know.
  editor.Update();
}
