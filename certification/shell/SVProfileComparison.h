// The judgement of a certified document's PDF Profile (the candidate)
// against a reference profile: whether both ask for the same checks with
// the same settings (equal), and whether the candidate checks at least
// everything the reference checks, at least as severely (stricterOrEqual).
// Pure: reads both profiles, writes and keeps nothing.
#pragma once

#include <cstdint>

class JobProfile;

class SVProfileComparison {
 public:
  // Binds both profiles (not owned); both answers start true.
  SVProfileComparison(const JobProfile& candidate, const JobProfile& reference)
      : candidate(candidate), reference(reference) {}

  // Leaves the answers in equal and stricterOrEqual; one call per object.
  void Compare();

  const JobProfile& candidate;
  const JobProfile& reference;
  bool equal = true;
  bool stricterOrEqual = true;

 private:
  // True when the step ended the comparison.
  bool CategoryStep(int32_t category);
  // Profiles of major version 1, with the older key layout.
  bool LegacyVerdict() const;
};

// The check keys (those ending in Problem) of each category key, in order.
class SVProfileCategorySchema {
 public:
  // Null and a count of 0 for a key that is no category of the comparison.
  static const int32_t* Members(int32_t category, int32_t& count);
};
