#include "panels/NavigatorPanel.h"

NavigatorPanel& NavigatorPanel::Instance() {
  static NavigatorPanel panel;
  return panel;
}
