#include "panels/GlobalChangePalette.h"

namespace {
GlobalChangePalette* gPalette = nullptr;
}

GlobalChangePalette* GlobalChangePalette::Instance() {
  // The palette lives for the rest of the plug-in's life.
  if (!gPalette) gPalette = new GlobalChangePalette();
  return gPalette;
}

bool GlobalChangePalette::IsShown() { return gPalette && gPalette->HasWindow(); }
