#include "panels/ProfileControlPanel.h"

namespace {
ProfileControlPanel* gPanel = nullptr;
}  // namespace

bool ProfileControlPanel::RefreshPanes() {
  // The panel has no panes of its own yet; shown, it is up to date.
  return IsShown();
}

void SetProfileControlPanel(ProfileControlPanel* panel) {
  if (panel == gPanel) return;
  delete gPanel;
  gPanel = panel;
}

ProfileControlPanel* GetProfileControlPanel() { return gPanel; }
