// The ExtGState an element had before a change took it, kept as the
// element's own host object: undo gives the element that very object back,
// so that its page names the document's own dictionary again instead of a
// copy (and nothing of it has to be stored elsewhere for the time of the
// undo step).
#pragma once

#include "binding/PDFEditCalls.h"

class XAElement;

class XAVKeptExtGState {
 public:
  XAVKeptExtGState() = default;
  XAVKeptExtGState(const XAVKeptExtGState& other);
  XAVKeptExtGState& operator=(const XAVKeptExtGState& other);
  ~XAVKeptExtGState();

  // Keeps what the element has now: its ExtGState (or that it has none)
  // and its set flags.
  void Take(const XAElement& element);
  bool IsHeld() const { return fHeld; }
  // The element had no ExtGState of its own.
  bool WasNone() const { return fHeld && fState == nullptr; }
  // Gives the element the kept ExtGState (none when it had none) and its
  // set flags back; nothing when nothing is kept.
  void GiveBack(XAElement& element) const;
  void Release();

 private:
  PDEExtGState fState = nullptr;
  ASUns32 fSetFlags = 0;
  bool fHeld = false;
};
