#include "session/CoreLibrary.h"

#include "foundation/system/GLibraryStart.h"

namespace {
// A function-local static: modules register from static initialisers.
GModuleList& CoreModules() {
  static GModuleList list;
  return list;
}
GLibraryStart gCoreStart;
}  // namespace

bool CoreLibrary::Start() { return gCoreStart.Start(CoreModules()); }
void CoreLibrary::Stop() { gCoreStart.Stop(CoreModules()); }
void CoreLibrary::RegisterModule(GModule* module) { CoreModules().Add(module); }
int CoreLibrary::StartCount() { return gCoreStart.Count(); }
