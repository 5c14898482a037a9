// The walk with which an element map numbers the containers of its tree:
// clips and mapped contents go to the second list, other contents to the
// first, and the graphic elements met are counted.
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
