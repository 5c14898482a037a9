// The system services layer: a foundation reference plus the service objects
// of the colour management and the about box's support pane.
#include "color/GSystemReportService.h"
#include "color/GWinICCProfileService.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GSystemInfoService.h"

#include <new>

namespace {

int32_t gSystemServicesCount = 0;
int32_t gServicesRefCount = 0;
GClipboardService* gSupportClipboard = nullptr;
GSystemInfoService* gSupportInfo = nullptr;

template <class T>
void Replace(T*& slot, T* object) {
  T* old = slot;
  slot = object;
  delete old;
}

}  // namespace

// An object that cannot be allocated is installed as null.
void GRegisterServices() {
  GICCProfileService::Install(new (std::nothrow) GWinICCProfileService);
  SetSupportClipboardService(new (std::nothrow) GWinClipboardService);
  SetSupportInfoService(new (std::nothrow) GWinSystemInfoService);
  InstallSystemReportService(new (std::nothrow) GWinSystemReportService);
}

// Each slot deletes the object it held.
void GUnregisterServices() {
  GICCProfileService::Install(nullptr);
  SetSupportClipboardService(nullptr);
  SetSupportInfoService(nullptr);
  InstallSystemReportService(nullptr);
}

bool GServicesAddRef() {
  if (gServicesRefCount++ == 0) GRegisterServices();
  return true;
}

void GServicesRelease() {
  if (gServicesRefCount-- == 1) GUnregisterServices();
  if (gServicesRefCount < 0) gServicesRefCount = 0;
}

bool GSystemServicesStart() {
  if (!GFoundationStart()) return false;
  if (!GServicesAddRef()) {
    GFoundationStop();
    return false;
  }
  ++gSystemServicesCount;
  return true;
}

void GSystemServicesStop() {
  if (--gSystemServicesCount < 0) gSystemServicesCount = 0;
  GServicesRelease();
  GFoundationStop();
}

int32_t GetSystemServicesUseCount() { return gSystemServicesCount; }
int32_t GetServicesRefCount() { return gServicesRefCount; }

void SetSupportClipboardService(GClipboardService* service) { Replace(gSupportClipboard, service); }
GClipboardService* GetSupportClipboardService() { return gSupportClipboard; }
void SetSupportInfoService(GSystemInfoService* service) { Replace(gSupportInfo, service); }
GSystemInfoService* GetSupportInfoService() { return gSupportInfo; }
