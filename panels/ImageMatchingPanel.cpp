#include "panels/ImageMatchingPanel.h"

#include "plugin/services/GModuleRegistry.h"

namespace {
// The panel's module object, started at plug-in init.
GPluginModule gImageMatchingModule(nullptr);
}  // namespace

uint8_t ShowImageMatchingPanel(int32_t mode) {
  ImageMatchingPanel panel(mode);
  return panel.Run(0, false) == panel.GetDefaultButton() ? 1 : 0;
}
