#include "operations/actions/XAVChangeMatrix.h"

#include <algorithm>

#include "foundation/base/XARect.h"
#include "pdfmodel/elements/XAElement.h"

XAVChangeMatrix::XAVChangeMatrix(const double matrix[6], int32_t mode, int32_t value) : fMode(mode), fValue(value) {
  for (int i = 0; i < 6; ++i) fMatrix[i] = matrix[i];
  SetTypeCode(1002);
}

bool XAVChangeMatrix::ApplyNewValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
  if (element == nullptr || std::equal(fMatrix, fMatrix + 6, kIdentity)) return false;
  // The answer of the element tells about its patterns only; the element
  // itself has moved.
  element->ConcatMatrix(fMatrix);
  return true;
}

void XAVChangeMatrix::RestoreOldValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr) return;
  XAMatrix inverse = XAMatrix::FromArray(fMatrix);
  inverse.Invert();
  double m[6];
  inverse.ToArray(m);
  element->ConcatMatrix(m);
}
