// The Global Change palette: one per process, made on first use; showing it
// builds its window, closing deletes the window and keeps the palette.
#pragma once

#include "ui/toolkit/UIDialog.h"

class GlobalChangePalette : public UIDialog {
 public:
  // The palette, made (without a window) on first use.
  static GlobalChangePalette* Instance();
  // Whether the palette exists and has its window.
  static bool IsShown();

 private:
  GlobalChangePalette();
};
