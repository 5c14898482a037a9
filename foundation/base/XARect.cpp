/*
 * Computes with rectangles, matrices and the reference points of a rectangle, and carries points,
 * boxes and transformations from the displayed orientation of a rotated page into page space. The
 * view functions combine a rotation with the reference point that shows at the bottom-left. The
 * alignment functions split a reference point index into a horizontal and a vertical class and
 * join the two again. Nothing is kept between calls.
 */
#include "foundation/base/XARect.h"

#include <cmath>

namespace {
// Half the size of the box that the origin extends an empty box to: the
// foundation's tolerance times 0.001, small enough to be no real extent.
constexpr double kOriginBoxHalf = 0.000016 * 0.001;

// cos and sin of an angle in degrees, with the constants the stored
// placements were computed with.
void CosSin(double degrees, double& c, double& s) {
  const double t = degrees * (3.141592653589793 * 0.005555555555555556);
  c = std::cos(t);
  s = std::sin(t);
}
}  // namespace

void XARect::ExtendToXY(double x, double y) {
  if (IsEmpty()) {
    // A point box at the origin would be all zeros and so still empty, and the next point would
    // replace it. With the tiny box, adding (0, 0) and then (10, 5) gives a box that spans both.
    if (x == 0 && y == 0) {
      left = bottom = -kOriginBoxHalf;
      right = top = kOriginBoxHalf;
    } else {
      SetToPoint(XAPoint{x, y});
    }
    return;
  }
  if (x < left) left = x;
  if (y < bottom) bottom = y;
  if (x > right) right = x;
  if (y > top) top = y;
}

XAMatrix XAMatrix::Rotation(double degrees) {
  double c, s;
  CosSin(degrees, c, s);
  return XAMatrix{c, s, -s, c, 0, 0};
}

