/*
 * Checks the numeric and geometric helpers, each with a table of inputs and expected results. The
 * functions keep no state between calls: solvers return a root count and write roots to reference
 * arguments, the shape tests return a yes or no, and BezierBounds fills in four limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/base/GNumeric.h"

TEST(GNumericTest, NearlyEqualIsStrictlyWithinTheTolerance) {
  EXPECT_EQ(FoundationTolerance, 0.000016);
  // The first pair differs by the tolerance itself and so is not equal; 1.00001 lies within it.
  // Both argument orders are tried because the sign of the difference must not matter.
  const struct {
    double a, b;
    bool equal;
  } cases[] = {{1.0, 1.000016, false}, {1.0, 1.00001, true}, {-2, -2, true}, {0, 0.00002, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(NearlyEqual(c.a, c.b, FoundationTolerance), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(NearlyEqual(c.b, c.a, FoundationTolerance), c.equal);
  }
  EXPECT_TRUE(PointsNearlyEqual(1, 2, 1.00001, 2.00001, FoundationTolerance));
  EXPECT_FALSE(PointsNearlyEqual(1, 2, 1, 2.1, FoundationTolerance));
  EXPECT_TRUE(RectsNearlyEqual(0, 0, 1, 1, 0, 0, 1, 1.000001, FoundationTolerance));
  EXPECT_FALSE(RectsNearlyEqual(0, 0, 1, 1, 0, 0, 1.1, 1, FoundationTolerance));
}

TEST(GNumericTest, SolveQuadratic) {
  // The count is -1 when every x solves the equation (all coefficients zero) and 0 when none does
  // (5 = 0 or x² + 1 = 0). For x² - 3x + 2 the larger root, 2, comes first.
  const struct {
    double a, b, c;
    int n;
    double x1, x2;
  } cases[] = {{0, 0, 0, -1, 0, 0}, {0, 0, 5, 0, 0, 0}, {1, -3, 2, 2, 2, 1},
               {1, 2, 1, 1, -1, -1}, {1, 0, 1, 0, 0, 0}, {0, 2, -4, 1, 2, 0}};
  for (const auto& c : cases) {
    double x1 = 0, x2 = 0;
    EXPECT_EQ(SolveQuadratic(c.a, c.b, c.c, x1, x2), c.n) << c.a << " " << c.b << " " << c.c;
    if (c.n >= 1) {
      EXPECT_DOUBLE_EQ(x1, c.x1);
    }
    // A double root counts once but is written to both outputs. In the linear case, 2x - 4 = 0,
    // only the first output is checked.
    if (c.n == 2 || (c.n == 1 && c.a != 0)) {
      EXPECT_DOUBLE_EQ(x2, c.x2);
    }
  }
}

TEST(GNumericTest, SolveCubic) {
  // A triple root counts three times, unlike the double root of SolveQuadratic. With a = 0 the
  // equation is solved as a quadratic: x² - 3x + 2 gives 1 and 2.
  const struct {
    double a, b, c, d;
    int n;
    std::vector<double> roots;
  } cases[] = {{1, -6, 11, -6, 3, {1, 2, 3}},
               {1, 0, 0, -8, 1, {2}},
               {1, -3, 3, -1, 3, {1, 1, 1}},
               {0, 1, -3, 2, 2, {1, 2}},
               {2, -4, -2, 4, 3, {-1, 1, 2}},
               {1, 0, 1, 0, 1, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    double x[3] = {0, 0, 0};
    const int n = SolveCubic(c.a, c.b, c.c, c.d, x[0], x[1], x[2]);
    ASSERT_EQ(n, c.n);
    std::vector<double> roots(x, x + n);
    // Sorted because the order in which the cubic's roots come out is not part of the check.
    std::sort(roots.begin(), roots.end());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(roots[i], c.roots[i], 1e-9);
  }
}

TEST(GNumericTest, PointInPolygonByWinding) {
  const XAPoint clockwise[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const XAPoint anticlockwise[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The same square drawn twice around: winding 2 inside.
  const XAPoint twice[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // A star drawn with crossing edges: its centre has winding 2.
  const XAPoint star[] = {{0, 0}, {5, 15}, {10, 0}, {-2, 10}, {12, 10}};
  // Any winding other than zero counts as inside, whichever way the outline runs. An even-odd rule
  // would put the centre of the star and the doubled square outside. The outline closes itself
  // from its last point to its first.
  const struct {
    const XAPoint* points;
    int count;
    double x, y;
    bool inside;
  } cases[] = {{clockwise, 4, 5, 5, true},     {anticlockwise, 4, 5, 5, true},
               {clockwise, 4, 15, 5, false},   {clockwise, 4, -1, 5, false},
               {twice, 8, 5, 5, true},         {star, 5, 5, 7, true},
               {star, 5, 0, 14, false},      {clockwise, 4, 5, 10.5, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(PointInPolygon(c.x, c.y, c.points, c.count), c.inside) << c.x << "," << c.y;
  }
}

TEST(GNumericTest, PolylineAgainstRectangle) {
  const XAPoint through[] = {{-5, 5}, {15, 5}};           // crosses, no vertex inside
  const XAPoint diagonal[] = {{-5, 12}, {12, -5}};        // cuts a corner region
  const XAPoint miss[] = {{-5, 20}, {20, 20}, {20, 15}};  // stays above
  // Runs along x + y = 21, while the nearest corner, (10, 10), has the sum 20, so the line just
  // misses.
  const XAPoint corner[] = {{-5, 26}, {26, -5}};          // passes outside the corner
  const XAPoint touch[] = {{10, 20}, {10, 10}};           // ends on the edge
  // One point makes no segment, so the answer is no even though it lies inside.
  const XAPoint single[] = {{5, 5}};
  const struct {
    const XAPoint* points;
    int count;
    bool meets;
  } cases[] = {{through, 2, true}, {diagonal, 2, true}, {miss, 3, false},
               {corner, 2, false}, {touch, 2, true},    {single, 1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(PolylineIntersectsRect(c.points, c.count, 0, 0, 10, 10), c.meets)
        << c.points[0].x << "," << c.points[0].y;
  }
}

TEST(GNumericTest, BezierBounds) {
  // The bounds follow the curve and not its control points: in the first case y = 3t(1 - t) peaks
  // at 0.75 although the controls reach 1. In the third, x turns at t of about 0.146 and 0.854 and
  // so passes both end points, 0 and 1.
  const struct {
    double p[8];
    double minX, minY, maxX, maxY;
  } cases[] = {{{0, 0, 0, 1, 1, 1, 1, 0}, 0, 0, 1, 0.75},
               {{0, 0, 1, 1, 2, 2, 3, 3}, 0, 0, 3, 3},
               {{0, 0, -1, 0, 2, 0, 1, 0}, -0.20710678118654752, 0, 1.2071067811865475, 0}};
  for (const auto& c : cases) {
    double minX, minY, maxX, maxY;
    BezierBounds(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7], minX, minY,
                 maxX, maxY);
    EXPECT_NEAR(minX, c.minX, 1e-12);
    EXPECT_NEAR(minY, c.minY, 1e-12);
    EXPECT_NEAR(maxX, c.maxX, 1e-12);
    EXPECT_NEAR(maxY, c.maxY, 1e-12);
  }
}
