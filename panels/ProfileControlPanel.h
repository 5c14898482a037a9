// The PDF Profile control panel: one object, published at start and
// released at unload. What the shell needs of it: whether it is on screen,
// and refreshing its panes when the certification plug-in reports a change.
#pragma once

class ProfileControlPanel {
 public:
  virtual ~ProfileControlPanel() = default;
  virtual bool IsShown() const { return fShown; }
  void SetShown(bool shown) { fShown = shown; }
  // Brings every pane up to date; true when the panes were refreshed, false
  // when the panel is not on screen.
  virtual bool RefreshPanes();

 private:
  bool fShown = false;
};

// The process-wide panel, or null; Set deletes the panel it replaces.
void SetProfileControlPanel(ProfileControlPanel* panel);
ProfileControlPanel* GetProfileControlPanel();
