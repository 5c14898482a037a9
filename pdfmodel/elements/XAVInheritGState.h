// The pass that gives the elements of a form the graphics-state members the
// form states and they do not (the ExtGState excepted).
#pragma once

#include "pdfmodel/elements/XANode.h"
#include "platform/hostapi/PDFEdit.h"

class XAVInheritGState : public XANodeVisitor {
 public:
  // The record stays the caller's.
  explicit XAVInheritGState(const PDEGraphicState* inherited) : fInherited(inherited) {}

  uint32_t GetObjectKindMask() const override {
    return kShadingElementKind | kFormKind | kImageKind | kTextKind | kSubPathKind;
  }
  void ExecuteAnyGraphic(XAElement& e) override;

 private:
  const PDEGraphicState* fInherited;
};
