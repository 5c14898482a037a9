/*
 * Works on one sub-path of a host path that holds several, found by counting move-to and rectangle
 * operators from the start of the path data. Hit tests extract the sub-path into a temporary path,
 * while moving its points edits a buffer of the path data and writes it back once. The part keeps
 * only its index and the count, so its owner must report siblings that come and go, or it would
 * work on the wrong piece. The point list at the end maps its points and searches for the nearest
 * one.
 */
#include "pdfmodel/elements/XASubPathPart.h"

#include <cstdint>
#include <cstdlib>

#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/PolygonHitTest.h"

namespace {

// Defined before the registration object below, as objects of one source file are constructed in
// order of definition and the registration passes this one's address on.
GFlagModule gSubPathPartModule;
struct SubPathPartRegistration {
  SubPathPartRegistration() { RegisterEngineModule(&gSubPathPartModule); }
} gSubPathPartRegistration;

PDEPath AsPath(PDEElement host) { return static_cast<PDEPath>(host); }

// Releases a host object when the scope ends.
struct Released {
  PDEObject object;
  ~Released() {
    if (object != nullptr) PDERelease(object);
  }
};

// A quarter turn counts as well: its a and d are 0, but b and c are not.
bool HasRotationOrSkew(const ASFixedMatrix& m) { return m.b != 0 || m.c != 0; }

// Expects words to start at a coordinate, not at the operator word, which is why callers pass w +
// 1. Each point is copied first because both results need both old coordinates.
void MapPoints(ASInt32* words, int pairs, const ASFixedMatrix& m) {
  for (int i = 0; i < pairs; ++i) {
    const ASFixedPoint in{words[2 * i], words[2 * i + 1]};
    ASFixedPoint out;
    ASFixedMatrixTransform(&out, &m, &in);
    words[2 * i] = out.h;
    words[2 * i + 1] = out.v;
  }
}

}  // namespace

XASubPathPart::XASubPathPart(int32_t count, int32_t index) : fIndex(index), fCount(count) {
  gSubPathPartModule.Touch();
}

void XASubPathPart::Isolate(PDEElement& host) {
  PDEPath alone = ExtractSubPath(AsPath(host), fIndex);
  if (alone == nullptr) return;  // the old element stays rather than none
  // The clip is read from the old element and must be set before that element is released.
  if (PDEClip clip = PDEElementGetClip(host)) PDEElementSetClip(alone, clip);
  PDERelease(host);
  host = alone;
}

bool XASubPathPart::HitTestShape(PDEElement host, bool outlineOnly, const ASFixedRect& rect) {
  PDEPath alone = ExtractSubPath(AsPath(host), fIndex);
  if (alone == nullptr) return false;
  Released release{alone};
  if (outlineOnly) {
    SetHairlineState(alone);
    if (PDEPathGetPaintOp(alone) != kPDEStroke) PDEPathSetPaintOp(alone, kPDEStroke);
  }
  ASFixedRect box;
  PDEElementGetBBox(alone, &box);
  // Boxes that only touch go on to the exact test; a box ending at 10 is not ruled out by a
  // rectangle starting at 10.
  if (box.right < rect.left || rect.right < box.left || box.top < rect.bottom || rect.top < box.bottom) return false;
  return HostOrPolygonHitTest(alone, rect);
}

bool XASubPathPart::IsOpen(PDEElement host) { return IsSubPathOpen(AsPath(host), fIndex); }
bool XASubPathPart::IsClosed(PDEElement host) { return IsSubPathClosed(AsPath(host), fIndex); }
void XASubPathPart::Open(PDEElement host) { OpenSubPath(AsPath(host), fIndex); }
void XASubPathPart::Close(PDEElement host) { CloseSubPath(AsPath(host), fIndex); }
void XASubPathPart::Reverse(PDEElement host) { ReverseSubPath(AsPath(host), fIndex); }

bool XASubPathPart::IsEmpty(PDEElement host) {
  PathDataBuffer d(AsPath(host), 0);
  // Starts at -1 so that the first move-to or rectangle makes it 0.
  ASInt32 index = -1, code = 0;
  bool started = false;
  for (ASUns32 off = 0; d.OpAt(off, d.Bytes(), code); off += PathOpBytes(code)) {
    if (code == kPDEMoveTo || code == kPDERect) {
      ++index;
      if (index > fIndex) break;
      if (index == fIndex) {
        if (code == kPDERect) return false;
        started = true;
      }
      continue;
    }
    if (index != fIndex) continue;
    if (code == kPDELineTo || code == kPDECurveTo || code == kPDECurveToV || code == kPDECurveToY) return false;
  }
  // With two move-tos and then a line, sub-path 0 ends at the second move-to and is empty, while
  // sub-path 1 meets the line and is not. An index past the last sub-path answers false, as it was
  // never started.
  return started;
}

