// The settings editors of the document-property selections: PDF version,
// binding, trapped flag and document information.
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "operations/selections/PDFVersionTexts.h"
#include "operations/selections/SelectionEditorWords.h"
#include "operations/selections/XAVDocumentSelections.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"

namespace {
// Lays out the settings dialogs of four document selections and moves values between their fields
// and the controls. GetEditorTable registers a dialog's texts and hands out its static table,
// ToEditor shows the fields, and FromEditor takes over a change and updates the dialog. Pop-up
// items count from 0 while the stored codes count from 1, and for the version and the trapped flag
// the order differs too, so each ToEditor and FromEditor pair must stay the inverse of the other.
const GStringTableEntry kEditorTexts[] = {
    {492891, "Select if"},
    {492892, "is not"},
    {405091, "Select if binding is:"},
    {405072, "Select Objects if Trapped Flag equals:"},
    {492170, "Info Key"},
    {492171, "Operator method"},
    {492172, "Compare with"},
    {492173, "Enter a string"},
};
XAVSelectionRegistration gEditorTexts("", {}, kEditorTexts,
                                      static_cast<int32_t>(sizeof kEditorTexts / sizeof kEditorTexts[0]),
                                      OperationGroup::kSelections, &RegisterPDFVersionTexts);

// PDF version: the kind of version (Acrobat or PDF), the comparison and the
// version of that kind.
constexpr int32_t kKindPopup = 0, kComparisonPopup = 2, kVersionPopup = 3;
// The version pop-up is spelled out without a first text id, because its items depend on the
// chosen kind; ToEditor fills them in.
constexpr int32_t kVersionWords[] = {
    SELECTION_EDITOR_VIEW(500163),
    SELECTION_CAPTION(10, 0, 0, 200, 16, 492891),
    SELECTION_POPUP(kKindPopup, 0, 20, 120, 22, kVersionKindTexts),
    SELECTION_CAPTION(1, 130, 23, 100, 16, 492892),
    SELECTION_POPUP(kComparisonPopup, 10, 50, 140, 22, kComparisonWordTexts),
    kClassPopupMenu, kVersionPopup,  30, 4, 160, 50, 60, 22,  0,
    0};
constexpr XAVEditorTable kVersionTable = MakeEditorTable(kVersionWords);

constexpr int32_t kBindingPopup = 7;
constexpr int32_t kBindingWords[] = {
    SELECTION_EDITOR_VIEW(500102),
    SELECTION_CAPTION(1, 0, 3, 200, 16, 405091),
    SELECTION_POPUP(kBindingPopup, 10, 28, 110, 22, 405092),
    0};
constexpr XAVEditorTable kBindingTable = MakeEditorTable(kBindingWords);

// The trapped pop-up lists unknown, not trapped, trapped.
constexpr int32_t kTrappedPopup = 10;
constexpr int32_t kTrappedWords[] = {
    SELECTION_EDITOR_VIEW(500101),
    SELECTION_CAPTION(1, 0, 0, 300, 16, 405072),
    SELECTION_POPUP(kTrappedPopup, 0, 20, 100, 22, 405073),
    0};
constexpr XAVEditorTable kTrappedTable = MakeEditorTable(kTrappedWords);

// Document information: the key, the operator and the compare text with
// its caption.
constexpr int32_t kFieldPopup = 10, kOperatorPopup = 11, kCompareField = 20, kCompareCaption = 21;
constexpr int32_t kDrawBox = 0x8;
// The operator pop-up has no text id either: its texts do not have consecutive ids, so ToEditor
// collects them one by one.
constexpr int32_t kInfoWords[] = {
    SELECTION_EDITOR_VIEW(500099),
    SELECTION_CAPTION(0, 0, 0, 280, 16, 492150),
    SELECTION_CAPTION(1, 10, 22, 100, 16, 492170),
    SELECTION_POPUP(kFieldPopup, 110, 20, 150, 22, 492160),
    SELECTION_CAPTION(2, 10, 46, 100, 16, 492171),
    kClassPopupMenu, kOperatorPopup,  30, 4, 110, 44, 150, 22,  0,
    SELECTION_CAPTION(kCompareCaption, 10, 70, 100, 16, 492172),
    kClassEditField, kCompareField,  30, 4, 110, 68, 150, 22,  3, 1, kTextStyleFieldLeft,  6, 1, kDrawBox,  0,
    0};
constexpr XAVEditorTable kInfoTable = MakeEditorTable(kInfoWords);
constexpr int32_t kOperatorCount = 5;
constexpr int32_t kIsEmptyOperator = 3;

// The texts from the id on, up to the first id without a text.
std::vector<GText> TextsFrom(uint32_t first) {
  // A gap in the ids ends the list. Starting at 405092, for example, the binding texts give "left"
  // and "right" and stop at 405094 if no table has a text for it.
  std::vector<GText> out;
  for (uint32_t id = first;; ++id) {
    GText text = GetLocalizedText(id);
    if (text.Length() == 0) break;
    out.push_back(text);
  }
  return out;
}

// Gives the pop-up the items unless it has them already.
void SetPopupItems(UIDialog& dialog, int32_t control, const std::vector<GText>& items) {
  auto* popup = dynamic_cast<PopupMenu*>(dialog.GetControl(control));
  if (popup == nullptr) return;
  // Equal counts are established first, so items[i] stays in range in the loop; one differing text
  // replaces the whole list.
  bool same = popup->GetItemCount() == static_cast<int32_t>(items.size());
  for (int32_t i = 0; same && i < popup->GetItemCount(); ++i) same = popup->GetItemText(i) == items[i];
  if (!same) popup->SetItems(items);
}

// Must name the same codes as the Acrobat list in CompatibilityCodeFromChoice; codes 5 to 9 and 11
// belong to the PDF list.
bool IsAcrobatVersion(int32_t version) { return (version >= 1 && version <= 4) || version == 10 || version == 12; }
}  // namespace

