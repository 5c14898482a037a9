// The walk with which an element map numbers the containers of its tree:
// clips and mapped contents go to the second list, other contents to the
// first, and the graphic elements met are counted. Beside it, the count
// alone of what is built already, for a walk's progress.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "pdfmodel/elements/XANode.h"

class XAVContainerIndexer : public XANodeVisitor {
 public:
  // The lists are the caller's.
  XAVContainerIndexer(GPtrArray* first, GPtrArray* second) : fFirst(first), fSecond(second) {}

  uint32_t GetObjectKindMask() const override { return kClipKind | kElementKind | kContentKind; }
  void ExecuteAnyGraphic(XAElement&) override { ++fCount; }
  void ExecuteClip(XANode& clip) override;
  void ExecuteContent(XANode& content) override;
  int32_t GetCount() const override { return fCount; }

 private:
  GPtrArray* fFirst;
  GPtrArray* fSecond;
  int32_t fCount = 0;
};

// Counts the graphic elements of a tree as the indexer does, but enters a
// form only when its content is built already: a figure drawn on page after
// page is not built for a count (its uses may all be answered without it).
class XAVBuiltElementCounter : public XANodeVisitor {
 public:
  uint32_t GetObjectKindMask() const override { return kClipKind | kElementKind | kContentKind; }
  void ExecuteAnyGraphic(XAElement&) override { ++fCount; }
  bool DescendsIntoForm(XAElement& form) const override;
  int32_t GetCount() const override { return fCount; }

 private:
  int32_t fCount = 0;
};
