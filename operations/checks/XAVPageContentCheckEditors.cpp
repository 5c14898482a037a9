// The settings editors of the page orientation, halftone and image
// compression checks.
#include <cstdint>
#include <iterator>

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckHalftone.h"
#include "operations/checks/XAVCheckImageCompression.h"
#include "operations/checks/XAVCheckPageOrientation.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kInvisible = 2;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kFieldRight = 4020;

// Page orientation: "All pages must have following layout:" and the modes.
constexpr int32_t kOrientationPopup = 1;
constexpr uint32_t kOrientationTexts = 405346;  // "Portrait", "Landscape", "same orientation"
constexpr int32_t kOrientationModes[] = {kPortraitMode, kLandscapeMode, kSameOrientationMode};
constexpr int32_t kOrientationWords[] = {
    kClassView, 500134, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassCaption, 0,  30, 4, 0, 0, 280, 16,  2, 1, 405355,  0,
    kClassPopupMenu, kOrientationPopup,  30, 4, 10, 25, 130, 22,  7, 1, kOrientationTexts,  0,
    0};
constexpr XAVEditorTable kOrientationTable = MakeEditorTable(kOrientationWords);

// Halftone: "Apply this check on" paths, text, images or everything.
constexpr int32_t kKindPopup = 1;
constexpr uint32_t kKindTexts = 405331;
constexpr int32_t kOfferedKinds[] = {0x800, 0x4000, 0x8000, kAllRenderingObjects};
constexpr int32_t kHalftoneWords[] = {
    kClassView, 500133, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassCaption, 0,  30, 4, 0, 3, 100, 16,  2, 1, 405340,  0,
    kClassPopupMenu, kKindPopup,  30, 4, 105, 0, 150, 22,  7, 1, kKindTexts,  0,
    0};
constexpr XAVEditorTable kHalftoneTable = MakeEditorTable(kHalftoneWords);

// Image compression: "Compression ratio of" [filter] "images must be"
// [comparison] [limit]. The layout carries the check's type code as its id.
constexpr int32_t kFilterPopup = 1, kComparePopup = 3, kRatioField = 4;
constexpr uint32_t kFilterTexts = 405251, kComparisonTexts = 440000;
constexpr int32_t kOfferedFilters[] = {4, 8, 16, 32, 64, 128, kJPXFilterKind};
constexpr int32_t kComparisons = 6;
constexpr double kEditorRatio = 4.0;
constexpr int32_t kCompressionWords[] = {
    kClassView, kCheckImageCompressionCode, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, kInvisible,  1,
    kClassCaption, 0,  30, 4, 0, 0, 250, 16,  2, 1, 405265,  0,
    kClassPopupMenu, kFilterPopup,  30, 4, 0, 25, 150, 22,  7, 1, kFilterTexts,  0,
    kClassCaption, 2,  30, 4, 155, 28, 130, 32,  2, 1, 405266,  0,
    kClassPopupMenu, kComparePopup,  30, 4, 0, 62, 150, 22,  7, 1, kComparisonTexts,  0,
    kClassEditField, kRatioField,  30, 4, 155, 62, 60, 22,  3, 1, kFieldRight,  0,
    0};
constexpr XAVEditorTable kCompressionTable = MakeEditorTable(kCompressionWords);

const XAVEditorTable* Filed(const XAVEditorTable& table) {
  RegisterUIStringTable(table);
  return &table;
}

// The entry of a value in a list of offered values; `otherwise` when the
// list does not hold it.
template <std::size_t N>
int32_t EntryOf(const int32_t (&offered)[N], int32_t value, int32_t otherwise) {
  for (std::size_t i = 0; i < N; ++i)
    if (offered[i] == value) return static_cast<int32_t>(i);
  return otherwise;
}
}  // namespace

void XAVCheckPageOrientation::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kOrientationTable); }

void XAVCheckPageOrientation::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kOrientationPopup, kOrientationTexts, static_cast<int32_t>(std::size(kOrientationModes)));
  // Portrait also stands for a mode that is none of the three.
  dialog.SetControlValue(kOrientationPopup, EntryOf(kOrientationModes, fMode, 0));
}

void XAVCheckPageOrientation::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kOrientationPopup) {
    const int32_t chosen = dialog.GetControlValue(kOrientationPopup);
    fMode = chosen >= 0 && chosen < static_cast<int32_t>(std::size(kOrientationModes)) ? kOrientationModes[chosen]
                                                                                     : kPortraitMode;
  }
  dialog.Update();
}

void XAVCheckHalftone::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kHalftoneTable); }

void XAVCheckHalftone::ToEditor(UIDialog& dialog) const {
  const int32_t everything = static_cast<int32_t>(std::size(kOfferedKinds)) - 1;
  SetPopupTexts(dialog, kKindPopup, kKindTexts, everything + 1);
  dialog.SetControlValue(kKindPopup, EntryOf(kOfferedKinds, fObjectMask, everything));
}

void XAVCheckHalftone::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kKindPopup) {
    const int32_t chosen = dialog.GetControlValue(kKindPopup);
    fObjectMask = chosen >= 0 && chosen < static_cast<int32_t>(std::size(kOfferedKinds)) ? kOfferedKinds[chosen]
                                                                                       : kAllRenderingObjects;
  }
  dialog.Update();
}

void XAVCheckImageCompression::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kCompressionTable); }

void XAVCheckImageCompression::SetRatioLimit(double ratio) {
  fRatioLimit = ratio == 0 ? kEditorRatio : ratio;
  fPercentLimit = 100.0 / fRatioLimit;
}

void XAVCheckImageCompression::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kFilterPopup, kFilterTexts, static_cast<int32_t>(std::size(kOfferedFilters)));
  SetPopupTexts(dialog, kComparePopup, kComparisonTexts, kComparisons);
  // CCITT Fax also stands for a filter the pop-up does not offer.
  dialog.SetControlValue(kFilterPopup, EntryOf(kOfferedFilters, fFilterMask, 0));
  dialog.SetControlValue(kComparePopup, fCompareMode - 1);
  // The editor shows and keeps a limit it can divide by.
  const_cast<XAVCheckImageCompression*>(this)->SetRatioLimit(fRatioLimit);
  dialog.SetControlReal(kRatioField, fRatioLimit, -2);
}

void XAVCheckImageCompression::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kFilterPopup: {
      const int32_t chosen = dialog.GetControlValue(kFilterPopup);
      fFilterMask = chosen >= 0 && chosen < static_cast<int32_t>(std::size(kOfferedFilters)) ? kOfferedFilters[chosen] : 0;
      break;
    }
    case kComparePopup: {
      const int32_t chosen = dialog.GetControlValue(kComparePopup);
      if (chosen >= 0 && chosen < kComparisons) fCompareMode = chosen + 1;
      break;
    }
    case kRatioField: SetRatioLimit(dialog.GetControlReal(kRatioField)); break;
    default: break;
  }
  dialog.Update();
}
