/*
 * Lets a tool begin node editing, end it or select anchors for a whole list of elements:
 * ApplyToElementList sends the visitor to each one, and SubPathOf drops whatever is not a
 * sub-path.
 */
#include "tools/XAVNodeVisitors.h"

#include <algorithm>

#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAPathNodeEditor.h"
#include "pdfmodel/elements/XASubPath.h"

namespace {
XASubPath* SubPathOf(XAElement& e) { return e.IsKindOf(kSubPathKind) ? dynamic_cast<XASubPath*>(&e) : nullptr; }
}  // namespace

void XAVNodeVisitor::ApplyToElementList(const GPtrArray& elements) {
  // A null entry is skipped; others must have been stored as XAElement pointers, since the cast is
  // unchecked.
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (auto* element = static_cast<XAElement*>(elements[i])) element->AcceptExecute(*this);
}

XAVSelectNodesInRect::XAVSelectNodesInRect(ASInt32 x, ASInt32 y, AVPageView view, bool extend) : fExtend(extend) {
  const AVDevRect device{x - 3, y - 3, x + 3, y + 3};
  fRect = ASFixedRect{};
  PageViewDeviceRectToPage(view, &device, &fRect);
  // Conversion to page space can exchange the edges, so they are put back in order: left 103,
  // right 97 becomes 97, 103.
  if (fRect.left > fRect.right) std::swap(fRect.left, fRect.right);
  if (fRect.bottom > fRect.top) std::swap(fRect.bottom, fRect.top);
}

void XAVSelectNodesInRect::VisitSubPath(XAElement& e) {
  if (XASubPath* subPath = SubPathOf(e))
    if (XAPathNodeEditor* editor = subPath->BeginNodeEditing()) editor->SelectNodesInRect(fRect, fExtend);
}

void XAVEndNodeEditing::VisitSubPath(XAElement& e) {
  if (XASubPath* subPath = SubPathOf(e)) subPath->EndNodeEditing();
}

void XAVBeginNodeEditing::VisitSubPath(XAElement& e) {
  if (XASubPath* subPath = SubPathOf(e)) subPath->BeginNodeEditing();
}
