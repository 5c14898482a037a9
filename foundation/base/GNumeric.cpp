/*
 * Compares doubles within a tolerance, solves real quadratic and cubic equations in closed form,
 * and answers geometric questions about points, polylines and Bezier curves. The solvers build on
 * each other: a cubic without its leading term goes to SolveQuadratic, and the curve bounds come
 * from the roots SolveQuadratic finds for the derivative. Both polygon and polyline tests walk the
 * edges between neighbouring points. The tolerance global is writable, but the functions here use
 * just the tolerance their caller passes.
 */
#include "foundation/base/GNumeric.h"

#include <cmath>

double FoundationTolerance = 0.000016;

// The negated >= makes a NaN difference count as equal. With a tolerance of 0 even identical
// values compare as unequal.
bool NearlyEqual(double a, double b, double tolerance) { return !(std::fabs(a - b) >= tolerance); }

bool PointsNearlyEqual(double x1, double y1, double x2, double y2, double tolerance) {
  return NearlyEqual(x1, x2, tolerance) && NearlyEqual(y1, y2, tolerance);
}

bool RectsNearlyEqual(double left1, double bottom1, double right1, double top1, double left2,
                      double bottom2, double right2, double top2, double tolerance) {
  return NearlyEqual(left1, left2, tolerance) && NearlyEqual(bottom1, bottom2, tolerance) &&
         NearlyEqual(right1, right2, tolerance) && NearlyEqual(top1, top2, tolerance);
}

