// The settings editor of Select Color Range: the paints, the colour model
// and a range per channel in percent.
#include <algorithm>
#include <cstdint>

#include "foundation/base/GLocalizedText.h"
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
uint32_t FirstChannelText(int32_t model) { return model == 1 ? 440350 : model == 2 ? 440351 : 440354; }

// A typed percentage as a fraction, held in 0 to 1.
double FractionOf(double percent) { return std::clamp(percent, 0.0, 100.0) * 0.01; }
}  // namespace

void XAVSelectColorRange::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kRangeTable);
  *out = &kRangeTable;
}

void XAVSelectColorRange::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kFillBox, fPaint != 2 ? 1 : 0);
  dialog.SetControlValue(kStrokeBox, fPaint != 1 ? 1 : 0);
  dialog.SetControlValue(kModelPopup, fModel - 1);
  const int32_t channels = ChannelsOf(fModel);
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

void XAVSelectColorRange::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kFillBox:
    case kStrokeBox: {
      const bool fill = dialog.IsControlChecked(kFillBox);
      const bool stroke = dialog.IsControlChecked(kStrokeBox);
      fPaint = fill && stroke ? 3 : fill ? 1 : 2;
      break;
    }
    case kModelPopup: {
      const int32_t chosen = dialog.GetControlValue(kModelPopup);
      if (chosen < 0 || chosen >= kModels) return;
      fModel = chosen + 1;
      break;
    }
    default: {
      const int32_t row = control / 10;
      const int32_t offset = control % 10;
      if (row < 1 || row > kRows || (offset != kMinimumOffset && offset != kMaximumOffset)) return;
      const double fraction = FractionOf(dialog.GetControlReal(control));
      (offset == kMinimumOffset ? fMin : fMax)[row - 1] = fraction;
      break;
    }
  }
  dialog.Update();
}
