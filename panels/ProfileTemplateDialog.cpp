/*
 * Runs two modal dialogs, each built from an integer layout table and its own texts. The template
 * chooser collects its entries in the constructor, copies their names into the list box when the
 * window view is made, and afterwards keeps just a row number, which the refresh and the final
 * result look up in fTemplates. List box and vector must therefore stay in the same order. The
 * upgrade question keeps no state of its own; its answer is the ID of the button that ended it.
 */
#include "panels/ProfileTemplateDialog.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/GModuleRegistry.h"
#include "plugin/services/PluginFolders.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
constexpr int32_t kEnglish = 0x656E5553;

// Text 210004 has the same number as kDescription, so one constant names both the caption control
// and the prompt it shows before a row is picked.
const GStringTableEntry kTemplateTexts[] = {
    {210000, "New Tarlemo PDF Profile"},
    {210004, "Please choose a PDF Profile"},
};
const GStringTableEntry kUpgradeTexts[] = {
    {210100, "Upgrade Tarlemo PDF Profile"},
    {210101, "Upgrade"},
    {210102, "Edit"},
    {210103, "Cancel"},
    {210104, "This profile has been created with an older version of Dorvane.\n\nIt is recommended that you upgrade "
             "this profile to take advantage of the new features.\n\nEdit the profile to remain compatible with older "
             "versions."},
};

constexpr int32_t kTemplateLayout[] = {
    kClassDialogWindow, ProfileTemplateDialog::kDefinition, kEnglish,  30, 4, 100, 100, 420, 300,
    2, 1, 210000,  48, 1, 3,  20, 1, ProfileTemplateDialog::kOK,  21, 1, ProfileTemplateDialog::kCancel,  1,
    kClassListBox, ProfileTemplateDialog::kList,  30, 4, 10, 10, 190, 245,  0,
    kClassCaption, ProfileTemplateDialog::kDescription,  30, 4, 210, 10, 200, 245,  2, 1, 210004,  0,
    kClassTextButton, ProfileTemplateDialog::kCancel,  30, 4, 220, 265, 90, 22,  2, 1, 12,  0,
    kClassTextButton, ProfileTemplateDialog::kOK,  30, 4, 320, 265, 90, 22,  2, 1, 11,  0,
    0};

constexpr int32_t kUpgradeLayout[] = {
    kClassDialogWindow, UpgradeProfileDialog::kDefinition, kEnglish,  30, 4, 100, 100, 420, 190,
    2, 1, 210100,  48, 1, 3,  20, 1, UpgradeProfileDialog::kUpgrade,  21, 1, UpgradeProfileDialog::kCancel,  1,
    kClassIconButton, 1,  30, 4, 10, 10, 32, 32,  8, 1, 1002,  0,
    kClassCaption, 210104,  30, 4, 52, 10, 358, 120,  2, 1, 210104,  0,
    kClassTextButton, UpgradeProfileDialog::kCancel,  30, 4, 120, 155, 90, 22,  2, 1, 210103,  0,
    kClassTextButton, UpgradeProfileDialog::kEdit,  30, 4, 220, 155, 90, 22,  2, 1, 210102,  0,
    kClassTextButton, UpgradeProfileDialog::kUpgrade,  30, 4, 320, 155, 90, 22,  2, 1, 210101,  0,
    0};

// The modules of the two dialogs: their texts, filed at start.
GPluginModule gTemplateDialogModule([] { RegisterBuiltinTable("enUS", kTemplateTexts); });
GPluginModule gUpgradeDialogModule([] { RegisterBuiltinTable("enUS", kUpgradeTexts); });
}  // namespace

ProfileTemplateDialog::ProfileTemplateDialog() : UIModalDialog(kDefinition, 0, kOK, kCancel) {
  SetLayout(kTemplateLayout);
  // A template is a file of the folder holding exactly one valid profile
  // whose id is 0.
  GFile folder;
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  // On a failure here fTemplates stays empty. The dialog can still run, but with no rows to choose
  // OK stays off and Choose gives false.
  if (!registry || !GetFolderCopy(kProfileTemplatesFolderKind, folder) || !folder.BeginListing(kListFiles, 0)) return;
  GFile file;
  while (folder.NextListed(file)) {
    const DatabaseListing& listing = registry->Open(file);
    // The entry is copied into fTemplates, so the dialog does not depend on the listing after this
    // loop.
    if (listing.entries.size() == 1 && listing.entries[0].valid && listing.entries[0].id == 0)
      fTemplates.push_back(listing.entries[0]);
  }
  folder.EndListing();
}

bool ProfileTemplateDialog::Choose(GFile& out) {
  // The same dialog object may be run again, so a row left from an earlier run must not count as
  // this run's choice. When the result is false, out is left as it was.
  fChosen = -1;
  if (Run(0, false) != kOK || fChosen < 0) return false;
  out = fTemplates[static_cast<size_t>(fChosen)].file;
  return true;
}

UIViewObject* ProfileTemplateDialog::CreateWindowView() {
  UIViewObject* window = UIModalDialog::CreateWindowView();
  // A null window makes the cast yield null, which skips the filling and passes the null on to the
  // caller.
  if (auto* list = dynamic_cast<ListBox*>(window ? window->FindById(kList) : nullptr))
    for (const DatabaseEntry& entry : fTemplates) list->AppendItem(entry.name);
  return window;
}

void ProfileTemplateDialog::Refresh() {
  const bool chosen = fChosen >= 0 && fChosen < static_cast<int32_t>(fTemplates.size());
  // Without a valid row the caption falls back to the localized prompt, looked up by the control's
  // own ID. With one it shows the creator stored in the entry.
  SetControlText(kDescription,
                 chosen ? fTemplates[static_cast<size_t>(fChosen)].creator : GetLocalizedText(kDescription));
  EnableControl(kOK, chosen);
}

void ProfileTemplateDialog::OnControl(int32_t id) {
  if (id == kList) fChosen = GetControlValue(kList);
}

UpgradeProfileDialog::UpgradeProfileDialog() : UIModalDialog(kDefinition, 0, kUpgrade, kCancel) {
  SetLayout(kUpgradeLayout);
}

int32_t UpgradeProfileDialog::Ask() { return Run(0, false); }

// The constructor gives the base just kUpgrade and kCancel as its ending buttons, so Edit is ended
// here and its ID becomes the result of Ask. The return keeps the base from handling the same
// message too.
void UpgradeProfileDialog::ListenToMessage(int32_t message, void* data) {
  // Edit ends the dialog as its third answer.
  if (message == kEdit && data) {
    EndWith(kEdit);
    return;
  }
  UIModalDialog::ListenToMessage(message, data);
}
