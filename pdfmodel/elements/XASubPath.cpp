#include "pdfmodel/elements/XASubPath.h"

XASubPath::XASubPath(PDEPath path, ASInt32 index) : XAElement(path), fIndex(index) {}

bool XASubPath::HasFill() const {
  return fHost && (PDEPathGetPaintOp(GetHostPath()) & (kPDEFill | kPDEEoFill)) != 0;
}
bool XASubPath::HasStroke() const { return fHost && (PDEPathGetPaintOp(GetHostPath()) & kPDEStroke) != 0; }
