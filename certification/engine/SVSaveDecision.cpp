/*
 * Owns the one installed provider and hands out clones of it.
 */
#include "certification/engine/SVSaveDecision.h"

namespace {
SVSaveDecisionProvider* gInstalled = nullptr;
}  // namespace

void SVSaveDecisionProvider::Install(SVSaveDecisionProvider* provider) {
  // Installing the current provider again must not delete it, hence the comparison.
  if (gInstalled != provider) delete gInstalled;
  gInstalled = provider;
}

SVSaveDecisionProvider* SVSaveDecisionProvider::CloneInstalled() { return gInstalled ? gInstalled->Clone() : nullptr; }
