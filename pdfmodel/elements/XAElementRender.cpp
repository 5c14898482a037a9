// Whether an element paints anything: it is drawn alone on the overlay page
// into an off-screen bitmap.
#include "binding/PagePDEContentCalls.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/win32/UIOffscreen.h"

namespace {

XAOverlayPageProc gOverlayPage = nullptr;

// Takes the element out of the overlay again and writes the empty content,
// which the next acquisition reads.
void Empty(PDPage overlay, PDEContent content) {
  PDEContentRemoveElem(content, 0);
  PDPageSetPDEContent(overlay, gHostBinding.extension);
  PDPageReleasePDEContent(overlay, gHostBinding.extension);
}

// Draws the content of the overlay page with the element in front into the
// rectangle (left, bottom, right, top) and answers whether a pixel was set.
bool RenderTest(const double rect[4], PDEElement element) {
  PDPage overlay = gOverlayPage != nullptr ? gOverlayPage() : nullptr;
  if (overlay == nullptr || element == nullptr) return false;
  PDEContent content = AcquirePageContent(&overlay);
  bool painted = false;
  PDEContentAddElem(content, -1, element);
  try {
    // The host draws the page from its content stream.
    PDPageSetPDEContent(overlay, gHostBinding.extension);
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    double toBitmap[6];
    int32_t width = 0, height = 0;
    OffscreenBegin(rect, identity, width, height, toBitmap);
    OffscreenClear();
    ASFixed fixed[6];
    DoubleMatrixToFixed(toBitmap, fixed);
    if (DrawPageRectangle(overlay, ASFixedMatrix{fixed[0], fixed[1], fixed[2], fixed[3], fixed[4], fixed[5]})) {
      painted = OffscreenAnyPixelSet();
    }
    OffscreenEnd();
  } catch (...) {
    OffscreenEnd();
    Empty(overlay, content);
    throw;
  }
  Empty(overlay, content);
  return painted;
}

}  // namespace

void SetOverlayPageProc(XAOverlayPageProc proc) { gOverlayPage = proc; }

bool XAElement::RenderTestRect(const ASFixedRect& rect, PDEElement element) {
  double r[4];
  FixedRectToDoubles(rect, r);
  return RenderTest(r, element);
}

bool XAElement::PixelHitTest(const ASFixedPoint& point, PDEElement element) {
  const double x = FixedToDouble(point.h), y = FixedToDouble(point.v);
  const double r[4] = {x, y, x, y};
  return RenderTest(r, element);
}

bool XAElement::HasVisiblePixels() const {
  ASFixedRect box;
  GetBBox(box);
  PDEElement black = CopyHostInBlack();
  if (black == nullptr) return false;
  bool painted = false;
  try {
    painted = RenderTestRect(box, black);
  } catch (...) {
    PDERelease(black);
    throw;
  }
  PDERelease(black);
  return painted;
}
