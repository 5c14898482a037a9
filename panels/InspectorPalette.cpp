#include "panels/InspectorPalette.h"

InspectorPalette& InspectorPalette::Instance() {
  static InspectorPalette palette;
  return palette;
}
