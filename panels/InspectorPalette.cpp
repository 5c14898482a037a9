#include "panels/InspectorPalette.h"

#include "plugin/services/GModuleRegistry.h"

namespace {
// The palette's module object, started at plug-in init.
GPluginModule gInspectorModule(nullptr);
}  // namespace

InspectorPalette& InspectorPalette::Instance() {
  static InspectorPalette palette;
  return palette;
}
