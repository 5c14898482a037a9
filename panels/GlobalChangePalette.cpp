#include "panels/GlobalChangePalette.h"

#include "plugin/services/GModuleRegistry.h"

namespace {
GlobalChangePalette* gPalette = nullptr;
// The palette's module object, started at plug-in init.
GPluginModule gGlobalChangeModule(nullptr);
}  // namespace

GlobalChangePalette* GlobalChangePalette::Instance() {
  // The palette lives for the rest of the plug-in's life.
  if (!gPalette) gPalette = new GlobalChangePalette();
  return gPalette;
}

bool GlobalChangePalette::IsShown() { return gPalette && gPalette->HasWindow(); }
