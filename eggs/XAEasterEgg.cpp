#include "eggs/XAEasterEgg.h"

#include "binding/ViewCalls.h"
#include "session/XADocumentRecord.h"

namespace {
XAEasterEgg* gRunning = nullptr;
}  // namespace

XAEasterEgg::XAEasterEgg(AVDoc view) : fView(view), fDoc(view ? AVDocGetPDDoc(view) : nullptr) {}

bool XAEasterEgg::OwnsDocumentRecord(const XADocumentRecord* record) const {
  return record && fView && record->GetView() == fView;
}

void StartEasterEgg(XAEasterEgg* egg) {
  if (egg == gRunning) return;
  DestroyEasterEgg();
  gRunning = egg;
}

bool EasterEggActive() { return gRunning != nullptr; }

bool EasterEggQuery(const XADocumentRecord* record) { return gRunning && gRunning->OwnsDocumentRecord(record); }

void DestroyEasterEgg() {
  XAEasterEgg* egg = gRunning;
  gRunning = nullptr;
  delete egg;
}
