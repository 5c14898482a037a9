// The walk that gathers the box of what it visits: the boxes of the graphic
// elements are united, except those of clip-path elements (the elements of
// a clip container), whose boxes narrow the clip region instead. Marked
// content and groups count through what they hold, layers as a whole.
//
// It belongs to the selections' family of visitors, but the clip, marked
// content, group and page boxes below them are built with it, so it lives
// with the nodes.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XANode.h"

class XAVBoundsCollector : public XANodeVisitor {
 public:
  // The count of boxes gathered starts at the given value.
  explicit XAVBoundsCollector(int32_t start = 0) : fCount(start) {}

  uint32_t GetObjectKindMask() const override { return kElementKind | kPathKind | kTextKind; }
  bool AcceptsWholePath(XAElement&) const override { return true; }
  bool AcceptsWholeText(XAElement&) const override { return true; }
  void ExecuteAnyGraphic(XAElement& e) override;
  void ExecuteLayer(XAElement& e) override { ExecuteAnyGraphic(e); }
  void ExecuteMarkedContent(XAElement&) override {}
  void ExecuteGroup(XAElement&) override {}
  void ExecutePlace(XAElement&) override {}
  int32_t GetCount() const override { return fCount; }

  // The union; false and an all-zero rectangle when nothing was gathered.
  bool GetBoundsRect(ASFixedRect& out) const;
  bool GetBounds(ASFixedRect& out) const { return GetBoundsRect(out); }
  // The clip region: all-covering until a clip-path element narrows it.
  const ASFixedRect& GetRegion() const { return fRegion; }

 private:
  int32_t fCount;
  bool fAny = false;
  ASFixedRect fUnion{};
  ASFixedRect fRegion{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
};