void XASubPathPart::Transform(PDEElement host, const XAMatrix& t) {
  ASFixedMatrix m;
  PDEElementGetMatrix(host, &m);
  // In the path's own space: undo the element's matrix, move, redo it.
  XAMatrix inPathSpace = FixedMatrixToXAMatrix(m);
  // Kept apart because the next steps overwrite the matrix it is taken from. With an element
  // matrix that doubles, a page move of 10 becomes a move of 5 in the path's space.
  XAMatrix inverse = inPathSpace;
  inverse.Invert();
  inPathSpace.Concat(t);
  inPathSpace.Concat(inverse);
  const ASFixedMatrix move = XAMatrixToFixed(inPathSpace);

  PathDataBuffer d(AsPath(host), 0);
  ASInt32 index = -1, code = 0;
  ASUns32 step = 0;
  for (ASUns32 off = 0; d.OpAt(off, d.Bytes(), code); off += step) {
    // Set per operator and not in the loop header, as a rectangle turned into a polygon makes it
    // larger.
    step = PathOpBytes(code);
    if (code == kPDEMoveTo || code == kPDERect) ++index;
    if (index > fIndex) break;
    if (index != fIndex) continue;
    ASInt32* w = d.At(off);
    switch (code) {
      case kPDEMoveTo:
      case kPDELineTo: MapPoints(w + 1, 1, move); break;
      case kPDECurveTo: MapPoints(w + 1, 3, move); break;
      case kPDECurveToV:
      // These two curve forms store two points; the third control point coincides with an end
      // point.
      case kPDECurveToY: MapPoints(w + 1, 2, move); break;
      case kPDERect: {
        // Wrapping sums: crafted operands must not overflow.
        auto sum = [](ASFixed a, ASFixed b) {
          return static_cast<ASFixed>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
        };
        const ASFixed x = w[1], y = w[2], right = sum(w[1], w[3]), top = sum(w[2], w[4]);
        // The movement seen in the path's space decides: a rectangle stays
        // one only when its sides stay parallel to the axes.
        if (HasRotationOrSkew(move)) {
          // A rectangle takes 5 words, or 20 bytes; the polygon takes four points of 3 words and a
          // closepath, 13 words or 52 bytes. The 32 missing bytes are opened behind the rectangle,
          // and w is fetched again because the buffer has changed size.
          d.Open(off + 20, 32);
          w = d.At(off);
          const ASInt32 polygon[13] = {kPDEMoveTo, x,   y,          kPDELineTo, right, y,           kPDELineTo,
                                       right,      top, kPDELineTo, x,          top,   kPDEClosePath};
          for (int i = 0; i < 13; ++i) w[i] = polygon[i];
          for (int at : {1, 4, 7, 10}) MapPoints(w + at, 1, move);
          // The walk goes on behind the polygon; a step of 20 would land among its operands.
          step = 52;
        } else {
          ASInt32 corners[4] = {x, y, right, top};
          MapPoints(corners, 2, move);
          w[1] = corners[0];
          w[2] = corners[1];
          // Width and height come back from the moved corners. A rectangle at 1, 2 of size 3 by 4
          // has corners 1, 2 and 4, 6; doubled they are 2, 4 and 8, 12, so the size is 6 by 8.
          // Mirroring makes a size negative.
          w[3] = static_cast<ASFixed>(static_cast<uint32_t>(corners[2]) - static_cast<uint32_t>(corners[0]));
          w[4] = static_cast<ASFixed>(static_cast<uint32_t>(corners[3]) - static_cast<uint32_t>(corners[1]));
        }
        break;
      }
      default: break;
    }
  }
  // Until this call the host path still has its old points.
  d.WriteBack(AsPath(host));
}

void XASubPathPart::DrawOutline(PDEElement host, bool mapped, AVPageView view, const ASFixedMatrix& matrix) {
  const PathOutlineLook look = GetPathOutlineLook(mapped);
  DrawSubPathHandles(view, AsPath(host), fIndex, matrix, look.color, look.centre);
}

int32_t XASubPathPart::CountNodes(PDEElement host) {
  PathDataBuffer d(AsPath(host), 0);
  return CountPathNodes(d, fIndex);
}

bool XASubPathPart::OnSubPathInserted(bool before) {
  ++fCount;
  // Sub-path 1 of 3 becomes 2 of 4 when the newcomer stands before it, and 1 of 4 otherwise.
  if (before) ++fIndex;
  return false;
}

bool XASubPathPart::OnSubPathRemoved(bool before) {
  // True asks the owner to put in a whole part, so the numbers are left alone.
  if (fCount <= 2) return true;
  --fCount;
  if (before) --fIndex;
  return false;
}

void FixedPointList::TransformAll(const ASFixedMatrix& matrix) {
  for (ASFixedPoint& p : *this) {
    const ASFixedPoint in = p;
    ASFixedMatrixTransform(&p, &matrix, &in);
  }
}

int FixedPointList::FindNearest(const ASFixedPoint& target) const {
  int best = 0;
  // Distances are 64 bits wide because two 32-bit coordinates can lie further apart than 32 signed
  // bits hold. The large starting values let the first point within that range win.
  int64_t bestDx = INT32_MAX, bestDy = INT32_MAX;
  for (int i = 0; i < Count(); ++i) {
    const int64_t dy = std::llabs(static_cast<int64_t>(target.v) - (*this)[i].v);
    const int64_t dx = std::llabs(static_cast<int64_t>(target.h) - (*this)[i].h);
    // For a target at 0, 0, a point at 10, 0 is taken first; one at 1, 3 then wins, as the rows
    // differ by only 3 and 1 is less than 10. Later points are measured against that winner, so
    // the order of the list can matter.
    const bool nearer = std::llabs(dy - bestDy) > 0x3FFFF ? dy < bestDy : dx < bestDx;
    if (nearer) {
      best = i;
      bestDx = dx;
      bestDy = dy;
    }
  }
  return best;
}
