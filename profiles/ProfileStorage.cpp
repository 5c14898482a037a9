#include "profiles/ProfileStorage.h"

#include "foundation/system/GLibraryStart.h"

namespace {
GModuleList& StorageModules() {
  static GModuleList list;
  return list;
}
GLibraryStart gStorageStart;
}  // namespace

bool ProfileStorageStart() { return gStorageStart.Start(StorageModules()); }
void ProfileStorageStop() { gStorageStart.Stop(StorageModules()); }
void RegisterProfileStorageModule(GModule* module) { StorageModules().Add(module); }
int ProfileStorageStartCount() { return gStorageStart.Count(); }
