#include "fonts/GFATM.h"

#include <cstring>

#include "platform/win/WinLibraries.h"
#include "platform/win/WinSystem.h"

namespace {
constexpr int kEntries = 27;

// The 32-bit names, and the 16-bit module's names ("" where it has none).
const char* const kNames32[kEntries] = {
    "ATMProperlyLoaded", "ATMFinish", "ATMAddFontA", "ATMBBoxBaseXYShowTextA", "ATMBeginFontChange",
    "ATMForceFontChange", "ATMEndFontChange", "ATMEnumFontsA", "ATMEnumMMFontsA", "ATMFontAvailableA",
    "ATMFontSelected", "ATMFontStatusA", "ATMGetBuildStrA", "ATMGetFontBBox", "ATMGetFontPathsA",
    "ATMGetMenuNameA", "ATMGetOutlineA", "ATMGetOutlineW", "ATMGetPostScriptNameA", "ATMGetVersion",
    "ATMGetVersionExA", "ATMMakePFMA", "ATMMakePSSA", "ATMRemoveFontA", "ATMSelectObject", "ATMSetFlags",
    "ATMXYShowTextA"};

const char* const kThunks[] = {
    "FT_Exit12", "FT_Exit16", "FT_Exit20", "FT_Exit24", "FT_Exit36", "FT_Exit48", "FT_Prolog", "FT_Thunk",
    "QT_Thunk", "SMapLS", "SMapLS_IP_EBP_8", "SMapLS_IP_EBP_12", "SMapLS_IP_EBP_16", "SMapLS_IP_EBP_20",
    "SMapLS_IP_EBP_24", "SMapLS_IP_EBP_28", "SMapLS_IP_EBP_36", "SMapLS_IP_EBP_40", "SUnMapLS",
    "SUnMapLS_IP_EBP_8", "SUnMapLS_IP_EBP_12", "SUnMapLS_IP_EBP_16", "SUnMapLS_IP_EBP_20",
    "SUnMapLS_IP_EBP_24", "SUnMapLS_IP_EBP_28", "SUnMapLS_IP_EBP_36", "SUnMapLS_IP_EBP_40"};

using ProperlyLoaded = int (*)();
using Finish = int (*)();

FARPROC gEntries[kEntries + 1] = {};
bool gStarted = false;
bool gSixteenBit = false;
HMODULE gLibrary = nullptr;
bool gThunksBound = false;

bool BindATM32() {
  gLibrary = LoadLibraryA("ATMLIB");
  if (!gLibrary) return false;
  for (int i = 0; i < kEntries; ++i) gEntries[i] = GetProcAddress(gLibrary, kNames32[i]);
  return gEntries[0] && reinterpret_cast<ProperlyLoaded>(gEntries[0])() != 0;
}

// The 16-bit module is reached through the flat thunks of KERNEL32; a system
// that lacks any of them has no 16-bit font manager either.
bool BindATM16() {
  if (!gThunksBound) {
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    if (!kernel) return false;
    for (const char* name : kThunks) {
      if (!GetProcAddress(kernel, name)) return false;
    }
    gThunksBound = true;
  }
  return false;  // no 16-bit module can be found on this platform
}
}  // namespace

bool GFATMStart() {
  if (gStarted) return true;
  OSVERSIONINFOA version;
  std::memset(&version, 0, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return false;
  gSixteenBit = version.dwPlatformId == 1;
  const bool bound = gSixteenBit ? BindATM16() : BindATM32();
  if (bound) {
    gStarted = true;
    return true;
  }
  GFATMStop();
  return false;
}

int32_t GFATMStop() {
  int32_t result = kATMSuccess;
  if (!gSixteenBit) {
    if (gEntries[1]) {
      result = reinterpret_cast<Finish>(gEntries[1])();
      if (result == kATMBusy) return kATMBusy;
    } else {
      result = kATMNotStarted;
    }
  } else {
    result = kATMNotStarted;  // the callback block is never made here
  }
  std::memset(gEntries, 0, sizeof gEntries);
  if (gLibrary) FreeLibrary(gLibrary);
  gLibrary = nullptr;
  gStarted = false;
  return result;
}

bool GFATMIsStarted() { return gStarted; }

int32_t GFATMEntryCount() {
  int32_t n = 0;
  for (int i = 0; i < kEntries; ++i) n += gEntries[i] != nullptr;
  return n;
}

namespace {
bool* gInfo = nullptr;  // the instance: whether the font manager is present
}  // namespace

bool GFATMInfo::Get() {
  if (!gInfo) gInfo = new bool(GFATMStart());
  return true;
}

void GFATMInfo::Release() {
  if (!gInfo) return;
  if (*gInfo) GFATMStop();
  delete gInfo;
  gInfo = nullptr;
}

bool GFATMInfo::IsPresent() { return gInfo && *gInfo; }
