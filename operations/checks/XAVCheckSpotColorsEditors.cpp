// The settings editors of the spot colourant checks: the name field of the
// check by name, the suffix pop-up of the suffix check, and the rule that the
// alternate space check states.
#include "operations/checks/XAVCheckSpotColors.h"

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/XAVSpotNameList.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// The editors' one setting control.
constexpr int32_t kSettingControl = 1;
// The suffixes the pop-up offers: the first entries of the suffix table.
constexpr int32_t kOfferedSuffixes = 8;
constexpr uint32_t kFirstSuffixText = 492542;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;

#define SPOT_EDITOR_VIEW(id)                                                                  \
  kClassView, id, kEditorLanguageEnUS, 30, 4, 253, 35, 300, 300, 31, 6, kBobLanguageAny,     \
      kOtherPlatform, 302, 35, 300, 300, 34, 1, 2, 1

constexpr int32_t kByNameWords[] = {
    SPOT_EDITOR_VIEW(500128),
    kClassCaption, 0,  30, 4, 0, 3, 100, 16,  2, 1, 492522,  0,
    kClassEditField, kSettingControl,  30, 4, 105, 0, 160, 22,  0,
    0};
constexpr int32_t kSuffixWords[] = {
    SPOT_EDITOR_VIEW(500129),
    kClassCaption, 0,  30, 4, 0, 3, 290, 16,  2, 1, 492541,  0,
    kClassPopupMenu, kSettingControl,  30, 4, 20, 25, 80, 22,  7, 1, kFirstSuffixText,  0,
    0};
constexpr int32_t kAlternativeWords[] = {
    SPOT_EDITOR_VIEW(500130),
    kClassCaption, 0,  30, 4, 0, 3, 280, 32,  2, 1, 492531,  0,
    0};
#undef SPOT_EDITOR_VIEW

constexpr XAVEditorTable kByNameTable = MakeEditorTable(kByNameWords);
constexpr XAVEditorTable kSuffixTable = MakeEditorTable(kSuffixWords);
constexpr XAVEditorTable kAlternativeTable = MakeEditorTable(kAlternativeWords);

const XAVEditorTable* Filed(const XAVEditorTable& table) {
  RegisterUIStringTable(table);
  return &table;
}
}  // namespace

void XAVCheckSpotColorByName::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kByNameTable); }

void XAVCheckSpotColorByName::ToEditor(UIDialog& dialog) const {
  dialog.SetControlText(kSettingControl, SpotNameText(fSpotName));
}

void XAVCheckSpotColorByName::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kSettingControl) return;
  GText name;
  dialog.GetControlText(kSettingControl, name);
  fSpotName = SpotNameBytes(name);
  dialog.Update();
}

void XAVCheckSpotColorSuffix::GetEditorTable(const XAVEditorTable** out) const { *out = Filed(kSuffixTable); }

void XAVCheckSpotColorSuffix::ToEditor(UIDialog& dialog) const {
  // The string list runs on into texts that are no suffixes.
  SetPopupTexts(dialog, kSettingControl, kFirstSuffixText, kOfferedSuffixes);
  dialog.SetControlValue(kSettingControl, fSuffixIndex);
}

void XAVCheckSpotColorSuffix::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kSettingControl) return;
  const int32_t chosen = dialog.GetControlValue(kSettingControl);
  if (chosen >= 0 && chosen < kOfferedSuffixes) fSuffixIndex = chosen;
  dialog.Update();
}

void XAVCheckSpotColorAlternative::GetEditorTable(const XAVEditorTable** out) const {
  *out = Filed(kAlternativeTable);
}
