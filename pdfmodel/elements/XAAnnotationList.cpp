/*
 * Keeps a page's annotation nodes in step with the host page and owns them. Changes reach the host
 * first and the node list second, because a node is built from, and located by, its index on the
 * host page. Removing one annotation ends with a sweep for nodes that have become invalid, so the
 * list may shrink by more than one.
 */
#include "pdfmodel/elements/XAAnnotationList.h"

#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAAnnotation.h"

XAAnnotationList::XAAnnotationList(const XANode& page, PDPage hostPage) : fPage(page), fHostPage(hostPage) {
  const ASInt32 count = PDPageGetNumAnnots(fHostPage);
  for (ASInt32 i = 0; i < count; ++i) fAnnotations.Append(new XAAnnotation(fPage, this, i));
}

XAAnnotationList::~XAAnnotationList() {
  for (int i = fAnnotations.Count() - 1; i >= 0; --i) {
    XAAnnotation* annot = At(i);
    fAnnotations.RemoveAt(i);
    delete annot;
  }
}

bool XAAnnotationList::IsTransparent() const {
  for (int i = 0; i < fAnnotations.Count(); ++i) {
    if (At(i)->IsTransparent()) return true;
  }
  return false;
}

// The host adds after the given position, so index 0 passes -1. The node must come second, as its
// constructor fetches the annotation at index from the page.
void XAAnnotationList::InsertAnnotation(PDAnnot annot, int32_t index) {
  PDPageAddAnnot(fHostPage, index - 1, annot);
  fAnnotations.Insert(index, new XAAnnotation(fPage, this, index));
}

int32_t XAAnnotationList::RemoveByHostIndex(int32_t hostIndex) {
  if (hostIndex == -1) return -1;
  for (int i = 0; i < fAnnotations.Count(); ++i) {
    if (At(i)->GetIndexOnPage() == hostIndex) {
      RemoveAnnotation(At(i));
      break;
    }
  }
  return hostIndex;
}

// An annotation not in this list is neither removed nor deleted, but the sweep still runs.
// Pointers to other nodes may dangle afterwards.
void XAAnnotationList::RemoveAnnotation(XAAnnotation* annot) {
  const int position = IndexOf(annot);
  if (position >= 0) {
    RemoveAt(position);
    delete annot;
  }
  DropInvalid();
}

// Runs backwards so that a removal does not shift the entries still to be checked.
void XAAnnotationList::DropInvalid() {
  for (int i = fAnnotations.Count() - 1; i >= 0; --i) {
    XAAnnotation* annot = At(i);
    if (annot->IsValid()) continue;
    fAnnotations.RemoveAt(i);
    delete annot;
  }
}

void XAAnnotationList::AcceptExecute(XANodeVisitor& visitor) {
  // The iterator follows insertions and removals that the visitor makes.
  GArrayIterator it(fAnnotations, visitor.WalksBackwards());
  void* item = nullptr;
  while (visitor.Continue() && it.NextPtr(item)) static_cast<XAAnnotation*>(item)->AcceptExecute(visitor);
}

// Each round takes out at least the first node, so the loop ends; the rounds can be fewer than the
// nodes, since RemoveAnnotation may drop several.
int32_t XAAnnotationList::RemoveAll() {
  int32_t rounds = 0;
  while (fAnnotations.Count() > 0) {
    XAAnnotation* first = At(0);
    if (HostIsAtLeast5() || !first->HasSubtypeIn(kAnnotPopup)) {
      RemoveAnnotation(first);
    } else {
      fAnnotations.RemoveAt(0);
      delete first;
    }
    ++rounds;
  }
  return rounds;
}

void XAAnnotationList::RemoveAt(int32_t index) {
  if (index < 0 || index >= fAnnotations.Count()) return;
  XAAnnotation* annot = At(index);
  // Must be asked while the annotation is still on the page. On -1 the page is left alone and only
  // the node leaves the list.
  const int32_t hostIndex = annot->GetIndexOnPage();
  if (hostIndex >= 0) PDPageRemoveAnnot(fHostPage, hostIndex);
  fAnnotations.RemoveAt(index);
}
