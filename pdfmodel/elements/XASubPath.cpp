#include "pdfmodel/elements/XASubPath.h"

XASubPath::XASubPath(PDEPath path, ASInt32 index) : fPath(path), fIndex(index) { PDEAcquire(fPath); }
XASubPath::XASubPath(const XASubPath& other) : fPath(other.fPath), fIndex(other.fIndex) { PDEAcquire(fPath); }
XASubPath::~XASubPath() { PDERelease(fPath); }

void XASubPath::GetMatrix(ASFixedMatrix& out) const { PDEElementGetMatrix(fPath, &out); }
bool XASubPath::HasStroke() const { return (PDEPathGetPaintOp(fPath) & kPDEStroke) != 0; }

PDEGraphicState XASubPath::GState() const {
  PDEGraphicState state;
  PDEElementGetGState(fPath, &state, sizeof state);
  return state;
}
ASInt32 XASubPath::GetLineCap() const { return GState().lineCap; }
ASInt32 XASubPath::GetLineJoin() const { return GState().lineJoin; }
double XASubPath::GetLineWidth() const { return GState().lineWidth / 65536.0; }
double XASubPath::GetMiterLimit() const { return GState().miterLimit / 65536.0; }
