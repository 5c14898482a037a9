// The reference-counted start and stop of the foundation and of the layers
// that rest on it: the platform layer (started only from inside the
// foundation's first start), the system services layer and the network layer
// (GFtpSession.h). Only the first start and the last stop of each layer do
// work; a stop without a start leaves the count at 0. Also the process-wide
// service slots of the platform, the memory-information service, the idle
// trimming of the block pool and the platform line end.
#pragma once

#include <cstdint>

#include "foundation/base/GEventChannel.h"

class GFile;
class GText;
class GClipboardService;
class GSystemInfoService;

// True when the foundation is started and all seven special folder kinds
// were found. A start that fails (an operating system older than major
// version 4) leaves the count where it was, so the next start tries again.
bool GFoundationStart();
void GFoundationStop();

// Started by the foundation's first start, stopped by its last stop.
bool GPlatformStart();
// The platform use count after the stop.
int32_t GPlatformStop();
// Creates and installs the platform's service objects.
void CreatePlatformServices();

// The system services layer: a foundation reference plus a reference on the
// service objects of the about box and the colour management.
bool GSystemServicesStart();
void GSystemServicesStop();
bool GServicesAddRef();
void GServicesRelease();
// Run by the first GServicesAddRef and the last GServicesRelease: install
// the registered services of higher libraries (the colour management's ICC
// profile service), the clipboard service, the system-information service
// and the system report service, or put null in each slot.
void GRegisterServices();
void GUnregisterServices();
// A service of a library above this one that the system services install
// with their own: the library registers it from a static initialiser, so
// that it is there from the first start of the system services on; while
// they run, a late registration installs at once. Installers run in
// registration order, before the system services' own ones.
void AddServiceInstaller(void (*install)(), void (*uninstall)());

// The use counts, for the diagnostics of the start-up and for tests.
int32_t GetFoundationUseCount();
int32_t GetPlatformUseCount();
int32_t GetSystemServicesUseCount();
int32_t GetServicesRefCount();

// Memory figures and the host's executable.
class GMemoryInfoService {
 public:
  virtual ~GMemoryInfoService();
  virtual void GetHostExecutable(GFile& out) = 0;
  // Byte counts; 64-bit, so that machines with more than 2 GB read right.
  virtual uint64_t GetTotalPhysicalMemory() = 0;
  virtual uint64_t GetAvailablePhysicalMemory() = 0;
  virtual uint64_t GetFreeMemory() = 0;
};

class GWinMemoryInfoService : public GMemoryInfoService {
 public:
  void GetHostExecutable(GFile& out) override;
  uint64_t GetTotalPhysicalMemory() override;
  uint64_t GetAvailablePhysicalMemory() override;
  uint64_t GetFreeMemory() override { return GetAvailablePhysicalMemory(); }
};

// Each setter deletes the object the slot holds and installs the new one
// (may be null).
void SetMemoryInfoService(GMemoryInfoService* service);
GMemoryInfoService* GetMemoryInfoService();
void SetClipboardService(GClipboardService* service);
GClipboardService* GetClipboardService();
void SetSystemInfoService(GSystemInfoService* service);
GSystemInfoService* GetSystemInfoService();
// The support pane's own instances, installed by GServicesAddRef.
void SetSupportClipboardService(GClipboardService* service);
GClipboardService* GetSupportClipboardService();
void SetSupportInfoService(GSystemInfoService* service);
GSystemInfoService* GetSupportInfoService();

// Trims the block pool's cache on every idle broadcast (channel 100).
class GPoolTrimListener : public GEventListener {
 public:
  GPoolTrimListener();
  void OnEvent(int32_t id, const void* record) override;
};
// The installed listener (between the foundation's first start and its
// last stop), or null.
GPoolTrimListener* GetPoolTrimListener();

// The platform line end in ASCIIEncoding: carriage return and line feed,
// whatever SetLineEndStyle was given.
void GetLineEndText(GText& out);
