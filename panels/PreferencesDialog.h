// The Preferences dialog: a transaction over every preference store. Its
// five pages (General, Colors, Tools, New Objects, Color Management) write
// each preference into the user store the moment it changes; OK saves the
// stores, Cancel rolls them back; the cached preferences are read again
// either way.
#pragma once

#include <cstdint>

#include "color/GICCProfile.h"
#include "ui/toolkit/UIPagedDialog.h"

class PopupMenu;

class PreferencesDialog : public UIPagedDialog {
 public:
  enum : int32_t { kDefinition = 90000, kOK = 90001, kCancel = 90002, kTabs = 90004 };
  // The pages by number, which is the dialog's user value.
  enum : int32_t { kGeneralPage = 1, kColorsPage = 2, kToolsPage = 3, kNewObjectsPage = 4, kColorManagementPage = 5 };
  PreferencesDialog();

 protected:
  UIPanel** MakePages(UIViewObject* view) override;
};

// Runs the dialog to completion.
void ShowPreferencesDialog();

// Fills the pop-up with the profiles' descriptions ("(None)" alone for an
// empty list) and chooses the profile whose native path is the current one
// (the first without such a profile); answers the chosen profile's path,
// empty for an empty list.
GText FillProfilePopup(PopupMenu& popup, const GICCProfileFileArray& profiles, const GText& currentPath);
