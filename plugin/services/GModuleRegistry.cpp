/*
 * Constructing a GPluginModule adds it to the one shared registry; StartAll and StopAll later
 * reach its steps through the virtual Init and Exit. A module added while a walk is running is not
 * reached by that walk.
 */
#include "plugin/services/GModuleRegistry.h"

GModuleRegistry& GModuleRegistry::Get() {
  static GModuleRegistry registry;
  return registry;
}

void GModuleRegistry::StartAll() {
  const int count = fModules.Count();
  for (int i = 0; i < count; ++i) fModules.At(i)->Init();
}

void GModuleRegistry::StopAll() {
  const int count = fModules.Count();
  for (int i = 0; i < count; ++i) fModules.At(i)->Exit();
}

GPluginModule::GPluginModule(Step startUp, Step shutDown) : fStartUp(startUp), fShutDown(shutDown) {
  GModuleRegistry::Get().Add(this);
}

void GPluginModule::Init() {
  SetStarted(true);
  if (fStartUp) fStartUp();
}

void GPluginModule::Exit() {
  SetStarted(false);
  if (fShutDown) fShutDown();
}
