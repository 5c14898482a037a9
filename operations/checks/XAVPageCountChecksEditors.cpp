// The settings editors of the page count and empty page checks.
#include <cstdint>

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVPageCountChecks.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Page count: the rule's pop-up (items 440020 to 440028) and the limit.
constexpr int32_t kRulePopup = 1;
constexpr int32_t kLimitField = 2;
constexpr int32_t kOddMode = 7, kEvenMode = 8;
// Empty pages: the box, its caption and the page box pop-up (471007
// MediaBox to 471011 BleedBox).
constexpr int32_t kIgnoreBox = 5;
constexpr int32_t kBoxCaption = 6;
constexpr int32_t kBoxPopup = 7;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kPositiveIntegerKeys = 4;

constexpr int32_t kPageCountWords[] = {
    kClassView, 500074, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 3, 180, 16,  2, 1, 471990,  0,
    kClassPopupMenu, kRulePopup,  30, 4, 20, 30, 120, 22,  18, 1, 440019,  0,
    kClassEditField, kLimitField,  30, 4, 150, 30, 60, 22,  5, 1, kPositiveIntegerKeys,  0,
    kClassCaption, 0,  30, 4, 220, 33, 60, 16,  2, 1, 471991,  0,
    0};
constexpr int32_t kEmptyPagesWords[] = {
    kClassView, 500104, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 10, 200, 16,  2, 1, 410495,  0,
    kClassCheckBox, kIgnoreBox,  30, 4, 0, 30, 16, 16,  0,
    kClassCaption, kBoxCaption,  30, 4, 20, 30, 270, 16,  2, 1, 410041,  0,
    kClassPopupMenu, kBoxPopup,  30, 4, 20, 50, 80, 22,  18, 1, 471006,  0,
    0};
constexpr XAVEditorTable kPageCountTable = MakeEditorTable(kPageCountWords);
constexpr XAVEditorTable kEmptyPagesTable = MakeEditorTable(kEmptyPagesWords);

// The limit field is empty and off for the odd and even rules.
void ShowLimitFor(UIDialog& dialog, int32_t mode) {
  const bool parity = mode == kOddMode || mode == kEvenMode;
  if (parity) dialog.SetControlText(kLimitField, GText());
  dialog.EnableControl(kLimitField, !parity);
}

void EnableBoxChoice(UIDialog& dialog, bool on) {
  dialog.EnableControl(kBoxPopup, on);
  dialog.EnableControl(kBoxCaption, on);
}
}  // namespace

void XAVCheckNumberOfPages::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kPageCountTable);
  *out = &kPageCountTable;
}

void XAVCheckNumberOfPages::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kRulePopup, fPageCountMode - 1);
  dialog.SetControlNumber(kLimitField, fPageCountLimit);
  if (fPageCountMode == kOddMode || fPageCountMode == kEvenMode) ShowLimitFor(dialog, fPageCountMode);
}

void XAVCheckNumberOfPages::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kRulePopup) {
    fPageCountMode = dialog.GetControlValue(kRulePopup) + 1;
    ShowLimitFor(dialog, fPageCountMode);
  } else if (control == kLimitField) {
    // A limit of 0 or less becomes 1.
    fPageCountLimit = GetControlInteger(dialog, kLimitField, 1, INT32_MAX);
  }
  dialog.Update();
}

void XAVCheckEmptyPages::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEmptyPagesTable);
  *out = &kEmptyPagesTable;
}

void XAVCheckEmptyPages::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kIgnoreBox, fIgnoreOutside ? 1 : 0);
  dialog.SetControlValue(kBoxPopup, fEmptyBox - 1);
  EnableBoxChoice(dialog, fIgnoreOutside);
}

void XAVCheckEmptyPages::FromEditor(UIDialog& dialog, int32_t control) {
  if (control == kIgnoreBox) {
    fIgnoreOutside = dialog.GetControlValue(kIgnoreBox) != 0;
    EnableBoxChoice(dialog, fIgnoreOutside);
  } else if (control == kBoxPopup) {
    fEmptyBox = dialog.GetControlValue(kBoxPopup) + 1;
  }
  dialog.Update();
}
