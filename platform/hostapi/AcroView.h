// The host's "AcroView" table. It is bound twice: the binding asked below
// version 6 has the older layout, the one asked at 6 or later the newer one.
#pragma once

#include "platform/hostapi/HostTypes.h"

inline constexpr const char kAcroViewHFTName[] = "AcroView";
inline constexpr ASVersion kAcroViewV6Version = 0x60000;

// Positions of the binding asked below version 6.
enum AcroViewSelector : ASUns32 {
  kAcroViewSel_AVAppGetVersion = 7,
  kAcroViewSel_Count = 320
};

// Positions of the binding asked at version 6 or later.
enum AcroViewV6Selector : ASUns32 {
  kAcroViewV6Sel_Count = 480
};

using AVAppGetVersionProc = void (*)(ASInt16* major, ASInt16* minor);
