/*
 * Runs two modal dialogs on the colour repository: one lists the stored names and hands back a
 * picked colour, the other asks for the name to store a colour under. The loading dialog reads,
 * filters and sorts the names once, and row numbers then index both fNames and the list box, so a
 * removal has to change both. The selected row and its colour are kept in fields, from which the
 * preview, the Remove button and the final result are taken. Names are bytes in the repository and
 * platform text in the controls, and are converted between the two.
 */
#include "panels/RepositoryColorDialogs.h"

#include "foundation/base/GLocalizedText.h"
#include "panels/RangeSorts.h"
#include "panels/RepositoryColors.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIValueControl.h"

namespace {

const GStringTableEntry kTexts[] = {
    {70800, "Load Color from Repository"}, {70801, "Color Names"}, {70802, "Selected"}, {70803, "Remove"},
    {70850, "Save Color into Repository"}, {70851, "Save Color with Name:"},
};

constexpr int32_t kLoadLayout[] = {
    kClassDialogWindow, LoadColorDialog::kDefinition, 0x656E5553,
    30, 4, 0, 0, 318, 175,  2, 1, 70800,  48, 1, 3,
    20, 1, LoadColorDialog::kOK,  21, 1, LoadColorDialog::kCancel,  1,
    kClassGroupBox, 1,  30, 4, 7, 5, 205, 164,  2, 1, 70801,  0,
    kClassListBox, LoadColorDialog::kList,  30, 4, 17, 25, 184, 134,  0,
    kClassGroupBox, 1,  30, 4, 220, 5, 90, 107,  2, 1, 70802,  0,
    kClassColorField, LoadColorDialog::kPreview,  30, 4, 230, 25, 70, 50,  0,
    kClassTextButton, LoadColorDialog::kRemoveButton,  30, 4, 230, 80, 70, 22,  2, 1, 70803,  0,
    kClassTextButton, LoadColorDialog::kOK,  30, 4, 230, 147, 70, 22,  2, 1, 11,  0,
    kClassTextButton, LoadColorDialog::kCancel,  30, 4, 230, 120, 70, 22,  2, 1, 12,  0,
    0};

constexpr int32_t kNameLayout[] = {
    kClassDialogWindow, kSaveColorDefinition, 0x656E5553,
    30, 4, 0, 0, 220, 90,  2, 1, 70850,  48, 1, 3,
    20, 1, kSaveColorOK,  21, 1, kSaveColorCancel,  1,
    kClassCaption, 70853,  30, 4, 10, 10, 200, 15,  2, 1, 70851,  0,
    // Reports every change, so that "OK" follows the field.
    kClassEditField, kSaveColorNameField,  30, 4, 10, 27, 200, 22,  6, 1, 0x400,  0,
    kClassTextButton, kSaveColorOK,  30, 4, 140, 61, 70, 22,  2, 1, 11,  0,
    kClassTextButton, kSaveColorCancel,  30, 4, 60, 61, 70, 22,  2, 1, 12,  0,
    0};

void RegisterTexts() { RegisterBuiltinTable("enUS", kTexts); }

GPluginModule gRepositoryDialogsModule(&RegisterTexts, &ReleaseRepositoryColorHandle);

}  // namespace

// ---- "Load Color from Repository" ----

LoadColorDialog::LoadColorDialog(int32_t mask) : UIModalDialog(kDefinition, 0, kOK, kCancel), fMask(mask) {
  SetLayout(kLoadLayout);
  // Filing the texts here as well means the dialog does not rely on the module having been started
  // first.
  RegisterTexts();
  OpenRepositoryColors().ListNames(fNames);
  FilterNames(fMask);
  // This order is final: CreateWindowView appends the names as they stand, which makes row n of
  // the list the name at index n.
  SortByteStringRange(fNames.begin(), fNames.end(), &ByteStringLess);
}

void LoadColorDialog::FilterNames(int32_t mask) {
  // The full mask leaves the names as listed. Another mask shortens fNames in place, before it is
  // sorted and before rows exist.
  if (mask == kAllColorsMask) return;
  SharedRepositoryColors().KeepFamilies(fNames, static_cast<uint32_t>(mask));
}

UIViewObject* LoadColorDialog::CreateWindowView() {
  UIViewObject* view = UIModalDialog::CreateWindowView();
  if (view == nullptr) return nullptr;
  if (auto* list = dynamic_cast<ListBox*>(view->FindById(kList))) {
    // Double clicks in the list arrive as kDoubleClick, which OnMessage passes on to OnCommand.
    list->SetDoubleClickMessage(kDoubleClick);
    list->DeleteAllItems();
    for (const GBytes& name : fNames) list->AppendItem(PlatformText(name));
  }
  return view;
}

