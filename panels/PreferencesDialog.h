// The Preferences dialog: a transaction over every preference store. OK
// saves the stores, Cancel rolls them back; the cached preferences are read
// again either way.
#pragma once

#include "ui/toolkit/UIDialog.h"

class PreferencesDialog : public UIModalDialog {
 public:
  enum : int32_t { kDefinition = 90000, kOK = 90001, kCancel = 90002, kTabs = 90004 };
  PreferencesDialog();
  ~PreferencesDialog() override;

 protected:
  // The pages are built with the window.
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  // The tabs choose the page: the user value is the page number.
  void OnControl(int32_t id) override;
};

// Runs the dialog to completion.
void ShowPreferencesDialog();
