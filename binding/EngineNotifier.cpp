/*
 * Owns the single published notifier; publishing the same pointer again keeps it alive.
 */
#include "binding/EngineNotifier.h"

namespace {
EngineNotifier* gEngineNotifier = nullptr;
}

void SetEngineNotifier(EngineNotifier* notifier) {
  if (gEngineNotifier != notifier) delete gEngineNotifier;
  gEngineNotifier = notifier;
}
EngineNotifier* GetEngineNotifier() { return gEngineNotifier; }
