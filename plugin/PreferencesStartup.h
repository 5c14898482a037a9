// Preference start-up at plug-in init: on a user's first run the
// installation defaults file ("Dorvane 4 Preferences.ini", folder kind 16)
// is imported into the user store; on every run the defaults store (-4) is
// filled with the built-in default of every preference read through the
// stores, so that a read always finds a value.
#pragma once

#include <cstdint>

#include "plugin/services/CachedPrefs.h"

void InitPreferences();
void WritePreferenceDefaults();
// The import list of the first run; n is the defaults file's count of spot
// colour entries (key 202001).
void BuildInstallDefaultsList(int32_t spotColorCount, PrefsDefaultMappings& rows);
