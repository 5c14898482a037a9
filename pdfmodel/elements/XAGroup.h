// A host group: a graphic element that owns a content container for the
// elements it groups.
#pragma once

#include <cstdint>

#include "pdfmodel/elements/XAElement.h"

class XAContent;

class XAGroup : public XAElement {
 public:
  // Builds the inner content from the host group's content, sharing the
  // factory unit's current element map.
  XAGroup(PDEGroup host, int32_t pageNumber);
  // Without inner content.
  XAGroup(const XAGroup& other) : XAVisitable(), XAElement(other) {}
  ~XAGroup() override;

  // Containers before their contents unless the visitor asks otherwise.
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoGroup(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoGroup(*this); }

  XAGroup* Clone() const override { return new XAGroup(*this); }
  uint32_t GetKind() const override { return kGroupKind; }
  bool IsKindOf(uint32_t kind) const override { return kind == kGroupKind || XAElement::IsKindOf(kind); }
  // The union of the boxes of the elements inside.
  void GetBBox(ASFixedRect& out) const override;
  void GetMatrix(ASFixedMatrix&) const override {}
  bool ConcatMatrix(const double[6]) override { return false; }
  bool CarryClip(const double[6], XAClipCarry*) override { return false; }
  bool HasGState() const override { return false; }

  virtual XAContent* GetContent() const { return fContent; }

 private:
  XAContent* fContent = nullptr;
};
