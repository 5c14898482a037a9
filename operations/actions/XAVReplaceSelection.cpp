/*
 * Keeps its own counted reference to the host content and builds the three sub-operations lazily,
 * passing that content to the one that adds.
 */
#include "operations/actions/XAVReplaceSelection.h"

#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/XAVKindSelection.h"

XAVReplaceSelection::XAVReplaceSelection(PDEContent content) : fContent(content) {
  if (fContent) PDEAcquire(fContent);
}

XAVReplaceSelection::XAVReplaceSelection(const XAVReplaceSelection& other)
    : XAVOperation(other), fContent(other.fContent) {
  if (fContent) PDEAcquire(fContent);
}

XAVReplaceSelection::~XAVReplaceSelection() {
  if (fContent) PDERelease(fContent);
}

GPtrArray* XAVReplaceSelection::GetDependencies() {
  // One null test covers all three members, since they are made together; later calls reuse the
  // same objects.
  if (!fRemove) {
    fRemove = std::make_unique<XAVRemoveSelection>();
    fPages = std::make_unique<XAVKindSelection>(kPageKind);
    fAdd = std::make_unique<XAVAddObjects>(fContent, 1, -3, 1, 1020, 1);
  }
  // The array is new on each call but its entries are borrowed, so they must not outlive this
  // command.
  auto* list = new GPtrArray;
  list->Append(static_cast<XAVOperation*>(fRemove.get()));
  list->Append(static_cast<XAVOperation*>(fPages.get()));
  list->Append(static_cast<XAVOperation*>(fAdd.get()));
  return list;
}