// Writes as many roots as it answers and leaves the other outputs untouched. For 1, -3, 2 the
// discriminant is 1, giving x1 = 2 and x2 = 1; a negative a puts the smaller root first.
int SolveQuadratic(double a, double b, double c, double& x1, double& x2) {
  if (a == 0) {
    if (b == 0) return c == 0 ? -1 : 0;
    x1 = -c / b;
    return 1;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return 0;
  if (disc > 0) {
    const double root = std::sqrt(disc);
    x1 = (root - b) / (2 * a);
    x2 = (-b - root) / (2 * a);
    return 2;
  }
  x1 = x2 = -b / (2 * a);
  return 1;
}

namespace {
// The real cube root, keeping the sign.
double CubeRoot(double t) {
  const double r = std::pow(std::fabs(t), 1.0 / 3.0);
  return t < 0 ? -r : r;
}
}  // namespace

// Shifting by s = -b/(3a) removes the square term and leaves t^3 + p*t + q = 0, and the sign of D
// tells how many real roots that has. For 1, -6, 11, -6: s = 2, p = -1, q = 0, D = -1/27, so the
// cosine branch answers 3, 1 and 2. The roots are not sorted.
int SolveCubic(double a, double b, double c, double d, double& x1, double& x2, double& x3) {
  if (a == 0) return SolveQuadratic(b, c, d, x1, x2);
  const double s = -b / (3 * a);
  const double p = c / a - b * b / (3 * a * a);
  const double q = 2 * b * b * b / (27 * a * a * a) - b * c / (3 * a * a) + d / a;
  const double D = p * p * p / 27 + q * q / 4;
  // One real root; x2 and x3 keep their old values.
  if (D > 0) {
    const double r = std::sqrt(q * q + 4 * p * p * p / 27);
    const double u = (r - q) / 2;
    const double v = (-q - r) / 2;
    x1 = s + CubeRoot(u) + CubeRoot(v);
    return 1;
  }
  if (D == 0) {
    double m = -q / 2;
    if (m != 0) m = CubeRoot(m);
    x1 = s + 2 * m;
    x2 = x3 = s - m;
    return 3;
  }
  // D < 0 requires p < 0, so neither this root nor the one for t gets a negative argument.
  double k = -(q / 2) * std::sqrt(-27 / (p * p * p));
  // Rounding can push k slightly past 1 or -1, where acos would answer NaN.
  if (k < -1) k = -1;
  if (k > 1) k = 1;
  const double phi = std::acos(k) / 3;
  const double t = 2 * std::sqrt(-p / 3);
  x1 = s + t * std::cos(phi);
  x2 = s + t * std::cos(phi + 2 * M_PI / 3);
  x3 = s + t * std::cos(phi + 4 * M_PI / 3);
  return 3;
}

// Follows a ray from the point towards larger x and sums the edges crossing it, +1 upwards and -1
// downwards. Starting p at the last point supplies the closing edge.
bool PointInPolygon(double x, double y, const XAPoint* points, int count) {
  if (!points || count < 1) return false;
  int winding = 0;
  const XAPoint* p = &points[count - 1];
  for (int i = 0; i < count; ++i) {
    const XAPoint* q = &points[i];
    // Counting y itself as above makes a vertex on the ray belong to one side for both of its
    // edges, so a crossing there is not counted twice.
    const bool pAbove = p->y >= y;
    const bool qAbove = q->y >= y;
    if (pAbove != qAbove) {
      bool counts;
      if (p->x >= x && q->x >= x) {
        counts = true;
      } else if (p->x < x && q->x < x) {
        counts = false;
      } else {
        // The ends lie on different sides of y, so the divisor is not 0.
        counts = q->x - (p->x - q->x) * (q->y - y) / (p->y - q->y) >= x;
      }
      if (counts) winding += qAbove ? 1 : -1;
    }
    p = q;
  }
  return winding != 0;
}

namespace {
// One bit per side: 1 left, 2 right, 4 below, 8 above; 0 means inside or on an edge.
int OutCode(double x, double y, double left, double bottom, double right, double top) {
  int code = 0;
  if (x < left) {
    code = 1;
  } else if (x > right) {
    code = 2;
  }
  if (y < bottom) {
    code |= 4;
  } else if (y > top) {
    code |= 8;
  }
  return code;
}
}  // namespace

bool PolylineIntersectsRect(const XAPoint* points, int count, double left, double bottom,
                            double right, double top) {
  if (!points) return false;
  for (int i = 0; i + 1 < count; ++i) {
    double x0 = points[i].x, y0 = points[i].y;
    const double x1 = points[i + 1].x, y1 = points[i + 1].y;
    int c0 = OutCode(x0, y0, left, bottom, right, top);
    const int c1 = OutCode(x1, y1, left, bottom, right, top);
    // A shared bit puts both ends beyond the same side, so the segment misses. For the rectangle
    // 0..10 by 0..10 and (-5, 5) to (5, 15), the codes are 1 and 8; the first end moves to (0,
    // 10), gets code 0, and the answer is true.
    while ((c0 & c1) == 0) {
      if (c0 == 0 || c1 == 0) return true;
      // Move the first end onto the boundary its code names, along the
      // segment. Each move clears the bit tried, so the loop ends.
      if (c0 & 1) {
        y0 += (y1 - y0) * (left - x0) / (x1 - x0);
        x0 = left;
      } else if (c0 & 2) {
        y0 += (y1 - y0) * (right - x0) / (x1 - x0);
        x0 = right;
      } else if (c0 & 8) {
        x0 += (x1 - x0) * (top - y0) / (y1 - y0);
        y0 = top;
      } else {
        x0 += (x1 - x0) * (bottom - y0) / (y1 - y0);
        y0 = bottom;
      }
      const int moved = OutCode(x0, y0, left, bottom, right, top);
      if (moved == c0) break;  // rounding kept it outside: no progress possible
      c0 = moved;
    }
  }
  return false;
}

namespace {
double BezierAt(double t, double p0, double p1, double p2, double p3) {
  const double u = 1 - t;
  return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

// Starts from the end points, then adds the curve's values where its derivative (divided by 3) is
// 0. For 0, 1, 1, 0 the only root is t = 0.5 with value 0.75, so the axis spans 0 to 0.75. A
// constant axis gives n = -1 and skips the loop.
void WidenAxis(double p0, double p1, double p2, double p3, double& lo, double& hi) {
  lo = p0 < p3 ? p0 : p3;
  hi = p0 < p3 ? p3 : p0;
  double roots[2];
  const int n = SolveQuadratic(3 * (p1 - p2) + (p3 - p0), 2 * (p0 - 2 * p1 + p2), p1 - p0,
                               roots[0], roots[1]);
  for (int k = 0; k < n; ++k) {
    if (roots[k] < 0 || roots[k] > 1) continue;
    const double v = BezierAt(roots[k], p0, p1, p2, p3);
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
}
}  // namespace

void BezierBounds(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                  double y3, double& minX, double& minY, double& maxX, double& maxY) {
  WidenAxis(x0, x1, x2, x3, minX, maxX);
  WidenAxis(y0, y1, y2, y3, minY, maxY);
}
