/*
 * Presents one sub-path of a host path as an element, with the work on its shape handed to the
 * path part in fPart. Siblings share the host path with its matrix and paint operation, so bounds,
 * hit tests and moves run under a RealMatrix taken on the parent path, and paint changed for a
 * test is put back afterwards. SetPart replaces an existing part and thereby ends node editing.
 * Without a host path the shape queries answer an empty box, zero or false.
 */
#include "pdfmodel/elements/XASubPath.h"

#include "binding/HostFrame.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XAEditablePathParts.h"
#include "pdfmodel/elements/XASubPathPart.h"
#include "pdfmodel/resources/XAPatternRef.h"

namespace {

// The caller owns the result. A count of 0, from a path without sub-paths, also gives the whole
// part, and the index is then ignored.
XAPathPart* NewPart(ASInt32 count, ASInt32 index) {
  if (count <= 1) return new XAWholePathPart();
  return new XASubPathPart(count, index);
}

// The pattern kind of a shading pattern colour.
constexpr int32_t kShadingPatternKind = 3;

}  // namespace

XASubPath::XASubPath(PDEPath path, ASInt32 index, int32_t pageNumber, ASInt32 count)
    : XAElement(path, pageNumber), fPart(NewPart(count, index)) {}

// A null path is counted as 1, so CountSubPaths is not called on it and the element still gets a
// part.
XASubPath::XASubPath(PDEPath path, ASInt32 index, int32_t pageNumber)
    : XASubPath(path, index, pageNumber, path != nullptr ? CountSubPaths(path) : 1) {}

// The part is built anew from count and index instead of being cloned, so a copy made during node
// editing gets a plain part. The editor and parent pointers keep their null defaults.
XASubPath::XASubPath(const XASubPath& other)
    : XAElement(other), fPart(NewPart(other.GetSubPathCount(), other.GetSubPathIndex())) {}

XASubPath::~XASubPath() = default;

void XASubPath::SetPart(XAPathPart* part) {
  // fEditor points into the part that is about to be deleted, so it is cleared first.
  fEditor = nullptr;
  fPart.reset(part);
}

XAPathNodeEditor* XASubPath::BeginNodeEditing() {
  if (fEditor != nullptr || GetHostPath() == nullptr) return fEditor;
  // Both numbers are read before SetPart deletes the part that supplies them.
  const int32_t count = GetSubPathCount(), index = GetSubPathIndex();
  if (index > 0 || count > 1) {
    auto* part = new XAEditableSubPathPart(GetHostPath(), count, index);
    SetPart(part);
    // This must follow SetPart, which sets fEditor to null.
    fEditor = part;
  } else {
    auto* part = new XAEditableWholePathPart(GetHostPath());
    SetPart(part);
    fEditor = part;
  }
  return fEditor;
}

void XASubPath::EndNodeEditing() {
  if (fEditor == nullptr) return;
  // The arguments are evaluated while the editable part is still alive; the plain part takes over
  // its count and index.
  SetPart(NewPart(GetSubPathCount(), GetSubPathIndex()));
}

const XAElement& XASubPath::MatrixOwner() const {
  if (fParentPath != nullptr) return *fParentPath;
  return *this;
}

bool XASubPath::IsKindOf(uint32_t kind) const {
  if (kind == kSubPathKind || kind == kGraphicObjectKind || kind == kPaintedObjectKind) return true;
  // Answered from the editor alone, so the kind comes and goes with node editing.
  if (kind == kNodeEditKind) return fEditor != nullptr;
  return XAElement::IsKindOf(kind);
}

int32_t XASubPath::GetIndex() const { return fParentPath != nullptr ? fParentPath->GetIndex() : 0; }

void XASubPath::GetBBox(ASFixedRect& out) const {
  out = ASFixedRect{};
  if (!fHost) return;
  RealMatrix real(MatrixOwner());
  fPart->GetBounds(*this, out);
}

void XASubPath::DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const {
  if (!fHost) return;
  RealMatrix real(MatrixOwner());
  fPart->DrawOutline(fHost, IsMapped(), view, matrix);
}

XASubPath* XASubPath::CloneDetached() {
  RealMatrix real(MatrixOwner());
  XASubPath* clone = Clone();
  // Only the clone is cut loose; this element keeps sharing the host path with its siblings.
  clone->DropHostClip();
  return clone;
}

void XASubPath::AddRelatedElements(void*, GPtrArray& list) {
  if (fParentPath == nullptr) return;
  const int32_t own = GetSubPathIndex();
  for (int32_t i = 0; i < fParentPath->GetSubPathCount(); ++i) {
    if (i != own) list.Append(fParentPath->GetSubPath(i));
  }
}

bool XASubPath::ConcatMatrix(const double t[6]) {
  if (!fHost) return false;
  const XAMatrix tm = XAMatrix::FromArray(t);
  {
    // A whole part moves the shared host's matrix; while the path is parked
    // the moved matrix becomes its real one.
    RealMatrix real(MatrixOwner(), true);
    fPart->Transform(fHost, tm);
  }
  // The pattern colours belong to the path: they follow once, with its
  // first sub-path.
  if (GetSubPathCount() == 1 || GetSubPathIndex() == 0) return FollowPatterns(tm);
  return false;
}

bool XASubPath::CarryClip(const double t[6], XAClipCarry* carry) {
  if (fParentPath == nullptr) return GetSubPathCount() == 1 && XAElement::CarryClip(t, carry);
  // The path holds the clip for its sub-paths. It moves with the one that
  // paints: the others (a lone move-to, as TeX's drivers write paths) show
  // nothing it could cut.
  for (int i = 0; i < fParentPath->GetSubPathCount(); ++i) {
    const XASubPath* other = fParentPath->GetSubPath(i);
    // A single sibling that draws something keeps the clip in place, as moving it would cut that
    // sibling differently.
    if (other != this && !other->IsEmpty()) return false;
  }
  return fParentPath->CarryClip(t, carry);
}

