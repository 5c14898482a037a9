#include "operations/actions/XAVAddObjects.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"

XAVAddObjects::XAVAddObjects() = default;

XAVAddObjects::XAVAddObjects(PDEContent content) : fContent(content) {
  if (fContent) PDEAcquire(fContent);
}

XAVAddObjects::XAVAddObjects(const XAVAddObjects& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      fContent(other.fContent),
      fElement(other.fElement),
      fPlacement(other.fPlacement),
      fIndex(other.fIndex),
      fInsertedAt(other.fInsertedAt),
      fInsertedCount(other.fInsertedCount) {
  if (fContent) PDEAcquire(fContent);
  if (fElement) PDEAcquire(fElement);
}

XAVAddObjects::~XAVAddObjects() {
  if (fContent) PDERelease(fContent);
  if (fElement) PDERelease(fElement);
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

void XAVAddObjects::Assign(PDEElement element, int32_t placement, int32_t index) {
  if (element) PDEAcquire(element);
  if (fElement) PDERelease(fElement);
  fElement = element;
  fPlacement = placement;
  fIndex = index;
}

bool XAVAddObjects::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  XAContent* content = page != nullptr ? page->GetContent() : nullptr;
  if (content == nullptr || fElement == nullptr) return false;
  fInsertedAt = fIndex == -2 ? 0 : content->GetCount();
  // The copy travels in a content of its own, which the page's content
  // empties as it takes it in. A group goes in as its elements: a page's
  // content keeps no groups once written, and the page read back must have
  // the structure that undo and redo check.
  PDEContent copies = PDEContentCreate();
  auto add = [copies](PDEElement element) {
    PDEElement copy = PDEElementCopy(element, kPDEElementCopyClipping);
    PDEContentAddElem(copies, PDEContentGetNumElems(copies) - 1, copy);
    PDERelease(copy);
  };
  PDEContent inner = PDEObjectGetType(fElement) == kPDEGroup ? PDEGroupGetContent(reinterpret_cast<PDEGroup>(fElement)) : nullptr;
  if (inner != nullptr) {
    for (ASInt32 i = 0; i < PDEContentGetNumElems(inner); ++i) add(PDEContentGetElem(inner, i));
  } else {
    add(fElement);
  }
  fInsertedCount = PDEContentGetNumElems(copies);
  GPtrArray added;
  content->InsertHostContentAt(copies, fInsertedAt, added);
  PDERelease(copies);
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
  return added.Count() > 0;
}

void XAVAddObjects::RestoreOldValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  XAContent* content = page != nullptr ? page->GetContent() : nullptr;
  if (content == nullptr || fInsertedAt < 0) return;
  for (int32_t n = 0; n < fInsertedCount; ++n) {
    int32_t at = fInsertedAt;
    XAElement* element = content->GetChild(at, kWholeElement);
    if (element == nullptr) break;
    content->Delete(element, at);
  }
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(page->GetPageNumber(), true);
}
