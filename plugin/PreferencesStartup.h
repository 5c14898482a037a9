// Preference start-up at plug-in init: on a user's first run the
// installation defaults file ("Dorvane 4 Preferences.ini", folder kind 16)
// is imported into the user store; on every run the defaults store (-4) is
// filled with the built-in default of every preference read through the
// stores, so that a read always finds a value.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"

class GTextMap;

// One row of the import list: the defaults file's key (looked up as its
// decimal text) to a key of a store's section.
struct PrefsDefaultMapping {
  int32_t defaultsKey;
  int32_t storeKey;
  GBytes section;
  int32_t prefKey;
};
using PrefsDefaultMappings = GArray<PrefsDefaultMapping>;

void InitPreferences();
void WritePreferenceDefaults();
// For each row in order: when the map has the row's key and the row's store
// lacks (section, key), sets it to the map's value.
void ApplyInstallDefaults(const GTextMap& defaults, const PrefsDefaultMappings& rows);
// The import list of the first run; n is the defaults file's count of spot
// colour entries (key 202001).
void BuildInstallDefaultsList(int32_t spotColorCount, PrefsDefaultMappings& rows);
