#include "panels/ActionListPanel.h"

namespace {
ActionListPanel* gPanel = nullptr;
}

ActionListPanel* ActionListPanel::Instance() {
  if (!gPanel) gPanel = new ActionListPanel();
  return gPanel;
}

bool ActionListPanel::IsShown() { return gPanel && gPanel->HasWindow(); }

void ActionListPanel::Shutdown() {
  if (gPanel) gPanel->Close();
}
