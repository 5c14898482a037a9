#include "panels/SpotColorPicker.h"

#include "operations/framework/XAVSpotColorPickers.h"
#include "plugin/services/GModuleRegistry.h"
#include "session/XADocumentRecord.h"

bool PickSpotColor(XAColor&, GBytes&, int32_t) {
  // The repository's picker dialog is not part of this build yet: every
  // pick ends as a cancelled one.
  return false;
}

// The operation editors reach the repository's picker and learn whether a
// document is current; the document's own picker is not part of this build.
namespace {
bool PickFromRepository(XAColor& color) {
  GBytes name;
  return PickSpotColor(color, name, 0);
}
bool HasDocument() { return GetCurrentDocumentRecord() != nullptr; }

const XAVSpotColorPickers kPickers = {nullptr, &PickFromRepository, &HasDocument};
GPluginModule gSpotColorPickersModule([] { SetSpotColorPickers(&kPickers); }, [] { SetSpotColorPickers(nullptr); });
}  // namespace
