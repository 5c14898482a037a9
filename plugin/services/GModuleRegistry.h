// The main plug-in's user-interface module objects (palettes, panels,
// dialogs): each adds itself from its source file's static initialiser. Init
// starts them after the libraries, unload stops them; both walks go in
// registration order and read the count once before they begin. The objects
// are static and not owned by the registry.
#pragma once

#include "foundation/base/GModule.h"

class GModuleRegistry {
 public:
  // Made on first use (static initialisers may add before anything else runs).
  static GModuleRegistry& Get();

  // An object added twice is started and stopped twice.
  void Add(GModule* module) { fModules.Add(module); }
  int Count() const { return fModules.Count(); }
  GModule* At(int i) const { return fModules.At(i); }

  void StartAll();
  // Not reversed: the stops run in the order of the starts.
  void StopAll();

 private:
  GModuleRegistry() = default;
  GModuleList fModules;  // ordinary heap, doubling from 2
};

// The module object of one palette, panel or dialog source file, made as a
// static object there: its constructor adds it to the registry. Init marks it
// started and then runs the module's start-up (registering its texts); exit
// marks it stopped and then runs its shut-down. Either may be null.
class GPluginModule : public GModule {
 public:
  using Step = void (*)();
  explicit GPluginModule(Step startUp, Step shutDown = nullptr);
  void Init() override;
  void Exit() override;

 private:
  Step fStartUp;
  Step fShutDown;
};
