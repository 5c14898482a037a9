// The sequence separator: turns every node's mark (its membership in the
// interactive selection) into a new top bit of its bit stack, so that the
// items after it act on the marked nodes while the results of the selections
// before it stay underneath.
#pragma once

#include "operations/framework/XAVOperation.h"

class XAVSequenceSeparator : public XAVOperation {
 public:
  XAVSequenceSeparator() = default;
  // Never cloned or recorded.
  uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  // Containers after their children, so that a form's mark overrules the
  // marks of what it holds.
  bool TopDown() const override { return false; }
  void VisitItem(XANode& node) override { node.PushBit(node.GetMark()); }
  void VisitTextElement(XAElement& text) override;
};

// Lets the evaluation lists of action sequences make separators.
void RegisterSequenceSeparatorMaker();
