// The host image that a fix replaced on an element, kept (with its clip)
// for undo and redo: each swap puts it back on the element and keeps the
// one taken out in its place. Copies share the host image by reference.
#pragma once

#include "binding/PDFEditCalls.h"

class XAElement;

class XAVSavedImage {
 public:
  XAVSavedImage() = default;
  XAVSavedImage(const XAVSavedImage& other);
  XAVSavedImage& operator=(const XAVSavedImage&) = delete;
  ~XAVSavedImage() { Release(); }

  bool IsEmpty() const { return fImage == nullptr; }
  // Puts the new host image on the element and keeps a copy of the one it
  // replaced; the element's reference to the old one is released.
  void Replace(XAElement& element, PDEElement fresh);
  // Keeps a copy of a host image the element had; the caller hands over
  // one reference to it.
  void Keep(PDEElement previous);
  // Swaps the kept image with the element's; nothing without one.
  void Swap(XAElement& element);
  void Release();

 private:

  PDEElement fImage = nullptr;
};
