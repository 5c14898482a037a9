/*
 * Holds one counted reference in fImage; Replace and Swap both end in Keep, which drops the held
 * image and stores a copy of the one taken off the element.
 */
#include "operations/fixes/XAVSavedImage.h"

#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
// CopyHostElement's mode that keeps the element's clip on the copy.
constexpr ASUns32 kCopyWithClip = 2;
}  // namespace

XAVSavedImage::XAVSavedImage(const XAVSavedImage& other) : fImage(other.fImage) {
  if (fImage != nullptr) PDEAcquire(fImage);
}

void XAVSavedImage::Release() {
  if (fImage != nullptr) PDERelease(fImage);
  fImage = nullptr;
}

void XAVSavedImage::Keep(PDEElement previous) {
  Release();
  if (previous == nullptr) return;
  fImage = CopyHostElement(previous, kCopyWithClip, false, false, nullptr);
  PDERelease(previous);
}

void XAVSavedImage::Replace(XAElement& element, PDEElement fresh) { Keep(element.ReplaceHostElement(fresh)); }

void XAVSavedImage::Swap(XAElement& element) {
  if (fImage == nullptr) return;
  PDEElement incoming = fImage;
  // Cleared before Keep runs, since Keep starts with Release and would otherwise release the image
  // just put on the element.
  fImage = nullptr;
  Keep(element.ReplaceHostElement(incoming));
}
