// The host's "Win" table. The plug-ins bind it (a host without it refuses
// them) but call none of its entries: the host's main window and the module
// come with PlugInMain's data. The host serves it with its entries empty.
#pragma once

#include "platform/hostapi/HostTypes.h"

inline constexpr const char kWinHFTName[] = "Win";
inline constexpr ASUns32 kWinSel_Count = 16;
