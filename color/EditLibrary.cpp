#include "color/EditLibrary.h"

#include "color/XAColorSettings.h"

namespace {
XAColorSettings* gManager = nullptr;
}  // namespace

void EditLibrary::CreateManager() {
  if (gManager == nullptr) gManager = new XAColorSettings;
}

void EditLibrary::DestroyManager() {
  XAColorSettings* manager = gManager;
  gManager = nullptr;
  delete manager;
}

XAColorSettings* GetCurrentEditManager() { return gManager; }
