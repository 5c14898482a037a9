/*
 * Sorts the containers a walk meets into the caller's two lists, and lets a count enter only forms
 * that are already built.
 */
#include "pdfmodel/elements/XAVContainerIndexer.h"

#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAForm.h"

void XAVContainerIndexer::ExecuteClip(XANode& clip) {
  if (auto* container = dynamic_cast<XAContainer*>(&clip)) fSecond->Append(container);
}

void XAVContainerIndexer::ExecuteContent(XANode& content) {
  auto* container = dynamic_cast<XAContainer*>(&content);
  // A content node that is no XAContainer goes into neither list.
  if (container == nullptr) return;
  (content.IsMapped() ? fSecond : fFirst)->Append(container);
}

bool XAVBuiltElementCounter::DescendsIntoForm(XAElement& form) const {
  const auto* built = dynamic_cast<const XAForm*>(&form);
  return built != nullptr && built->HasContent();
}
