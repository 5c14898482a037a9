#include "color/XAElementList.h"

#include "binding/PDFEditCalls.h"

XAElementList::~XAElementList() = default;

void XAElementList::Accept(XAElementListVisitor& visitor) {
  if (!visitor.BeginList(*this)) return;
  GArrayIterator it(fItems, visitor.WalkBackwards());
  void* item = nullptr;
  while (visitor.Continue() && it.NextPtr(item)) {
    static_cast<XAListElement*>(item)->Accept(visitor);
  }
}

void XAElementList::ExecuteVisit(XAElementListVisitor& visitor) { visitor.ExecuteAnyItem(*this); }

void XAElementList::UndoVisit(XAElementListVisitor& visitor) { visitor.UndoAnyItem(*this); }

bool XAElementList::AnyElementAnswers() {
  // The iterator leaves the array on every way out, also when a query throws.
  GArrayIterator it(fItems);
  void* item = nullptr;
  while (it.NextPtr(item)) {
    if (static_cast<XAListElement*>(item)->IsTransparent()) return true;
  }
  return false;
}

bool XAElementList::Contains(const void* element) const {
  return fItems.IndexOf(const_cast<void*>(element)) >= 0;
}

namespace {

// The place before the first element of a content or clip.
constexpr ASInt32 kBeforeFirst = -1;

// Fills a new content with the filtered copies of the old content's elements,
// taken from the last to the first and each added at the front.
void CopyFilteredContent(PDEContent from, PDEContent to, const XAElementList& list) {
  for (ASInt32 i = PDEContentGetNumElems(from) - 1; i >= 0; --i) {
    PDEElement copy = CopyClipElementIfListed(PDEContentGetElem(from, i), list);
    if (copy == nullptr) continue;
    PDEContentAddElem(to, kBeforeFirst, copy);
    PDERelease(copy);
  }
}

}  // namespace

PDEElement CopyClipElementIfListed(PDEElement element, const XAElementList& list) {
  const ASInt32 type = PDEObjectGetType(element);
  if (type == kPDEContainer) {
    PDEContainer old = element;
    PDEContainer container = PDEContainerCreate(PDEContainerGetMCTag(old), nullptr, 1);
    PDEContent content = PDEContentCreate();
    CopyFilteredContent(PDEContainerGetContent(old), content, list);
    PDEContainerSetContent(container, content);
    PDERelease(content);
    return container;
  }
  if (type == kPDEGroup) {
    PDEGroup old = element;
    PDEGroup group = PDEGroupCreate();
    PDEContent content = PDEContentCreate();
    CopyFilteredContent(PDEGroupGetContent(old), content, list);
    PDEGroupSetContent(group, content);
    PDERelease(content);
    return group;
  }
  if (!list.Contains(element)) return nullptr;
  return PDEElementCopy(element, 0);
}

PDEClip CopyClipKeepingElements(PDEClip clip, const XAElementList& list) {
  if (clip == nullptr) return nullptr;
  PDEClip result = PDEClipCreate();
  for (ASInt32 i = PDEClipGetNumElems(clip) - 1; i >= 0; --i) {
    PDEElement copy = CopyClipElementIfListed(PDEClipGetElem(clip, i), list);
    if (copy == nullptr) continue;
    PDEClipAddElem(result, kBeforeFirst, copy);
    PDERelease(copy);
  }
  return result;
}
