/*
 * Keeps a tree of nodes for the elements inside a host marked-content container and passes
 * visitors through it. CreateContent is the one place that builds the tree; construction, dropping
 * the clip and rebuilding all go through it, and the last two delete the old tree first. The
 * element map and matrix in force are set outside the object before a build, so that order
 * matters. A null tree is a valid state, which the walking methods test for.
 */
#include "pdfmodel/elements/XAMarkedContent.h"

#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"

XAMarkedContent::XAMarkedContent(PDEContainer host, int32_t pageNumber) : XAElement(host, pageNumber) {
  CreateContent();
}

// XAVisitable is a virtual base, so the class being constructed has to initialise it itself. The
// tree is not copied: two elements pointing at one tree would both delete it.
XAMarkedContent::XAMarkedContent(const XAMarkedContent& other) : XAVisitable(), XAElement(other) {}

XAMarkedContent::~XAMarkedContent() {
  delete fContent;
  fContent = nullptr;
}

// Overwrites fContent without freeing it, so callers must have deleted the old tree. If the
// factory returns a node that is not a content, the node is deleted and fContent stays null.
void XAMarkedContent::CreateContent() {
  XAElementFactory factory;
  factory.SetPageNumber(fPageNumber);
  XANode* node = factory.Create(reinterpret_cast<PDEElement>(PDEContainerGetContent(HostContainer())));
  fContent = dynamic_cast<XAContent*>(node);
  if (fContent == nullptr) {
    delete node;
    return;
  }
  fContent->SetOwner(this);
}

void XAMarkedContent::AcceptExecute(XANodeVisitor& visitor) {
  const bool wanted = (visitor.GetObjectKindMask() & kMarkedContentKind) != 0;
  if (visitor.VisitsContainersFirst()) {
    if (wanted) visitor.ExecuteMarkedContent(*this);
    if (fContent != nullptr) fContent->AcceptExecute(visitor);
    return;
  }
  if (fContent != nullptr) fContent->AcceptExecute(visitor);
  // In contents-first order the walk inside may already have ended the search, so Continue is
  // asked before the container's own callback.
  if (wanted && visitor.Continue()) visitor.ExecuteMarkedContent(*this);
}

void XAMarkedContent::GetBBox(ASFixedRect& out) const {
  if (fContent == nullptr) return;
  XAVBoundsCollector bounds;
  fContent->AcceptExecute(bounds);
  bounds.GetBoundsRect(out);
}

void XAMarkedContent::SetHidden(bool hidden) {
  if (fContent == nullptr) return;
  XAVHideVisitor hide(hidden);
  fContent->AcceptExecute(hide);
}

void XAMarkedContent::DropHostClip() {
  // The copy is made before anything is released; if it fails, the element keeps its old host and
  // tree unchanged.
  PDEElement copy = CopyHostElement(fHost, kCopyWithoutClip, true, false, nullptr);
  if (copy == nullptr) return;
  PDERelease(fHost);
  fHost = copy;
  delete fContent;
  fContent = nullptr;
  SetCurrentElementMap(nullptr);
  CreateContent();
  SetCurrentElementMap(nullptr);
}

bool XAMarkedContent::GetPropertiesDict(CosObj& dict, bool& isInline) const {
  ASBool inlined = false;
  const bool has = PDEContainerGetDict(HostContainer(), &dict, &inlined) != 0;
  isInline = inlined != 0;
  return has;
}

void XAMarkedContent::SetPropertiesDict(CosObj dict, bool isInline) { PDEContainerSetDict(HostContainer(), &dict, isInline); }
void XAMarkedContent::SetTag(ASAtom tag) { PDEContainerSetTag(HostContainer(), tag); }
ASAtom XAMarkedContent::GetTag() const { return PDEContainerGetMCTag(HostContainer()); }

void XAMarkedContent::RebuildContent() {
  delete fContent;
  fContent = nullptr;
  if (fParent != nullptr) {
    SetCurrentElementMap(fParent->GetElementMap());
    SetFactoryMatrix(fParent->GetMatrix());
  }
  CreateContent();
}

XALayer::XALayer(PDEContainer host, int32_t pageNumber) : XAMarkedContent(host, pageNumber) {}

XALayer::XALayer(const XALayer& other) : XAVisitable(), XAMarkedContent(other) {}

void XALayer::AcceptExecute(XANodeVisitor& visitor) {
  visitor.ExecuteLayer(*this);
  if (visitor.EntersLayers() && fContent != nullptr) fContent->AcceptExecute(visitor);
}

// The cast is unchecked, so the caller must already know that the other node is a layer. Hosts are
// compared by handle, not by content.
bool XALayer::SameAs(const XANode& other) const {
  const auto& layer = static_cast<const XALayer&>(other);
  return fPickX == layer.fPickX && fPickY == layer.fPickY && fHost == layer.fHost;
}
