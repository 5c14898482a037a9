// The host's "PDSWrite" table (structure writing). The plug-ins bind it but
// call none of its entries; the host serves it empty.
#pragma once

#include "platform/hostapi/HostTypes.h"

inline constexpr const char kPDSWriteHFTName[] = "PDSWrite";
inline constexpr ASUns32 kPDSWriteSel_Count = 16;
