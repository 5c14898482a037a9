#include "panels/PreferencesDialog.h"

#include "binding/ViewCalls.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "plugin/services/AttributeSamples.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/GModuleRegistry.h"
#include "tools/ToolBehaviorPage.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// The dialog's layout: the pages' tabs over the buttons.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, PreferencesDialog::kDefinition, 0x656E5553,
    30, 4, 100, 100, 420, 320,  48, 1, 3,  20, 1, PreferencesDialog::kOK,  21, 1, PreferencesDialog::kCancel,  1,
    kClassTabPages, PreferencesDialog::kTabs,  30, 4, 10, 10, 400, 260,  7, 1, 90300,  0,
    kClassTextButton, PreferencesDialog::kCancel,  30, 4, 220, 285, 90, 22,  2, 1, 12,  0,
    kClassTextButton, PreferencesDialog::kOK,  30, 4, 320, 285, 90, 22,  2, 1, 11,  0,
    0};

// The dialog's module object, started at plug-in init.
GPluginModule gPreferencesModule(nullptr);
}  // namespace

PreferencesDialog::PreferencesDialog() : UIModalDialog(kDefinition, 0, kOK, kCancel) { SetLayout(kLayout); }

PreferencesDialog::~PreferencesDialog() { SetChildObjects(nullptr); }

UIViewObject* PreferencesDialog::CreateWindowView() {
  UIViewObject* view = UIModalDialog::CreateWindowView();
  if (view == nullptr) return nullptr;
  ToolBehaviorPage::RegisterLayout();
  SetChildObjects(new UIPanel*[2]{new ToolBehaviorPage(this, view, this), nullptr});
  return view;
}

void PreferencesDialog::Refresh() { SetControlValue(kTabs, GetUserValue() - 1); }

void PreferencesDialog::OnControl(int32_t id) {
  if (id != kTabs) return;
  SetUserValue(GetControlValue(kTabs) + 1);
  Show(GetUserValue());
}

void ShowPreferencesDialog() {
  GPrefs::BeginChangesAll();
  CachedPrefs::ResetCounters();
  bool confirmed = false;
  {
    PreferencesDialog dialog;
    confirmed = dialog.Run(1, false) == PreferencesDialog::kOK;
  }
  GPrefs::EndChangesAll(confirmed);
  AttributeSamples::RemoveStored(confirmed);
  if (confirmed) {
    try {
      GPrefs::SaveAll();
    } catch (const GException& e) {
      // The stores stay as edited; the next save tries again.
      GText message(GetLocalizedText(3961));
      message.Format1(GetLocalizedText(static_cast<uint32_t>(e.GetMessageId())));
      GBytes text;
      message.ConvertTo(text, GetSystemEncoding());
      AVAlertNote(text.CStr());
    }
  }
  CachedPrefs::LoadValues();
}
