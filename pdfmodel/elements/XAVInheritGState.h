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
  // A nested form takes what it lacks here, and hands it on to its own
  // elements when its content is built, by its own placement in page space.
  // Entering it now would build it before this content is mapped, and change
  // its elements after its build noted what it made of them, so that a
  // nested figure nobody changed would be written again.
  bool DescendsIntoForm(XAElement&) const override { return false; }
  void ExecuteAnyGraphic(XAElement& e) override;

 private:
  const PDEGraphicState* fInherited;
  // The last state taken and its completion (see ExecuteAnyGraphic).
  bool fHaveLast = false;
  PDEGraphicState fLastTaken{}, fLastCompleted{};
  // The state the last run was read in, when it stayed as it was.
  bool fLastRunStayed = false;
  PDEGraphicState fLastRunRead{};
};
