// The core library: the document sessions and their services. Its module
// objects register from static initialisers; the reference-counted start
// starts the foundation and then runs every module's Init, the last stop
// every module's Exit and then stops the foundation.
#pragma once

#include "foundation/base/GModule.h"

class CoreLibrary {
 public:
  // True when the library runs. A module whose Init throws leaves the library
  // stopped: the modules started before it are exited, the foundation stopped,
  // and the exception goes on to the caller.
  static bool Start();
  static void Stop();
  static void RegisterModule(GModule* module);
  static int StartCount();
};

// Puts a module on the core library's list (from static initialisers).
inline void RegisterCoreModule(GModule* module) { CoreLibrary::RegisterModule(module); }
