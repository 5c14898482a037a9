/*
 * Names the test plug-in during the handshake, refusing every version but one, and loads it in
 * process through PlugInMain.
 */
#include "tests/plugin/TestPlugin.h"

#include "binding/HostCalls.h"

ASBool PluginHandshakeData(ASUns32 handshakeVersion, PIHandshakeData* data) {
  if (handshakeVersion != kHandshakeVersionV0200) return false;
  data->extensionName = ASAtomFromString(kTestExtensionName);
  return true;
}

LoadedPlugin& LoadTestPlugin(Host& host) { return host.Plugins().LoadEntry("test plug-in", &PlugInMain, nullptr); }
