#include "panels/ImageMatchingPanel.h"

#include "plugin/services/GModuleRegistry.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// The panel's module object, started at plug-in init.
GPluginModule gImageMatchingModule(nullptr);
}  // namespace

namespace {
// The panel's window: its OK button, its lists still to come.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, 30000, 0x656E5553,
    30, 4, 100, 100, 400, 300,  48, 1, 3,  20, 1, 30050,  21, 1, 30050,  1,
    kClassTextButton, 30050,  30, 4, 300, 265, 90, 22,  2, 1, 11,  0,
    0};
}  // namespace

ImageMatchingPanel::ImageMatchingPanel(int32_t mode) : UIModalDialog(30000, 0, 30050, 30050), fMode(mode) {
  SetLayout(kLayout);
}

uint8_t ShowImageMatchingPanel(int32_t mode) {
  ImageMatchingPanel panel(mode);
  return panel.Run(0, false) == panel.GetDefaultButton() ? 1 : 0;
}
