/*
 * Passes the user's two sets to the document's search for unused destinations; if either set is
 * null, the whole search is skipped.
 */
#include "operations/framework/XAVDestinationCollector.h"

#include "pdfmodel/elements/XADocument.h"

void XAVDestinationCollector::VisitDocument(XANode& node) {
  auto* document = dynamic_cast<XADocument*>(&node);
  if (document == nullptr || fDictNames == nullptr || fTreeNames == nullptr) return;
  document->FindUnusedDestinations(*fDictNames, *fTreeNames);
}
