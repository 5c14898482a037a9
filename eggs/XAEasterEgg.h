// The easter eggs: at most one runs at a time, in a one-page document of its
// own shown full screen. The document session and the plug-in shell reach
// the running egg only through the functions below.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/PDModel.h"

class XADocumentRecord;
struct UIKeyMessage;

// The base of every egg: the view and document it lives in.
class XAEasterEgg {
 public:
  // A new one-page document (1200 by 1000 points) in a view of its own,
  // "Dorvane Easter Egg", with the EyeDropper made the current tool so that
  // the view's keys and pointer events reach the egg; with fullScreen the
  // viewer goes full screen, and leaving full screen ends the egg.
  explicit XAEasterEgg(bool fullScreen);
  // An egg living in a view that exists already (no document of its own).
  explicit XAEasterEgg(AVDoc view);
  XAEasterEgg(const XAEasterEgg&) = delete;
  XAEasterEgg& operator=(const XAEasterEgg&) = delete;
  // An egg that went full screen ends it when the viewer is still in it. The view and its
  // document stay open, like any other unsaved document.
  virtual ~XAEasterEgg();
  virtual void OnMouseMove(int x, int y) {
    (void)x;
    (void)y;
  }
  // A key while the egg runs; true when it handled it.
  virtual bool OnKey(const UIKeyMessage& message) {
    (void)message;
    return false;
  }
  virtual void OnTick() {}
  // A click in the egg's view, with the modifier flags and click count.
  virtual void OnMouseDown(int x, int y, ASInt16 flags, ASInt16 clicks) {
    (void)x, (void)y, (void)flags, (void)clicks;
  }
  // True when the record's view is the egg's view.
  virtual bool OwnsDocumentRecord(const XADocumentRecord* record) const;

  AVDoc GetView() const { return fView; }
  AVPageView GetPageView() const { return fPageView; }
  PDDoc GetDocument() const { return fDoc; }
  CosDoc GetCosDocument() const { return fCosDoc; }
  PDPage GetPage() const { return fPage; }

 private:
  AVDoc fView = nullptr;
  AVPageView fPageView = nullptr;
  PDDoc fDoc = nullptr;
  CosDoc fCosDoc = nullptr;
  PDPage fPage = nullptr;
  bool fFullScreen = false;
};

// What closes the Inspector palette when an egg starts; the shell installs
// it, and without it the palette is left alone.
void SetEasterEggInspectorCloser(void (*close)());

// Makes the egg the running one (a running egg is deleted first); the
// trigger calls it when a word starts an egg.
void StartEasterEgg(XAEasterEgg* egg);
// Every key of the EyeDropper tool: while an egg runs it goes to the egg;
// otherwise the letters typed with Shift held are collected, and a word of
// an egg starts it. True when the key was consumed.
bool EasterEggTrigger(const UIKeyMessage& message);
// The egg that starts for a trigger word (1 to 3). Each egg installs its
// maker; a word without one starts nothing.
using XAEasterEggMaker = XAEasterEgg* (*)();
void SetEasterEggMaker(int32_t word, XAEasterEggMaker maker);
// Whether an egg runs.
bool EasterEggActive();
// False when no egg runs, else whether the running egg owns the record.
bool EasterEggQuery(const XADocumentRecord* record);
// Deletes the running egg, if any.
void DestroyEasterEgg();
// The pointer events and the idle tick of the EyeDropper tool's page, passed
// on to the running egg; the mouse-down answers whether one runs.
void EasterEggMouseMove(int32_t x, int32_t y);
bool EasterEggMouseDown(int32_t x, int32_t y, ASInt16 flags, ASInt16 clicks);
void EasterEggTick();
