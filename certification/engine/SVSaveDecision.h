// How a full save of a certified document is answered: {action, flag}.
// Action 0 saves the document uncertified, 1 keeps it certified through the
// full save (the session list record vouches for the earlier sessions), 2
// makes the save incremental, 3 cancels it. The flag says whether the
// document's file is embedded in the file mapping (1) or every embedded
// file is dropped (0). One provider is installed per process; each open
// certified document asks a clone of it.
#pragma once

#include <cstdint>

#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"

struct SVSaveDecisionAnswer {
  int32_t action = 0;
  int32_t flag = 0;
};

class SVSaveDecisionProvider {
 public:
  virtual ~SVSaveDecisionProvider() = default;
  virtual SVSaveDecisionProvider* Clone() const = 0;
  virtual SVSaveDecisionAnswer Decide(PDDoc doc) = 0;
  // Where a save that the decision answered goes when it has no place of
  // its own; false when none is chosen (nobody asked, or the user
  // cancelled), and the save then does not happen.
  virtual bool ChoosePlace(PDDoc, GFile&) { return false; }

  // Installing deletes the provider installed before; null installs none.
  static void Install(SVSaveDecisionProvider* provider);
  // A clone of the installed provider, or null when none is installed.
  static SVSaveDecisionProvider* CloneInstalled();
};

// Asks nobody: {0, 0}.
class SVDefaultSaveDecision : public SVSaveDecisionProvider {
 public:
  SVSaveDecisionProvider* Clone() const override { return new SVDefaultSaveDecision(*this); }
  SVSaveDecisionAnswer Decide(PDDoc) override { return {fAction, fFlag}; }

 private:
  int32_t fAction = 0;
  int32_t fFlag = 0;
};
