// The settings editors of the colour selections: Select Color Range (the
// paints, the colour model and a range per channel in percent) and Select
// Color (a fill and a stroke colour block).
#include <algorithm>
#include <cstdint>

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVColorBlockEditor.h"
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVColorSelections.h"
#include "ui/toolkit/UIDialog.h"

namespace {
constexpr int32_t kFillBox = 1, kStrokeBox = 3, kModelPopup = 6;
constexpr int32_t kModels = 3;
constexpr int32_t kRows = 4;
// Row k (1 to 4) holds controls 10k to 10k + 6: the channel's name, "from:",
// the minimum, "to:", the maximum and the two "%".
constexpr int32_t kNameOffset = 0, kMinimumOffset = 2, kMaximumOffset = 4, kLastOffset = 6;

// Builds one channel row; top is the upper edge of the edit fields, and the captions sit 2 lower.
// The percent sign after the minimum has offset 5 although it stands before offset 3, so the order
// in the table isn't the order of the ids.
#define RANGE_ROW(k, top)                                                                                           \
  kClassCaption, 10 * (k),  30, 4, 10, (top) + 2, 60, 16,  3, 1, kTextStyleCaptionLeftBold,  0,                     \
  kClassCaption, 10 * (k) + 1,  30, 4, 70, (top) + 2, 27, 16,  2, 1, 450604,  0,                                    \
  kClassEditField, 10 * (k) + 2,  30, 4, 97, top, 50, 20,  3, 1, kTextStyleFieldRight,                              \
      5, 1, kKeyFilterPositiveNumber,  0,                                                                           \
  kClassCaption, 10 * (k) + 5,  30, 4, 152, (top) + 2, 15, 16,  2, 1, 471216,  0,                                   \
  kClassCaption, 10 * (k) + 3,  30, 4, 172, (top) + 2, 18, 16,  2, 1, 450605,  0,                                   \
  kClassEditField, 10 * (k) + 4,  30, 4, 190, top, 50, 20,  3, 1, kTextStyleFieldRight,                             \
      5, 1, kKeyFilterPositiveNumber,  0,                                                                           \
  kClassCaption, 10 * (k) + 6,  30, 4, 245, (top) + 2, 15, 16,  2, 1, 471216,  0

// The first argument of RANGE_ROW must run from 1 to kRows, since ToEditor and FromEditor work out
// control ids from the row number.
constexpr int32_t kRangeWords[] = {
    SELECTION_EDITOR_VIEW(500054),
    SELECTION_CAPTION(0, 0, 0, 70, 16, 450600),
    SELECTION_CHECKBOX(kFillBox, 70, 0),
    SELECTION_CAPTION(0, 90, 0, 150, 16, 450601),
    SELECTION_CHECKBOX(kStrokeBox, 70, 20),
    SELECTION_CAPTION(0, 90, 20, 150, 16, 450602),
    SELECTION_CAPTION(5, 0, 45, 105, 16, 450603),
    SELECTION_POPUP(kModelPopup, 110, 43, 70, 22, 440250),
    RANGE_ROW(1, 90),
    RANGE_ROW(2, 115),
    RANGE_ROW(3, 140),
    RANGE_ROW(4, 165),
    0};
#undef RANGE_ROW
constexpr XAVEditorTable kRangeTable = MakeEditorTable(kRangeWords);

// The channels of a model and the text of its first channel's name: Gray;
// Red, Green, Blue; Cyan, Magenta, Yellow, Black (any other model shows as
// CMYK, as its description does).
int32_t ChannelsOf(int32_t model) { return model == 1 ? 1 : model == 2 ? 3 : 4; }
// The caller adds the row less one: row 2 of model 3 gives 440355, Magenta. This works because the
// names of a model's channels have consecutive ids in channel order.
uint32_t FirstChannelText(int32_t model) { return model == 1 ? 440350 : model == 2 ? 440351 : 440354; }

// A typed percentage as a fraction, held in 0 to 1.
double FractionOf(double percent) { return std::clamp(percent, 0.0, 100.0) * 0.01; }
}  // namespace

void XAVSelectColorRange::GetEditorTable(const XAVEditorTable** out) const {
  // The texts are registered before the caller gets the table that refers to them. The pointer
  // leads to a static constant, so the caller must not free it.
  RegisterUIStringTable(kRangeTable);
  *out = &kRangeTable;
}

