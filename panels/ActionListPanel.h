// The Action List control panel: made on first use, its window comes and
// goes with Show and Close.
#pragma once

#include "ui/toolkit/UIDialog.h"

class ActionListPanel : public UIDialog {
 public:
  // The panel, made (without a window, on its first pane) on first use.
  static ActionListPanel* Instance();
  // Whether the panel exists and its window is open.
  static bool IsShown();
  // Closes the panel's window before the plug-in unloads.
  static void Shutdown();

 private:
  ActionListPanel();
};
