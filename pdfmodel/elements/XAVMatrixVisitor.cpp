/*
 * Concatenates a private copy of the matrix to visited elements and remembers whether one reported
 * a change.
 */
#include "pdfmodel/elements/XAVMatrixVisitor.h"

#include "pdfmodel/elements/XAElement.h"

XAVMatrixVisitor::XAVMatrixVisitor(const double m[6], int32_t value) : fValue(value) {
  for (int i = 0; i < 6; ++i) fMatrix[i] = m[i];
}

void XAVMatrixVisitor::ExecuteAnyGraphic(XAElement& e) {
  if (e.ConcatMatrix(fMatrix)) fChanged = true;
}
