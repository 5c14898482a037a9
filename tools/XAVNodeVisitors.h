// The node visitors of the path tools: they begin or end node editing of
// the sub-paths they reach, or begin it and select the anchors inside a
// page rectangle. They make no undoable change of their own and are never
// stored.
#pragma once

#include "foundation/base/GArray.h"
#include "operations/framework/XAVOperation.h"
#include "platform/hostapi/AcroView.h"

class XAVNodeVisitor : public XAVOperation {
 public:
  // Sub-paths, also those of clipping paths.
  uint32_t GetObjectMask() const override { return 0x802u; }
  // Runs the visitor over every element of the list.
  void ApplyToElementList(const GPtrArray& elements);
};

class XAVSelectNodesInRect : public XAVNodeVisitor {
 public:
  XAVSelectNodesInRect(const ASFixedRect& pageRect, bool extend) : fRect(pageRect), fExtend(extend) {}
  // The device square of 3 pixels round the point, in page space.
  XAVSelectNodesInRect(ASInt32 x, ASInt32 y, AVPageView view, bool extend);
  void VisitSubPath(XAElement& e) override;

 private:
  ASFixedRect fRect;
  bool fExtend;
};

class XAVEndNodeEditing : public XAVNodeVisitor {
 public:
  void VisitSubPath(XAElement& e) override;
};

class XAVBeginNodeEditing : public XAVNodeVisitor {
 public:
  void VisitSubPath(XAElement& e) override;
};
