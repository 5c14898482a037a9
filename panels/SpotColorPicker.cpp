#include "panels/SpotColorPicker.h"

bool PickSpotColor(XAColor&, GBytes&, int32_t) {
  // The repository's picker dialog is not part of this build yet: every
  // pick ends as a cancelled one.
  return false;
}
