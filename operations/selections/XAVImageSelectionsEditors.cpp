// The settings editors of the alternate-image and filter-type selections.
#include <cstdint>

#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVImageSelections.h"
#include "ui/toolkit/UIDialog.h"

namespace {
constexpr int32_t kAllRadio = 1, kPrintingRadio = 2;
constexpr int32_t kAlternatesWords[] = {
    SELECTION_EDITOR_VIEW(500165),
    kClassRadioButton, kAllRadio,  30, 4, 0, 0, 250, 32,  2, 1, 492931,  0,
    kClassRadioButton, kPrintingRadio,  30, 4, 0, 35, 250, 32,  2, 1, 492932,  0,
    0};
constexpr XAVEditorTable kAlternatesTable = MakeEditorTable(kAlternatesWords);

// Item 0 stands for images without a filter, item k for the filter bit
// 2 to the power k - 1.
constexpr int32_t kFilterPopup = 1;
// Item 0 plus nine filter bits; the last item, 9, gives 1 << 8 = 256, the JPX bit.
constexpr int32_t kFilterItems = 10;
// Texts 405221 to 405230 follow the item order, None first and JPEG2000 last, so a new filter
// needs its text, its bit and the item count changed together.
constexpr int32_t kFilterWords[] = {
    SELECTION_EDITOR_VIEW(3146),
    SELECTION_CAPTION(0, 0, 0, 250, 16, 405240),
    SELECTION_POPUP(kFilterPopup, 10, 25, 100, 22, 405221),
    0};
constexpr XAVEditorTable kFilterTable = MakeEditorTable(kFilterWords);

// Item 4 gives 1 << 3 = 8, DCT. Item 0 and anything out of range give 0, no filter.
int32_t FilterOfItem(int32_t item) { return item >= 1 && item < kFilterItems ? 1 << (item - 1) : 0; }

// Inverse of FilterOfItem, found by trying each item: 8 gives item 4. A value that is not exactly
// one of the nine bits, such as 12, shows as item 0.
int32_t ItemOfFilter(int32_t filter) {
  for (int32_t item = 1; item < kFilterItems; ++item)
    if (FilterOfItem(item) == filter) return item;
  return 0;
}
}  // namespace

void XAVSelectByAlternateImages::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kAlternatesTable);
  *out = &kAlternatesTable;
}

// The two radio buttons are set as opposites, so exactly one is on.
void XAVSelectByAlternateImages::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kAllRadio, fDefaultForPrinting ? 0 : 1);
  dialog.SetControlValue(kPrintingRadio, fDefaultForPrinting ? 1 : 0);
}

// Which button was used decides the setting; its value is not read.
void XAVSelectByAlternateImages::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kAllRadio && control != kPrintingRadio) return;
  fDefaultForPrinting = control == kPrintingRadio;
  dialog.Update();
}

void XAVSelectImageByFilterType::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kFilterTable);
  *out = &kFilterTable;
}

void XAVSelectImageByFilterType::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kFilterPopup, ItemOfFilter(fFilter));
}

void XAVSelectImageByFilterType::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kFilterPopup) fFilter = FilterOfItem(dialog.GetControlValue(kFilterPopup));
  dialog.Update();
}
