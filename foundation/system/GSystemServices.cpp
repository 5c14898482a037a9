// The system services layer: a foundation reference plus the service objects
// of the about box's support pane and those that higher libraries register.
#include <new>
#include <utility>
#include <vector>

#include "foundation/system/GClipboardService.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GSystemInfoService.h"
#include "foundation/system/GSystemReportService.h"

namespace {

int32_t gSystemServicesCount = 0;
int32_t gServicesRefCount = 0;
GClipboardService* gSupportClipboard = nullptr;
GSystemInfoService* gSupportInfo = nullptr;

// Made on first use: registrations come from static initialisers.
std::vector<std::pair<void (*)(), void (*)()>>& Installers() {
  static std::vector<std::pair<void (*)(), void (*)()>> installers;
  return installers;
}

template <class T>
void Replace(T*& slot, T* object) {
  T* old = slot;
  slot = object;
  delete old;
}

}  // namespace

// An object that cannot be allocated is installed as null.
void GRegisterServices() {
  for (const auto& installer : Installers()) installer.first();
  SetSupportClipboardService(new (std::nothrow) GWinClipboardService);
  SetSupportInfoService(new (std::nothrow) GWinSystemInfoService);
  InstallSystemReportService(new (std::nothrow) GWinSystemReportService);
}

// Each slot deletes the object it held.
void GUnregisterServices() {
  for (const auto& installer : Installers()) installer.second();
  SetSupportClipboardService(nullptr);
  SetSupportInfoService(nullptr);
  InstallSystemReportService(nullptr);
}

void AddServiceInstaller(void (*install)(), void (*uninstall)()) {
  Installers().emplace_back(install, uninstall);
  if (gServicesRefCount > 0) install();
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