// The preview needs both a row and a readable colour, while Remove needs just a row, so an entry
// whose colour cannot be read can still be removed.
void LoadColorDialog::UpdateControls() {
  if (fSelected < 0 || !fColor.IsValid()) {
    if (auto* preview = dynamic_cast<ColorField*>(GetControl(kPreview))) preview->SetNoColor();
  } else {
    SetControlColor(kPreview, fColor);
  }
  EnableControl(kRemoveButton, fSelected >= 0);
}

void LoadColorDialog::LoadSelectedColor() {
  // A row whose colour cannot be read any more shows none and gives none.
  fColor.Reset(nullptr);
  if (fSelected >= 0 && fSelected < fNames.Count()) SharedRepositoryColors().GetColor(fNames[fSelected], fColor);
}

void LoadColorDialog::RemoveSelected() {
  if (fSelected < 0 || fSelected >= fNames.Count()) return;
  // A colour the file still holds keeps its row.
  if (!SharedRepositoryColors().RemoveColor(fNames[fSelected])) return;
  // Name and row go together to keep the indexes equal. Removing row 4 of five leaves four names
  // and selects row 3; removing the sole name gives -1.
  fNames.RemoveAt(fSelected);
  if (auto* list = dynamic_cast<ListBox*>(GetControl(kList))) list->DeleteItem(fSelected);
  // The selection stays at its place, or moves back from past the end.
  if (fSelected >= fNames.Count()) fSelected = fNames.Count() - 1;
  SetControlValue(kList, fSelected);
  // With no row left fColor keeps the removed colour, but UpdateControls and PickRepositoryColor
  // both test the row before they use it.
  if (fSelected < 0) return;
  LoadSelectedColor();
}

void LoadColorDialog::OnCommand(int32_t message) {
  switch (message) {
    case kList:
      fSelected = GetControlValue(kList);
      LoadSelectedColor();
      break;
    case kRemoveButton:
      // The row is taken from the list again, so the removal acts on the list's current selection
      // rather than on the last one reported.
      fSelected = GetControlValue(kList);
      RemoveSelected();
      break;
    case kDoubleClick:
      // Confirms the row, as the default button does.
      if (auto* button = dynamic_cast<UIValueControl*>(GetDefaultButtonControl())) button->SimulateClick(1);
      return;
    default: return;
  }
  UpdateControls();
}

// The double-click message is one this dialog gave the list itself, so it is handled here and not
// passed to the base.
void LoadColorDialog::OnMessage(int32_t message, void* data) {
  if (message == kDoubleClick) {
    OnCommand(message);
    return;
  }
  UIModalDialog::OnMessage(message, data);
}

bool PickRepositoryColor(XAColor& color, GText& name, int32_t mask) {
  LoadColorDialog dialog(mask);
  const bool confirmed = dialog.Run(0, false) == LoadColorDialog::kOK;
  const int32_t row = dialog.GetSelectedIndex();
  // OK is not switched off when nothing is selected, so a confirmed dialog may still have no row
  // or no valid colour. In those cases color and name stay unchanged.
  if (!confirmed || row < 0 || row >= dialog.GetNames().Count() || !dialog.GetColor().IsValid()) return false;
  color = dialog.GetColor();
  ToPlatformText(dialog.GetNames()[row], name);
  return true;
}

// ---- "Save Color into Repository" ----

namespace {
// "OK" is on while the name field holds anything, blanks included.
class RepositoryNameDialog : public UIModalDialog {
 public:
  // The name is held by reference, so the caller's text must outlive the dialog. It is written
  // only on confirmation.
  explicit RepositoryNameDialog(GText& name)
      : UIModalDialog(kSaveColorDefinition, 0, kSaveColorOK, kSaveColorCancel), fName(name) {
    SetLayout(kNameLayout);
    RegisterTexts();
  }
  bool confirmed = false;

 protected:
  void Refresh() override { EnableControl(kSaveColorOK, HasName()); }
  void OnControl(int32_t) override { Refresh(); }
  // The same test as for the button, so an empty name is refused here too, whatever state the
  // button is in.
  bool CanAccept() override { return HasName(); }
  void OnClosing() override {
    // An ending button of 0 does not count as confirmation, even if the default button were 0 as
    // well. The field is read here, during closing, so the caller needs no control after Run
    // returns.
    confirmed = GetEndingButton() != 0 && GetEndingButton() == GetDefaultButton();
    if (confirmed) GetControlText(kSaveColorNameField, fName);
  }

 private:
  bool HasName() {
    GText text;
    GetControlText(kSaveColorNameField, text);
    return text.Length() > 0;
  }
  GText& fName;
};
}  // namespace

bool AskRepositoryColorName(GText& name) {
  RepositoryNameDialog dialog(name);
  dialog.Run(0, false);
  return dialog.confirmed;
}

// A cancelled name question returns before the repository is opened. The caller gets false for
// that and for a StoreColor that reports false, and cannot tell the two apart.
bool SaveColorToRepository(const XAColor& color) {
  GText name;
  if (!AskRepositoryColorName(name)) return false;
  return OpenRepositoryColors().StoreColor(PlatformBytes(name), color);
}
