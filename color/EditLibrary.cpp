/*
 * Holds the one colour settings object behind a file-level pointer; destroying empties that
 * pointer before the delete, so a later create starts afresh.
 */
#include "color/EditLibrary.h"

#include "color/XAColorSettings.h"

namespace {
XAEditManager* gManager = nullptr;
}  // namespace

void EditLibrary::CreateManager() {
  if (gManager == nullptr) gManager = new XAEditManager;
}

void EditLibrary::DestroyManager() {
  XAEditManager* manager = gManager;
  gManager = nullptr;
  delete manager;
}

XAEditManager* GetCurrentEditManager() { return gManager; }
