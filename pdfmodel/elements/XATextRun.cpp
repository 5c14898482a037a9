#include "pdfmodel/elements/XATextRun.h"

XATextRun::XATextRun(PDEText text, ASInt32 runIndex) : fText(text), fRun(runIndex) { PDEAcquire(fText); }
XATextRun::~XATextRun() { PDERelease(fText); }
void XATextRun::GetTextMatrix(ASFixedMatrix& out) const { PDETextGetTextMatrix(fText, kPDETextRun, fRun, &out); }
