/*
 * Keeps two rectangles apart: a union that grows with ordinary boxes, and a clip region that
 * shrinks with each box whose parent is a clip container.
 */
#include "pdfmodel/elements/XAVBoundsCollector.h"

#include <algorithm>

#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"

void XAVBoundsCollector::ExecuteAnyGraphic(XAElement& e) {
  ASFixedRect box;
  e.GetBBox(box);
  ++fCount;
  XAContainer* parent = e.GetParent();
  if (parent != nullptr && parent->IsKindOf(kClipKind)) {
    // Clip boxes that don't meet leave the region inverted: 0..10 and 20..30 give left 20, right
    // 10.
    fRegion.left = std::max(fRegion.left, box.left);
    fRegion.bottom = std::max(fRegion.bottom, box.bottom);
    fRegion.right = std::min(fRegion.right, box.right);
    fRegion.top = std::min(fRegion.top, box.top);
    return;
  }
  // Uniting the first box with the zero rectangle would pull the origin into the result.
  if (!fAny) {
    fUnion = box;
    fAny = true;
    return;
  }
  fUnion.left = std::min(fUnion.left, box.left);
  fUnion.bottom = std::min(fUnion.bottom, box.bottom);
  fUnion.right = std::max(fUnion.right, box.right);
  fUnion.top = std::max(fUnion.top, box.top);
}

bool XAVBoundsCollector::GetBoundsRect(ASFixedRect& out) const {
  out = fAny ? fUnion : ASFixedRect{};
  return fAny;
}
