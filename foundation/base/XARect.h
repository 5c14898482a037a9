// Page geometry in doubles and PDF user space: points, rectangles and
// matrices, and the nine reference points of a rectangle with their
// renumbering on pages whose display is rotated.
#pragma once

struct XAMatrix;

struct XAPoint {
  double x;
  double y;

  // Maps the point through a PDF matrix [a b c d e f].
  void Transform(const double m[6]) {
    const double tx = m[0] * x + m[2] * y + m[4];
    y = m[1] * x + m[3] * y + m[5];
    x = tx;
  }
  XAPoint& Transform(const XAMatrix& m);
};

// Left, bottom, right, top (the minima first); all four exactly 0 is the
// empty rectangle, so a real box of zero size at the origin is empty too.
struct XARect {
  double left;
  double bottom;
  double right;
  double top;

  void Clear() { left = bottom = right = top = 0; }
  bool IsEmpty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
  void SetToPoint(const XAPoint& p) {
    left = right = p.x;
    bottom = top = p.y;
  }
  // Grows the box to hold the point. An empty box becomes the point's box;
  // the origin gives a tiny box around it instead, which no longer counts as
  // empty.
  void ExtendToPoint(const XAPoint& p) { ExtendToXY(p.x, p.y); }
  void ExtendToXY(double x, double y);
  void Inflate(double dx, double dy) {
    left -= dx;
    bottom -= dy;
    right += dx;
    top += dy;
  }
};

// A PDF matrix: x' = a·x + c·y + e, y' = b·x + d·y + f. Products read in
// row-vector order: A × B applies A first.
struct XAMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static XAMatrix FromArray(const double m[6]) { return XAMatrix{m[0], m[1], m[2], m[3], m[4], m[5]}; }
  void ToArray(double out[6]) const {
    out[0] = a, out[1] = b, out[2] = c, out[3] = d, out[4] = e, out[5] = f;
  }
  // Counter-clockwise in page space by the angle in degrees.
  static XAMatrix Rotation(double degrees);
  // this := this × other.
  void Concat(const XAMatrix& other);
  // In place; a matrix whose determinant is below 2.56e-10 in magnitude
  // (1.6e-5 squared) counts as singular and becomes the identity.
  void Invert();
};

inline XAPoint& XAPoint::Transform(const XAMatrix& m) {
  const double tx = m.a * x + m.c * y + m.e;
  y = m.b * x + m.d * y + m.f;
  x = tx;
  return *this;
}

// Reference point indexes: 0 centre, 1 bottom-left, 2 top-left,
// 3 bottom-right, 4 top-right, 5 left middle, 6 top middle, 7 right middle,
// 8 bottom middle; -1 none. Rotations are the page's display rotation in
// degrees, clockwise on screen.
inline constexpr int kNoReferencePoint = -1;

// The page-space point that shows as reference point `index` of r on a page
// displayed with the rotation; (0, 0) when there is none.
XAPoint& GetRectReferencePoint(XAPoint& out, const XARect& r, int index, int rotation);
// The page index of the point that shows as `index` under the rotation
// (0, ±90, ±180, ±270); the negated rotation maps back. Rotation 0 answers
// the index unchecked; other rotations answer -1 for indexes outside 0..8.
int RotateReferencePointIndex(int rotation, int index);
// p measured in the displayed orientation from the displayed bottom-left
// corner of box, in page space.
XAPoint& ViewPointToPage(XAPoint& out, const XAPoint& p, const XARect& box, int rotation);
XARect& ViewRectToPage(XARect& out, const XARect& r, const XARect& box, int rotation);
// A transformation given in the displayed orientation, in page space, with
// the page point (x, y) kept in place.
XAMatrix& ViewTransformToPage(XAMatrix& out, const XAMatrix& m, double& x, double& y, int rotation);

// Alignment classes: horizontal 1 left, 2 centre, 3 right; vertical 5 bottom,
// 2 middle, 4 top.
int DetectRectAlignment(const XARect& inner, const XARect& outer, bool allowCentre);
int MakeReferencePointIndex(int horizontal, int vertical);
int HorizontalAlignmentOf(int index);
int VerticalAlignmentOf(int index);
