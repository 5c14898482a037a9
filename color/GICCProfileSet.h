// Profile sets: the ICC profiles that colour management offers, listed by
// kind from one process-wide list of profile entries. The base lists and
// finds; a set bound to the system colour management (GWinICCProfileService.h)
// fills the list from the colour folder. The generic set stands in when there
// is no system colour management.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/system/GFile.h"

class GText;

// One usable profile: its file and the colour-space signature of its header
// ('GRAY', 'RGB ', 'CMYK', 'Lab ').
struct GICCProfileEntry {
  GFile file;
  uint32_t colorSpace = 0;
};
using GICCProfileList = std::vector<GICCProfileEntry>;

// The shared profile list, filled by a set's scan.
GICCProfileList& GetSharedProfileList();

// Profile kinds: 0 gray, 1 RGB, 2 CMYK, 3 gray, 4 RGB, 5 Lab. The colour-space
// signature of a kind, 0 for an unknown kind.
uint32_t ProfileKindSignature(int32_t kind);

class GICCProfileSet {
 public:
  GICCProfileSet() = default;
  GICCProfileSet(const GICCProfileSet&) = delete;
  GICCProfileSet& operator=(const GICCProfileSet&) = delete;

  // Scans, then appends the shared list's profiles of the kind's colour
  // space to out, in list order.
  virtual void ListProfiles(int32_t kind, GICCProfileList& out);
  // The profile whose file name (letter case ignored) is the name; false
  // and out unchanged when none is.
  virtual bool FindProfile(const GText& name, GFile& out);
  virtual ~GICCProfileSet();
  virtual bool IsAvailable() { return false; }
  // The folder the set's profiles come from; the base sets nothing.
  virtual void GetProfileFolder(GFile& out) { (void)out; }
  // Fills the shared list; the base does nothing.
  virtual void Scan() {}
};

// The generic set: made on first request, kept until freed.
GICCProfileSet* GetGenericProfileSet();
void FreeGenericProfileSet();
