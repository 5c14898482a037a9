#include "plugin/PluginLifecycle.h"

#include "plugin/HostCalls.h"

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200 || !data) return false;
  data->extensionName = ASAtomFromString(kDorvaneExtensionName);
  data->exportHFTsCallback = MakeHostCallback(&PluginExportHFTs);
  data->importReplaceAndRegisterCallback = MakeHostCallback(&PluginImportReplaceAndRegister);
  data->initCallback = MakeHostCallback(&PluginInit);
  data->unloadCallback = MakeHostCallback(&PluginUnload);
  return true;
}

// The subsystems these callbacks start, register and release join them as
// they are built; each callback answers true once the handshake is accepted.
ASBool PluginExportHFTs() { return true; }
ASBool PluginImportReplaceAndRegister() { return true; }
ASBool PluginInit() { return true; }
ASBool PluginUnload() { return true; }
