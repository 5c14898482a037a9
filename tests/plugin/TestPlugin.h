// A plug-in of the tests, loaded in process: the shared binding with a
// handshake-data callback of its own.
#pragma once

#include "platform/host/Host.h"

inline constexpr const char kTestExtensionName[] = "KWEL_BindingTest";

// Loads the test plug-in into the host through PlugInMain and the handshake.
LoadedPlugin& LoadTestPlugin(Host& host);
