// What the certification data needs of the plug-in's shell to give the
// profile status of a certified document: the compare mode of each profile
// of the compare-with databases and the verdict over them. The shell
// installs its judge at start-up and removes it at unload.
#pragma once

#include <cstdint>
#include <vector>

struct DatabaseEntry;
class JobProfile;

// Compare modes: ignored, must be matched, matched or bettered.
inline constexpr int32_t kCompareIgnore = 0;
inline constexpr int32_t kCompareEqual = 1;
inline constexpr int32_t kCompareStricter = 2;

// Verdicts over a list of profiles.
inline constexpr int32_t kVerdictEqual = 0;
inline constexpr int32_t kVerdictNoMatch = 1;
inline constexpr int32_t kVerdictStricter = 2;
inline constexpr int32_t kVerdictEqualAmbiguous = 3;
inline constexpr int32_t kVerdictStricterAmbiguous = 4;

// A profile to compare with and its compare mode.
struct SVComparePair {
  const JobProfile* profile;
  int32_t mode;
};

class SVProfileJudge {
 public:
  virtual ~SVProfileJudge() = default;
  // The mode of the entry's profile; a profile met for the first time is
  // recorded with mode 1.
  virtual int32_t CompareMode(const DatabaseEntry& entry) = 0;
  // The verdict code (0 to 4) of the certified profile (may be null) over
  // the pairs; out lists the profiles that gave it.
  virtual int32_t Verdict(const std::vector<SVComparePair>& pairs, const JobProfile* certified,
                          std::vector<const JobProfile*>& out) = 0;

  // Installs the judge (owned; the earlier one is deleted; null removes).
  static void Install(SVProfileJudge* judge);
  static SVProfileJudge* Installed();
};
