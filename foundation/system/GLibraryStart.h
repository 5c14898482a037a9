// The start count of a reference-counted library, one rule for every library
// the plug-ins start:
// - a start is counted first; only the start that finds the count at 0 runs
//   the library's first-start work, and only the stop that brings it back to
//   0 runs the last-stop work; a stop without a start does nothing;
// - a first start that fails (its work answers false or throws) gives its
//   count back, so that the library stays stopped and a later start does the
//   work instead of answering success over nothing; an exception goes on to
//   the caller.
// What a failing first start had already done is undone by its own work; the
// module-list form does it for the foundation and the modules.
#pragma once

#include "foundation/base/GModule.h"

class GLibraryStart {
 public:
  // True when the library runs after the call.
  template <class FirstStart>
  bool Start(FirstStart&& firstStart) {
    if (fCount > 0) {
      ++fCount;
      return true;
    }
    fCount = 1;
    bool started = false;
    try {
      started = firstStart();
    } catch (...) {
      fCount = 0;
      throw;
    }
    if (!started) fCount = 0;
    return started;
  }
  template <class LastStop>
  void Stop(LastStop&& lastStop) {
    if (fCount <= 0) return;
    if (--fCount == 0) lastStop();
  }

  // A library over the foundation with a module list: the first start starts
  // the foundation (false, with nothing held, when it does not run), then
  // runs every module's Init in registration order; when an Init throws, the
  // modules started before it are exited and the foundation is stopped. The
  // last stop runs every module's Exit in registration order, then stops the
  // foundation.
  bool Start(GModuleList& modules) {
    return Start([&modules] { return StartFoundationAndModules(modules); });
  }
  void Stop(GModuleList& modules) {
    Stop([&modules] { StopModulesAndFoundation(modules); });
  }

  int Count() const { return fCount; }

  // Starts the foundation for a library: true when it runs afterwards, and
  // then the caller holds one foundation count to give back.
  static bool StartFoundation();
  // Every module's Init in registration order; when one throws, the modules
  // started before it are exited and the exception goes on.
  static void InitModules(GModuleList& modules);
  static bool StartFoundationAndModules(GModuleList& modules);
  static void StopModulesAndFoundation(GModuleList& modules);

 private:
  int fCount = 0;
};
