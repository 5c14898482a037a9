// The easter eggs: at most one runs at a time, in a one-page document of its
// own shown full screen. The document session and the plug-in shell reach
// the running egg only through the functions below.
#pragma once

#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/PDModel.h"

class XADocumentRecord;

// The base of every egg: the view and document it lives in.
class XAEasterEgg {
 public:
  explicit XAEasterEgg(AVDoc view);
  XAEasterEgg(const XAEasterEgg&) = delete;
  XAEasterEgg& operator=(const XAEasterEgg&) = delete;
  virtual ~XAEasterEgg() = default;
  virtual void OnMouseMove(int x, int y) {
    (void)x;
    (void)y;
  }
  virtual void OnTick() {}
  // True when the record's view is the egg's view.
  virtual bool OwnsDocumentRecord(const XADocumentRecord* record) const;

  AVDoc GetView() const { return fView; }
  PDDoc GetDocument() const { return fDoc; }

 private:
  AVDoc fView;
  PDDoc fDoc;
};

// Makes the egg the running one (a running egg is deleted first); the
// trigger calls it when a word starts an egg.
void StartEasterEgg(XAEasterEgg* egg);
// Whether an egg runs.
bool EasterEggActive();
// False when no egg runs, else whether the running egg owns the record.
bool EasterEggQuery(const XADocumentRecord* record);
// Deletes the running egg, if any.
void DestroyEasterEgg();
