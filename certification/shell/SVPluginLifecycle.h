// The certification plug-in's handshake-data callback and its four
// life-cycle callbacks.
#pragma once

#include "platform/hostapi/HostTypes.h"

inline constexpr const char kSealvantExtensionName[] = "KWEL:PluginName_SealifyPDF";

ASBool SVPluginExportHFTs();
ASBool SVPluginImportReplaceAndRegister();
ASBool SVPluginInit();
ASBool SVPluginUnload();
