/*
 * Runs Init and, at the end, Exit over the registered modules, both times from the first entry to
 * the last.
 */
#include "plugin/GModuleRegistry.h"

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
