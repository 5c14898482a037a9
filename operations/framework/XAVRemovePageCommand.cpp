/*
 * Takes a page out of the edited document and brings it back. SaveOldValue has to run first: it
 * leaves its result in fHoldingIndex, and ApplyNewValue deletes nothing while that is negative.
 * PutBack tries to hang the original page object into the tree through PutBackInTree and turns to
 * the held copy only when that fails.
 */
#include "operations/framework/XAVRemovePageCommand.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPluginRole.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
// Copies keep inherited attributes and annotations.
constexpr ASUns16 kInsertFlags = 3;

PDDoc EditDocument() {
  XAEditContext* edit = XAEditContext::Current();
  return edit != nullptr ? edit->GetDocument() : nullptr;
}
}  // namespace

void XAVRemovePageCommand::SaveOldValue(XANode& page) {
  fHoldingIndex = -1;
  PDDoc doc = EditDocument();
  if (doc == nullptr || PDDocGetNumPages(doc) <= 1) return;
  const bool holding = fHoldingDocument != nullptr && *fHoldingDocument != nullptr;
  // Edits that are never undone keep no copy: the place a copy would take
  // is noted, and the removal goes ahead without one.
  if (IsCertificationRole()) {
    fHoldingIndex = holding ? PDDocGetNumPages(*fHoldingDocument) : 0;
    return;
  }
  if (!holding) return;
  fPlace = -1;
  if (auto* node = dynamic_cast<XAPage*>(&page)) {
    fPageDict = node->GetPageDict();
    fParentNode = CosDictGet(fPageDict, ASAtomFromString("Parent"));
    const CosObj kids =
        CosObjGetType(fParentNode) == CosDict ? CosDictGet(fParentNode, ASAtomFromString("Kids")) : CosObj{};
    // Without a match fPlace stays -1, PutBackInTree declines and undo uses the held copy.
    for (ASInt32 i = 0; CosObjGetType(kids) == CosArray && i < CosArrayLength(kids); ++i)
      if (CosObjEqual(CosArrayGet(kids, i), fPageDict)) fPlace = i;
  }
  fHoldingIndex = PDDocGetNumPages(*fHoldingDocument);
  // Pages are inserted after the index given: with 4 pages held the copy follows page 3 and gets
  // index 4, the value in fHoldingIndex. An empty holding document gives -1, which means before
  // the first page.
  PDDocInsertPages(*fHoldingDocument, fHoldingIndex - 1, doc, page.GetPageNumber(), 1, kInsertFlags, nullptr, nullptr);
}

bool XAVRemovePageCommand::ApplyNewValue(XANode& page) {
  XAEditContext* edit = XAEditContext::Current();
  PDDoc doc = EditDocument();
  if (doc == nullptr || PDDocGetNumPages(doc) <= 1) return false;
  // Without a kept copy the removal could not be undone.
  if (fHoldingIndex < 0) return false;
  const int32_t index = page.GetPageNumber();
  // The notice goes out while the index still names this page; after the deletion it would name
  // the next one.
  edit->NotifyPage(XAEditContext::PageEvent::kGoing, index);
  PDDocDeletePages(doc, index, index, nullptr, nullptr);
  return true;
}

void XAVRemovePageCommand::PutBack() {
  XAEditContext* edit = XAEditContext::Current();
  PDDoc doc = EditDocument();
  if (IsCertificationRole()) return;
  if (doc == nullptr || fHoldingIndex < 0 || fHoldingDocument == nullptr || *fHoldingDocument == nullptr) return;
  const int32_t index = GetPageIndex();
  edit->NotifyPage(XAEditContext::PageEvent::kInserted, index);
  if (PutBackInTree()) return;
  PDDocInsertPages(doc, index - 1, *fHoldingDocument, fHoldingIndex, 1, kInsertFlags, nullptr, nullptr);
}

bool XAVRemovePageCommand::PutBackInTree() {
  if (fPlace < 0 || CosObjGetType(fPageDict) != CosDict || CosObjGetType(fParentNode) != CosDict) return false;
  const CosObj kids = CosDictGet(fParentNode, ASAtomFromString("Kids"));
  // A place equal to the length is valid and appends: the last of 3 kids had place 2, and 2 kids
  // remain after the removal.
  if (CosObjGetType(kids) != CosArray || fPlace > CosArrayLength(kids)) return false;
  CosArrayInsert(kids, fPlace, fPageDict);
  CosDictPut(fPageDict, ASAtomFromString("Parent"), fParentNode);
  const ASAtom count = ASAtomFromString("Count");
  CosObj node = fParentNode;
  // Up to the root, bounded against a loop in the parents.
  for (int depth = 0; depth < 64 && CosObjGetType(node) == CosDict; ++depth) {
    // Every ancestor's Count includes the page, so a node with 3 under a root with 10 become 4 and
    // 11. A missing or non-integer count is taken as 0.
    const CosObj value = CosDictGet(node, count);
    CosDictPut(node, count, CosNewInteger(CosObjGetDoc(node), false,
                                          (CosObjGetType(value) == CosInteger ? CosIntegerValue(value) : 0) + 1));
    node = CosDictGet(node, ASAtomFromString("Parent"));
  }
  return true;
}
