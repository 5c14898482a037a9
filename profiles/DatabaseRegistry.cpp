#include "profiles/DatabaseRegistry.h"

namespace {
DatabaseRegistry* gInstance = nullptr;
}

void DatabaseRegistry::SetInstance(DatabaseRegistry* registry) {
  if (registry == gInstance) return;
  DatabaseRegistry* old = gInstance;
  gInstance = registry;
  delete old;
}

DatabaseRegistry* DatabaseRegistry::Instance() { return gInstance; }
