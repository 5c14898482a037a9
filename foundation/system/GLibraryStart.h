// The first start and last stop of a library with a module list, shared by
// the libraries that the plug-in starts at init. A start either runs or
// leaves nothing behind: when a module's Init throws, the modules started
// before it are exited (registration order), the foundation is stopped and
// the exception goes on to the caller with the library still stopped.
#pragma once

#include "foundation/base/GModule.h"
#include "foundation/system/GFoundation.h"

class GLibraryStart {
 public:
  // True when the library runs after the call; false when the foundation
  // would not start (nothing is counted then).
  bool Start(GModuleList& modules) {
    if (fCount > 0) {
      ++fCount;
      return true;
    }
    if (!GFoundationStart()) return false;
    int i = 0;
    try {
      for (; i < modules.Count(); ++i) modules.At(i)->Init();
    } catch (...) {
      for (int j = 0; j < i; ++j) modules.At(j)->Exit();
      GFoundationStop();
      throw;
    }
    fCount = 1;
    return true;
  }
  // The stop that brings the count to 0 exits every module in registration
  // order, then stops the foundation; a stop without a start does nothing.
  void Stop(GModuleList& modules) {
    if (fCount <= 0) return;
    if (--fCount > 0) return;
    modules.ExitAll();
    GFoundationStop();
  }
  int Count() const { return fCount; }

 private:
  int fCount = 0;
};
