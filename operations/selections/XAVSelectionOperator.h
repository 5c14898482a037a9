// The selection operator: combines the bits that the selections before it
// pushed on every visited node's bit stack, in postfix order.
#pragma once

#include <cstdint>

#include "operations/framework/XAVOperation.h"

class XAVSelectionOperator : public XAVOperation {
 public:
  // 1 push 1 (Select All), 2 OR, 3 AND, 4 NOT, 5 pop, 6 duplicate the top;
  // any other operator becomes 0 (does nothing). Type code 1214 + operator.
  explicit XAVSelectionOperator(int32_t op);
  XAVOperation* Clone() const override { return new XAVSelectionOperator(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  // "Select All", "OR", "AND", "NOT"; the root's name for the others.
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }
  void VisitItem(XANode& node) override;
  int32_t GetOperator() const { return fOperator; }

 private:
  int32_t fOperator;
};

// Lets the evaluation lists of action sequences make selection operators.
void RegisterSelectionOperatorMaker();
