#include "eggs/XAEasterEgg.h"

#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"
#include "plugin/services/CurrentTool.h"
#include "session/CoreLibrary.h"
#include "session/XADocumentRecord.h"
#include "session/XAToolHandler.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
XAEasterEgg* gRunning = nullptr;
// The letters typed so far, and set while the trigger or the running egg
// handles a key, so that a key arriving meanwhile is left alone.
GBytes gTyped;
bool gBusy = false;
// The trigger words, compared byte for byte with the whole typed text.
const char* const kWords[] = {"QUILT", "BRASK", "TORVELM"};
XAEasterEggMaker gMakers[3] = {nullptr, nullptr, nullptr};
void (*gCloseInspector)() = nullptr;

constexpr ASFixed kEggPageWidth = 1200 * fixedOne, kEggPageHeight = 1000 * fixedOne;
// The document flag set on the egg's document besides its own.
constexpr ASInt32 kEggDocumentFlag = 1;

struct BusyScope {
  BusyScope() { gBusy = true; }
  ~BusyScope() { gBusy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};
}  // namespace

XAEasterEgg::XAEasterEgg(bool fullScreen) : fFullScreen(fullScreen) {
  fDoc = PDDocCreate();
  fCosDoc = PDDocGetCosDoc(fDoc);
  ASFixedRect box;
  box.right = kEggPageWidth;
  box.top = kEggPageHeight;
  fPage = PDDocCreatePage(fDoc, -1, box);
  PDDocSetFlags(fDoc, PDDocGetFlags(fDoc) | kEggDocumentFlag);
  fView = AVDocOpenFromPDDoc(fDoc, "Dorvane Easter Egg");
  fPageView = fView ? AVDocGetPageView(fView) : nullptr;
  if (fullScreen) AVAppBeginFullScreen(nullptr);
  SetCurrentTool(kToolEyeDropper);
  // Selecting the tool may have opened the Inspector; the egg has no use
  // for it.
  if (gCloseInspector) gCloseInspector();
}

XAEasterEgg::XAEasterEgg(AVDoc view) : fView(view), fDoc(view ? AVDocGetPDDoc(view) : nullptr) {}

XAEasterEgg::~XAEasterEgg() {
  if (fPage) PDPageRelease(fPage);
  if (fFullScreen && AVAppDoingFullScreen()) AVAppEndFullScreen();
}

void SetEasterEggInspectorCloser(void (*close)()) { gCloseInspector = close; }

bool XAEasterEgg::OwnsDocumentRecord(const XADocumentRecord* record) const {
  return record && fView && record->GetView() == fView;
}

void StartEasterEgg(XAEasterEgg* egg) {
  if (egg == gRunning) return;
  DestroyEasterEgg();
  gRunning = egg;
}

void SetEasterEggMaker(int32_t word, XAEasterEggMaker maker) {
  if (word >= 1 && word <= 3) gMakers[word - 1] = maker;
}

bool EasterEggTrigger(const UIKeyMessage& message) {
  if (gRunning) {
    if (gBusy) return false;
    BusyScope busy;
    return gRunning->OnKey(message);
  }
  if (!message.IsKeyEvent()) {
    gTyped = GBytes();
    return false;
  }
  if (gBusy) return false;
  // Shift as it is now, not as it was when the key was queued.
  if (!UIKeyMessage::IsShiftKeyDown()) {
    gTyped = GBytes();
    return false;
  }
  BusyScope busy;
  const auto letter = static_cast<uint8_t>(message.wParam & 0xFF);
  gTyped.AppendByte(letter);
  for (int32_t word = 0; word < 3; ++word) {
    if (!(gTyped == GBytes(kWords[word]))) continue;
    gTyped = GBytes();
    // An egg that cannot be made starts nothing; the key is consumed all
    // the same.
    if (gMakers[word]) StartEasterEgg(gMakers[word]());
    return true;
  }
  return true;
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
    hooks.trigger = [](ASUns16 key, ASInt16) { return EasterEggTrigger(KeyMessageOfHostKey(key)); };
    SetEasterEggHooks(hooks);
    SetStarted(true);
  }
  void Exit() override {
    gTyped = GBytes();
    SetEasterEggHooks(XAEasterEggHooks{});
    SetStarted(false);
  }
} gEasterEggHooksModule;
}  // namespace
