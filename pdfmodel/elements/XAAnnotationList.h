// The annotations of a page: one annotation node per host annotation, in the
// host's order. Inserting and removing go through the host page; a removal
// also drops the nodes whose host annotations the host no longer knows.
#pragma once

#include <cstdint>

#include "binding/PDModelCalls.h"
#include "foundation/base/GArray.h"
#include "pdfmodel/elements/XANode.h"

class XAAnnotation;

class XAAnnotationList {
 public:
  // The page node gives the page number, the host page is what the host
  // calls work on; the page node owns the host page and this list.
  XAAnnotationList(const XANode& page, PDPage hostPage);
  XAAnnotationList(const XAAnnotationList&) = delete;
  XAAnnotationList& operator=(const XAAnnotationList&) = delete;
  // Deletes the nodes; the host annotations stay.
  virtual ~XAAnnotationList();

  virtual bool IsTransparent() const;
  // Puts the host annotation on the page at index and a node for it into the
  // list at the same place.
  virtual void InsertAnnotation(PDAnnot annot, int32_t index);
  // -1 answers -1 at once; otherwise removes the first annotation with that
  // index on the page, if any, and answers the index.
  virtual int32_t RemoveByHostIndex(int32_t hostIndex);
  // Removes the annotation from the page and deletes its node, then drops
  // every node whose host annotation is no longer valid.
  virtual void RemoveAnnotation(XAAnnotation* annot);
  // Walks the annotations in the execute pass while the visitor goes on.
  virtual void AcceptExecute(XANodeVisitor& visitor);
  virtual const XANode& GetPage() const { return fPage; }
  // Removes every annotation; hosts older than version 5 keep their pop-up
  // annotations on the page (only the nodes go). Answers the rounds made.
  virtual int32_t RemoveAll();
  // Takes the node at index out of the list (not deleted) and its host
  // annotation off the page.
  virtual void RemoveAt(int32_t index);

  PDPage GetHostPage() const { return fHostPage; }
  int Count() const { return fAnnotations.Count(); }
  XAAnnotation* At(int i) const { return static_cast<XAAnnotation*>(fAnnotations[i]); }
  int IndexOf(const XAAnnotation* annot) const { return fAnnotations.IndexOf(const_cast<XAAnnotation*>(annot)); }

 private:
  void DropInvalid();

  GPtrArray fAnnotations;
  const XANode& fPage;
  PDPage fHostPage;
};
