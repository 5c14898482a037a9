#include "panels/PreferencesDialog.h"

#include "binding/ViewCalls.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPrefs.h"
#include "plugin/services/AttributeSamples.h"
#include "plugin/services/CachedPrefs.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

UIViewObject* PreferencesDialog::CreateWindowView() {
  UIViewObject* window = new UIViewObject(kClassDialogWindow, kDefinition);
  window->AddChild(new UIViewObject(kClassTabPages, kTabs));
  window->AddChild(new UIViewObject(kClassTextButton, kOK));
  window->AddChild(new UIViewObject(kClassTextButton, kCancel));
  return window;
}

void PreferencesDialog::Refresh() { SetControlValue(kTabs, GetUserValue() - 1); }

void PreferencesDialog::OnControl(int32_t id) {
  if (id == kTabs) SetUserValue(GetControlValue(kTabs) + 1);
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
