#include "pdfmodel/elements/XATextRun.h"

XATextRun::XATextRun(PDEText text, ASInt32 runIndex) : XAElement(text), fRun(runIndex) {}

bool XATextRun::IsKindOf(uint32_t kind) const {
  if (kind == kTextRunKind || kind == kGraphicObjectKind) return true;
  if (kind == kPaintedObjectKind) return !IsMapped();
  return XAElement::IsKindOf(kind);
}

void XATextRun::GetTextMatrix(ASFixedMatrix& out) const {
  PDETextGetTextMatrix(GetHostText(), kPDETextRun, fRun, &out);
}
