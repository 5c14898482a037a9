// The settings panes of the light checks with parameters: text point size,
// XY scaling difference, minimum and maximum resolution, CMYK ink coverage
// and OPI type.
#include <cstdint>

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVCheckResolution.h"
#include "operations/checks/XAVCheckTextPointSize.h"
#include "operations/checks/XAVGeometryChecks.h"
#include "operations/checks/XAVOPIChecks.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kFieldRight = 4020;
constexpr int32_t kPositiveIntegerKeys = 4;

// Every light check pane: the view, its second frame and its hidden state.
#define LIGHT_PANE(id)                                                                    \
  kClassView, id, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300, 31, 6, kBobLanguageAny, \
      kOtherPlatform, 302, 35, 300, 300, 34, 1, 2, 1
#define LIGHT_CAPTION(x, y, w, h, text) kClassCaption, 0, 30, 4, x, y, w, h, 2, 1, text, 0
// A whole number typed into field 1, with its caption and unit.
#define LIGHT_NUMBER_PANE(id, captionWidth, captionText, unitText)                     \
  LIGHT_PANE(id), LIGHT_CAPTION(0, 0, captionWidth, 32, captionText),                 \
      kClassEditField, 1, 30, 4, 10, 35, 100, 22, 3, 1, kFieldRight, 5, 1, kPositiveIntegerKeys, 0, \
      LIGHT_CAPTION(120, 38, 60, 16, unitText), 0

// Text point size: the minimum or maximum pop-up and the size.
constexpr int32_t kSizeModePopup = 1, kSizeSpin = 2;
constexpr uint32_t kSizeModeTexts = 472110;  // "Minimum", "Maximum"
constexpr int32_t kPointSizeWords[] = {
    LIGHT_PANE(500052),
    kClassPopupMenu, kSizeModePopup,  30, 4, 0, 0, 80, 22,  7, 1, kSizeModeTexts,  0,
    LIGHT_CAPTION(90, 3, 150, 16, 472115),
    kClassSpinValue, kSizeSpin,  30, 4, 125, 25, 60, 22,  3, 1, kFieldRight,  39, 3, 1, 100, 10,  0,
    LIGHT_CAPTION(190, 28, 30, 16, 450501),
    0};

// XY scaling difference: the percentage.
constexpr int32_t kValueControl = 1;
constexpr int32_t kScalingWords[] = {
    LIGHT_PANE(500047),
    LIGHT_CAPTION(0, 0, 250, 32, 472030),
    kClassSpinValue, kValueControl,  30, 4, 10, 35, 60, 22,  3, 1, kFieldRight,  39, 3, 2, 0, 100,  0,
    LIGHT_CAPTION(80, 38, 60, 16, 472031),
    0};

constexpr int32_t kMinimumResolutionWords[] = {LIGHT_NUMBER_PANE(500049, 250, 472090, 472092)};
constexpr int32_t kMaximumResolutionWords[] = {LIGHT_NUMBER_PANE(500050, 280, 472091, 472092)};
constexpr int32_t kInkCoverageWords[] = {LIGHT_NUMBER_PANE(500043, 250, 451315, 441010)};

// OPI type: the allowed versions, entry = setting.
constexpr int32_t kOPIPopup = 1;
constexpr uint32_t kOPITypeTexts = 472101;  // "None", "1.3", "2.0", "1.3 or 2.0"
constexpr int32_t kOPITypes = 4;
constexpr int32_t kOPITypeWords[] = {
    LIGHT_PANE(500051),
    LIGHT_CAPTION(0, 3, 120, 16, 472100),
    kClassPopupMenu, kOPIPopup,  30, 4, 120, 0, 80, 22,  7, 1, kOPITypeTexts,  0,
    0};
#undef LIGHT_NUMBER_PANE
#undef LIGHT_CAPTION
#undef LIGHT_PANE

constexpr XAVEditorTable kPointSizeTable = MakeEditorTable(kPointSizeWords);
constexpr XAVEditorTable kScalingTable = MakeEditorTable(kScalingWords);
constexpr XAVEditorTable kMinimumResolutionTable = MakeEditorTable(kMinimumResolutionWords);
constexpr XAVEditorTable kMaximumResolutionTable = MakeEditorTable(kMaximumResolutionWords);
constexpr XAVEditorTable kInkCoverageTable = MakeEditorTable(kInkCoverageWords);
constexpr XAVEditorTable kOPITypeTable = MakeEditorTable(kOPITypeWords);

