/*
 * A failed cast gives null, which callers must test before changing anything, and a redraw request
 * without a running edit does nothing.
 */
#include "operations/fixes/XAVDocumentFixSupport.h"

#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/elements/XADocument.h"

PDDoc HostDocumentOf(XANode& node) {
  auto* document = dynamic_cast<XADocument*>(&node);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

void RefreshEditView(bool whole) {
  if (XAEditContext* edit = XAEditContext::Current()) edit->NotePageChanged(edit->GetPageNumber(), whole);
}
