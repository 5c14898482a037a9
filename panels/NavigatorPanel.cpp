#include "panels/NavigatorPanel.h"

#include "session/XAReportRecord.h"

namespace {
// A followed report link ends in the Navigator on the checked document's
// results.
[[maybe_unused]] const bool gShownForReportLinks =
    (XAReportRecord::SetNavigatorShow([] { NavigatorPanel::Instance().Show(); }), true);
}  // namespace

NavigatorPanel& NavigatorPanel::Instance() {
  static NavigatorPanel panel;
  return panel;
}
