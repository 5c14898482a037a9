// Rewrites of the colour space a colour lives in (the members of XAColor are
// declared with the class), and the change of an NChannel DeviceN array into
// a plain DeviceN array.
#pragma once

#include "platform/hostapi/Cos.h"

// True when the array's attributes (element 4) had "Subtype" /NChannel,
// which is now /DeviceN.
bool ClearNChannelSubtype(CosObj deviceN);
