/*
 * Binds the font manager by one of two routes, chosen by the Windows platform: a 32-bit library
 * through LoadLibrary, or a 16-bit module through the services of GFATM16. Both fill a table
 * indexed alike, in which entry 0 answers whether the manager is up and entry 1 of the 32-bit
 * table shuts it down. GFATMStart and GFATMStop share this state, and GFATMInfo remembers the
 * outcome of one start until it is released.
 */
#include "fonts/GFATM.h"

#include <cstring>

#include "fonts/GFATM16.h"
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

// Position ties the two name tables together: index 5 is ATMForceFontChange in both. An empty name
// leaves its 16-bit entry at 0.
const char* const kNames16[kEntries] = {
    "ATMIsUp", "", "ATMAddFont", "ATMBBoxBaseXYShowText", "ATMBeginFontChange", "ATMForceFontChange",
    "ATMEndFontChange", "ATMEnumFonts", "ATMEnumMMFonts", "ATMFontAvailable", "ATMFontSelected", "",
    "ATMGetBuildStr", "ATMGetFontBBox", "ATMGetFontPaths", "ATMGetMenuName", "ATMGetOutline", "",
    "ATMGetPostScriptName", "ATMGetVersion", "", "ATMMakePFM", "ATMMakePSS", "ATMRemoveFont", "ATMSelectObject",
    "ATMSetFlags", "ATMXYShowText"};

using ProperlyLoaded = int (*)();
using Finish = int (*)();

FARPROC gEntries[kEntries + 1] = {};
uint32_t gEntries16[kEntries] = {};  // 16:16 addresses on the 16-bit path
bool gStarted = false;
bool gSixteenBit = false;
HMODULE gLibrary = nullptr;
GFKernel16 gKernel16;
uint16_t gATM16 = 0;
GFCallbackBlock gCallbackBlock;

void ClearEntries() {
  std::memset(gEntries, 0, sizeof gEntries);
  std::memset(gEntries16, 0, sizeof gEntries16);
}

bool BindATM32() {
  gLibrary = LoadLibraryA("ATMLIB");
  if (!gLibrary) return false;
  for (int i = 0; i < kEntries; ++i) gEntries[i] = GetProcAddress(gLibrary, kNames32[i]);
  // Other missing names merely stay null; the binding stands or falls with entry 0 being found and
  // answering nonzero.
  return gEntries[0] && reinterpret_cast<ProperlyLoaded>(gEntries[0])() != 0;
}

// A 16-bit call with a text argument, mapped to a 16:16 alias for the call.
uint32_t CallWithText(uint32_t target, std::initializer_list<uint16_t> before, const char* text) {
  GF16BitServices& services = GFGet16BitServices();
  const uint32_t alias = services.MapFlat(text, static_cast<uint32_t>(std::strlen(text) + 1));
  if (!alias) return 0;
  // Room for the two words of the alias and at most two words before them.
  uint16_t words[4] = {};
  int n = 0;
  for (uint16_t w : before) words[n++] = w;
  // The selector goes ahead of the offset: alias 0x01170020 becomes the words 0x0117, 0x0020.
  words[n++] = static_cast<uint16_t>(alias >> 16);
  words[n++] = static_cast<uint16_t>(alias);
  const uint32_t result = services.Call16(target, words, n);
  services.UnmapFlat(alias);
  return result;
}

// The 16-bit module is reached through the flat thunks of KERNEL32 and the
// 16-bit KERNEL; a system that lacks them has no 16-bit font manager.
bool BindATM16() {
  if (!GFBindFlatThunks() || !GFBindKernel16(gKernel16)) return false;
  gATM16 = 0;
  for (const char* name : {"ATM", "ATM32", "ATM16"}) {
    // The first name with a nonzero handle wins; the later ones are not asked.
    if ((gATM16 = static_cast<uint16_t>(CallWithText(gKernel16.getModuleHandle, {}, name)))) break;
  }
  if (!gATM16) return false;
  for (int i = 0; i < kEntries; ++i) {
    if (*kNames16[i]) gEntries16[i] = CallWithText(gKernel16.getProcAddress, {gATM16}, kNames16[i]);
  }
  return gEntries16[0] && GFATMPrepareCallbackBlock(gKernel16, gEntries16[0], gCallbackBlock);
}
}  // namespace

bool GFATMStart() {
  if (gStarted) return true;
  OSVERSIONINFOA version;
  std::memset(&version, 0, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return false;
  // Platform 1 is the Windows 95 family. The flag is set before binding because GFATMStop uses it
  // to choose its route, also after a failed start.
  gSixteenBit = version.dwPlatformId == 1;
  const bool bound = gSixteenBit ? BindATM16() && GFGet16BitServices().Call16(gEntries16[0], nullptr, 0) != 0
                                 : BindATM32();
  if (bound) {
    gStarted = true;
    return true;
  }
  // GFATMStop can return before it clears the tables, as on the 16-bit route when no callback
  // block was made, hence the separate clearing after it.
  GFATMStop();
  ClearEntries();  // nothing of a failed binding stays
  return false;
}

// A busy answer returns early with the tables, the library and gStarted untouched, so the stop can
// be tried again. A missing ATMFinish is reported as not started, but the library is still let go.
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
    result = GFATMReleaseCallbackBlock(gKernel16, gCallbackBlock);
    if (result != kATMSuccess) return result;
  }
  ClearEntries();
  if (gLibrary) FreeLibrary(gLibrary);
  gLibrary = nullptr;
  gStarted = false;
  return result;
}

bool GFATMIsStarted() { return gStarted; }

int32_t GFATMEntryCount() {
  int32_t n = 0;
  for (int i = 0; i < kEntries; ++i) n += gEntries[i] != nullptr || gEntries16[i] != 0;
  return n;
}

namespace {
bool* gInfo = nullptr;  // the instance: whether the font manager is present
}  // namespace

bool GFATMInfo::Get() {
  // A failed start is remembered as well, so it is not repeated until Release. The result is true
  // either way; IsPresent tells the outcome.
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
