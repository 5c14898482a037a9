// The main plug-in's own host function table "KWEL_Dorvane": the product
// version and four entries into the service registry, for other plug-ins.
// The table server is made at export; the table is built on the first
// request and every requested version gets the same one. Unload takes the
// server down, so no client reaches the plug-in's code after it.
#pragma once

#include <cstdint>

#include "platform/hostapi/HostTypes.h"
#include "plugin/services/MainPlugInServices.h"

// The entries. None lets an exception out into its caller: a service that
// throws is answered as 0.
void HftGetProductVersion(ASInt32* major, ASInt32* minor);
intptr_t HftCallService(ASInt32 service, intptr_t argument);
// The fourth argument is the caller's procedure told when the session
// closes (instance id, service id, session data), or null.
ASInt32 HftOpenServiceSession(ASInt32* handle, ASInt32 service, void* data, void* onClose);
ASInt32 HftReadServiceSession(ASInt32 handle, ASInt32* found, void* buffer, ASInt32 count);
ASInt32 HftCloseServiceSession(ASInt32 handle);

using HftGetProductVersionProc = void (*)(ASInt32* major, ASInt32* minor);
using HftOpenServiceSessionProc = ASInt32 (*)(ASInt32* handle, ASInt32 service, void* data, void* onClose);
using HftReadServiceSessionProc = ASInt32 (*)(ASInt32 handle, ASInt32* found, void* buffer, ASInt32 count);
using HftCloseServiceSessionProc = ASInt32 (*)(ASInt32 handle);

// The export callback: makes the table server (the table comes later).
ASBool PluginExportHFTs();
// The provider the host calls for every request of the table.
HFT ProvideDorvaneHft(HFTServer server, ASVersion version, void* clientData);
// At unload: destroys the table server with its table.
void WithdrawDorvaneHft();
