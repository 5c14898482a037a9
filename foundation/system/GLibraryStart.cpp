#include "foundation/system/GLibraryStart.h"

#include "foundation/system/GFoundation.h"

bool GLibraryStart::StartFoundation() {
  // GFoundationStart also answers false when it started without some of the
  // special folders; what a library needs is that it runs, and then this
  // start holds one of its counts. A start it refused gave its count back.
  GFoundationStart();
  return GetFoundationUseCount() > 0;
}

void GLibraryStart::InitModules(GModuleList& modules) {
  int i = 0;
  try {
    for (; i < modules.Count(); ++i) modules.At(i)->Init();
  } catch (...) {
    for (int j = 0; j < i; ++j) modules.At(j)->Exit();
    throw;
  }
}

bool GLibraryStart::StartFoundationAndModules(GModuleList& modules) {
  if (!StartFoundation()) return false;
  try {
    InitModules(modules);
  } catch (...) {
    GFoundationStop();
    throw;
  }
  return true;
}

void GLibraryStart::StopModulesAndFoundation(GModuleList& modules) {
  modules.ExitAll();
  GFoundationStop();
}
