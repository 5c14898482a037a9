// Legacy text profiles: key/value text files of earlier applications, read
// into a map of decimal key texts and converted into a new profile of the old
// settings format. Form A holds the key 100000 and keys from 100002 on; form
// B holds small keys (3, 101 to 121, 201 to 217, 301 to 326, 401 to 415)
// whose missing groups get general defaults.
#pragma once

#include <cstdint>

#include "foundation/base/GTextMap.h"

class GFile;
class JobProfile;

class LegacyProfileMap : public GTextMap {
 public:
  // Empties the map and reads the file's pairs into it.
  void Read(const GFile& file);
  bool HasLegacyKey(int32_t key) const;
  // The value read as a decimal integer from its start; 0 when absent or
  // not a number.
  int32_t LegacyInt(int32_t key) const;
  void SetLegacyValue(int32_t key, int32_t value);
  // Gives every missing group of form B keys its general defaults; a group
  // whose first key is present is left alone.
  void FillMissingLegacyValues();
  bool IsFormA() const { return HasLegacyKey(100000); }
  // Whether any key of form B is there: a file with none is no profile.
  bool HoldsFormBKey() const;
};

// Reads a form B file and fills its missing groups.
void LoadLegacyProfileMap(const GFile& file, LegacyProfileMap& out);

// The version-1 default settings; nothing for a null profile.
void SetProfileDefaults(JobProfile* profile);
void SetProfileInt(JobProfile& profile, int32_t key, int32_t value);
// Each writes the defaults, then the map's values under the old keys.
void ConvertLegacyProfileA(const LegacyProfileMap& map, JobProfile* profile);
void ConvertLegacyProfileB(const LegacyProfileMap& map, JobProfile* profile);
