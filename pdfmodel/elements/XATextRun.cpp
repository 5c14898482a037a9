#include "pdfmodel/elements/XATextRun.h"

XATextRun::XATextRun(PDEText text, ASInt32 runIndex) : XAElement(text), fRun(runIndex) {}

bool XATextRun::IsKindOf(uint32_t kind) const {
  if (kind == kTextRunKind || kind == 0x4000000) return true;
  if (kind == 0x8000000) return !GetFlag3();
  return XAElement::IsKindOf(kind);
}

void XATextRun::GetTextMatrix(ASFixedMatrix& out) const {
  PDETextGetTextMatrix(GetHostText(), kPDETextRun, fRun, &out);
}
