// The selection operator: combines the bits that the selections before it
// pushed on every visited node's bit stack, in postfix order.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVSelection.h"

class XAVSelectionOperator : public XAVSelectionBase2 {
 public:
  // 1 push 1 (Select All), 2 OR, 3 AND, 4 NOT, 5 pop, 6 duplicate the top;
  // any other operator becomes 0 (does nothing). Type code 1214 + operator.
  explicit XAVSelectionOperator(int32_t op);
  // With a result list (the caller's) that receives every node the step
  // leaves selected.
  XAVSelectionOperator(int32_t op, GPtrArray* results);
  // A source with a result list gives the copy a new list with the same
  // nodes, which the copy keeps.
  XAVSelectionOperator(const XAVSelectionOperator& other);
  XAVOperation* Clone() const override { return new XAVSelectionOperator(*this); }
  // "Select All", "OR", "AND", "NOT"; the root's name for the others.
  void GetName(GText& out) const override;
  void VisitItem(XANode& node) override;
  // Nothing but the bits before it; one that lists what it leaves selected
  // walks every use.
  XAVFormDependence GetFormDependence() const override {
    return fResults != nullptr ? XAVFormDependence::kEveryUse : XAVFormDependence::kInheritedState;
  }
  int32_t GetOperator() const { return fOperator; }
  GPtrArray* GetResultList() const { return fResults; }

 private:
  int32_t fOperator;
  std::unique_ptr<GPtrArray> fOwnResults;
};

// Lets the evaluation lists of action sequences make selection operators.
void RegisterSelectionOperatorMaker();
