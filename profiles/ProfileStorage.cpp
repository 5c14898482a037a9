#include "profiles/ProfileStorage.h"

#include "foundation/system/GFoundation.h"
#include "foundation/system/GLibraryStart.h"
#include "profiles/ProfileStorageTexts.h"

namespace {
GModuleList& StorageModules() {
  static GModuleList list;
  return list;
}
GLibraryStart gStorageStart;
}  // namespace

// The string tables go in before any module runs: the modules make their
// Cos key atoms from them.
bool ProfileStorageStart() {
  return gStorageStart.Start([] {
    if (!GLibraryStart::StartFoundation()) return false;
    try {
      RegisterProfileStorageTexts();
      GLibraryStart::InitModules(StorageModules());
    } catch (...) {
      GFoundationStop();
      throw;
    }
    return true;
  });
}
void ProfileStorageStop() { gStorageStart.Stop(StorageModules()); }
void ProfileStorageAddModule(GModule* module) { StorageModules().Add(module); }
int ProfileStorageStartCount() { return gStorageStart.Count(); }
