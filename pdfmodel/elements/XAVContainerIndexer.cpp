#include "pdfmodel/elements/XAVContainerIndexer.h"

#include "pdfmodel/elements/XAContainer.h"

void XAVContainerIndexer::ExecuteClip(XANode& clip) {
  if (auto* container = dynamic_cast<XAContainer*>(&clip)) fSecond->Append(container);
}

void XAVContainerIndexer::ExecuteContent(XANode& content) {
  auto* container = dynamic_cast<XAContainer*>(&content);
  if (container == nullptr) return;
  (content.IsMapped() ? fSecond : fFirst)->Append(container);
}
