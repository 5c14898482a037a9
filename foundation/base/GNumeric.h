// Small helpers on doubles shared by the page model, the checks, fixes and
// editing tools: comparisons within a tolerance, real roots of quadratic and
// cubic equations, point-in-polygon, polyline against rectangle, and the
// bounding box of a cubic Bezier curve.
#pragma once

#include "foundation/base/XARect.h"

// The tolerance most callers pass to the comparisons: 0.000016.
extern double FoundationTolerance;

// Equal within strictly less than the tolerance.
bool NearlyEqual(double a, double b, double tolerance);
bool PointsNearlyEqual(double x1, double y1, double x2, double y2, double tolerance);
bool RectsNearlyEqual(double left1, double bottom1, double right1, double top1, double left2,
                      double bottom2, double right2, double top2, double tolerance);

// Real roots of a*x^2 + b*x + c = 0: their number, or -1 when every x solves
// it.
int SolveQuadratic(double a, double b, double c, double& x1, double& x2);
// Real roots of a*x^3 + b*x^2 + c*x + d = 0: 1 or 3 (a double root counts
// twice), or what SolveQuadratic answers when a is 0.
int SolveCubic(double a, double b, double c, double d, double& x1, double& x2, double& x3);

// Inside the closed polygon by the nonzero winding rule.
bool PointInPolygon(double x, double y, const XAPoint* points, int count);
// Whether the open polyline meets the rectangle, edges included; a single
// point is no segment.
bool PolylineIntersectsRect(const XAPoint* points, int count, double left, double bottom,
                            double right, double top);
// The exact bounding box of the cubic Bezier curve from (x0, y0) to (x3, y3)
// with control points (x1, y1) and (x2, y2).
void BezierBounds(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                  double y3, double& minX, double& minY, double& maxX, double& maxY);