// Each box tests for the opposite paint, so paint 3 checks both, paint 1 only the fill box and
// paint 2 only the stroke box.
void XAVSelectColorRange::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kFillBox, fPaint != 2 ? 1 : 0);
  dialog.SetControlValue(kStrokeBox, fPaint != 1 ? 1 : 0);
  // The pop-up counts from 0 and the models from 1; FromEditor adds the one back.
  dialog.SetControlValue(kModelPopup, fModel - 1);
  const int32_t channels = ChannelsOf(fModel);
  // All four rows get their values, used or not, so a range held for an unused channel still shows
  // while its row is disabled. RGB enables rows 1 to 3 and disables row 4.
  for (int32_t row = 1; row <= kRows; ++row) {
    const int32_t base = 10 * row;
    dialog.SetControlReal(base + kMinimumOffset, fMin[row - 1] * 100, 0);
    dialog.SetControlReal(base + kMaximumOffset, fMax[row - 1] * 100, 0);
    const bool used = row <= channels;
    for (int32_t offset = kNameOffset; offset <= kLastOffset; ++offset) dialog.EnableControl(base + offset, used);
    if (used) {
      GText name;
      CopyLocalizedText(FirstChannelText(fModel) + static_cast<uint32_t>(row - 1), name);
      dialog.SetControlText(base + kNameOffset, name);
    }
  }
}

// Takes over the one control that changed. An unknown control or an unusable choice returns before
// Update and leaves the settings as they were.
void XAVSelectColorRange::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kFillBox:
    case kStrokeBox: {
      const bool fill = dialog.IsControlChecked(kFillBox);
      const bool stroke = dialog.IsControlChecked(kStrokeBox);
      // With neither box checked the paint falls to 2, so one of the three valid paints is always
      // set.
      fPaint = fill && stroke ? 3 : fill ? 1 : 2;
      break;
    }
    case kModelPopup: {
      const int32_t chosen = dialog.GetControlValue(kModelPopup);
      // Refusing an index outside 0 to 2 keeps fModel within 1 to 3. The ranges themselves are
      // kept when the model changes.
      if (chosen < 0 || chosen >= kModels) return;
      fModel = chosen + 1;
      break;
    }
    default: {
      // Undoes the id scheme: control 24 gives row 2 and offset 4, the maximum of the second
      // channel. Offsets of captions are refused, and rows count from 1 while the arrays count
      // from 0.
      const int32_t row = control / 10;
      const int32_t offset = control % 10;
      if (row < 1 || row > kRows || (offset != kMinimumOffset && offset != kMaximumOffset)) return;
      // The field holds percent and the member a fraction: 25 becomes 0.25, and 150 is held to 1.
      const double fraction = FractionOf(dialog.GetControlReal(control));
      (offset == kMinimumOffset ? fMin : fMax)[row - 1] = fraction;
      break;
    }
  }
  dialog.Update();
}

