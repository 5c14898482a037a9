/*
 * Inserts copies of a held content's elements into a container of a form or page, and deletes that
 * many at the same index on undo. Both entry points, form and page, end in ApplyNewValue and
 * RestoreOldValue, which find the container afresh through TargetOf each time. The flag fOnPage,
 * set by a page visit, decides which way undo and redo go. Changed areas are redrawn only where
 * the current edit shows the page.
 */
#include "operations/framework/XAVInsertObjectsCommand.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"
#include "pdfmodel/elements/XAVItemTest.h"

namespace {
void RedrawIfShown(int32_t page, const ASFixedRect& r) {
  XAEditContext* edit = XAEditContext::Current();
  if (edit == nullptr || !edit->ShowsPage(page)) return;
  // ASFixed is 16.16 fixed point, so 98304 becomes 1.5; the order is left, bottom, right, top.
  const double box[4] = {r.left / 65536.0, r.bottom / 65536.0, r.right / 65536.0, r.top / 65536.0};
  edit->Redraw(box, box);
}
}  // namespace

XAVInsertObjectsCommand::XAVInsertObjectsCommand(PDEContent content, int32_t insertIndex, int32_t containerIndex,
                                                 bool resetMarks)
    : fContent(content), fInsertIndex(insertIndex), fContainerIndex(containerIndex), fResetMarks(resetMarks) {
  if (fContent != nullptr) PDEAcquire(fContent);
}

// Clones share one content, each with a reference of its own to match the release in the
// destructor. The XAVObjectChange base starts fresh rather than being copied.
XAVInsertObjectsCommand::XAVInsertObjectsCommand(const XAVInsertObjectsCommand& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVObjectChange(),
      fContent(other.fContent),
      fInsertIndex(other.fInsertIndex),
      fContainerIndex(other.fContainerIndex),
      fResetMarks(other.fResetMarks),
      fOnPage(other.fOnPage) {
  if (fContent != nullptr) PDEAcquire(fContent);
}

XAVInsertObjectsCommand::~XAVInsertObjectsCommand() {
  if (fContent != nullptr) PDERelease(fContent);
}

// The flag is set first, so that a clone taken from here on carries it and its undo takes the page
// route.
void XAVInsertObjectsCommand::VisitPage(XANode& page) {
  fOnPage = true;
  ExecuteOnPage(*this, *this, page);
}

void XAVInsertObjectsCommand::UndoChange() {
  if (fOnPage)
    UndoOnPage(*this);
  else
    ForwardToTargetA();
}

void XAVInsertObjectsCommand::RedoChange() {
  if (fOnPage)
    RedoOnPage(*this);
  else
    ForwardToTargetB();
}

// Null for a node that is neither form nor page, and for a nonzero index when the content has no
// element map.
XAContainer* XAVInsertObjectsCommand::TargetOf(XANode& node) const {
  XAContent* content = nullptr;
  if (auto* form = dynamic_cast<XAForm*>(&node))
    content = form->GetContent();
  else if (auto* page = dynamic_cast<XAPage*>(&node))
    content = page->GetContent();
  if (content == nullptr || fContainerIndex == 0) return content;
  XAElementMap* map = content->GetElementMap();
  return map != nullptr ? map->GetContainerByIndex(fContainerIndex) : nullptr;
}

bool XAVInsertObjectsCommand::ApplyNewValue(XANode& form) {
  XAContainer* target = TargetOf(form);
  // Checked before the marks are cleared, so a call with nothing to insert leaves the form as it
  // was.
  if (target == nullptr || fContent == nullptr || PDEContentGetNumElems(fContent) == 0) return false;
  if (fResetMarks) {
    XAVItemCounter clear(false);
    form.AcceptExecute(clear);
  }
  // The copies travel in a content of their own, which the container
  // empties as it takes them in.
  PDEContent copies = PDEContentCreate();
  for (ASInt32 i = 0; i < PDEContentGetNumElems(fContent); ++i) {
    PDEElement copy = PDEElementCopy(PDEContentGetElem(fContent, i), kPDEElementCopyClipping);
    // The index names the element to add after: -1 puts the first copy at the front, 0 the second
    // behind it, which keeps the order.
    PDEContentAddElem(copies, i - 1, copy);
    // The content holds its own reference to the copy by now; this gives up the one from
    // PDEElementCopy.
    PDERelease(copy);
  }
  GPtrArray added;
  target->InsertHostContentAt(copies, fInsertIndex, added);
  PDERelease(copies);
  XAVBoundsCollector bounds;
  for (int i = 0; i < added.Count(); ++i) static_cast<XANode*>(added[i])->AcceptExecute(bounds);
  ASFixedRect r{};
  if (bounds.GetBounds(r)) RedrawIfShown(form.GetPageNumber(), r);
  return true;
}

void XAVInsertObjectsCommand::RestoreOldValue(XANode& form) {
  XAContainer* target = TargetOf(form);
  if (target == nullptr || fContent == nullptr) return;
  for (ASInt32 i = 0; i < PDEContentGetNumElems(fContent); ++i) {
    // The index stays the same on each pass, as a deletion moves the next element into its place:
    // three elements inserted at 4 go by three deletions at 4.
    int32_t at = fInsertIndex;
    XAElement* element = target->GetChild(at, kWholeElement);
    if (element == nullptr) break;
    ASFixedRect r{};
    // The box has to be read while the element is still in the container.
    element->GetBBox(r);
    RedrawIfShown(form.GetPageNumber(), r);
    target->Delete(element, at);
  }
}
