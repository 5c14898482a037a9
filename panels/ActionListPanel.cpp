#include "panels/ActionListPanel.h"

#include "plugin/services/GModuleRegistry.h"

namespace {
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

ActionListPanel* ActionListPanel::Instance() {
  if (!gPanel) gPanel = new ActionListPanel();
  return gPanel;
}

bool ActionListPanel::IsShown() { return gPanel && gPanel->HasWindow(); }

void ActionListPanel::Shutdown() {
  if (gPanel) gPanel->Close();
}
