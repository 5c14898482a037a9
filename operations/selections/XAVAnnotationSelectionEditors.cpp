// The settings editors of the annotation selections: a check box per
// subtype, the Print flag pop-up, and a check box per kind of external link.
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVAnnotationSelections.h"
#include "operations/selections/AnnotationSubtypeTexts.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "ui/toolkit/UIDialog.h"

namespace {
const GStringTableEntry kEditorTexts[] = {
    {451305, "Select these annotations:"},
    {492672, "Select Annotations if"},
    {492676, "to Print"},
    {472140, "Select Annotations with External Links to:"},
    {472141, "Files"},
    {472142, "Applications"},
    {472143, "Web Pages"},
};
// Passes words and no creator: the operations themselves are registered beside their own code, and
// this object adds the captions of their editors.
XAVSelectionRegistration gEditorTexts("", {}, kEditorTexts,
                                      static_cast<int32_t>(sizeof kEditorTexts / sizeof kEditorTexts[0]));
XAVSelectionRegistration gSubtypeTexts("", {}, kAnnotationSubtypeTexts, kAnnotationSubtypeTextCount);

// The subtype check boxes: each one's id is its bit. The first thirteen
// bits fill the left column, the others and the custom bit the right one.
constexpr int32_t kSubtypeCount = 26;
constexpr int32_t kColumnLength = 13;
// Index 0 to 24 gives the bit of that position, so 3 gives 8; index 25 gives the custom bit, which
// does not follow on from the others.
constexpr int32_t SubtypeBit(int32_t i) { return i < 25 ? 1 << i : static_cast<int32_t>(kCustomAnnotationBit); }
// The row is the index modulo 13, 20 units apart. Index 12 lands at (10, 260), index 13 starts the
// right column at (150, 20) and index 25 ends it at (150, 260). The text id also follows the
// index, so the order of the subtype texts must match the order of the bits.
#define SUBTYPE_BOX(i)                                                                                     \
  kClassCheckBox, SubtypeBit(i), 30, 4, (i) < kColumnLength ? 10 : 150, 20 + 20 * ((i) % kColumnLength), 135, \
      16, 2, 1, kFirstAnnotationSubtypeText + (i), 0
// The boxes listed here must cover the same indexes as kSubtypeCount, because ToEditor sets a
// control for each of them.
constexpr int32_t kSubtypeWords[] = {
    SELECTION_EDITOR_VIEW(500064),
    SELECTION_CAPTION(0, 0, 0, 250, 16, 451305),
    SUBTYPE_BOX(0),  SUBTYPE_BOX(1),  SUBTYPE_BOX(2),  SUBTYPE_BOX(3),  SUBTYPE_BOX(4),  SUBTYPE_BOX(5),
    SUBTYPE_BOX(6),  SUBTYPE_BOX(7),  SUBTYPE_BOX(8),  SUBTYPE_BOX(9),  SUBTYPE_BOX(10), SUBTYPE_BOX(11),
    SUBTYPE_BOX(12), SUBTYPE_BOX(13), SUBTYPE_BOX(14), SUBTYPE_BOX(15), SUBTYPE_BOX(16), SUBTYPE_BOX(17),
    SUBTYPE_BOX(18), SUBTYPE_BOX(19), SUBTYPE_BOX(20), SUBTYPE_BOX(21), SUBTYPE_BOX(22), SUBTYPE_BOX(23),
    SUBTYPE_BOX(24), SUBTYPE_BOX(25),
    0};
#undef SUBTYPE_BOX
constexpr XAVEditorTable kSubtypeTable = MakeEditorTable(kSubtypeWords);

// Print flag: item 0 "Set", item 1 "Not Set".
constexpr int32_t kPrintPopup = 2;
// The pop-up's first entry is 492673, "Set", and 492674, "Not Set", follows. These tables give
// 492675 no text, which ends the list; a text added under that id would become a third item.
constexpr int32_t kPrintWords[] = {
    SELECTION_EDITOR_VIEW(500145),
    SELECTION_CAPTION(1, 10, 20, 250, 22, 492672),
    SELECTION_POPUP(kPrintPopup, 10, 45, 100, 22, 492673),
    SELECTION_CAPTION(3, 125, 45, 150, 22, 492676),
    0};
constexpr XAVEditorTable kPrintTable = MakeEditorTable(kPrintWords);

// External links: the check boxes of "GoToR", "Launch" and "URI" carry
// their bits as ids.
constexpr int32_t kLinkBits[] = {1, 2, 4};
// These check boxes have no text of their own; the caption 17 units to the right of each names it.
// The captions share id 0, since no code here addresses them.
constexpr int32_t kLinkWords[] = {
    SELECTION_EDITOR_VIEW(500065),
    SELECTION_CAPTION(0, 0, 0, 250, 32, 472140),
    SELECTION_CHECKBOX(1, 10, 35),
    SELECTION_CAPTION(0, 27, 35, 100, 16, 472141),
    SELECTION_CHECKBOX(2, 10, 55),
    SELECTION_CAPTION(0, 27, 55, 100, 16, 472142),
    SELECTION_CHECKBOX(4, 10, 75),
    SELECTION_CAPTION(0, 27, 75, 100, 16, 472143),
    0};
constexpr XAVEditorTable kLinkTable = MakeEditorTable(kLinkWords);
}  // namespace

