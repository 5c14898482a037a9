#include "panels/NavigatorPanel.h"

#include "plugin/services/GModuleRegistry.h"
#include "session/XAReportRecord.h"

namespace {
// The panel's module object, started at plug-in init.
GPluginModule gNavigatorModule(nullptr);
// A followed report link ends in the Navigator on the checked document's
// results.
[[maybe_unused]] const bool gShownForReportLinks =
    (XAReportRecord::SetNavigatorShow([] { NavigatorPanel::Instance().Show(); }), true);
}  // namespace

NavigatorPanel& NavigatorPanel::Instance() {
  static NavigatorPanel panel;
  return panel;
}
