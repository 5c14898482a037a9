/*
 * Answers hit tests, bounds and edits on a host path for either one sub-path or the whole path,
 * with the host element passed to each call. Hit tests change the host path for a moment: they set
 * a stroke operator and a zero line width, ask the host, and fall back on polygon geometry if it
 * raises. PaintRestorer holds what was replaced, so the path gets its look back on normal exits
 * and on errors alike. The whole-path variant passes its work to the sub-path helpers with index
 * 0.
 */
#include "pdfmodel/elements/XAPathPart.h"

#include "binding/HostFrame.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/PolygonHitTest.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XASubPath.h"

namespace {

GFlagModule gWholePathPartModule;
struct WholePathPartRegistration {
  WholePathPartRegistration() { RegisterEngineModule(&gWholePathPartModule); }
} gWholePathPartRegistration;

PathOutlineLook (*gOutlineLook)(bool mapped) = nullptr;

PDEPath AsPath(PDEElement host) { return static_cast<PDEPath>(host); }

}  // namespace

PaintRestorer::~PaintRestorer() {
  try {
    Restore();
  } catch (...) {
    // A host error while putting back leaves what could be put back.
  }
}

// Reads the old operator only before the first change, so a second call cannot overwrite the saved
// one with a temporary value.
void PaintRestorer::SetPaintOp(ASInt32 op) {
  if (!fOpChanged) fOp = PDEPathGetPaintOp(AsPath(fHost));
  fOpChanged = true;
  PDEPathSetPaintOp(AsPath(fHost), op);
}

void PaintRestorer::SaveState(const PDEGraphicState& state, bool widthOnly) {
  fState = state;
  fStateSaved = true;
  fWidthOnly = widthOnly;
}

// A host error while reading the state counts as having none, and nothing is saved then, so
// Restore leaves the state alone unless the caller saves another.
bool PaintRestorer::SaveOwnState() {
  PDEGraphicState own;
  if (RunInHostFrame([&] { PDEElementGetGState(fHost, &own, sizeof own); }) != 0) return false;
  SaveState(own, false);
  return true;
}

// Each flag is cleared before its host call. If putting the operator back raises, the destructor's
// second run skips that step and still puts the graphics state back.
void PaintRestorer::Restore() {
  if (fOpChanged) {
    fOpChanged = false;
    PDEPathSetPaintOp(AsPath(fHost), fOp);
  }
  if (fStateSaved) {
    fStateSaved = false;
    // With only the line width marked as set, the host ignores the other fields of the saved
    // state.
    if (fWidthOnly) fState.wasSetFlags = kPDELineWidthWasSet;
    PDEElementSetGState(fHost, &fState, sizeof fState);
  }
}

void SetPathOutlineLook(PathOutlineLook (*look)(bool mapped)) { gOutlineLook = look; }
PathOutlineLook GetPathOutlineLook(bool mapped) {
  if (gOutlineLook != nullptr) return gOutlineLook(mapped);
  return PathOutlineLook{mapped ? FeedbackColor{1, 0, 1} : FeedbackColor{0, 0, 1}, false};
}

void SetHairlineState(PDEElement host) {
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  gs.lineWidth = 0;
  gs.wasSetFlags = kPDELineWidthWasSet;
  PDEElementSetGState(host, &gs, sizeof gs);
}

bool HostOrPolygonHitTest(PDEElement host, const ASFixedRect& rect) {
  bool hit = false;
  if (RunInHostFrame([&] { hit = PDEElementIsAtRect(host, rect) != 0; }) != 0)
    hit = PolygonHitTest(host, rect, 1.0);
  return hit;
}

XAPathPart::~XAPathPart() = default;

// The reference in host is swapped for the copy's, so other plain copies of the old pointer must
// not be relied on afterwards.
void XAPathPart::Isolate(PDEElement& host) {
  PDEElement copy = CopyHostElement(host, 0, false, false, nullptr);
  if (copy == nullptr) return;  // the old element stays rather than none
  PDERelease(host);
  host = copy;
}

void XAPathPart::GetBounds(const XASubPath& element, ASFixedRect& out) {
  const XAPath* path = element.GetParentPath();
  GetSubPathBounds(element, out, path != nullptr ? path->SharedPathData(element) : nullptr);
}