// Registers the table's strings before handing the table out. The pointer refers to a constant of
// static lifetime, so the caller must not free it.
void XAVSelectAnnotations::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kSubtypeTable);
  *out = &kSubtypeTable;
}

// Shows the mask as one check per bit; FromEditor is the reverse, for a single box.
void XAVSelectAnnotations::ToEditor(UIDialog& dialog) const {
  for (int32_t i = 0; i < kSubtypeCount; ++i) {
    const int32_t bit = SubtypeBit(i);
    dialog.SetControlValue(bit, (fMask & static_cast<uint32_t>(bit)) != 0 ? 1 : 0);
  }
}

// The control id is itself the mask bit, so the loop only confirms that the id belongs to a
// subtype box. Any other id leaves the mask alone and causes no update.
void XAVSelectAnnotations::FromEditor(UIDialog& dialog, int32_t control) {
  for (int32_t i = 0; i < kSubtypeCount; ++i) {
    const int32_t bit = SubtypeBit(i);
    if (bit != control) continue;
    // Only this bit changes. With a mask of 5, unchecking box 4 leaves 1, and checking box 2 gives
    // 7.
    if (dialog.IsControlChecked(bit))
      fMask |= static_cast<uint32_t>(bit);
    else
      fMask &= ~static_cast<uint32_t>(bit);
    dialog.Update();
    return;
  }
}

void XAVSelectAnnotationsByPrintSetting::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kPrintTable);
  *out = &kPrintTable;
}

void XAVSelectAnnotationsByPrintSetting::ToEditor(UIDialog& dialog) const {
  // The item number is the reverse of the flag: true shows item 0, "Set".
  dialog.SetControlValue(kPrintPopup, fPrint ? 0 : 1);
}

void XAVSelectAnnotationsByPrintSetting::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kPrintPopup) return;
  fPrint = dialog.GetControlValue(kPrintPopup) == 0;
  dialog.Update();
}

void XAVSelectExternalLinkAnnotations::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kLinkTable);
  *out = &kLinkTable;
}

void XAVSelectExternalLinkAnnotations::ToEditor(UIDialog& dialog) const {
  for (const int32_t bit : kLinkBits) dialog.SetControlValue(bit, (fActions & bit) != 0 ? 1 : 0);
}

void XAVSelectExternalLinkAnnotations::FromEditor(UIDialog& dialog, int32_t control) {
  for (const int32_t bit : kLinkBits) {
    if (bit != control) continue;
    // The other kinds keep their state: with 7 stored, unchecking box 2 gives 7 & ~2 = 5.
    fActions = dialog.IsControlChecked(bit) ? fActions | bit : fActions & ~bit;
    dialog.Update();
    return;
  }
}
