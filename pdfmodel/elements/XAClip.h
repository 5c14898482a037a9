// The clip container: one host clip whose elements (paths and texts) form the
// clip path, shared by every element that the host clip clips. It lives in
// the element map of its tree: the map counts the elements that take it as
// their clip and deletes it when the last lets go, and its elements are
// shared through the map with any other holder of the same host element.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XANode.h"

class XAClip : public XANode, public XAContainer {
 public:
  // Shares the map, acquires the host clip, registers with the map
  // (counted 0 until an element takes it) and builds its children with
  // mapping on.
  XAClip(PDEClip clip, XAElementMap* map, int32_t pageNumber);
  // Over the same host clip with a map of its own.
  XAClip(const XAClip& other);
  XAClip& operator=(const XAClip&) = delete;
  // Releases the children from the map, releases the host clip and leaves
  // the map's index.
  ~XAClip() override;

  // Visited once per walk: a clip that carries the current visit mark is
  // skipped; children already marked too.
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoClip(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoClip(*this); }

  XANode* Clone() const override { return new XAClip(*this); }
  uint32_t GetKind() const override { return kClipKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kClipKind || XANode::IsKindOf(kind); }
  bool IsMapped() const override { return true; }
  // The clip region of its elements, gathered under a visit mark of its own.
  void GetBBox(ASFixedRect& out) const override;
  virtual bool IsOutside(const ASFixedRect& r) const;
  virtual bool IsInside(const ASFixedRect& r) const;
  // Builds the children with mapping on: every element of a clip is shared
  // through the map with any other holder of the same host element.
  virtual void BuildContent();

  PDEElement GetHostElement(int32_t i) const override;
  void HostInsertElement(int32_t after, PDEElement element) override;
  void HostRemoveElement(int32_t i) override;
  int32_t GetHostCount() const override;
  void InsertHostContentAt(PDEContent from, int32_t index, GPtrArray& target) override;
  int32_t GetMapIndex() const override;
  // The element is mapped and counted for this clip in the map.
  void InsertChildAt(int32_t index, XAElement* element) override;
  void DetachChildAt(int32_t) override {}
  void DeleteChildAt(int32_t index) override;
  // Every child released from the map for this clip.
  virtual void ClearChildren();

  PDEClip GetHostClipObject() const { return fHostClip; }
  uint32_t GetVisitMarks() const { return fVisitMarks; }
  void SetVisitMarks(uint32_t marks) { fVisitMarks = marks; }

 private:
  PDEClip fHostClip;
  uint32_t fVisitMarks = 0;
};
