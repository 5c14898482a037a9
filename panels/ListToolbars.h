// The list toolbars: "PDF Profiles" and "Action Lists", rows of numbered
// buttons each bound to one entry of its database with a setup button at
// the end, and "Panels", four switches for the Inspector, Global Change and
// the two control panels. Bindings live in the "ToolBar" preferences.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroView.h"
#include "ui/toolkit/UIDialog.h"

class DatabaseItem;

// The panels the Panels toolbar and the Window items switch.
enum : int32_t { kPanelInspector = 1, kPanelGlobalChange = 2, kPanelProfile = 3, kPanelActionList = 4 };
bool IsPanelShown(int32_t panel);
// Closes the panel when it is shown, else shows it (made on first use).
void TogglePanel(int32_t panel);

// Each does nothing on hosts older than version 5.
void CreatePanelsToolbar();
void CreateProfilesToolbar();
void CreateActionListsToolbar();
// Give back the database the toolbar holds, if any.
void ProfilesToolbarReleaseDatabase();
void ActionListsToolbarReleaseDatabase();
// At unload: no button runs any more and the database is given back.
void ProfilesToolbarShutdown();
void ActionListsToolbarShutdown();

// The two list toolbars differ only in their ids, keys and texts.
struct ListToolbarKind {
  int32_t firstText;   // 96000 or 96500: name, button name, setup name, separator
  int32_t firstTitle;  // 96100 or 96600: title, bound help, unbound help, setup help
  int32_t countKey;    // 0 or 1000; button k is bound under countKey + k + 1
  int32_t dialog;      // 95000 or 95500
  int32_t firstIcon;   // 10000 or 10200
};
extern const ListToolbarKind kProfilesToolbar;
extern const ListToolbarKind kActionListsToolbar;

// The setup dialog: the toolbar's buttons with what each is bound to.
class ListToolbarSetupDialog : public UIModalDialog {
 public:
  // The lists and the Set button are numbered after the dialog's id (95003
  // and so on for the PDF Profiles toolbar).
  enum : int32_t { kOK = 1, kCancel = 2, kButtonList = 3, kDatabaseList = 4, kSetButton = 5 };
  ListToolbarSetupDialog(const ListToolbarKind& kind, int32_t selectedRow);

  int32_t RowCount() const;
  // The row's text: its number, a tab and what the button is bound to.
  GText RowText(int32_t row) const;

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnControl(int32_t id) override;

 private:
  // The name shown for an entry ("<Unnamed Profile>" for an empty one).
  GText EntryName(DatabaseItem& entry) const;

  const ListToolbarKind& fKind;
  int32_t fSelectedRow;
};

// The number of buttons of a list toolbar (5 unless the preferences say).
int32_t ListToolbarButtonCount(const ListToolbarKind& kind);
