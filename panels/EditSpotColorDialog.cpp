/*
 * Lets the user rename a spot colour and set its four CMYK values in a modal dialog that works
 * directly on the caller's colour. EditSpotColor shows the dialog, fills in the name and runs it.
 * A change of a slider or a percent field goes through OnControl to ApplyComponent, which writes
 * the colour, and Refresh then reads the colour back into the controls. The name takes another
 * path: it stays in its field until CanAccept has ValidateName check it against the list and write
 * it.
 */
#include "panels/EditSpotColorDialog.h"

#include <cmath>
#include <string>

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "panels/SpotColorPicker.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XADocSession.h"
#include "session/XAUndoManager.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kAlertTitle = 70760, kAlertMessage = 70761, kWarningIcon = 3;

const GStringTableEntry kTexts[] = {
    {70750, "Edit Spot Color"}, {70753, "Color Name"}, {70755, "Color"}, {70756, "CMYK Color"},
    {70760, "Edit Spot Color"},
    {70761, "A spot color with the same color name already exists in this document. Please choose another name "
            "for this spot color."},
    {71144, "%"}, {71181, "Cyan"}, {71184, "Magenta"}, {71187, "Yellow"}, {71190, "Black"},
};

// One row of the CMYK group: label, slider, field in percent, unit.
#define ES_ROW(k, y, label)                                                                                   \
  kClassCaption, 70760 + 5 * (k), 30, 4, 17, y + 3, 47, 15, 2, 1, label, 0,                                  \
  kClassSliderButton, 70761 + 5 * (k), 30, 4, 66, y, 150, 22, 8, 1, 7831 + (k), 0,                           \
  kClassEditField, 70762 + 5 * (k), 30, 4, 221, y, 40, 22, 3, 1, 4020, 5, 1, 6, 0,                           \
  kClassCaption, 70763 + 5 * (k), 30, 4, 264, y + 3, 10, 15, 2, 1, 71144, 0

// The row macro numbers its controls in steps of five from 70760, and SliderOf and FieldOf in the
// header repeat that sum: for k = 2 the slider is 70771 and the field 70772. Change both together,
// or OnControl no longer finds the component.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, EditSpotColorDialog::kDefinition, 0x656E5553,
    30, 4, 0, 0, 290, 257,  2, 1, 70750,  48, 1, 3,
    20, 1, EditSpotColorDialog::kOK,  21, 1, EditSpotColorDialog::kCancel,  1,
    kClassTextButton, EditSpotColorDialog::kOK,  30, 4, 212, 228, 70, 22,  2, 1, 11,  0,
    kClassTextButton, EditSpotColorDialog::kCancel,  30, 4, 134, 228, 70, 22,  2, 1, 12,  0,
    kClassGroupBox, 1,  30, 4, 7, 5, 275, 73,  2, 1, 70755,  0,
    kClassCaption, 70753,  30, 4, 17, 25, 100, 15,  2, 1, 70753,  0,
    kClassEditField, EditSpotColorDialog::kNameField,  30, 4, 17, 42, 170, 22,  6, 1, 0x400,  0,
    kClassColorField, EditSpotColorDialog::kPreview,  30, 4, 212, 25, 60, 40,  0,
    kClassGroupBox, 1,  30, 4, 7, 84, 275, 134,  2, 1, 70756,  0,
    ES_ROW(0, 104, 71181), ES_ROW(1, 131, 71184), ES_ROW(2, 158, 71187), ES_ROW(3, 185, 71190),
    0};
#undef ES_ROW

void RegisterTexts() { RegisterBuiltinTable("enUS", kTexts); }
GPluginModule gEditSpotColorModule(&RegisterTexts);

// The name as the user typed it, in the system code page.
std::string TypedName(UIPanel& dialog) {
  GText text;
  dialog.GetControlText(EditSpotColorDialog::kNameField, text);
  GBytes bytes = PlatformBytes(text);
  // A std::string must not be built from a null pointer, so a null CStr becomes an empty name.
  std::string name(bytes.CStr() ? bytes.CStr() : "");
  return name;
}

// A value that is not 0 or more (negative, or no number) counts as 0.
double Clamp01(double value) { return !(value >= 0) ? 0 : value > 1 ? 1 : value; }
}  // namespace

