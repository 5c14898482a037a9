/*
 * Presents a host clip as a container node whose children mirror the clip's elements. Construction
 * takes a reference to the host clip, registers the node with the element map and then builds the
 * children. The map also keeps the visit marks by which a walk passes each clip and element once,
 * and the bounds are found by such a walk.
 */
#include "pdfmodel/elements/XAClip.h"

#include "binding/PDFEditCalls.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"

XAClip::XAClip(PDEClip clip, XAElementMap* map, int32_t pageNumber) : XAContainer(map, pageNumber), fHostClip(clip) {
  if (fHostClip) PDEAcquire(fHostClip);
  fMap->RegisterClip(this);
  BuildContent();
}

// Shares the host clip under a reference of its own and builds its children from it instead of
// copying the other node's list.
XAClip::XAClip(const XAClip& other)
    : XAVisitable(), XANode(other), XAContainer(nullptr, other.fPageNumber), fHostClip(other.fHostClip) {
  if (fHostClip) PDEAcquire(fHostClip);
  fMap->RegisterClip(this);
  BuildContent();
}

void XAClip::BuildContent() {
  if (fHostClip == nullptr) return;
  XAElementFactory factory;
  XAElementMappingScope mapping(true);
  BuildChildren(factory);
}

void XAClip::InsertHostContentAt(PDEContent from, int32_t index, GPtrArray& target) {
  XAElementFactory factory;
  XAElementMappingScope mapping(true);
  InsertHostContent(from, index, factory, target);
}

// AcceptExecute skips marked nodes, so the walk is bracketed by a push and a pop of the visit
// mark; the pop must also happen when the walk throws.
void XAClip::GetBBox(ASFixedRect& out) const {
  fMap->PushVisitMark();
  XAVBoundsCollector bounds;
  try {
    const_cast<XAClip*>(this)->AcceptExecute(bounds);
  } catch (...) {
    fMap->PopVisitMark();
    throw;
  }
  fMap->PopVisitMark();
  out = bounds.GetRegion();
}

// Touching edges are not outside: with b.right and r.left both 50, 50 < 50 is false.
bool XAClip::IsOutside(const ASFixedRect& r) const {
  ASFixedRect b;
  GetBBox(b);
  return b.right < r.left || r.right < b.left || b.top < r.bottom || r.top < b.bottom;
}

bool XAClip::IsInside(const ASFixedRect& r) const {
  ASFixedRect b;
  GetBBox(b);
  return !(b.left < r.left || r.right < b.right || b.bottom < r.bottom || r.top < b.top);
}

// The children are released first, while this clip is still in the map's index, because each
// release names it as the container.
XAClip::~XAClip() {
  ClearChildren();
  if (fHostClip) PDERelease(fHostClip);
  fMap->RemoveFromIndex(this);
}

void XAClip::AcceptExecute(XANodeVisitor& visitor) {
  if (fMap->IsClipMarked(this)) return;
  visitor.ExecuteClip(*this);
  fMap->MarkClip(this);
  GArrayIterator it(fChildren.Items(), visitor.WalksBackwards());
  void* item = nullptr;
  while (visitor.Continue() && BuildProgressStep() && it.NextPtr(item)) {
    auto* child = static_cast<XAElement*>(item);
    if (fMap->IsElementMarked(child)) continue;
    // Marked before its visit, so an element met again during the walk is skipped.
    fMap->MarkElement(child);
    child->AcceptExecute(visitor);
  }
}

PDEElement XAClip::GetHostElement(int32_t i) const { return PDEClipGetElem(fHostClip, i); }
void XAClip::HostInsertElement(int32_t after, PDEElement element) { PDEClipAddElem(fHostClip, after, element); }
void XAClip::HostRemoveElement(int32_t i) { PDEClipRemoveElem(fHostClip, i); }
int32_t XAClip::GetHostCount() const { return PDEClipGetNumElems(fHostClip); }
int32_t XAClip::GetMapIndex() const { return fMap->GetContainerIndex(this); }

// Changes only the node side; the host clip is not touched. If the map already knows the host
// element, this clip is added as a further reference to the known node.
void XAClip::InsertChildAt(int32_t index, XAElement* element) {
  element->SetMapped(true);
  fChildren.Insert(index, element);
  if (XAElement* known = fMap->FindElement(element->GetHostElement())) {
    fMap->AddElementRef(known, this);
  } else {
    fMap->RegisterElement(element, this);
  }
}

// One index serves both sides, so the children must stand in the host clip's order. The index is
// not checked here.
void XAClip::DeleteChildAt(int32_t index) {
  XAElement* child = fChildren.At(index);
  fChildren.RemoveAt(index);
  fMap->ReleaseElement(child, this);
  HostRemoveElement(index);
}

// Unlike DeleteChildAt, this leaves the elements in the host clip.
void XAClip::ClearChildren() {
  while (fChildren.Count() > 0) {
    XAElement* child = fChildren.At(0);
    fChildren.RemoveAt(0);
    fMap->ReleaseElement(child, this);
  }
}
