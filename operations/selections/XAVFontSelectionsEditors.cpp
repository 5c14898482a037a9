// The settings editors of the font-kind selections: OpenType or not, the
// font type, and the two light selections that only explain what they
// include.
#include <cstdint>

#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVFontSelections.h"
#include "ui/toolkit/UIDialog.h"

namespace {
// Serves both pop-ups of this file, which never share a dialog. Item numbers start at 0.
constexpr int32_t kChoicePopup = 1;

// "Select embedded fonts that" [are | are not] "OpenType".
constexpr int32_t kOpenTypeWords[] = {
    SELECTION_EDITOR_VIEW(500169),
    SELECTION_CAPTION(0, 0, 3, 200, 16, 493003),
    SELECTION_POPUP(kChoicePopup, 0, 25, 80, 22, 493004),
    SELECTION_CAPTION(0, 87, 28, 150, 16, 493007),
    0};
constexpr XAVEditorTable kOpenTypeTable = MakeEditorTable(kOpenTypeWords);

// "Select text lines using a" [type] "font"; the German texts need a wider
// pop-up.
constexpr int32_t kFontTypes = 7;
// The German layout on Windows widens the pop-up from 130 to 180 and moves the word "font" by the
// same 50, from 140 to 190. Change the two together or they overlap.
constexpr int32_t kFontTypeWords[] = {
    SELECTION_EDITOR_VIEW(500055),
    SELECTION_CAPTION(0, 0, 0, 250, 16, 450100),
    kClassPopupMenu, kChoicePopup,  30, 4, 3, 20, 130, 22,
        31, 6, kEditorLanguageDeDE, kBobPlatformWin32, 3, 20, 180, 20,
        18, 1, 440200 - 1,  0,
    kClassCaption, 2,  30, 4, 140, 22, 60, 16,
        31, 6, kEditorLanguageDeDE, kBobPlatformWin32, 190, 22, 60, 16,  2, 1, 450101,  0,
    0};
constexpr XAVEditorTable kFontTypeTable = MakeEditorTable(kFontTypeWords);

// The explanations wrap inside their caption.
constexpr int32_t kWordWrap = 1;
// Holds a caption and no input, which is why this selection overrides neither ToEditor nor
// FromEditor; the same goes for the embedded fonts below.
constexpr int32_t kSubsettedWords[] = {
    SELECTION_EDITOR_VIEW(500175),
    kClassCaption, 0,  30, 4, 0, 3, 300, 200,  6, 1, kWordWrap,  2, 1, 400099,  0,
    0};
constexpr XAVEditorTable kSubsettedTable = MakeEditorTable(kSubsettedWords);
constexpr int32_t kEmbeddedWords[] = {
    SELECTION_EDITOR_VIEW(500174),
    kClassCaption, 0,  30, 4, 0, 3, 300, 200,  6, 1, kWordWrap,  2, 1, 400106,  0,
    0};
constexpr XAVEditorTable kEmbeddedTable = MakeEditorTable(kEmbeddedWords);
}  // namespace

void XAVSelectOpenTypeEmbeddedFonts::GetEditorTable(const XAVEditorTable** out) const {
  // The table's texts are registered before the table is handed out. The caller gets a pointer to
  // a constant with static lifetime and must not free it.
  RegisterUIStringTable(kOpenTypeTable);
  *out = &kOpenTypeTable;
}

void XAVSelectOpenTypeEmbeddedFonts::ToEditor(UIDialog& dialog) const {
  dialog.SetControlValue(kChoicePopup, fOpenType ? 0 : 1);
}

void XAVSelectOpenTypeEmbeddedFonts::FromEditor(UIDialog& dialog, int32_t) {
  // The reverse of ToEditor: item 0, "are", gives true and item 1, "are not", gives false. Any
  // other value counts as "are".
  fOpenType = dialog.GetControlValue(kChoicePopup) != 1;
  dialog.Update();
}

void XAVSelectByFontType::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kFontTypeTable);
  *out = &kFontTypeTable;
}

// Items count from 0 and types from 1, so TrueType, type 5, shows as item 4; FromEditor adds the 1
// back.
void XAVSelectByFontType::ToEditor(UIDialog& dialog) const { dialog.SetControlValue(kChoicePopup, fFontType - 1); }

void XAVSelectByFontType::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kChoicePopup) return;
  const int32_t chosen = dialog.GetControlValue(kChoicePopup);
  // Checked before storing, because an item of -1 would become type 0, which names no font type. A
  // rejected choice leaves the field and the dialog as they were.
  if (chosen < 0 || chosen >= kFontTypes) return;
  fFontType = chosen + 1;
  dialog.Update();
}

void XAVSelectSubsettedFonts::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kSubsettedTable);
  *out = &kSubsettedTable;
}

void XAVSelectEmbeddedFonts::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEmbeddedTable);
  *out = &kEmbeddedTable;
}
