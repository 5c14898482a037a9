#include "panels/GlobalChangePalette.h"

#include "plugin/services/GModuleRegistry.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The palette's window: a floating one, its controls still to come.
constexpr int32_t kLayout[] = {kClassDialogWindow, 80000, 0x656E5553, 30, 4, 100, 100, 300, 400, 48, 1, 2, 0};

GlobalChangePalette* gPalette = nullptr;
// The palette's module object, started at plug-in init.
GPluginModule gGlobalChangeModule(nullptr);
}  // namespace

GlobalChangePalette::GlobalChangePalette() : UIDialog(80000, 1) { SetLayout(kLayout); }

GlobalChangePalette* GlobalChangePalette::Instance() {
  // The palette lives for the rest of the plug-in's life.
  if (!gPalette) gPalette = new GlobalChangePalette();
  return gPalette;
}

bool GlobalChangePalette::IsShown() { return gPalette && gPalette->HasWindow(); }
