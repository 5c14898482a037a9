// The settings editor of Change Page Box: for a change of one box, its
// table (a new rectangle, a resize or the size of another box, the unit,
// and for the media box where the contents go, for the other boxes whether
// the box must be defined); for the page-size modes, the page scaling
// factor.
#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVChangePageBox.h"
#include "operations/framework/EditorFields.h"
#include "operations/framework/EditorLayoutWords.h"
#include "operations/framework/OperationLibrary.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UnitField.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// These ids tie the layouts to the code: the tables place controls under them, ToEditor fills the
// controls by id, and FromEditor picks the field to store by id. A changed or added id therefore
// has to agree in all three places.
enum : int32_t {
  kNewRectangleRadio = 1,
  kResizeRadio = 2,
  kSourceSizeRadio = 3,
  kLowerLeftCaption = 4,
  kLeftField = 5,
  kBottomField = 6,
  kUpperRightCaption = 8,
  kRightField = 9,
  kTopField = 10,
  kDeltaXCaption = 12,
  kDeltaXField = 13,
  kDeltaYCaption = 15,
  kDeltaYField = 16,
  kFirstSourceRadio = 18,  // 18, 20, 22, 24, each with its label after it
  kUnitGroup = 26,
  kPositionGroup = 27,
  kPositionCaption = 28,
  kPositionPopup = 29,
  kAlwaysDefineBox = 31,
  kIgnoreScalingBox = 50,
  kIgnoreScalingCaption = 51,
  kUnitPopup = 1300,
};
// The captions are listed with their fields so that ToEditor enables or disables the whole group
// together when the kind changes.
constexpr int32_t kRectangleControls[] = {kLowerLeftCaption, kLeftField,  kBottomField,
                                          kUpperRightCaption, kRightField, kTopField};
constexpr int32_t kResizeControls[] = {kDeltaXCaption, kDeltaXField, kDeltaYCaption, kDeltaYField};
// The rectangle's fields in the order left, bottom, right, top.
constexpr int32_t kCornerFields[] = {kLeftField, kBottomField, kRightField, kTopField};

// Text ids used by the layouts below; each needs a row in the string table that Init registers.
constexpr int32_t kNewRectangleText = 452100, kResizeText = 452101, kSourceSizeText = 452102,
                  kLowerLeftText = 452103, kUpperRightText = 452104, kDeltaXText = 452105, kDeltaYText = 452106,
                  kMeasurementsText = 452107, kPositionContentsText = 452108, kMoveContentsText = 452109,
                  kAlwaysDefineText = 452110, kIgnoreScalingText = 452111;
// "MediaBox" to "BleedBox" by box number from 1.
constexpr int32_t kBoxNameTexts = 452119;
// "No Move" to "Shrink to Fit", the contents positions 0 to 6.
constexpr int32_t kPositionTexts = 452130;

class ChangePageBoxEditorTexts : public GModule {
 public:
  // Construction only hooks the module in; the texts are not registered until Init is called.
  ChangePageBoxEditorTexts() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNewRectangleText, " Define New Rectangle"},
        {kResizeText, " Resize"},
        {kSourceSizeText, " Use Box Size"},
        {kLowerLeftText, "Lower Left"},
        {kUpperRightText, "Upper Right"},
        {kDeltaXText, "Delta X"},
        {kDeltaYText, "Delta Y"},
        {kMeasurementsText, "Measurements"},
        {kPositionContentsText, "Position Contents"},
        {kMoveContentsText, "Move Page Contents to:"},
        {kAlwaysDefineText, "Always require box to be defined"},
        {kIgnoreScalingText, "Ignore page scaling factor"},
        {kBoxNameTexts + 1, "MediaBox"},
        {kBoxNameTexts + 2, "CropBox"},
        {kBoxNameTexts + 3, "ArtBox"},
        {kBoxNameTexts + 4, "TrimBox"},
        {kBoxNameTexts + 5, "BleedBox"},
        {kPositionTexts, "No Move"},
        {kPositionTexts + 1, "Center"},
        {kPositionTexts + 2, "Upper Left"},
        {kPositionTexts + 3, "Upper Right"},
        {kPositionTexts + 4, "Lower Left"},
        {kPositionTexts + 5, "Lower Right"},
        {kPositionTexts + 6, "Shrink to Fit"},
    };
    // The row count is computed from the array, so a new text needs only its row. The box and
    // position rows must keep their offsets, because the box labels are looked up as the base plus
    // the box number.
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// The single static instance; its constructor is what puts the texts' module on the hook list.
ChangePageBoxEditorTexts gTexts;

