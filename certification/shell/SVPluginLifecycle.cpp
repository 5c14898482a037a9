#include "certification/shell/SVPluginLifecycle.h"

#include "binding/HostCalls.h"

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  data->extensionName = ASAtomFromString(kSealvantExtensionName);
  data->exportHFTsCallback = MakeHostCallback(&SVPluginExportHFTs);
  data->importReplaceAndRegisterCallback = MakeHostCallback(&SVPluginImportReplaceAndRegister);
  data->initCallback = MakeHostCallback(&SVPluginInit);
  data->unloadCallback = MakeHostCallback(&SVPluginUnload);
  return true;
}

// The engine's tables, service objects and user interface join these
// callbacks as they are built; each answers true.
ASBool SVPluginExportHFTs() { return true; }
// Unlike the main plug-in, this plug-in replaces no host entry and starts
// nothing here.
ASBool SVPluginImportReplaceAndRegister() { return true; }
ASBool SVPluginInit() { return true; }
ASBool SVPluginUnload() { return true; }
