#include "plugin/DorvaneHft.h"

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "plugin/GServiceRegistry.h"

namespace {
HFTServer gServer = nullptr;
ASCallback gProvider = nullptr;
HFT gTable = nullptr;
}  // namespace

// The entries: whatever a service throws ends at the host boundary as the
// answer 0.
void HftGetProductVersion(ASInt32* major, ASInt32* minor) {
  AtHost([&] {
    const GProductInfo* info = GProductInfo::Get();
    if (!info) return;
    if (major) *major = info->GetMajorVersion();
    if (minor) *minor = info->GetMinorVersion();
  });
}

intptr_t HftCallService(ASInt32 service, intptr_t argument) {
  return AtHost(intptr_t(0), [&]() -> intptr_t { return GServiceRegistry::Call(service, argument); });
}

ASInt32 HftOpenServiceSession(ASInt32* handle, ASInt32 service, void* data, void* onClose) {
  if (handle) *handle = 0;
  return AtHost(ASInt32(0), [&]() -> ASInt32 {
    return GServiceRegistry::Open(service, handle, data,
                                  reinterpret_cast<GServiceRegistry::OnCloseProc>(onClose));
  });
}

ASInt32 HftReadServiceSession(ASInt32 handle, ASInt32* found, void* buffer, ASInt32 count) {
  return AtHost(ASInt32(0), [&]() -> ASInt32 { return GServiceRegistry::ReadSession(handle, found, buffer, count); });
}

ASInt32 HftCloseServiceSession(ASInt32 handle) {
  return AtHost(ASInt32(0), [&]() -> ASInt32 { return GServiceRegistry::Close(handle); });
}

ASBool PluginExportHFTs() {
  gTable = nullptr;
  gServer = nullptr;
  // Without a server the table is simply not offered.
  AtHost([] {
    gProvider = MakeHostCallback(&ProvideDorvaneHft);
    gServer = HFTServerNew(kDorvaneHftName, gProvider, nullptr, nullptr);
  });
  return true;
}

HFT ProvideDorvaneHft(HFTServer, ASVersion, void*) {
  if (gTable) return gTable;
  return AtHost(HFT(nullptr), []() -> HFT {
    HFT table = HFTNew(gServer, kDorvaneSel_Count);
    HFTReplaceEntry(table, kDorvaneSel_GetProductVersion, MakeHostCallback(&HftGetProductVersion), 0);
    HFTReplaceEntry(table, kDorvaneSel_CallService, MakeHostCallback(&HftCallService), 0);
    HFTReplaceEntry(table, kDorvaneSel_OpenServiceSession, MakeHostCallback(&HftOpenServiceSession), 0);
    HFTReplaceEntry(table, kDorvaneSel_ReadServiceSession, MakeHostCallback(&HftReadServiceSession), 0);
    HFTReplaceEntry(table, kDorvaneSel_CloseServiceSession, MakeHostCallback(&HftCloseServiceSession), 0);
    gTable = table;
    return gTable;
  });
}

void WithdrawDorvaneHft() {
  HFTServer server = gServer;
  gServer = nullptr;
  gTable = nullptr;
  gProvider = nullptr;
  if (!server) return;
  // The host keeps what it could not take down; the plug-in no longer
  // answers for it.
  AtHost([server] { HFTServerDestroy(server); });
}