// The n-th box other than the one the table changes, counted from 0.
constexpr int32_t OtherBox(int32_t box, int32_t n) { return n + 1 < box ? n + 1 : n + 2; }

// The three kinds' groups of a box's table, and the unit.
constexpr auto KindGroups(int32_t box) {
  using namespace bob;
  // The labels of the four source radios depend on the box. For box 3, OtherBox gives 1, 2, 4 and
  // 5, so they read MediaBox, CropBox, TrimBox and BleedBox. The EndView here closes only the unit
  // group; the caller opens the surrounding view and must close it after adding its own controls.
  return Layout(
      RadioButton(kNewRectangleRadio, {0, 0, 200, 16}, Text(kNewRectangleText)),
      Caption(kLowerLeftCaption, {18, 24, 80, 16}, Text(kLowerLeftText)),
      NumberField(kLeftField, {100, 21, 70, 22}),
      NumberField(kBottomField, {180, 21, 70, 22}),
      Caption(kUpperRightCaption, {18, 51, 80, 16}, Text(kUpperRightText)),
      NumberField(kRightField, {100, 48, 70, 22}),
      NumberField(kTopField, {180, 48, 70, 22}),
      RadioButton(kResizeRadio, {0, 78, 200, 16}, Text(kResizeText)),
      Caption(kDeltaXCaption, {18, 102, 50, 16}, Text(kDeltaXText)),
      NumberField(kDeltaXField, {70, 99, 65, 22}),
      Caption(kDeltaYCaption, {150, 102, 50, 16}, Text(kDeltaYText)),
      NumberField(kDeltaYField, {202, 99, 65, 22}),
      RadioButton(kSourceSizeRadio, {0, 130, 200, 16}, Text(kSourceSizeText)),
      RadioButton(kFirstSourceRadio, {18, 152, 16, 16}),
      Caption(kFirstSourceRadio + 1, {38, 152, 80, 16}, Text(kBoxNameTexts + OtherBox(box, 0))),
      RadioButton(kFirstSourceRadio + 2, {140, 152, 16, 16}),
      Caption(kFirstSourceRadio + 3, {160, 152, 80, 16}, Text(kBoxNameTexts + OtherBox(box, 1))),
      RadioButton(kFirstSourceRadio + 4, {18, 174, 16, 16}),
      Caption(kFirstSourceRadio + 5, {38, 174, 80, 16}, Text(kBoxNameTexts + OtherBox(box, 2))),
      RadioButton(kFirstSourceRadio + 6, {140, 174, 16, 16}),
      Caption(kFirstSourceRadio + 7, {160, 174, 80, 16}, Text(kBoxNameTexts + OtherBox(box, 3))),
      GroupBoxHolding(kUnitGroup, {0, 200, 140, 56}, Text(kMeasurementsText)),
      PopupMenu(kUnitPopup, {10, 22, 120, 22}, MinValue(1300 - 1)), EndView());
}


// The media box's table places the contents in the new box.
constexpr auto kMediaBoxWords = bob::Layout(
    OperationEditorView(1044), KindGroups(1),
    bob::GroupBoxHolding(kPositionGroup, {150, 200, 150, 78}, bob::Text(kPositionContentsText)),
    bob::Caption(kPositionCaption, {10, 22, 135, 16}, bob::Text(kMoveContentsText)),
    bob::PopupMenu(kPositionPopup, {10, 44, 130, 22}, bob::MinValue(kPositionTexts - 1)), bob::EndView(),
    bob::EndView());

