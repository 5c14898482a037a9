// Profile sets: the ICC profiles colour management offers, listed by kind
// from the process-wide profile list (GICCProfileList), with the plug-in's
// generic profile of the kind in front. A set bound to the system colour
// management (GWinICCProfileService.h) fills the list from the colour
// folder; the fallback set stands in when there is none and lists the list
// as it is.
#pragma once

#include <cstdint>
#include <string>

#include "color/GICCProfile.h"

class GText;

class GICCProfileSet {
 public:
  GICCProfileSet() = default;
  GICCProfileSet(const GICCProfileSet&) = delete;
  GICCProfileSet& operator=(const GICCProfileSet&) = delete;

  // Refreshes, then makes the list the profile list's entries of the kind's
  // colour code, in list order.
  virtual void ListForKind(int32_t kind, GICCProfileFileArray& list);
  // Copies every entry of the kind whose file name (without extension)
  // equals the name into out, so that the last match stays; true when one
  // did. Generic profiles are not searched.
  virtual bool FindByName(int32_t kind, const GText& name, GICCProfileFile& out);
  virtual ~GICCProfileSet();
  virtual bool IsAvailable() { return false; }
  // The folder the set's profiles come from; the base sets nothing.
  virtual void GetFolder(GFile& out) { (void)out; }
  // Fills the profile list; the base does nothing.
  virtual void Refresh() {}

  // Lists the kind and puts the plug-in's generic profile of the kind
  // ("Resources/ICC" beside the plug-in) in front when it is there.
  void LoadGeneric(int32_t kind, GICCProfileFileArray& list);
};

// The generic profile's file name of a kind, null for a kind without one.
const char* GenericProfileName(int32_t kind);
// The plug-in's generic profile of a kind ("Resources/ICC" beside the
// plug-in); false when the kind has none or the file is not there.
bool GetGenericProfileFile(int32_t kind, GFile& out);

// The set used without system colour management: the base's behaviour.
class GICCProfileFallbackSet : public GICCProfileSet {
 public:
  // Made on first use and kept until released.
  static GICCProfileFallbackSet* Instance();
  static void Release();
};

// What a profile folder held when it was last scanned: its path and each
// entry's name, size and modification time. A set scans its folder again
// only when this changed, so that a profile added, removed or replaced is
// seen without opening every profile on every listing. Taking the stamp lists
// the folder; it opens no file.
class GICCProfileFolderStamp {
 public:
  // Takes the folder's stamp; true when it differs from the one taken before
  // (always for the first).
  bool Changed(const GFile& folder);
  bool IsTaken() const { return fTaken; }

 private:
  std::string fStamp;
  bool fTaken = false;
};
