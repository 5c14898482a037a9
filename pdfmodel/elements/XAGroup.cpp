/*
 * Gives a host group an owned container node built from the group's content, then sends visitors
 * and box queries through that node, since the group itself stores no bounds.
 */
#include "pdfmodel/elements/XAGroup.h"

#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"

XAGroup::XAGroup(PDEGroup host, int32_t pageNumber) : XAElement(host, pageNumber) {
  XAElementFactory factory;
  factory.SetPageNumber(pageNumber);
  XANode* node = factory.Create(PDEGroupGetContent(host));
  fContent = dynamic_cast<XAContent*>(node);
  // A node of another class is dropped here, and the group then behaves as one without content.
  if (fContent == nullptr) {
    delete node;
    return;
  }
  fContent->SetOwner(this);
}

XAGroup::~XAGroup() {
  delete fContent;
  fContent = nullptr;
}

void XAGroup::AcceptExecute(XANodeVisitor& visitor) {
  const bool wanted = (visitor.GetObjectKindMask() & kGroupKind) != 0;
  if (visitor.VisitsContainersFirst()) {
    if (wanted) visitor.ExecuteGroup(*this);
    if (fContent != nullptr) fContent->AcceptExecute(visitor);
    return;
  }
  if (fContent != nullptr) fContent->AcceptExecute(visitor);
  // A visitor that stopped inside the content does not get the group.
  if (wanted && visitor.Continue()) visitor.ExecuteGroup(*this);
}

void XAGroup::GetBBox(ASFixedRect& out) const {
  if (fContent == nullptr) return;
  XAVBoundsCollector bounds;
  fContent->AcceptExecute(bounds);
  bounds.GetBoundsRect(out);
}