// PDF version.

void XAVSelectByPDFVersion::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kVersionTable);
  *out = &kVersionTable;
}

void XAVSelectByPDFVersion::ToEditor(UIDialog& dialog) const {
  // A version outside 1 to 12 leaves the kind and version pop-ups untouched. Otherwise the items
  // are set before the value, since the item number refers to the list of the chosen kind.
  if (fVersion >= 1 && fVersion <= 12) {
    const bool acrobat = IsAcrobatVersion(fVersion);
    dialog.SetControlValue(kKindPopup, acrobat ? 0 : 1);
    SetPopupItems(dialog, kVersionPopup, TextsFrom(acrobat ? kAcrobatVersionTexts : kPDFVersionTexts));
    // Reverses CompatibilityCodeFromChoice. Codes 1 to 4 and 5 to 8 are items 0 to 3 of their
    // lists, so 7 gives 6 % 4 = 2; 9 and 10 are both item 4, and 11 and 12 both item 5, each in
    // its own list.
    const int32_t item = fVersion <= 8 ? (fVersion - 1) % 4 : fVersion <= 10 ? 4 : 5;
    dialog.SetControlValue(kVersionPopup, item);
  }
  dialog.SetControlValue(kComparisonPopup, fComparison - 1);
}

void XAVSelectByPDFVersion::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kKindPopup && control != kComparisonPopup && control != kVersionPopup) return;
  // A stored version the pop-ups cannot show stays until one is chosen.
  const int32_t item = dialog.GetControlValue(kVersionPopup);
  // Reads kind and item together whichever control changed, so switching the kind keeps the
  // position: Acrobat item 2 is code 3, and after a switch to PDF the same item gives 7.
  if (item >= 0 && item <= 5) fVersion = CompatibilityCodeFromChoice(dialog.GetControlValue(kKindPopup) == 1, item);
  TakeComparisonMode(dialog, kComparisonPopup, fComparison);
  dialog.Update();
}