// The other boxes' tables may require the box to be written.
constexpr auto BoxWords(int32_t box) {
  // View numbers follow the box number: 1045 for box 2 up to 1048 for box 5, with 1044 of the
  // media box fitting the same row. The check box at 264 lies just below the unit group, which
  // ends at 256.
  return bob::Layout(OperationEditorView(1043 + box), KindGroups(box),
                     bob::CheckBox(kAlwaysDefineBox, {0, 264, 300, 16}, bob::Text(kAlwaysDefineText)),
                     bob::EndView());
}
constexpr auto kCropBoxWords = BoxWords(2);
constexpr auto kArtBoxWords = BoxWords(3);
constexpr auto kTrimBoxWords = BoxWords(4);
constexpr auto kBleedBoxWords = BoxWords(5);

// The page-size modes.
constexpr auto kPageSizeWords =
    bob::Layout(OperationEditorView(3115), bob::CheckBox(kIgnoreScalingBox, {0, 0, 16, 16}),
                bob::Caption(kIgnoreScalingCaption, {20, 0, 250, 16}, bob::Text(kIgnoreScalingText)),
                bob::EndView());

// Indexed by box number, with slot 0 taken by the page-size modes, which need no box here. The
// order of the entries must stay as it is, since GetEditorTable uses fBox directly as the index.
constexpr XAVEditorTable kBoxTables[6] = {
    MakeEditorTable(kPageSizeWords), MakeEditorTable(kMediaBoxWords), MakeEditorTable(kCropBoxWords),
    MakeEditorTable(kArtBoxWords),   MakeEditorTable(kTrimBoxWords),  MakeEditorTable(kBleedBoxWords),
};
}  // namespace

void XAVChangePageBox::SourceBoxes(int32_t out[4]) const {
  // The order is ascending by box number and matches the radio labels of KindGroups, since both
  // come from OtherBox. For the media box it is 2, 3, 4, 5.
  for (int32_t n = 0; n < 4; ++n) out[n] = OtherBox(fBox, n);
}

void XAVChangePageBox::GetEditorTable(const XAVEditorTable** out) const {
  *out = nullptr;
  // Removing a box has no settings, so the caller gets the null pointer stored above.
  if (fMode == kRemoveBox) return;
  // In mode 0 the box number selects the table, so fBox must be 1 to 5; modes 1 and 2 share slot 0
  // whatever the box.
  const XAVEditorTable& table = kBoxTables[fMode == kChangeBox ? fBox : 0];
  // The table's strings are registered before the caller receives the table.
  RegisterUIStringTable(table);
  *out = &table;
}

void XAVChangePageBox::ToEditor(UIDialog& editor) const {
  // The table of these two modes holds just this check box and its caption, so none of the
  // controls below exist in it.
  if (fMode == kLargestPage || fMode == kSmallestPage) {
    editor.SetControlValue(kIgnoreScalingBox, fIgnoreScaling ? 1 : 0);
    return;
  }
  if (fMode != kChangeBox) return;
  editor.SetControlValue(kNewRectangleRadio, fKind == kNewRectangle ? 1 : 0);
  editor.SetControlValue(kResizeRadio, fKind == kResize ? 1 : 0);
  editor.SetControlValue(kSourceSizeRadio, fKind == kSourceSize ? 1 : 0);
  // Only the group of the chosen kind can be edited; the values of the other two stay visible but
  // disabled.
  for (const int32_t id : kRectangleControls) editor.EnableControl(id, fKind == kNewRectangle);
  for (const int32_t id : kResizeControls) editor.EnableControl(id, fKind == kResize);
  // Covers ids 18 to 25, the four radios and the label that follows each.
  for (int32_t id = kFirstSourceRadio; id < kFirstSourceRadio + 8; ++id) editor.EnableControl(id, fKind == kSourceSize);
  UnitField unit(&editor);
  // Same order as kCornerFields, so one index serves both arrays in the loop below.
  const double corners[4] = {fTarget.left, fTarget.bottom, fTarget.right, fTarget.top};
  // A media box starts at the origin.
  for (int32_t i = 0; i < 4; ++i) unit.SetPoints(kCornerFields[i], fBox == 1 && i < 2 ? 0.0 : corners[i], 0, false);
  // This has to follow the loop over kRectangleControls, which would otherwise enable the two
  // fields again for a new rectangle.
  if (fBox == 1) {
    editor.EnableControl(kLeftField, false);
    editor.EnableControl(kBottomField, false);
  }
  unit.SetPoints(kDeltaXField, fResize[0], 0, false);
  unit.SetPoints(kDeltaYField, fResize[1], 0, false);
  int32_t sources[4];
  SourceBoxes(sources);
  // Zero means no source box was chosen yet. The first radio's box is stored, not just shown, so
  // that the operation agrees with what the user sees; fSourceBox is mutable because this method
  // is const.
  if (fSourceBox == 0) fSourceBox = sources[0];
  // Radio ids step by two because a label sits between them: n = 2 gives id 22.
  for (int32_t n = 0; n < 4; ++n) editor.SetControlValue(kFirstSourceRadio + 2 * n, sources[n] == fSourceBox ? 1 : 0);
  // The unit is a global setting, not a property of this operation; the fields of the class hold
  // points.
  editor.SetControlValue(kUnitPopup, GetGlobalUnit());
  // The position popup exists only in the media box's table and the check box only in the other
  // four.
  if (fBox == 1)
    editor.SetControlValue(kPositionPopup, fContentsPosition);
  else
    editor.SetControlValue(kAlwaysDefineBox, fAlwaysDefine ? 1 : 0);
}

