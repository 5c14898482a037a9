/*
 * Keeps originals and their replacements in two parallel vectors, newest pair first, and searches
 * them in that order, so both vectors must change together.
 */
#include "operations/fixes/XAVExtGStateCache.h"

bool XAVExtGStateCache::Find(CosObj original, CosObj& replacement) const {
  for (size_t i = 0; i < fOriginals.size(); ++i) {
    if (!CosObjEqual(fOriginals[i], original)) continue;
    replacement = fReplacements[i];
    return true;
  }
  return false;
}

void XAVExtGStateCache::Insert(CosObj original, CosObj replacement) {
  if (fMaximum == 0) return;
  // A negative maximum skips this; with a maximum of 2, a third pair pushes out the last, oldest
  // one.
  if (fMaximum > 0 && Count() >= fMaximum) {
    fOriginals.pop_back();
    fReplacements.pop_back();
  }
  fOriginals.insert(fOriginals.begin(), original);
  fReplacements.insert(fReplacements.begin(), replacement);
}

void XAVExtGStateCache::Clear() {
  fOriginals.clear();
  fReplacements.clear();
}
