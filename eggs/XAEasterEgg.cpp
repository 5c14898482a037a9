#include "eggs/XAEasterEgg.h"

#include "binding/ViewCalls.h"
#include "foundation/base/GModule.h"
#include "session/CoreLibrary.h"
#include "session/XADocumentRecord.h"
#include "session/XAToolHandler.h"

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

void EasterEggMouseMove(int32_t x, int32_t y) {
  if (gRunning) gRunning->OnMouseMove(x, y);
}

bool EasterEggMouseDown(int32_t x, int32_t y, ASInt16 flags, ASInt16 clicks) {
  if (!gRunning) return false;
  gRunning->OnMouseDown(x, y, flags, clicks);
  return true;
}

void EasterEggTick() {
  if (gRunning) gRunning->OnTick();
}

namespace {
// While the core library runs, the sessions reach the running egg through
// these hooks.
struct EasterEggHooksModule : GModule {
  EasterEggHooksModule() { RegisterCoreModule(this); }
  void Init() override {
    XAEasterEggHooks hooks;
    hooks.active = &EasterEggActive;
    hooks.tick = &EasterEggTick;
    hooks.mouseMove = &EasterEggMouseMove;
    hooks.mouseDown = &EasterEggMouseDown;
    SetEasterEggHooks(hooks);
    SetStarted(true);
  }
  void Exit() override {
    SetEasterEggHooks(XAEasterEggHooks{});
    SetStarted(false);
  }
} gEasterEggHooksModule;
}  // namespace
