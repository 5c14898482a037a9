/*
 * Offers the plug-in's functions to others through a host function table. Export creates a server
 * with a provider callback, and the host's first request makes that provider build the table,
 * which later requests share. The service entries pass their arguments to the registry and turn
 * exceptions into 0. Server and table live in globals that withdrawal resets.
 */
#include "plugin/DorvaneHft.h"

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "plugin/GServiceRegistry.h"

namespace {
HFTServer gServer = nullptr;
ASCallback gProvider = nullptr;
HFT gTable = nullptr;

// Runs an entry's body; whatever it throws ends here as the answer 0.
template <class Body>
auto Guarded(Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    // The 0 converts to the body's own return type, so one wrapper serves both result widths.
    return 0;
  }
}
}  // namespace

void HftGetProductVersion(ASInt32* major, ASInt32* minor) {
  const GProductInfo* info = GProductInfo::Get();
  // Without product information the outputs keep the caller's values; either pointer may also be
  // null.
  if (!info) return;
  if (major) *major = info->GetMajorVersion();
  if (minor) *minor = info->GetMinorVersion();
}

intptr_t HftCallService(ASInt32 service, intptr_t argument) {
  return Guarded([&]() -> intptr_t { return GServiceRegistry::Call(service, argument); });
}

ASInt32 HftOpenServiceSession(ASInt32* handle, ASInt32 service, void* data, void* onClose) {
  // Cleared before the registry runs, so a call that fails before writing a handle leaves 0.
  if (handle) *handle = 0;
  return Guarded([&]() -> ASInt32 {
    return GServiceRegistry::Open(service, handle, data,
                                  reinterpret_cast<GServiceRegistry::OnCloseProc>(onClose));
  });
}

ASInt32 HftReadServiceSession(ASInt32 handle, ASInt32* found, void* buffer, ASInt32 count) {
  return Guarded([&]() -> ASInt32 { return GServiceRegistry::ReadSession(handle, found, buffer, count); });
}

ASInt32 HftCloseServiceSession(ASInt32 handle) {
  return Guarded([&]() -> ASInt32 { return GServiceRegistry::Close(handle); });
}

ASBool PluginExportHFTs() {
  try {
    gTable = nullptr;
    gProvider = MakeHostCallback(&ProvideDorvaneHft);
    gServer = HFTServerNew(kDorvaneHftName, gProvider, nullptr, nullptr);
  } catch (...) {
    // Without a server the table is simply not offered.
    gServer = nullptr;
  }
  // True even when no server could be made, so a failure here is not reported to the host.
  return true;
}

HFT ProvideDorvaneHft(HFTServer, ASVersion, void*) {
  if (gTable) return gTable;
  try {
    HFT table = HFTNew(gServer, kDorvaneSel_Count);
    HFTReplaceEntry(table, kDorvaneSel_GetProductVersion, MakeHostCallback(&HftGetProductVersion), 0);
    HFTReplaceEntry(table, kDorvaneSel_CallService, MakeHostCallback(&HftCallService), 0);
    HFTReplaceEntry(table, kDorvaneSel_OpenServiceSession, MakeHostCallback(&HftOpenServiceSession), 0);
    HFTReplaceEntry(table, kDorvaneSel_ReadServiceSession, MakeHostCallback(&HftReadServiceSession), 0);
    HFTReplaceEntry(table, kDorvaneSel_CloseServiceSession, MakeHostCallback(&HftCloseServiceSession), 0);
    // Stored only after all five entries are in: a failure halfway answers null, and the next
    // request starts again.
    gTable = table;
  } catch (...) {
    return nullptr;
  }
  return gTable;
}

void WithdrawDorvaneHft() {
  HFTServer server = gServer;
  // The globals are reset before the destruction, which may throw; a second call then finds no
  // server and returns.
  gServer = nullptr;
  gTable = nullptr;
  gProvider = nullptr;
  if (!server) return;
  try {
    HFTServerDestroy(server);
  } catch (...) {
    // The host keeps what it could not take down; the plug-in no longer
    // answers for it.
  }
}
