#include "pdfmodel/elements/XASubPath.h"

#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XASubPathPart.h"

namespace {
// Node flag set by the rectangle selection while it tests a mapped element.
constexpr uint32_t kAreaTestFlag = 0x20;

XAPathPart* NewPart(ASInt32 count, ASInt32 index) {
  if (count <= 1) return new XAWholePathPart();
  return new XASubPathPart(count, index);
}
}  // namespace

XASubPath::XASubPath(PDEPath path, ASInt32 index, ASInt32 count) : XAElement(path), fPart(NewPart(count, index)) {}

XASubPath::XASubPath(PDEPath path, ASInt32 index)
    : XASubPath(path, index, path != nullptr ? CountSubPaths(path) : 1) {}

XASubPath::XASubPath(const XASubPath& other)
    : XAElement(other), fPart(NewPart(other.GetSubPathCount(), other.GetSubPathIndex())) {}

XASubPath::~XASubPath() = default;

void XASubPath::SetPart(XAPathPart* part) {
  fPart.reset(part);
  fEditor = nullptr;
}

bool XASubPath::IsKindOf(uint32_t kind) const {
  if (kind == kSubPathKind || kind == kGraphicObjectKind || kind == kPaintedObjectKind) return true;
  if (kind == kNodeEditKind) return fEditor != nullptr;
  return XAElement::IsKindOf(kind);
}

void XASubPath::GetFixedBBox(ASFixedRect& out) const {
  out = ASFixedRect{};
  if (!fHost) return;
  WithRealMatrix([&] { fPart->GetBounds(*this, out); });
}

ASInt32 XASubPath::GetPaintOp() const { return fHost ? PDEPathGetPaintOp(GetHostPath()) : 0; }
void XASubPath::SetPaintOp(ASInt32 op) {
  if (fHost) PDEPathSetPaintOp(GetHostPath(), op);
}
bool XASubPath::HasFill() const { return (GetPaintOp() & (kPDEFill | kPDEEoFill)) != 0; }
bool XASubPath::HasStroke() const { return (GetPaintOp() & kPDEStroke) != 0; }

bool XASubPath::HostHitTest(const ASFixedRect& rect) const {
  if (!fHost) return false;
  PaintRestorer restore(fHost);
  if ((fFlags & kAreaTestFlag) != 0) {
    // Tested as a filled area in the default state; the element's own state
    // is put back afterwards.
    restore.SaveOwnState();
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    PDEElementSetGState(fHost, &gs, sizeof gs);
    if (GetPaintOp() != kPDEFill) restore.SetPaintOp(kPDEFill);
  }
  bool hit = false;
  WithRealMatrix([&] { hit = fPart->HitTestShape(fHost, false, rect); });
  restore.Restore();
  return hit;
}

bool XASubPath::RoughHitTest(const ASFixedRect& rect) const {
  if (!fHost) return false;
  bool hit = false;
  WithRealMatrix([&] { hit = fPart->HitTest(fHost, false, rect); });
  return hit;
}

void XASubPath::DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const {
  if (!fHost) return;
  WithRealMatrix([&] { fPart->DrawOutline(fHost, false, view, matrix); });
}

void XASubPath::ConcatMatrix(const XAMatrix& t) {
  if (fHost) fPart->Transform(fHost, t);
}

void XASubPath::DropHostClip() {
  if (!fHost) return;
  fPart->Isolate(fHost);
  SetPart(new XAWholePathPart());
}

XASubPath* XASubPath::CloneDetached() const {
  XASubPath* clone = Clone();
  clone->DropHostClip();
  return clone;
}

void XASubPath::ResetPart(PDEPath path, ASInt32 count, ASInt32 index) {
  if (path) PDEAcquire(path);
  if (fHost) PDERelease(fHost);
  fHost = path;
  SetPart(new XASubPathPart(count, index));
}

void XASubPath::SiblingInserted(bool before) {
  if (fPart->OnSubPathInserted(before)) SetPart(new XASubPathPart(2, before ? 1 : 0));
}

void XASubPath::SiblingRemoved(bool before) {
  if (fPart->OnSubPathRemoved(before)) SetPart(new XAWholePathPart());
}

int32_t XASubPath::CountNodes() const { return fHost ? fPart->CountNodes(fHost) : 0; }
bool XASubPath::IsOpen() const { return fHost && fPart->IsOpen(fHost); }
bool XASubPath::IsClosed() const { return fHost && fPart->IsClosed(fHost); }
bool XASubPath::IsEmpty() const { return fHost && fPart->IsEmpty(fHost); }
void XASubPath::Open() {
  if (fHost) fPart->Open(fHost);
}
void XASubPath::Close() {
  if (fHost) fPart->Close(fHost);
}
void XASubPath::Reverse() {
  if (fHost) fPart->Reverse(fHost);
}
