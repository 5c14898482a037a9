// The certification plug-in's handshake-data callback and its four
// life-cycle callbacks.
#pragma once

#include "platform/hostapi/HostTypes.h"

inline constexpr const char kSealvantExtensionName[] = "KWEL:PluginName_SealifyPDF";

// Serves both tables (so that they exist before any plug-in's init) after
// starting the foundation, the product object, the basic texts, the core
// library and the server objects.
ASBool SVPluginExportHFTs();
ASBool SVPluginImportReplaceAndRegister();
// The UI toolkit with the dialogs, the splash, the temporary folder, the
// preferences and folders, the libraries and operation prototypes, the
// workflow context, the databases and their markers, the module objects,
// then what the user sees: notifications, menus, the community status.
ASBool SVPluginInit();
// Stops and deletes what export and init made, each once: the user
// interface first, the libraries by their counts, the foundation last.
// Answers true also when init never ran.
ASBool SVPluginUnload();
