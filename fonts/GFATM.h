// The Adobe Type Manager binding: the font manager's library is bound at run
// time by name and unbound again; without it the font technology works
// alone. Only its presence is used.
#pragma once

#include <cstdint>

enum : int32_t {
  kATMSuccess = 0,
  kATMNotStarted = -6,
  kATMBusy = -227,
};

// True when the font manager is bound and answers that it is loaded.
bool GFATMStart();
int32_t GFATMStop();
bool GFATMIsStarted();
// How many of the 28 entry points were found.
int32_t GFATMEntryCount();

// Whether the font manager is present, asked once.
class GFATMInfo {
 public:
  static bool Get();
  static void Release();
  static bool IsPresent();
};
