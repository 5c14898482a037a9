/*
 * Runs one step of a postfix expression on each visited node, working only on that node's own bit
 * stack. Two selections followed by operator 2 thus leave a single bit, the OR of theirs. When a
 * result list is set, VisitItem also appends the nodes that the step leaves selected. The
 * prototypes and the evaluation lists build their operators through the same constructor.
 */
#include "operations/selections/XAVSelectionOperator.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVActionSequence.h"

namespace {
// Anything outside 1 to 6 becomes 0, so 7 makes an operator that leaves every stack as it is.
int32_t ValidOperator(int32_t op) { return op >= 1 && op <= 6 ? op : 0; }

// The four listed operators, in the order the selection prototypes offer
// them: Select All, NOT, OR, AND.
struct OperatorMakers {
  OperatorMakers() {
    AddOperationMaker(OperationGroup::kSelections, "XAVSelectionOperator",
                      [] { return static_cast<XAVOperation*>(new XAVSelectionOperator(1)); });
    AddOperationMaker(OperationGroup::kSelections, "XAVSelectionOperator",
                      [] { return static_cast<XAVOperation*>(new XAVSelectionOperator(4)); });
    AddOperationMaker(OperationGroup::kSelections, "XAVSelectionOperator",
                      [] { return static_cast<XAVOperation*>(new XAVSelectionOperator(2)); });
    AddOperationMaker(OperationGroup::kSelections, "XAVSelectionOperator",
                      [] { return static_cast<XAVOperation*>(new XAVSelectionOperator(3)); });
  }
} gMakers;
}  // namespace

XAVSelectionOperator::XAVSelectionOperator(int32_t op) : fOperator(ValidOperator(op)) {
  // Uses the checked operator, not the argument: 3 gives 1217, while 7 gives 1214.
  SetTypeCode(1214 + fOperator);
}

XAVSelectionOperator::XAVSelectionOperator(int32_t op, GPtrArray* results) : XAVSelectionOperator(op) {
  SetResultList(results);
}

XAVSelectionOperator::XAVSelectionOperator(const XAVSelectionOperator& other)
    : XAVOperation(other), XAVSelectionBase2(other), fOperator(other.fOperator) {
  // Cleared first, so that a source without a list leaves the copy without one.
  fResults = nullptr;
  if (other.fResults != nullptr) {
    fOwnResults = std::make_unique<GPtrArray>(*other.fResults);
    fResults = fOwnResults.get();
  }
}

void XAVSelectionOperator::GetName(GText& out) const {
  // The names lie five apart: operator 1 reads 400035 and operator 4 reads 400050.
  if (fOperator >= 1 && fOperator <= 4)
    CopyLocalizedText(400030 + 5 * static_cast<uint32_t>(fOperator), out);
  else
    XAVOperation::GetName(out);
}

void XAVSelectionOperator::VisitItem(XANode& node) {
  switch (fOperator) {
    case 1:
      node.PushBit(true);
      break;
    case 2:
      node.PopOr();
      break;
    case 3:
      node.PopAnd();
      break;
    case 4:
      node.NotBit();
      break;
    case 5:
      node.PopBit();
      break;
    case 6:
      node.DupBit();
      break;
    default:
      // Returns before the append below, so operator 0 never lists a node.
      return;
  }
  // Select All appends every node, the others the nodes left selected (a
  // node that ignores its stack reads as unselected).
  if (fResults != nullptr && (fOperator == 1 || node.TopBit())) fResults->Append(static_cast<void*>(&node));
}

void RegisterSelectionOperatorMaker() {
  SetSelectionOperatorMaker([](int32_t op) -> XAVOperation* { return new XAVSelectionOperator(op); });
}
