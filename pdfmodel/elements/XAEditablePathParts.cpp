/*
 * Gives both editable path parts an outline drawn by the shared node editor and widens the
 * sub-path's bounds on all four sides.
 */
#include "pdfmodel/elements/XAEditablePathParts.h"

namespace {
// Sixteen in 16.16 fixed point, where 65536 stands for one.
constexpr ASFixed kSubPathMargin = 16 * 65536;
}

void XAEditableWholePathPart::DrawOutline(PDEElement, bool mapped, AVPageView view, const ASFixedMatrix& drag) {
  DrawOutlineWithNodes(view, mapped, drag);
}

void XAEditableSubPathPart::GetBounds(const XASubPath& element, ASFixedRect& out) {
  XASubPathPart::GetBounds(element, out);
  out.left -= kSubPathMargin;
  out.bottom -= kSubPathMargin;
  out.right += kSubPathMargin;
  out.top += kSubPathMargin;
}

void XAEditableSubPathPart::DrawOutline(PDEElement, bool mapped, AVPageView view, const ASFixedMatrix& drag) {
  DrawOutlineWithNodes(view, mapped, drag);
}
