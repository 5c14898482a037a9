// The binding library asks every plug-in for its handshake data; the toolkit
// tests bind no plug-in, so the host's calls (alerts) do nothing here.
#include "binding/HostBinding.h"

ASBool PluginHandshakeData(ASUns32, PIHandshakeData*) { return false; }
