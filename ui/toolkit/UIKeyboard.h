// Keys: whether a modifier key is held down now, and the key filters of
// text fields.
#pragma once

#include <cstdint>

bool IsControlKeyDown();

// Key filters of text fields (the "KeyFilter" constants of layouts).
enum : int32_t {
  kFilterInteger = 1,
  kFilterAlphaNumeric = 2,
  kFilterPrintingChar = 3,
  kFilterPositiveInteger = 4,
  kFilterNumber = 5,
  kFilterPositiveNumber = 6,
  kFilterPageRange = 7,
};

// Whether a typed character passes the filter. Only characters are
// filtered: editing keys (arrows, Delete, Home...) are key-downs, never
// characters, so no character passes for sharing a code with one of them.
bool PassesKeyFilter(int32_t filter, char16_t character);
