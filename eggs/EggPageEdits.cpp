/*
 * Supplies selections that push one mark bit for each element visited, a removal that also reaches
 * marked content, and helpers that wrap elements for insertion. Tags are compared as atoms, so a
 * match is a plain equality test.
 */
#include "eggs/EggPageEdits.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAPage.h"

XASokTagSelection::XASokTagSelection(const char* tag, bool containers)
    : fTag(ASAtomFromString(tag)), fContainers(containers) {}

// Climbs from the node to its container and on to that container's owner until either is missing,
// so nesting depth does not matter. The node itself is not tested, only what encloses it.
bool XASokTagSelection::InsideTag(const XANode& node) const {
  for (const XANode* at = &node; at;) {
    const XAContainer* parent = at->GetParent();
    at = parent ? parent->GetOwner() : nullptr;
    const auto* marked = dynamic_cast<const XAMarkedContent*>(at);
    if (marked && marked->GetTag() == fTag) return true;
  }
  return false;
}

void XASokTagSelection::VisitGraphicObject(XAElement& e) { e.PushBit(!fContainers && InsideTag(e)); }

void XASokTagSelection::VisitMarkedContent(XAElement& e) {
  const auto* marked = dynamic_cast<const XAMarkedContent*>(&e);
  e.PushBit(fContainers && marked && marked->GetTag() == fTag);
}

void XAEggPageObjectsSelection::VisitGraphicObject(XAElement& e) {
  const XAContainer* parent = e.GetParent();
  // An object nested in marked content has that element as its container's owner, not the page,
  // and gets a false bit.
  e.PushBit(parent && dynamic_cast<const XAPage*>(parent->GetOwner()) != nullptr);
}

// Adds marked content to the kinds the base class asks for, to go with the override that removes
// containers.
uint32_t XAEggRemoveObjects::GetObjectMask() const { return XAVRemoveSelection::GetObjectMask() | kMarkedContentKind; }

PDEContainer MakeTaggedContainer(const std::string& tag, PDEContent content, PDDoc doc) {
  CosObj properties = CosNewDict(PDDocGetCosDoc(doc), false, 0);
  PDEContainer container = PDEContainerCreate(ASAtomFromString(tag.c_str()), &properties, false);
  PDEContainerSetContent(container, content);
  return container;
}

PDEContent ContentOfElement(PDEElement element) {
  PDEContent content = PDEContentCreate();
  // Index -1 inserts before the first element; a null element leaves the content empty.
  if (element) PDEContentAddElem(content, -1, element);
  return content;
}
