// Small visitors that containers hand to the elements they take in: one
// gathers the visited items of some kinds into a list, one sets or clears
// flag 4 of the visited graphic elements. (The hiding visitor lives with the
// content container, whose flag it also sets.)
//
// They belong to the operation framework's family of visitors, but the
// containers below it use them, so they live with the nodes.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "pdfmodel/elements/XANode.h"

class XAVItemTest : public XANodeVisitor {
 public:
  // The list stays the caller's; the items are appended in visiting order.
  XAVItemTest(GPtrArray* target, uint32_t kindMask) : fTarget(target), fMask(kindMask) {}
  uint32_t GetObjectKindMask() const override { return fMask; }
  void ExecuteAnyItem(XANode& node) override;

 private:
  GPtrArray* fTarget;
  uint32_t fMask;
};

class XAVItemCounter : public XANodeVisitor {
 public:
  explicit XAVItemCounter(bool value) : fValue(value) {}
  uint32_t GetObjectKindMask() const override { return kElementKind | kTextKind; }
  // A text carries the flag itself as well as its runs: selections that
  // take a text as one object read it there.
  bool AcceptsWholeText(XAElement&) const override { return true; }
  void ExecuteText(XAElement& text) override;
  void ExecuteAnyGraphic(XAElement& e) override;

 private:
  bool fValue;
};
