// The interface-language resources loaded at start-up, and the memory check
// around them.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

class GFile;

// Loads every language file of the folder whose name passes
// IsLanguageFileName with the prefix, number range and digit count
// (LoadLanguageFile: a malformed file is refused whole, and its error is
// appended to errors when given). When the caller reports a shortage of
// memory (shortOfMemory), afterwards keeps only the chosen language and
// "enUS". Answers the number of files loaded.
int32_t LoadLanguageFolder(const GFile& folder, const GText& prefix, int32_t lowest, int32_t highest,
                           int32_t digits, bool shortOfMemory, const GText& language,
                           GTextArray* errors = nullptr);

// Chooses the language (empty: the host's), loads the language files of the
// "lng" folder inside the plug-in folder's "Resources" folder and makes the
// language current (SetInterfaceLanguage: itself when known, else the
// host's, else "enUS"). Language files are "<product code><number>.lng" with
// the version as number, written with the digit count. When the loading runs
// out of memory, the texts of other languages are dropped and message 11004
// is shown (%1 the product's long name, %2 "64"); start-up goes on either
// way. The layout files of the same folder are read too, from the layout
// version up to the product's own (1000 x major + minor); the last three
// integers are taken as the start-up passes them. True when nothing ran
// short.
bool CheckStartupMemory(const GText& language, const GFile& pluginFolder, int32_t languageVersion,
                        int32_t languageDigits, int32_t layoutVersion, int32_t layoutDigits, int32_t,
                        int32_t, int32_t);