ASInt32 XASubPath::GetPaintOp() const { return fHost ? PDEPathGetPaintOp(GetHostPath()) : 0; }
void XASubPath::SetPaintOp(ASInt32 op) {
  if (fHost) PDEPathSetPaintOp(GetHostPath(), op);
}
// Either fill rule counts as a fill, nonzero or even-odd.
bool XASubPath::HasFill() const { return !IsMapped() && (GetPaintOp() & (kPDEFill | kPDEEoFill)) != 0; }
bool XASubPath::HasStroke() const { return !IsMapped() && (GetPaintOp() & kPDEStroke) != 0; }

bool XASubPath::GetColorIn(XAColor& out, int32_t& overprint, const ASFixedRect& position) {
  const bool fill = HasFill(), stroke = HasStroke();
  // Mapped sub-paths leave here too, as both tests answer false for them.
  if (!fill && !stroke) return false;
  bool onStroke = stroke;
  if (fill && stroke) {
    // Stroke only for the point test, so that the fill does not answer it.
    const ASInt32 op = GetPaintOp();
    if (op != kPDEStroke) SetPaintOp(kPDEStroke);
    const ASFixedPoint point{position.left, position.top};
    bool at = false;
    // A failure in the host counts as not on the stroke, so the fill answers. The paint operation
    // is put back below in either case, which matters because the siblings paint with it.
    if (RunInHostFrame([&] { at = PDEElementIsAtPoint(fHost, point) != 0; }) != 0) at = false;
    if (op != kPDEStroke) SetPaintOp(op);
    onStroke = at;
  }
  if (onStroke) {
    GetStrokeColor(out);
    overprint = GetOverprint(false);
  } else {
    GetFillColor(out);
    overprint = GetOverprint(true);
  }
  if (out.GetFamily() == kColorFamilyPattern && out.GetPatternKind() == kShadingPatternKind) {
    // A shading pattern has no single colour, so the one at the point replaces the pattern in out.
    XAShadingRef shading(out.GetSpec());
    return shading.Apply(ASFixedPoint{position.left, position.top}, out);
  }
  return true;
}

void XASubPath::DropHostClip() {
  if (!fHost) return;
  // Isolate takes fHost by reference and can put a new path there, in which this sub-path stands
  // alone; hence the whole part that follows.
  fPart->Isolate(fHost);
  SetPart(new XAWholePathPart());
}

bool XASubPath::HostHitTest(const ASFixedRect& rect, int32_t) {
  if (!fHost) return false;
  PaintRestorer restore(fHost);
  if ((fFlags & kFlagRectSelect) != 0) {
    // Tested as a filled area in the default state; the element's own state
    // is put back afterwards, so that the test does not repaint it.
    restore.SaveOwnState();
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    PDEElementSetGState(fHost, &gs, sizeof gs);
    if (GetPaintOp() != kPDEFill) restore.SetPaintOp(kPDEFill);
  }
  bool hit = false;
  {
    // The inner scope ends the real matrix before the paint state is restored.
    RealMatrix real(MatrixOwner());
    hit = fPart->HitTestShape(fHost, IsMapped(), rect);
  }
  restore.Restore();
  return hit;
}

bool XASubPath::RoughHitTest(const ASFixedRect& rect, int32_t) {
  if (!fHost) return false;
  RealMatrix real(MatrixOwner());
  return fPart->HitTest(fHost, IsMapped(), rect);
}

bool XASubPath::IntersectsRect(const ASFixedRect& rect) const {
  // The test changes the host's paint state for a moment and so is not const, but it puts the
  // state back.
  return const_cast<XASubPath*>(this)->HostHitTest(rect, 0);
}

XAElement* XASubPath::GetWhole() const { return fParentPath; }

XAElement* XASubPath::MakeWholeElement() const { return new XAPath(const_cast<XASubPath*>(this)); }

void XASubPath::ResetPart(PDEPath path, ASInt32 count, ASInt32 index) {
  // Acquired before the old one is released, so that passing the path already held cannot free it
  // in between.
  if (path) PDEAcquire(path);
  if (fHost) PDERelease(fHost);
  fHost = path;
  SetPart(new XASubPathPart(count, index));
}

void XASubPath::SiblingInserted(bool before) {
  // True means that the part cannot express the new standing. A path of one has become a path of
  // two, and this element is sub-path 1 if the newcomer stands before it, else 0.
  if (fPart->OnSubPathInserted(before)) SetPart(new XASubPathPart(2, before ? 1 : 0));
}

void XASubPath::SiblingRemoved(bool before) {
  // A sub-path part answers true when it was one of two; what is left is the whole path.
  if (fPart->OnSubPathRemoved(before)) SetPart(new XAWholePathPart());
}

int32_t XASubPath::CountNodes() const { return fHost ? fPart->CountNodes(fHost) : 0; }
// Without a host path both IsOpen and IsClosed are false, so one is not simply the negation of the
// other.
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

XAPathNodeEditor* NodeEditorOf(XANode& node) {
  auto* subPath = dynamic_cast<XASubPath*>(&node);
  return subPath != nullptr ? subPath->GetNodeEditor() : nullptr;
}

// Unlike NodeEditorOf this can change the element, replacing its part; an element already in node
// editing keeps its editor and selection.
XAPathNodeEditor* BeginNodeEditingOf(XANode& node) {
  auto* subPath = dynamic_cast<XASubPath*>(&node);
  return subPath != nullptr ? subPath->BeginNodeEditing() : nullptr;
}
