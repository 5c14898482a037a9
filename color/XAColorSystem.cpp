#include "color/XAColorSystem.h"

#include "color/GICCProfileService.h"
#include "foundation/base/GModule.h"
#include "foundation/system/GFoundation.h"

namespace {
GLibraryStartCount gCount;
}

bool XAColorSystemStart() {
  return gCount.Start([] {
    if (GICCProfileService* service = GICCProfileService::Get()) service->GetSystemProfileSet();
    GFoundationStart();
  });
}

void XAColorSystemStop() {
  gCount.Stop([] {
    if (GICCProfileService* service = GICCProfileService::Get()) service->ReleaseSystemProfileSet();
    GFoundationStop();
  });
}

int32_t GetColorSystemUseCount() { return gCount.Count(); }
