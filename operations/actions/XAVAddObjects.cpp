#include "operations/actions/XAVAddObjects.h"

#include "operations/framework/XAEditContext.h"

XAVAddObjects::XAVAddObjects(PDEContent content) : fContent(content) {
  if (fContent) PDEAcquire(fContent);
}

XAVAddObjects::XAVAddObjects(const XAVAddObjects& other) : XAVOperation(other), fContent(other.fContent) {
  if (fContent) PDEAcquire(fContent);
}

XAVAddObjects::~XAVAddObjects() {
  if (fContent) PDERelease(fContent);
}

bool XAVAddObjects::ExecuteOnSelection(XAEditContext& edit) {
  fAdded = 0;
  if (!fContent) return false;
  PDEContent page = edit.GetContent();
  const ASInt32 count = PDEContentGetNumElems(fContent);
  for (ASInt32 i = 0; i < count; ++i) {
    PDEElement copy = PDEElementCopy(PDEContentGetElem(fContent, i), 0);
    PDEContentAddElem(page, PDEContentGetNumElems(page) - 1, copy);
    PDERelease(copy);
    ++fAdded;
  }
  return fAdded > 0;
}
