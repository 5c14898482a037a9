// The verdict of a certified document's PDF Profile over the profiles it is
// compared with, each with its compare mode: equal (0), nothing matched (1),
// stricter (2), equal but ambiguous (3) or stricter but ambiguous (4).
// Profiles of the same name that judge differently make the answer
// ambiguous.
#pragma once

#include <vector>

#include "certification/engine/SVProfileJudge.h"

class SVCompareVerdict {
 public:
  // Empties out, then lists the profiles that gave the verdict. Without a
  // certified profile nothing matches.
  static int32_t Evaluate(const std::vector<SVComparePair>& pairs, const JobProfile* certified,
                          std::vector<const JobProfile*>& out);
};

// The shell's judge for the certification data: compare modes from
// SVCompareModes, verdicts from SVCompareVerdict.
class SVShellProfileJudge : public SVProfileJudge {
 public:
  int32_t CompareMode(const DatabaseEntry& entry) override;
  int32_t Verdict(const std::vector<SVComparePair>& pairs, const JobProfile* certified,
                  std::vector<const JobProfile*>& out) override;
};
