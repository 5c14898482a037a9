#include "operations/selections/XAVSelectionOperator.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVActionSequence.h"

XAVSelectionOperator::XAVSelectionOperator(int32_t op) : fOperator(op >= 1 && op <= 6 ? op : 0) {
  SetTypeCode(1214 + fOperator);
}

void XAVSelectionOperator::GetName(GText& out) const {
  static constexpr uint32_t kNames[] = {400035, 400040, 400045, 400050};
  if (fOperator >= 1 && fOperator <= 4)
    CopyLocalizedText(kNames[fOperator - 1], out);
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
      break;
  }
}

void RegisterSelectionOperatorMaker() {
  SetSelectionOperatorMaker([](int32_t op) -> XAVOperation* { return new XAVSelectionOperator(op); });
}
