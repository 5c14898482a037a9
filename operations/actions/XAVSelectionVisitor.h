// Copies the selection state of the visited objects into their marks: every
// element's mark becomes the top bit of its bit stack, so that the session
// can take over what an edit selected. Made on the stack or with new by its
// users; never cloned or stored.
#pragma once

#include "operations/framework/XAVOperation.h"

class XAVSelectionVisitor : public XAVOperation {
 public:
  XAVSelectionVisitor() = default;
  // Sub-paths, texts and runs, images, forms, XObjects, PostScript and
  // shadings, and the bits 0x2 and 0x1000.
  uint32_t GetObjectMask() const override { return 0xFF802u; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  bool TopDown() const override { return false; }
  void VisitItem(XANode& node) override { node.SetMark(node.TopBit()); }
  void VisitTextElement(XAElement& text) override;
  // A form is handled after its contents, so that its own mark is the last
  // word.
  void VisitForm(XAElement&) override {}
  void VisitFormEnd(XAElement& form) override;
};