// Select Color: a fill and a stroke block, the stroke block 146 lower with
// ids 100 higher; the panels' colour block shows and takes their controls.
namespace {
constexpr int32_t kFillUseBox = 100, kStrokeUseBox = 200;
constexpr int32_t kBlockEnd = 21;  // the last control of a block: its base + 21

#define COLOR_CAPTION(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 0
#define COLOR_FIELD(id, x, dy)                                                                                     \
  kClassEditField, id, 30, 4, x, 107 + (dy), 35, 22, 3, 1, kTextStyleFieldRight, 5, 1, kKeyFilterPositiveNumber, 0
// Here b shifts the ids and dy the vertical positions, so one layout serves both blocks: with b
// 100 and dy 146 the use box gets id 200 and the group box starts at 149.
#define COLOR_BLOCK(b, dy, groupText)                                                                              \
  kClassGroupBox, 0, 30, 4, 0, 3 + (dy), 290, 135, 2, 1, groupText, 0,                                             \
  SELECTION_CHECKBOX((b) + 100, 9, 3 + (dy)),                                                                      \
  kClassColorField, (b) + 101, 30, 4, 241, 3 + (dy), 40, 22, 0,                                                    \
  kClassRadioButton, (b) + 102, 30, 4, 26, 30 + (dy), 16, 16, 0,                                                   \
  COLOR_CAPTION(0, 44, 30 + (dy), 95, 471202),                                                                     \
  kClassTextButton, (b) + 103, 30, 4, 141, 27 + (dy), 50, 22, 2, 1, 471205, 0,                                     \
  kClassRadioButton, (b) + 107, 30, 4, 26, 64 + (dy), 16, 16, 0,                                                   \
  COLOR_CAPTION(0, 44, 64 + (dy), 150, 471204),                                                                    \
  kClassRadioButton, (b) + 108, 30, 4, 44, 85 + (dy), 16, 16, 0,                                                   \
  COLOR_CAPTION(0, 62, 85 + (dy), 40, 471206),                                                                     \
  kClassRadioButton, (b) + 109, 30, 4, 104, 85 + (dy), 16, 16, 0,                                                  \
  COLOR_CAPTION(0, 122, 85 + (dy), 40, 471207),                                                                    \
  kClassRadioButton, (b) + 110, 30, 4, 164, 85 + (dy), 16, 16, 0,                                                  \
  COLOR_CAPTION(0, 182, 85 + (dy), 40, 471208),                                                                    \
  COLOR_CAPTION((b) + 111, 44, 110 + (dy), 10, 471212),                                                            \
  COLOR_FIELD((b) + 112, 56, dy),                                                                                  \
  COLOR_CAPTION(0, 92, 110 + (dy), 10, 471216),                                                                    \
  COLOR_CAPTION((b) + 113, 104, 110 + (dy), 12, 471213),                                                           \
  COLOR_FIELD((b) + 114, 116, dy),                                                                                 \
  COLOR_CAPTION((b) + 119, 152, 110 + (dy), 10, 471216),                                                           \
  COLOR_CAPTION((b) + 115, 164, 110 + (dy), 12, 471214),                                                           \
  COLOR_FIELD((b) + 116, 176, dy),                                                                                 \
  COLOR_CAPTION((b) + 120, 212, 110 + (dy), 10, 471216),                                                           \
  COLOR_CAPTION((b) + 117, 224, 110 + (dy), 10, 471215),                                                           \
  COLOR_FIELD((b) + 118, 236, dy),                                                                                 \
  COLOR_CAPTION((b) + 121, 272, 110 + (dy), 10, 471216)

constexpr int32_t kColorWords[] = {
    SELECTION_EDITOR_VIEW(500063),
    COLOR_BLOCK(0, 0, 471200),
    COLOR_BLOCK(100, 146, 471201),
    0};
#undef COLOR_BLOCK
#undef COLOR_FIELD
#undef COLOR_CAPTION
constexpr XAVEditorTable kColorTable = MakeEditorTable(kColorWords);

// Both ends count: 100 to 121 and 200 to 221 pass, while 122 and 199 don't.
bool InBlock(int32_t control) {
  return (control >= kFillUseBox && control <= kFillUseBox + kBlockEnd) ||
         (control >= kStrokeUseBox && control <= kStrokeUseBox + kBlockEnd);
}
}  // namespace

void XAVSelectColor::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kColorTable);
  *out = &kColorTable;
}

// Although const, this can change the selection: an unset colour is filled in and marked as set,
// so GetFillColor and GetStrokeColor no longer return null afterwards. A colour that was already
// set keeps its value and source.
void XAVSelectColor::ToEditor(UIDialog& dialog) const {
  constexpr int32_t kCMYKSource = 7;
  if (!fHasFill) {
    fFill = XAColor(0.0, 0.0, 0.0, 0.0);
    fHasFill = true;
    fFillSource = kCMYKSource;
  }
  if (!fHasStroke) {
    fStroke = XAColor(0.0, 0.0, 0.0, 0.0);
    fHasStroke = true;
    fStrokeSource = kCMYKSource;
  }
  // Unlike the colours, flags and sources, fMode isn't mutable, so in this const method the state
  // gets a local copy of it.
  int32_t mode = fMode;
  XAVColorBlockState state{fHasFill, fFill, fHasStroke, fStroke, mode, fFillSource, fStrokeSource};
  ShowColorBlock(dialog, 0, state);
}

void XAVSelectColor::FromEditor(UIDialog& dialog, int32_t control) {
  if (!InBlock(control)) return;
  // Nothing is copied back after TakeColorBlock, so the state has to refer to the members
  // themselves; fMode can go in directly because this method isn't const.
  XAVColorBlockState state{fHasFill, fFill, fHasStroke, fStroke, fMode, fFillSource, fStrokeSource};
  TakeColorBlock(dialog, 0, control, state);
  // Done after TakeColorBlock, so the mode follows from the boxes whatever the block did with it.
  // Both boxes are read because one alone can't tell mode 2 from mode 4.
  if (control == kFillUseBox || control == kStrokeUseBox) {
    const bool fill = dialog.IsControlChecked(kFillUseBox);
    const bool stroke = dialog.IsControlChecked(kStrokeUseBox);
    // With neither box checked the mode is 1 and nothing is selected, where Select Color Range
    // falls back to stroke.
    fMode = fill && stroke ? 4 : fill ? 2 : stroke ? 3 : 1;
  }
  dialog.Update();
}