bool XAPathPart::HitTest(PDEElement host, bool outlineOnly, const ASFixedRect& rect) {
  const ASInt32 op = PDEPathGetPaintOp(AsPath(host));
  PaintRestorer restore(host);
  // With outlineOnly this step is left out, because HitTestShape saves the whole state and writes
  // the hairline itself.
  if (!outlineOnly) {
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    if (gs.lineWidth > 0) {
      restore.SaveState(gs, true);
      gs.lineWidth = 0;
      gs.wasSetFlags = kPDELineWidthWasSet;
      PDEElementSetGState(host, &gs, sizeof gs);
    }
  }
  // Stroking makes only the outline count, so a rectangle inside a filled shape that touches no
  // edge is no hit. HitTestShape then finds the operator already changed and leaves it.
  if (op != kPDEStroke) restore.SetPaintOp(kPDEStroke);
  const bool hit = HitTestShape(host, outlineOnly, rect);
  // Restoring here rather than in the destructor lets a host error reach the caller.
  // HitTestShape's own restorer has finished by now, so the changes are undone innermost first.
  restore.Restore();
  return hit;
}

bool XAPathPart::HitTestShape(PDEElement host, bool outlineOnly, const ASFixedRect& rect) {
  PaintRestorer restore(host);
  if (outlineOnly) {
    // The element's own state is put back afterwards; one without a state
    // of its own is left with the default state.
    if (!restore.SaveOwnState()) {
      PDEGraphicState defaults;
      PDEDefaultGState(&defaults, sizeof defaults);
      restore.SaveState(defaults, true);
    }
    SetHairlineState(host);
    if (PDEPathGetPaintOp(AsPath(host)) != kPDEStroke) restore.SetPaintOp(kPDEStroke);
  }
  const bool hit = HostOrPolygonHitTest(host, rect);
  restore.Restore();
  return hit;
}

bool XAPathPart::IsEmpty(PDEElement host) {
  PathDataBuffer d(AsPath(host), 0);
  // A lone move-to takes 12 bytes: a 4-byte operator and two 4-byte coordinates. The size is
  // checked first, so the first word of empty data is not read.
  return d.Bytes() == 12 && d.Word(0) == kPDEMoveTo;
}

// Only the element's matrix changes; the path data keeps its coordinates.
void XAPathPart::Transform(PDEElement host, const XAMatrix& t) {
  ASFixedMatrix m;
  PDEElementGetMatrix(host, &m);
  XAMatrix moved = FixedMatrixToXAMatrix(m);
  moved.Concat(t);
  PDEElementSetMatrix(host, XAMatrixToFixed(moved));
}

// A move-to or a rectangle starts a new sub-path, so index goes from -1 to 0 at the first one. For
// move, line, line, close, rectangle, sub-path 0 has 3 nodes, sub-path 1 has 4, and -1 gives 7.
// Closing adds no node.
int32_t CountPathNodes(const PathDataBuffer& d, ASInt32 subPath) {
  int32_t nodes = 0;
  ASInt32 index = -1, code = 0;
  for (ASUns32 off = 0; d.OpAt(off, d.Bytes(), code); off += PathOpBytes(code)) {
    if (code == kPDEMoveTo || code == kPDERect) ++index;
    // Later operators can only belong to later sub-paths, so the walk can stop.
    if (subPath >= 0 && index > subPath) break;
    if (subPath >= 0 && index != subPath) continue;
    switch (code) {
      case kPDEMoveTo:
      case kPDELineTo:
      case kPDECurveTo:
      case kPDECurveToV:
      case kPDECurveToY: ++nodes; break;
      case kPDERect: nodes += 4; break;
      default: break;
    }
  }
  return nodes;
}

int32_t XAPathPart::CountNodes(PDEElement host) {
  PathDataBuffer d(AsPath(host), 0);
  return CountPathNodes(d, -1);
}

XAWholePathPart::XAWholePathPart() { gWholePathPartModule.Touch(); }

bool XAWholePathPart::IsOpen(PDEElement host) { return IsSubPathOpen(AsPath(host), 0); }
bool XAWholePathPart::IsClosed(PDEElement host) { return IsSubPathClosed(AsPath(host), 0); }
void XAWholePathPart::Open(PDEElement host) { OpenSubPath(AsPath(host), 0); }
void XAWholePathPart::Close(PDEElement host) { CloseSubPath(AsPath(host), 0); }
void XAWholePathPart::Reverse(PDEElement host) { ReverseSubPath(AsPath(host), 0); }

void XAWholePathPart::DrawOutline(PDEElement host, bool mapped, AVPageView view, const ASFixedMatrix& matrix) {
  const PathOutlineLook look = GetPathOutlineLook(mapped);
  DrawSubPathHandles(view, AsPath(host), 0, matrix, look.color, look.centre);
}

// One more sub-path means index 0 no longer stands for the whole path, so this part must be
// replaced wherever the new one went.
bool XAWholePathPart::OnSubPathInserted(bool) { return true; }