// Binding.

void XAVSelectByBinding::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kBindingTable);
  *out = &kBindingTable;
}

// Binding 1 (left) is item 0 and 2 (right) is item 1. The 0 that ReadProperties starts from
// becomes -1, which is neither.
void XAVSelectByBinding::ToEditor(UIDialog& dialog) const { dialog.SetControlValue(kBindingPopup, fBinding - 1); }

void XAVSelectByBinding::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kBindingPopup) return;
  fBinding = dialog.GetControlValue(kBindingPopup) + 1;
  dialog.Update();
}

// Trapped flag.

void XAVSelectByTrappedFlag::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kTrappedTable);
  *out = &kTrappedTable;
}

void XAVSelectByTrappedFlag::ToEditor(UIDialog& dialog) const {
  // An unknown value is replaced in the selection itself, not just in the dialog; the field is
  // mutable, so this const method can do it.
  if (fWanted < 1 || fWanted > 3) fWanted = 1;
  // The codes are 1 unknown, 2 trapped and 3 not trapped, but the list shows not trapped before
  // trapped, so 3 goes to item 1 and 2 to item 2. FromEditor swaps them back.
  dialog.SetControlValue(kTrappedPopup, fWanted == 1 ? 0 : fWanted == 3 ? 1 : 2);
}

void XAVSelectByTrappedFlag::FromEditor(UIDialog& dialog, int32_t control) {
  if (control != kTrappedPopup) return;
  const int32_t item = dialog.GetControlValue(kTrappedPopup);
  fWanted = item == 1 ? 3 : item == 2 ? 2 : 1;
  dialog.Update();
}

// Document information.

void XAVSelectByDocumentInfo::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kInfoTable);
  *out = &kInfoTable;
}

void XAVSelectByDocumentInfo::ToEditor(UIDialog& dialog) const {
  if (fField < 1 || fField > 6) fField = 1;
  dialog.SetControlValue(kFieldPopup, fField - 1);
  // Every operator is offered under the text its description uses.
  std::vector<GText> operators;
  for (int32_t op = 1; op <= kOperatorCount; ++op) operators.push_back(GetLocalizedText(InfoOperatorText(op)));
  SetPopupItems(dialog, kOperatorPopup, operators);
  // Brought into range before the compare controls are enabled below, which depends on the
  // operator; item 2 is operator 3, "is empty".
  if (fOperator < 1 || fOperator > kOperatorCount) fOperator = 1;
  dialog.SetControlValue(kOperatorPopup, fOperator - 1);
  // An empty compare text shows the prompt "Enter a string" in the field, while fCompare itself
  // stays empty.
  dialog.SetControlText(kCompareField, fCompare.Length() == 0 ? GetLocalizedText(492173) : fCompare);
  const bool compares = fOperator != kIsEmptyOperator;
  dialog.EnableControl(kCompareField, compares);
  dialog.EnableControl(kCompareCaption, compares);
}

void XAVSelectByDocumentInfo::FromEditor(UIDialog& dialog, int32_t control) {
  switch (control) {
    case kFieldPopup: fField = dialog.GetControlValue(kFieldPopup) + 1; break;
    case kOperatorPopup: {
      const int32_t item = dialog.GetControlValue(kOperatorPopup);
      fOperator = item + 1;
      // Choosing "is empty" only disables the compare field and its caption; fCompare keeps its
      // text for a later change of operator.
      const bool compares = fOperator != kIsEmptyOperator;
      dialog.EnableControl(kCompareField, compares);
      dialog.EnableControl(kCompareCaption, compares);
      break;
    }
    case kCompareField: dialog.GetControlText(kCompareField, fCompare); break;
    // A control without a setting returns before Update.
    default: return;
  }
  dialog.Update();
}
