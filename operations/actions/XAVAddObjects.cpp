#include "operations/actions/XAVAddObjects.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAVItemTest.h"

XAVAddObjects::XAVAddObjects() = default;

XAVAddObjects::XAVAddObjects(PDEContent content) : fContent(content) {
  if (fContent) PDEAcquire(fContent);
}

XAVAddObjects::XAVAddObjects(PDEContent content, int32_t container, int32_t index, int32_t clearMarks,
                             int32_t editCode, int32_t /*flag*/)
    : fContent(content), fPageCommand(container == 1), fClearMarks(clearMarks != 0), fEditCode(editCode),
      fIndex(index) {
  if (fContent) PDEAcquire(fContent);
}

XAVAddObjects::XAVAddObjects(const XAVAddObjects& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      fContent(other.fContent),
      fPageCommand(other.fPageCommand),
      fClearMarks(other.fClearMarks),
      fEditCode(other.fEditCode),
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

void XAVAddObjects::CollectSources(std::vector<PDEElement>& out) const {
  // A group goes in as its elements: a page's content keeps no groups once
  // written, and the page read back must have the structure that undo and
  // redo check.
  auto take = [&out](PDEElement element) {
    PDEContent inner =
        PDEObjectGetType(element) == kPDEGroup ? PDEGroupGetContent(reinterpret_cast<PDEGroup>(element)) : nullptr;
    if (inner == nullptr) {
      out.push_back(element);
      return;
    }
    for (ASInt32 i = 0; i < PDEContentGetNumElems(inner); ++i) out.push_back(PDEContentGetElem(inner, i));
  };
  if (fElement != nullptr) {
    take(fElement);
  } else if (fPageCommand && fContent != nullptr) {
    for (ASInt32 i = 0; i < PDEContentGetNumElems(fContent); ++i) take(PDEContentGetElem(fContent, i));
  }
}

bool XAVAddObjects::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  XAContent* content = page != nullptr ? page->GetContent() : nullptr;
  std::vector<PDEElement> sources;
  CollectSources(sources);
  if (content == nullptr || sources.empty()) return false;
  // Only the objects of this command count as last added.
  if (fClearMarks) {
    XAVItemCounter clear(false);
    content->AcceptExecute(clear);
  }
  const int32_t count = content->GetCount();
  fInsertedAt = fIndex == -2 ? 0 : fIndex >= 0 && fIndex < count ? fIndex : count;
  // The copies travel in a content of their own, which the page's content
  // empties as it takes them in (and marks them as last added).
  PDEContent copies = PDEContentCreate();
  for (PDEElement element : sources) {
    PDEElement copy = PDEElementCopy(element, kPDEElementCopyClipping);
    PDEContentAddElem(copies, PDEContentGetNumElems(copies) - 1, copy);
    PDERelease(copy);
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
