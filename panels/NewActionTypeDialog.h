// The New Action Type dialog: the registered operations of one category per
// tab, sorted by name (the selection combiners first), from which each
// press of "Add" (or a double click) appends a new operation to the Action
// List editor's list. It stays open until "Close".
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "ui/toolkit/UIDialog.h"

class ActionListEditor;

class NewActionTypeDialog : public UIModalDialog {
 public:
  enum : int32_t {
    kDefinition = 14600,
    kAddButton = 14601,
    kCloseButton = 14602,
    kTabs = 14610,
    kNames = 14620,
    kDoubleClick = 14621,
    kRememberedPaneKey = 8,
  };
  explicit NewActionTypeDialog(ActionListEditor& editor);

  void Update() override;
  // Shows the pane's tab (pane 0 leaves the tabs alone).
  virtual void SelectTab(int32_t pane);
  GText GetSelectedName();

 protected:
  UIViewObject* CreateWindowView() override;
  void OnControl(int32_t id) override;
  void UserValueChanged(int32_t pane) override { SelectTab(pane); }

 private:
  void FillNames();

  ActionListEditor& fEditor;
};

// Runs the dialog for the editor, on the pane the user saw last.
void RunNewActionTypeDialog(ActionListEditor& editor);
// The names of the operations of pane 1 (selections) to 5 (OEM), sorted as
// the dialog lists them; kept for the rest of the process once filled.
const GTextArray& GetOperationNames(int32_t pane);
