// The ExtGState replacements of one run of a graphic-state fix: every
// dictionary met in the document is rewritten once and its replacement shared
// by every element that used it, so the document does not grow by one
// dictionary per changed element.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/CosCalls.h"

class XAVExtGStateCache {
 public:
  // A maximum of -1 keeps every pair.
  explicit XAVExtGStateCache(int32_t maximum) : fMaximum(maximum) {}

  // The replacement made for the dictionary in this run (compared as handles).
  bool Find(CosObj original, CosObj& replacement) const;
  // A new pair goes in front; at the maximum the oldest pair is dropped first.
  void Insert(CosObj original, CosObj replacement);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(fOriginals.size()); }

 private:
  int32_t fMaximum;
  std::vector<CosObj> fOriginals, fReplacements;
};