// ValidateName compares with the name the colour had on entry, so it is taken here, before the
// colour can be renamed. The colour and the list are held by reference and must outlive the
// dialog.
EditSpotColorDialog::EditSpotColorDialog(XAColor& color, const SpotColorList& list)
    : UIModalDialog(kDefinition, 0, kOK, kCancel), fColor(color), fList(list), fStartName(color.GetSpotName()) {
  SetLayout(kLayout);
  RegisterTexts();
}

void EditSpotColorDialog::Refresh() {
  double cmyk[4] = {0, 0, 0, 0};
  if (!fColor.GetSpotCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3])) cmyk[0] = cmyk[1] = cmyk[2] = cmyk[3] = 0;
  for (int32_t k = 0; k < 4; ++k) {
    // A stored 0.25 gives slider position 2500 and field value 25. The cast drops what is finer
    // than the slider's step: 0.12345 gives 1234.
    SetControlNumber(SliderOf(k), static_cast<int32_t>(cmyk[k] * 10000));
    SetControlReal(FieldOf(k), cmyk[k] * 100, -1);
  }
  SetControlColor(kPreview, fColor);
  EnableOK();
}

void EditSpotColorDialog::EnableOK() {
  const std::string name = TypedName(*this);
  EnableControl(kOK, name.find_first_not_of(' ') != std::string::npos);
}

void EditSpotColorDialog::OnControl(int32_t id) {
  if (id == kNameField) {
    fChanged = true;
    EnableOK();
    return;
  }
  for (int32_t k = 0; k < 4; ++k) {
    if (id == SliderOf(k) || id == FieldOf(k)) {
      ApplyComponent(id, k);
      fChanged = true;
      return;
    }
  }
}

void EditSpotColorDialog::ApplyComponent(int32_t control, int32_t k) {
  // The slider counts to 10000 and the field to 100, so 2500 and 25 both give 0.25. A typed 150
  // gives 1.5 and is cut to 1.
  const double value = Clamp01(GetControlReal(control) / (control == SliderOf(k) ? 10000 : 100));
  double cmyk[4] = {0, 0, 0, 0};
  // The other three values come from the colour rather than from the controls, so they do not pick
  // up the slider's rounding.
  if (!fColor.GetSpotCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3])) cmyk[0] = cmyk[1] = cmyk[2] = cmyk[3] = 0;
  cmyk[k] = value;
  fColor.SetSpotCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
  Refresh();
}

bool EditSpotColorDialog::ValidateName() {
  std::string name = TypedName(*this);
  // For " Red " the first erase leaves "Red " and the second, from index 3, leaves "Red". A name
  // of blanks gives npos here, which erases the whole string.
  name.erase(0, name.find_first_not_of(' '));
  const size_t last = name.find_last_not_of(' ');
  name.erase(last == std::string::npos ? 0 : last + 1);
  // "OK" is off while the name is blank; a key that presses it anyway
  // names nothing.
  if (name.empty()) {
    fNameAccepted = false;
    return false;
  }
  const std::string start(fStartName.CStr() ? fStartName.CStr() : "");
  const ASAtom atom = ASAtomFromString(name.c_str());
  // The starting name passes without a lookup, since the list may hold the edited colour itself.
  if (name == start || fList.IndexOf(atom) < 0) {
    fColor.SetSpotName(name.c_str());
    fNameAccepted = true;
    return true;
  }
  ShowAlert(kAlertTitle, kAlertMessage, kWarningIcon, 11, 0, 0, GBytes(), 0);
  fNameAccepted = false;
  return false;
}

bool EditSpotColorDialog::CanAccept() { return ValidateName(); }

bool EditSpotColor(XAColor& color, const SpotColorList& list) {
  // The next edit starts an undo step of its own.
  if (XADocSession* session = GetCurrentDocumentSession())
    if (XAUndoManager* history = session->GetUndoManager()) history->ClearUndoFlag();
  EditSpotColorDialog dialog(color, list);
  dialog.Show();
  // Refresh does not write the name field, so the name is put in here, before the user can edit
  // it.
  dialog.SetControlText(EditSpotColorDialog::kNameField, PlatformText(color.GetSpotName()));
  dialog.Activate();
  if (dialog.Run(0, false) != EditSpotColorDialog::kOK) return false;
  // Only a press of the default button (or Enter) checks the name; a run
  // ended otherwise renames nothing.
  return dialog.IsNameAccepted() && dialog.IsChanged();
}
