/*
 * Holds one counted reference to an element's ExtGState together with its set flags: Take fills it
 * before a change, GiveBack writes both into the element on undo, and each copy of the holder
 * acquires a reference of its own that Release gives up.
 */
#include "operations/framework/XAVKeptExtGState.h"

#include "binding/HostFrame.h"
#include "pdfmodel/elements/XAElement.h"

XAVKeptExtGState::XAVKeptExtGState(const XAVKeptExtGState& other)
    : fState(other.fState), fSetFlags(other.fSetFlags), fHeld(other.fHeld) {
  if (fState != nullptr) PDEAcquire(fState);
}

XAVKeptExtGState& XAVKeptExtGState::operator=(const XAVKeptExtGState& other) {
  if (this == &other) return *this;
  // Acquired before Release, because both sides may hold the same object and releasing first could
  // drop its last reference.
  if (other.fState != nullptr) PDEAcquire(other.fState);
  Release();
  fState = other.fState;
  fSetFlags = other.fSetFlags;
  fHeld = other.fHeld;
  return *this;
}

XAVKeptExtGState::~XAVKeptExtGState() { Release(); }

void XAVKeptExtGState::Take(const XAElement& element) {
  Release();
  PDEGraphicState gs;
  element.GetGState(gs);
  fState = gs.extGState;
  if (fState != nullptr) PDEAcquire(fState);
  fSetFlags = gs.wasSetFlags;
  fHeld = true;
}

void XAVKeptExtGState::GiveBack(XAElement& element) const {
  if (!fHeld) return;
  PDEGraphicState gs;
  // The current state is read first so that its other fields go back unchanged.
  element.GetGState(gs);
  gs.extGState = fState;
  gs.wasSetFlags = fSetFlags;
  element.SetGState(gs);
}

void XAVKeptExtGState::Release() {
  if (fState != nullptr) {
    PDEExtGState state = fState;
    RunInHostFrame([&] { PDERelease(state); });
  }
  fState = nullptr;
  fSetFlags = 0;
  fHeld = false;
}
