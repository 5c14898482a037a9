// A private link to the certification plug-in that reports it present, so
// that the commands that require the certification plug-in run in tests.
#pragma once

#include "plugin/services/EngineLink.h"

class PresentLink : public EnginePrivateLink {
 public:
  bool IsPresent() const override { return true; }
};
