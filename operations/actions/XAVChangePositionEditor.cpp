// The settings editor of Change Position: a move of a reference point to a
// position, or a move by an offset, in the unit the user chooses.
#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangePosition.h"
#include "operations/framework/EditorLayoutWords.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReferencePointTexts.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// The layout, ToEditor and FromEditor share these numbers. The captions use 20 to 27, which must
// stay clear of them.
enum : int32_t {
  kMoveToRadio = 1,
  kReferencePopup = 2,
  kObjectsPopup = 3,
  kXField = 4,
  kYField = 6,
  kMoveByRadio = 8,
  kDXField = 10,
  kDYField = 12,
  kUnitGroup = 14,
  kUnitPopup = 1300,
};
// The labels of the move to a position and of the move by an offset.
constexpr int32_t kMoveToLabels[] = {20, 21, 22, 23, 24};
// Has to name the same captions as the layout, or a label would stay enabled beside a disabled
// field: 25 is "by", 26 and 27 are the X and Y of the offset.
constexpr int32_t kMoveByLabels[] = {25, 26, 27};

// The texts of the editor alone. kMoveToText and kMoveByText also exist in the action's other
// source file with different numbers; the unnamed namespaces keep them apart.
constexpr int32_t kMoveToText = 452300, kMoveText = 452301, kOfText = 452302, kToText = 452303, kXText = 452304,
                  kYText = 452305, kMoveByText = 452306, kByText = 452307, kMeasurementsText = 452308;
// "Individual objects", "Selection".
constexpr int32_t kObjectsTexts = 452310;

class ChangePositionEditorTexts : public GModule {
 public:
  ChangePositionEditorTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kMoveToText, "  Move Absolute to"},
        {kMoveText, "Move"},
        {kOfText, "of"},
        {kToText, "to"},
        {kXText, "X:"},
        {kYText, "Y:"},
        {kMoveByText, "  Move Relative by"},
        {kByText, "by"},
        {kMeasurementsText, "Measurements"},
        {kObjectsTexts, "Individual objects"},
        {kObjectsTexts + 1, "Selection"},
    };
    // Called here as well as in the action's own module, so the reference point pop-up does not
    // depend on which Init runs first.
    RegisterReferencePointTexts();
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangePositionEditorTexts gTexts;


// A pop-up's MinValue is the text number just before its first item's, so kObjectsPopup at 0 shows
// kObjectsTexts, "Individual objects". The unit pop-up sits inside the group box and is placed
// relative to it; the two EndViews close the box and then the whole view.
constexpr auto kEditorWords = bob::Layout(
    OperationEditorView(2003),
    bob::RadioButton(kMoveToRadio, {0, 0, 250, 16}, bob::Text(kMoveToText)),
    bob::Caption(20, {18, 25, 40, 16}, bob::Text(kMoveText)),
    bob::PopupMenu(kReferencePopup, {60, 22, 160, 22}, bob::MinValue(kReferencePointTexts - 1)),
    bob::Caption(21, {18, 52, 40, 16}, bob::Text(kOfText)),
    bob::PopupMenu(kObjectsPopup, {60, 49, 160, 22}, bob::MinValue(kObjectsTexts - 1)),
    bob::Caption(22, {18, 79, 40, 16}, bob::Text(kToText)), bob::Caption(23, {60, 79, 20, 16}, bob::Text(kXText)),
    NumberField(kXField, {80, 76, 70, 22}), bob::Caption(24, {160, 79, 20, 16}, bob::Text(kYText)),
    NumberField(kYField, {180, 76, 70, 22}),
    bob::RadioButton(kMoveByRadio, {0, 110, 250, 16}, bob::Text(kMoveByText)),
    bob::Caption(25, {18, 135, 40, 16}, bob::Text(kByText)), bob::Caption(26, {60, 135, 20, 16}, bob::Text(kXText)),
    NumberField(kDXField, {80, 132, 70, 22}), bob::Caption(27, {160, 135, 20, 16}, bob::Text(kYText)),
    NumberField(kDYField, {180, 132, 70, 22}),
    bob::GroupBoxHolding(kUnitGroup, {0, 166, 140, 56}, bob::Text(kMeasurementsText)),
    bob::PopupMenu(kUnitPopup, {10, 22, 120, 22}, bob::MinValue(1300 - 1)), bob::EndView(), bob::EndView());
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);
}  // namespace

void XAVChangePosition::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

// Fills in the values of both kinds of move but enables only the controls of the chosen one, so
// the other's values stay visible and are not lost when the user switches.
void XAVChangePosition::ToEditor(UIDialog& editor) const {
  editor.SetControlValue(kMoveToRadio, fMoveTo ? 1 : 0);
  editor.SetControlValue(kMoveByRadio, fMoveTo ? 0 : 1);
  for (const int32_t id : {kReferencePopup, kObjectsPopup, kXField, kYField}) editor.EnableControl(id, fMoveTo);
  for (const int32_t id : kMoveToLabels) editor.EnableControl(id, fMoveTo);
  for (const int32_t id : {kDXField, kDYField}) editor.EnableControl(id, !fMoveTo);
  for (const int32_t id : kMoveByLabels) editor.EnableControl(id, !fMoveTo);
  editor.SetControlValue(kReferencePopup, fReferencePoint);
  // The pop-up lists individual objects first, so its value is the reverse of the flag, and
  // FromEditor has to turn it round in the same way.
  editor.SetControlValue(kObjectsPopup, fIndividual ? 0 : 1);
  editor.SetControlValue(kUnitPopup, GetGlobalUnit());
  UnitField unit(&editor);
  // The settings are held in points whatever unit is shown; UnitField converts in both directions.
  unit.SetPoints(kXField, fPosition[0], 0, false);
  unit.SetPoints(kYField, fPosition[1], 0, false);
  unit.SetPoints(kDXField, fOffset[0], 0, false);
  unit.SetPoints(kDYField, fOffset[1], 0, false);
}

// Reads back only the control that changed, so the other settings do not make a round trip through
// the text of their fields.
void XAVChangePosition::FromEditor(UIDialog& editor, int32_t control) {
  UnitField unit(&editor);
  switch (control) {
    case kMoveToRadio: fMoveTo = true; break;
    case kMoveByRadio: fMoveTo = false; break;
    case kReferencePopup: fReferencePoint = editor.GetControlValue(kReferencePopup); break;
    case kObjectsPopup: fIndividual = editor.GetControlValue(kObjectsPopup) == 0; break;
    case kXField: fPosition[0] = unit.GetPoints(kXField); break;
    case kYField: fPosition[1] = unit.GetPoints(kYField); break;
    case kDXField: fOffset[0] = unit.GetPoints(kDXField); break;
    case kDYField: fOffset[1] = unit.GetPoints(kDYField); break;
    // Other controls, the unit pop-up among them, carry no setting of this action, so they leave
    // without an update.
    default: return;
  }
  editor.Update();
}