void FileTable(const XAVEditorTable& table, const XAVEditorTable** out) {
  RegisterUIStringTable(table);
  *out = &table;
}
}  // namespace

// ---- Text point size -------------------------------------------------------------

void XAVCheckTextPointSize::GetEditorTable(const XAVEditorTable** out) const { FileTable(kPointSizeTable, out); }

void XAVCheckTextPointSize::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kSizeModePopup, kSizeModeTexts, 2);
  dialog.SetControlValue(kSizeModePopup, fSizeMode == 2 ? 1 : 0);
  dialog.SetControlReal(kSizeSpin, fPointSizeLimit, 0);
}

void XAVCheckTextPointSize::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kSizeModePopup) {
    // A plate count check becomes a plain minimum or maximum check.
    const int32_t chosen = dialog.GetControlValue(kSizeModePopup);
    if (chosen == 0 || chosen == 1) {
      fSizeMode = chosen + 1;
      SetTypeCode(chosen == 0 ? kCheckTextPointSizeMinCode : kCheckTextPointSizeMaxCode);
    }
  } else if (control == kSizeSpin) {
    // Any number is taken, zero and negative ones too.
    fPointSizeLimit = dialog.GetControlReal(kSizeSpin);
  }
  dialog.Update();
}

// ---- XY scaling difference ----------------------------------------------------

void XAVCheckXYScalingDifference::GetEditorTable(const XAVEditorTable** out) const { FileTable(kScalingTable, out); }

void XAVCheckXYScalingDifference::ToEditor(UIDialog& dialog) const {
  dialog.SetControlNumber(kValueControl, fMaxScalingDifference);
}

void XAVCheckXYScalingDifference::FromEditor(UIDialog& dialog, int32_t) {
  fMaxScalingDifference = GetControlInteger(dialog, kValueControl, 1, 100);
  dialog.Update();
}

// ---- Resolution --------------------------------------------------------------------

void XAVCheckResolution::GetEditorTable(const XAVEditorTable** out) const {
  FileTable(fMaximum ? kMaximumResolutionTable : kMinimumResolutionTable, out);
}

void XAVCheckResolution::ToEditor(UIDialog& dialog) const { dialog.SetControlNumber(kValueControl, fLimit); }

void XAVCheckResolution::FromEditor(UIDialog& dialog, int32_t) {
  fLimit = GetControlInteger(dialog, kValueControl, 1, 10000);
  dialog.Update();
  // An edited check is one on all images.
  SetTypeCode(Codes()[0]);
}

// ---- CMYK ink coverage -------------------------------------------------------------

void XAVCheckMaximumCMYKInkCoverage::GetEditorTable(const XAVEditorTable** out) const {
  FileTable(kInkCoverageTable, out);
}

void XAVCheckMaximumCMYKInkCoverage::ToEditor(UIDialog& dialog) const {
  dialog.SetControlNumber(kValueControl, fInkCoverageLimit);
}

void XAVCheckMaximumCMYKInkCoverage::FromEditor(UIDialog& dialog, int32_t control) {
  // Four inks at most: 400 percent.
  if (control == kValueControl) fInkCoverageLimit = GetControlInteger(dialog, kValueControl, 0, 400);
  dialog.Update();
}

// ---- OPI type ------------------------------------------------------------------------

void XAVCheckOPIType::GetEditorTable(const XAVEditorTable** out) const { FileTable(kOPITypeTable, out); }

void XAVCheckOPIType::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kOPIPopup, kOPITypeTexts, kOPITypes);
  dialog.SetControlValue(kOPIPopup, fAllowedOPIType);
}

void XAVCheckOPIType::FromEditor(UIDialog& dialog, int32_t) {
  // With no entry chosen the setting stays.
  const int32_t chosen = dialog.GetControlValue(kOPIPopup);
  if (chosen >= 0 && chosen < kOPITypes) fAllowedOPIType = chosen;
  dialog.Update();
}
