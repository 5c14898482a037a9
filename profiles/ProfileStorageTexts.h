// The string tables of the profile storage library, registered by its start
// before any module makes an atom from them.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

void RegisterProfileStorageTexts();

// Texts of the PDF Profile control panel that the storage itself shows.
inline constexpr int kProfileDatabaseInUseTextId = 4125;
inline constexpr int kActionListDatabaseInUseTextId = 14125;
inline constexpr int kNotAProfileTextId = 4123;
inline constexpr int kNotAnActionListTextId = 14123;

// A Cos key name: the "Neutral" text of a storage text id in ASCII, or the
// fallback when the text is missing or not ASCII.
GBytes NeutralKeyName(uint32_t id, const char* fallback);