// Stores the value of the one control that changed, leaving the other settings as they were.
void XAVChangePageBox::FromEditor(UIDialog& editor, int32_t control) {
  UnitField unit(&editor);
  switch (control) {
    case kNewRectangleRadio: fKind = kNewRectangle; break;
    case kResizeRadio: fKind = kResize; break;
    case kSourceSizeRadio: fKind = kSourceSize; break;
    case kLeftField:
    case kBottomField:
    case kRightField:
    case kTopField: {
      double corners[4] = {fTarget.left, fTarget.bottom, fTarget.right, fTarget.top};
      // Gives the corner's place in the left, bottom, right, top order; kRightField becomes 2.
      const int32_t index = control == kLeftField ? 0 : control == kBottomField ? 1 : control == kRightField ? 2 : 3;
      // SetEditedCorner receives all four corners, and the whole rectangle is rebuilt from the
      // array afterwards, so whatever it does to the other corners is kept too. The rebuild relies
      // on XARect taking its values in the same left, bottom, right, top order.
      SetEditedCorner(corners, index, unit.GetPoints(control));
      fTarget = XARect{corners[0], corners[1], corners[2], corners[3]};
      break;
    }
    // Read through UnitField, so the stored delta is in points whatever unit is displayed.
    case kDeltaXField: fResize[0] = unit.GetPoints(kDeltaXField); break;
    case kDeltaYField: fResize[1] = unit.GetPoints(kDeltaYField); break;
    case kFirstSourceRadio:
    case kFirstSourceRadio + 2:
    case kFirstSourceRadio + 4:
    case kFirstSourceRadio + 6: {
      int32_t sources[4];
      SourceBoxes(sources);
      // Reverses the numbering used in ToEditor. For box 3 and radio 22, (22 - 18) / 2 is 2, and
      // sources[2] is box 4.
      fSourceBox = sources[(control - kFirstSourceRadio) / 2];
      break;
    }
    // The popup's value is the contents position itself, 0 to 6. Any value but 0 also makes
    // ChangesPageContent return true.
    case kPositionPopup: fContentsPosition = editor.GetControlValue(kPositionPopup); break;
    case kAlwaysDefineBox: fAlwaysDefine = editor.IsControlChecked(kAlwaysDefineBox); break;
    case kIgnoreScalingBox: fIgnoreScaling = editor.IsControlChecked(kIgnoreScalingBox); break;
    // Controls without a case store nothing and skip the update.
    default: return;
  }
  // Reached only after a setting was stored, so that the editor can follow it, for example when a
  // new kind calls for another group to be enabled.
  editor.Update();
}
