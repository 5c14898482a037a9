#include "operations/framework/XAVRemovePageCommand.h"

#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPluginRole.h"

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
  fHoldingIndex = PDDocGetNumPages(*fHoldingDocument);
  PDDocInsertPages(*fHoldingDocument, fHoldingIndex - 1, doc, page.GetPageNumber(), 1, kInsertFlags, nullptr, nullptr);
}

bool XAVRemovePageCommand::ApplyNewValue(XANode& page) {
  XAEditContext* edit = XAEditContext::Current();
  PDDoc doc = EditDocument();
  if (doc == nullptr || PDDocGetNumPages(doc) <= 1) return false;
  // Without a kept copy the removal could not be undone.
  if (fHoldingIndex < 0) return false;
  const int32_t index = page.GetPageNumber();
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
  PDDocInsertPages(doc, index - 1, *fHoldingDocument, fHoldingIndex, 1, kInsertFlags, nullptr, nullptr);
}