void XAMatrix::Concat(const XAMatrix& o) {
  // Built in full before the assignment, because each element needs old values and o may be this
  // same matrix. A shift by (5, 0) followed by a rotation of 90 takes (0, 0) to (0, 5).
  const XAMatrix r{a * o.a + b * o.c,       a * o.b + b * o.d,       c * o.a + d * o.c,
                   c * o.b + d * o.d,       e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
  *this = r;
}

void XAMatrix::Invert() {
  // The determinant also divides the translation terms. For a=2, d=4, e=6, f=8 it is 8, and the
  // inverse has a=0.5, d=0.25, e=-3, f=-2, which takes (6, 8) back to (0, 0).
  const double det = a * d - b * c;
  if (std::fabs(det) < 2.56e-10) {
    *this = XAMatrix{};
    return;
  }
  *this = XAMatrix{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

int RotateReferencePointIndex(int rotation, int index) {
  // Rows: displayed index 0..8; columns: 90, 180, 270.
  static constexpr int kTable[9][3] = {{0, 0, 0}, {3, 4, 2}, {1, 3, 4}, {4, 2, 1}, {2, 1, 3},
                                       {8, 7, 6}, {5, 8, 7}, {6, 5, 8}, {7, 6, 5}};
  int column;
  // Angles are not normalised, so 450 has no column and yields no reference point. For 90, index 1
  // gives 3: the page's bottom-right corner shows at the bottom-left.
  switch (rotation) {
    case 0:
      return index;
    case 90:
    case -270:
      column = 0;
      break;
    case 180:
    case -180:
      column = 1;
      break;
    case 270:
    case -90:
      column = 2;
      break;
    default:
      return kNoReferencePoint;
  }
  if (index < 0 || index > 8) return kNoReferencePoint;
  return kTable[index][column];
}

XAPoint& GetRectReferencePoint(XAPoint& out, const XARect& r, int index, int rotation) {
  const double cx = (r.left + r.right) * 0.5, cy = (r.bottom + r.top) * 0.5;
  switch (RotateReferencePointIndex(rotation, index)) {
    case 0: out = {cx, cy}; break;
    case 1: out = {r.left, r.bottom}; break;
    case 2: out = {r.left, r.top}; break;
    case 3: out = {r.right, r.bottom}; break;
    case 4: out = {r.right, r.top}; break;
    case 5: out = {r.left, cy}; break;
    case 6: out = {cx, r.top}; break;
    case 7: out = {r.right, cy}; break;
    case 8: out = {cx, r.bottom}; break;
    default: out = {0, 0}; break;
  }
  return out;
}

XAPoint& ViewPointToPage(XAPoint& out, const XAPoint& p, const XARect& box, int rotation) {
  double c, s;
  CosSin(rotation, c, s);
  XAPoint origin;
  GetRectReferencePoint(origin, box, 1, rotation);
  // The origin is the page corner displayed at the bottom-left. In a box from (0, 0) to (200, 100)
  // with rotation 90 that is (200, 0), so p = (10, 20) lands at (180, 10). Both coordinates are
  // computed before out is written, so out may be p itself.
  out = {c * p.x - s * p.y + origin.x, s * p.x + c * p.y + origin.y};
  return out;
}

XARect& ViewRectToPage(XARect& out, const XARect& r, const XARect& box, int rotation) {
  XAPoint first, second;
  ViewPointToPage(first, XAPoint{r.left, r.bottom}, box, rotation);
  ViewPointToPage(second, XAPoint{r.right, r.top}, box, rotation);
  // Both corners are computed before out is touched, so out may be r. A rotation can swap which
  // corner is lower or further left; growing an empty box from both puts the minima first again.
  out.Clear();
  out.ExtendToPoint(first);
  out.ExtendToPoint(second);
  return out;
}

XAMatrix& ViewTransformToPage(XAMatrix& out, const XAMatrix& m, double& x, double& y, int rotation) {
  // Turns into the displayed orientation, applies m there and turns back. With rotation 90, a
  // matrix that doubles x comes out as one that doubles the page's y.
  XAMatrix q = XAMatrix::Rotation(-rotation);
  q.Concat(m);
  q.Concat(XAMatrix::Rotation(rotation));
  XAPoint moved{x, y};
  moved.Transform(q);
  // Shifts the result so that (x, y) maps to itself. This cancels the translation carried in by m,
  // so only its a to d affect the outcome.
  q.Concat(XAMatrix{1, 0, 0, 1, x - moved.x, y - moved.y});
  out = q;
  return out;
}

int MakeReferencePointIndex(int horizontal, int vertical) {
  const int column = vertical == 5 ? 0 : vertical == 2 ? 1 : vertical == 4 ? 2 : -1;
  // Unknown classes give 0, the centre, and not kNoReferencePoint.
  if (column < 0 || horizontal < 1 || horizontal > 3) return 0;
  static constexpr int kTable[3][3] = {{1, 5, 2}, {8, 0, 6}, {3, 7, 4}};
  return kTable[horizontal - 1][column];
}

// Together with VerticalAlignmentOf this reverses MakeReferencePointIndex for 0 to 8: index 6
// splits into 2 and 4, which join to 6 again. Other values count as centre.
int HorizontalAlignmentOf(int index) {
  switch (index) {
    case 1: case 2: case 5: return 1;
    case 3: case 4: case 7: return 3;
    default: return 2;
  }
}

int VerticalAlignmentOf(int index) {
  switch (index) {
    case 1: case 3: case 8: return 5;
    case 2: case 4: case 6: return 4;
    default: return 2;
  }
}

namespace {
constexpr double kAlignTolerance = 0.001;

// The first of the three classes whose distance lies within the tolerance of
// the smallest of them.
int NearestClass(double first, double middle, double last, int firstClass, int lastClass) {
  double m = first < middle ? first : middle;
  if (m >= last) m = last;
  // Testing in this order settles ties: a box equal to its outer box has three distances of 0 and
  // gets firstClass.
  if (std::fabs(first - m) < kAlignTolerance) return firstClass;
  if (std::fabs(middle - m) < kAlignTolerance) return 2;
  return lastClass;
}
}  // namespace

int DetectRectAlignment(const XARect& inner, const XARect& outer, bool allowCentre) {
  int horizontal, vertical;
  // An inner box that sticks out is assigned to that side without comparing distances; if it
  // sticks out on both sides, left wins.
  if (outer.left > inner.left) {
    horizontal = 1;
  } else if (outer.right < inner.right) {
    horizontal = 3;
  } else {
    horizontal = NearestClass(std::fabs(inner.left - outer.left),
                              std::fabs((outer.left + outer.right) * 0.5 - (inner.left + inner.right) * 0.5),
                              std::fabs(inner.right - outer.right), 1, 3);
  }
  if (outer.bottom > inner.bottom) {
    vertical = 5;
  } else if (outer.top < inner.top) {
    vertical = 4;
  } else {
    vertical = NearestClass(std::fabs(inner.bottom - outer.bottom),
                            std::fabs((outer.bottom + outer.top) * 0.5 - (inner.bottom + inner.top) * 0.5),
                            std::fabs(inner.top - outer.top), 5, 4);
  }
  // Centred both ways would give index 0, so the nearer horizontal edge is taken instead. Equal
  // gaps choose the bottom, which makes index 8.
  if (!allowCentre && horizontal == 2 && vertical == 2)
    vertical = std::fabs(inner.bottom - outer.bottom) > std::fabs(inner.top - outer.top) ? 4 : 5;
  return MakeReferencePointIndex(horizontal, vertical);
}
