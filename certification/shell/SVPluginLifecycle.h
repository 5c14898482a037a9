// The certification plug-in's handshake-data callback and its four
// life-cycle callbacks.
#pragma once

#include "platform/hostapi/HostTypes.h"

inline constexpr const char kSealvantExtensionName[] = "KWEL:PluginName_SealifyPDF";

// Serves both tables (so that they exist before any plug-in's init) after
// starting the foundation, the product object, the core library and the
// server objects.
ASBool SVPluginExportHFTs();
ASBool SVPluginImportReplaceAndRegister();
// The preference stores, the system services and the workflow context's
// personal information.
ASBool SVPluginInit();
// Undoes export and init in reverse; answers true also when init never ran.
ASBool SVPluginUnload();
