// The main plug-in's handshake-data callback and its four life-cycle
// callbacks, called by the host once each in this order: export tables,
// import-replace-and-register, init and (when the host quits) unload.
#pragma once

#include "platform/hostapi/HostTypes.h"

inline constexpr const char kDorvaneExtensionName[] = "KWEL_Dorvane";

ASBool PluginExportHFTs();
ASBool PluginImportReplaceAndRegister();
ASBool PluginInit();
ASBool PluginUnload();
