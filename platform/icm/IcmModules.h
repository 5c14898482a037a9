// The system libraries that carry colour management, as the library calls
// (LoadLibraryA, GetModuleHandleA, GetProcAddress) find them: "MSCMS.DLL"
// with 53 entries, "ICMUI.DLL" with the colour-matching dialog's two and the
// "GDI32" module with "ColorCorrectPalette".
//
// The environment variable DV_ICM_ABSENT takes colour management away, as on
// a system without it, and is read at every load and look-up:
//   unset, empty or "0"     everything present
//   "1"                     "MSCMS.DLL" and "ICMUI.DLL" are not found
//   a comma-separated list  each item a library that is not found
//                           ("ICMUI.DLL") or an entry that its library lacks
//                           ("MSCMS.DLL:SetStandardColorSpaceProfileW")
// Library names are compared without regard to letter case, ".dll" optional.
#pragma once

inline constexpr const char* kIcmAbsentVariable = "DV_ICM_ABSENT";

// Makes the three libraries known to the library calls. Done once, when the
// program starts; later calls do nothing. Answers true.
bool IcmRegisterLibraries();

// Whether the switch leaves this library, or this entry of it, present.
bool IcmLibraryPresent(const char* library);
bool IcmEntryPresent(const char* library, const char* entry);
