#include "panels/ActionListPanel.h"

#include "plugin/services/GModuleRegistry.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The panel's window: a floating one, its controls still to come.
constexpr int32_t kLayout[] = {kClassDialogWindow, 14000, 0x656E5553, 30, 4, 100, 100, 260, 360, 48, 1, 2, 0};

ActionListPanel* gPanel = nullptr;

// The panel's module object: its stop at unload deletes the panel, which
// unload has shut down before.
void DeletePanel() {
  ActionListPanel* panel = gPanel;
  gPanel = nullptr;
  delete panel;
}
GPluginModule gActionListModule(nullptr, &DeletePanel);
}  // namespace

ActionListPanel::ActionListPanel() : UIDialog(14000, 1) { SetLayout(kLayout); }

ActionListPanel* ActionListPanel::Instance() {
  if (!gPanel) gPanel = new ActionListPanel();
  return gPanel;
}

bool ActionListPanel::IsShown() { return gPanel && gPanel->HasWindow(); }

void ActionListPanel::Shutdown() {
  if (gPanel) gPanel->Close();
}
