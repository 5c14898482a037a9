#include "pdfmodel/elements/XAElement.h"

#include "color/XAColor.h"
#include "pdfmodel/cos/CosFeedback.h"

namespace {

// The highlight pens: the usual one, and the one of nodes with flag 3.
constexpr FeedbackColor kHighlightPen{0.0, 0.0, 1.0};
constexpr FeedbackColor kFlaggedHighlightPen{1.0, 0.0, 0.0};

double Real(ASFixed f) { return f / 65536.0; }
ASFixed Fixed(double d) { return static_cast<ASFixed>(d * 65536.0 + (d < 0 ? -0.5 : 0.5)); }

const ASFixedMatrix kIdentity{0x10000, 0, 0, 0x10000, 0, 0};

}  // namespace

XANode::~XANode() = default;

XAElement::XAElement(PDEElement host) : fHost(host) {
  if (fHost) PDEAcquire(fHost);
}

XAElement::XAElement(const XAElement& other) : XANode(other), fHost(other.fHost), fSavedMatrix(other.fSavedMatrix) {
  if (fHost) PDEAcquire(fHost);
}

XAElement::~XAElement() {
  if (fHost) PDERelease(fHost);
}

bool XAElement::PutRealMatrix() const {
  const bool suspended = fHost && (fFlags & (kMatrixSuspended | kMatrixDisabled)) != 0;
  if (suspended) PDEElementSetMatrix(fHost, fSavedMatrix);
  return suspended;
}
void XAElement::PutSuspendedMatrix() const { PDEElementSetMatrix(fHost, kIdentity); }

void XAElement::GetFixedBBox(ASFixedRect& out) const {
  out = ASFixedRect{};
  if (!fHost) return;
  WithRealMatrix([&] { PDEElementGetBBox(fHost, &out); });
}

void XAElement::DrawBoxHighlight(AVPageView view, const ASFixedRect& box, bool flagged) const {
  PageRectToDeviceAndApply2(view, box, flagged ? kFlaggedHighlightPen : kHighlightPen);
}

void XAElement::DrawHighlight(AVPageView view, const ASFixedMatrix& matrix) const {
  ASFixedRect box;
  GetFixedBBox(box);
  // The unit square onto the box, then the caller's matrix.
  const double l = Real(box.left), b = Real(box.bottom);
  const double w = Real(box.right) - l, h = Real(box.top) - b;
  const double a = Real(matrix.a), bb = Real(matrix.b), c = Real(matrix.c), d = Real(matrix.d);
  ASFixedMatrix m;
  m.a = Fixed(a * w), m.b = Fixed(bb * w);
  m.c = Fixed(c * h), m.d = Fixed(d * h);
  m.h = Fixed(a * l + c * b + Real(matrix.h));
  m.v = Fixed(bb * l + d * b + Real(matrix.v));
  DrawMatrixBox(view, m, GetFlag3() ? kFlaggedHighlightPen : kHighlightPen);
}

void XAElement::Suspend() {
  if (!fHost) return;
  PDEElementGetMatrix(fHost, &fSavedMatrix);
  PDEElementSetMatrix(fHost, kIdentity);
}

void XAElement::Resume() {
  if (fHost) PDEElementSetMatrix(fHost, fSavedMatrix);
}

void XAElement::SetMatrixEnabled(bool enabled) {
  if (!enabled && !(fFlags & kMatrixDisabled)) {
    if (!(fFlags & kMatrixSuspended)) Suspend();
    fFlags |= kMatrixDisabled;
  } else if (enabled && (fFlags & kMatrixDisabled)) {
    fFlags &= ~kMatrixDisabled;
    if (!(fFlags & kMatrixSuspended)) Resume();
  }
}

void XAElement::SetMatrixSuspended(bool suspended) {
  if (suspended && !(fFlags & kMatrixSuspended)) {
    if (!(fFlags & kMatrixDisabled)) Suspend();
    fFlags |= kMatrixSuspended;
  } else if (!suspended && (fFlags & kMatrixSuspended)) {
    fFlags &= ~kMatrixSuspended;
    if (!(fFlags & kMatrixDisabled)) Resume();
  }
}

PDEElement XAElement::MakeHostCopy() const {
  if (!fHost) return nullptr;
  PDEElement copy = PDEElementCopy(fHost, 0);
  if (!copy) return nullptr;
  PDEGraphicState gs;
  PDEElementGetGState(copy, &gs, sizeof gs);
  XAColor fill(-1.0), stroke(-1.0);
  fill.InitFrom(gs.fillColorSpec);
  stroke.InitFrom(gs.strokeColorSpec);
  fill.CopyTo(gs.fillColorSpec);
  stroke.CopyTo(gs.strokeColorSpec);
  PDEElementSetGState(copy, &gs, sizeof gs);
  return copy;
}

PDEGraphicState XAElement::GetGState() const {
  PDEGraphicState gs{};
  if (fHost) PDEElementGetGState(fHost, &gs, sizeof gs);
  return gs;
}

void XAElement::GetFillColor(XAColor& out) const {
  XAColor color(-1.0);
  if (fHost) color.InitFrom(GetGState().fillColorSpec);
  out.Assign(color);
}

void XAElement::GetStrokeColor(XAColor& out) const {
  XAColor color(-1.0);
  if (fHost) color.InitFrom(GetGState().strokeColorSpec);
  out.Assign(color);
}

void XAElement::SetFillColor(const XAColor& color, bool keepTint) {
  if (!fHost) return;
  PDEGraphicState gs = GetGState();
  color.CopyTo(gs.fillColorSpec);
  if (keepTint) {
    // A Separation fill keeps its tint whatever the new colour is.
    XAColor current(0.0);
    GetFillColor(current);
    if (current.GetFamily() == kColorFamilySeparation)
      gs.fillColorSpec.value[0] = static_cast<ASFixed>(current.GetComponent(0) * 65536.0 + 0.5);
  }
  gs.wasSetFlags = kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
  PDEElementSetGState(fHost, &gs, sizeof gs);
}

bool XAElement::GetColorAt(XAColor&, int32_t&, const ASFixedPoint&) const { return false; }

bool XAElement::IntersectsRect(const ASFixedRect& rect) const { return fHost && PDEElementIsAtRect(fHost, rect); }

void XAElement::GetMatrix(ASFixedMatrix& out) const {
  out = kIdentity;
  if (fHost) PDEElementGetMatrix(fHost, &out);
}

ASInt32 XAElement::GetLineCap() const { return GetGState().lineCap; }
ASInt32 XAElement::GetLineJoin() const { return GetGState().lineJoin; }
double XAElement::GetLineWidth() const { return GetGState().lineWidth / 65536.0; }
double XAElement::GetMiterLimit() const { return GetGState().miterLimit / 65536.0; }
