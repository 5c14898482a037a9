// The polygon hit test: its primitives on tables of cases, the fill and
// stroke tests on polygons built from path data, and the whole test on path
// elements of a real page parsed by the host's editing layer.
#include "pdfmodel/elements/PolygonHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/pdfmodel/cos/CosPageFixture.h"
#include "tests/pdfmodel/cos/HostPathFixture.h"

namespace {

using namespace pathwords;

TEST(PolygonPrimitives, SegmentsMeetOnlyWhereTheyShareAPoint) {
  const struct {
    XAPoint a, b, c, d;
    bool meet;
    const char* what;
  } cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, "crossing"},
      {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true, "shared end point"},
      {{0, 0}, {10, 0}, {5, 0}, {5, 5}, true, "end on the other's inside"},
      {{0, 0}, {10, 0}, {11, -1}, {11, 1}, false, "short of the end"},
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, "parallel, apart"},
      {{0, 0}, {10, 10}, {1, 0}, {11, 10}, false, "parallel diagonals whose boxes overlap"},
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, true, "collinear, overlapping"},
      {{0, 0}, {10, 0}, {10, 0}, {15, 0}, true, "collinear, end to end"},
      {{0, 0}, {10, 0}, {11, 0}, {15, 0}, false, "collinear, apart"},
      {{0, 0}, {10, 10}, {12, 12}, {20, 20}, false, "collinear diagonals, apart"},
      {{0, 0}, {10, 10}, {20, 20}, {5, 5}, true, "collinear diagonals, one reversed into the other"},
      {{2, 2}, {3, 3}, {0, 0}, {10, 10}, true, "collinear, one inside the other"},
      {{5, 0}, {5, 0}, {0, 0}, {10, 0}, true, "point on a segment"},
      {{5, 1}, {5, 1}, {0, 0}, {10, 0}, false, "point beside a segment"},
      {{12, 0}, {12, 0}, {0, 0}, {10, 0}, false, "point on the line beyond the segment"},
      {{3, 3}, {3, 3}, {3, 3}, {3, 3}, true, "the same point"},
      {{3, 3}, {3, 3}, {3, 4}, {3, 4}, false, "two points"},
  };
  // The table lists each arrangement once, and the loop derives two more calls from it: the two
  // segments exchanged, then both with their end points exchanged. An intersection test that
  // treats its first segment or a direction specially would pass the plain call and fail one of
  // these.
  for (const auto& c : cases) {
    EXPECT_EQ(SegmentsIntersect(c.a, c.b, c.c, c.d), c.meet) << c.what;
    EXPECT_EQ(SegmentsIntersect(c.c, c.d, c.a, c.b), c.meet) << c.what << " (swapped)";
    EXPECT_EQ(SegmentsIntersect(c.b, c.a, c.d, c.c), c.meet) << c.what << " (reversed)";
  }
}

// Joins consecutive points, so n points give n - 1 edges, and the edge from the last point back to
// the first is left out: the four corners of a square give three edges. An empty list or a single
// point gives a polygon without edges. The bound is written i + 1 < size because size - 1 would
// wrap around for an empty list.
EdgePolygon Poly(std::initializer_list<XAPoint> points) {
  EdgePolygon p;
  const XAPoint* v = points.begin();
  for (size_t i = 0; i + 1 < points.size(); ++i) p.AppendEdge(v[i], v[i + 1]);
  return p;
}

TEST(PolygonPrimitives, WindingCountsCrossingsToTheRight) {
  // Both squares lack their left side as an edge, yet the expected 0 at (-5, 5) needs it: a ray to
  // the right meets the right side going up (+1) and the left side going down (-1). The winding
  // therefore has to supply the missing side from the last point to the first.
  const EdgePolygon ccw = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const EdgePolygon cw = Poly({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const struct {
    const EdgePolygon* polygon;
    XAPoint p;
    int winding, evenOdd;
  } cases[] = {
      {&ccw, {5, 5}, 1, 1},  {&cw, {5, 5}, -1, 1},  {&ccw, {15, 5}, 0, 0}, {&ccw, {-5, 5}, 0, 0},
      {&ccw, {5, 15}, 0, 0},
      // A point on an edge counts that edge as lying to its right: on the
      // left edge the ray crosses both sides, on the right edge only one.
      {&ccw, {0, 5}, 0, 0},  {&ccw, {10, 5}, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PolygonWinding(*c.polygon, c.p, false), c.winding) << c.p.x << "," << c.p.y;
    EXPECT_EQ(PolygonWinding(*c.polygon, c.p, true), c.evenOdd) << c.p.x << "," << c.p.y;
  }
  // A polygon without edges has no last point to close from and must still answer 0.
  EXPECT_EQ(PolygonWinding(EdgePolygon(), {0, 0}, false), 0);
}

TEST(PolygonPrimitives, CurvesFlattenAndMeasure) {
  EXPECT_EQ(CurveSegmentCount({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 1.0), 2);  // straight
  const CubicCurve bend{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const int n = CurveSegmentCount(bend, 1.0);
  // The second differences of the control points are (100, -100) and (-100, -100), and the
  // absolute parts of either add up to 200. The root of 200 * 0.75 is about 12.25, cut to 12, and
  // one more makes 13 edges. The straight curve above has differences of zero but still gets 2.
  EXPECT_EQ(n, static_cast<int>(std::sqrt((100.0 + 100.0) * 0.75)) + 1);
  EXPECT_GT(CurveSegmentCount(bend, 0.01), n);  // finer tolerance, more edges
  EXPECT_GT(CurveSegmentCount(bend, 0.0), 1);   // no tolerance still answers a count

  EdgePolygon flat;
  FlattenCubic(flat, bend, n);
  ASSERT_EQ(flat.Count(), n);
  // These comparisons are exact on purpose: the first and last points have to be the curve's own
  // end points, not values that rounding has moved, or neighbouring pieces of a path would no
  // longer join.
  EXPECT_EQ(flat[0].start.x, 0);
  EXPECT_EQ(flat[n - 1].end.x, 100);
  EXPECT_EQ(flat[n - 1].end.y, 0);
  for (int i = 1; i < n; ++i) EXPECT_TRUE(EdgePointsEqual(flat[i - 1].end, flat[i].start));
  // In equal steps of t, edge 6 of 13 ends at t = 7/13, where y is 300 * 7/13 * 6/13, about 74.6.
  // The allowance of 5 covers that distance from the top.
  EXPECT_NEAR(flat[n / 2].end.y, 75, 5);  // the curve's top is 75 at t = 0.5

  CubicCurve left, right;
  // The halves meet at t = 0.5, which is (p0 + 3 p1 + 3 p2 + p3) / 8. For x that is (0 + 0 + 300 +
  // 100) / 8 = 50, and for y (0 + 300 + 300 + 0) / 8 = 75.
  SplitCubic(bend, left, right);
  EXPECT_DOUBLE_EQ(left.p3.x, 50);
  EXPECT_DOUBLE_EQ(left.p3.y, 75);
  EXPECT_DOUBLE_EQ(right.p0.y, 75);
  EXPECT_NEAR(CubicLength({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0.0001), 3, 1e-12);
  // A quarter arc of radius 100 is about 157.08 long.
  EXPECT_NEAR(CubicLength({{100, 0}, {100, 55.2}, {55.2, 100}, {0, 100}}, 0.0001), 157.08, 0.1);

  EdgePolygon circle;
  AppendCircle(circle, 10, 1.0);
  ASSERT_GT(circle.Count(), 4);
  // A count divisible by 4 goes with four quarter arcs cut alike. The winding of 1 checked below
  // gives the circle the same direction as the counter-clockwise square in the winding test.
  EXPECT_EQ(circle.Count() % 4, 0);
  for (const PathEdge& e : circle) EXPECT_NEAR(std::hypot(e.end.x, e.end.y), 10, 0.1);
  EXPECT_EQ(PolygonWinding(circle, {0, 0}, false), 1);
}

// A style for the polygon tests, identity matrix.
struct Style : StrokeStyle {
  // A fill of 0 means unfilled, since Hits compares fillRule with 0. The defaults give a solid
  // line of width 1 with a butt cap and a miter join. What is not set here, the matrix among it,
  // keeps the value StrokeStyle gives it, and tests that need another matrix assign it afterwards.
  Style(int fill, bool stroke, double width = 1, int cap = 0, int join = 0, std::vector<double> dash = {},
        double phase = 0) {
    fillRule = fill;
    stroked = stroke;
    lineWidth = width;
    lineCap = static_cast<int16_t>(cap);
    lineJoin = static_cast<int16_t>(join);
    for (double d : dash) dashes.Append(d);
    dashPhase = phase;
  }
};

// The fill test, then the stroke test, as the element test runs them.
bool Hits(const Words& data, const StrokeStyle& style, const XARect& rect) {
  EdgePolygonList polygons;
  // The path data is measured in bytes here, four to a word, not in words.
  BuildHitPolygonsFromData(polygons, rect, data.data(), static_cast<ASUns32>(data.size() * 4), style, 1.0);
  // Polygons too far from the rectangle are dropped while building, so an empty list already means
  // a miss.
  if (polygons.IsEmpty()) return false;
  if (style.fillRule != 0 && RectHitsPolygons(rect, style.matrix, style.fillRule == 1 ? 1 : 0, polygons))
    return true;
  return style.stroked && RectHitsStroke(rect, style, polygons, 1.0);
}

// A path painted in a style against a rectangle, and whether they meet.
struct HitCase {
  // The pointers refer to locals of the test that declares the table, so paths and styles must be
  // declared before the table and live as long as it does.
  const Words* path;
  const StrokeStyle* style;
  XARect rect;
  bool hit;
  const char* what;
};

TEST(PolygonFillTest, AreasByTheirFillRule) {
  const Words square = Cat({M(0, 0), L(100, 0), L(100, 100), L(0, 100), H()});
  const Words inner = Cat({M(25, 25), L(75, 25), L(75, 75), L(25, 75), H()});
  const Words innerReversed = Cat({M(25, 25), L(25, 75), L(75, 75), L(75, 25), H()});
  // At the centre, both squares wound the same way give 1 + 1 = 2: nonzero counts that as inside,
  // and even-odd as outside because 2 is even. With the inner square reversed the sum is 1 - 1 =
  // 0, a hole under the nonzero rule as well.
  const Words withHole = Cat({square, inner});
  const Words withReversedHole = Cat({square, innerReversed});
  // Four curves around (50, 50) with radius 50. Their control points lie 27.6 from the axis
  // points, which is 0.552 times the radius, the usual factor for a quarter circle. The corner (5,
  // 5) is about 63.6 from the centre, so the rectangle there misses the circle although it lies
  // within the circle's box.
  const Words circle = Cat({M(100, 50), C(100, 77.6, 77.6, 100, 50, 100), C(22.4, 100, 0, 77.6, 0, 50),
                            C(0, 22.4, 22.4, 0, 50, 0), C(77.6, 0, 100, 22.4, 100, 50), H()});
  const Style nonzero(StrokeStyle::kNonZero, false), evenOdd(StrokeStyle::kEvenOdd, false);
  const HitCase cases[] = {
      {&square, &nonzero, {40, 40, 60, 60}, true, "rectangle wholly inside: the corner is inside"},
      {&square, &nonzero, {-10, -10, 110, 110}, true, "rectangle around the square"},
      {&square, &nonzero, {90, 40, 120, 60}, true, "overlapping an edge"},
      {&square, &nonzero, {100, 40, 120, 60}, true, "touching an edge"},
      {&square, &nonzero, {100.01, 40, 120, 60}, false, "just beside an edge"},
      {&square, &nonzero, {-5, -5, -1, -1}, false, "outside"},
      {&withHole, &evenOdd, {40, 40, 60, 60}, false, "in the hole, even-odd"},
      {&withHole, &nonzero, {40, 40, 60, 60}, true, "in the 'hole' wound the same way, nonzero"},
      {&withReversedHole, &nonzero, {40, 40, 60, 60}, false, "in a hole wound the other way, nonzero"},
      {&withHole, &evenOdd, {10, 10, 20, 20}, true, "in the ring, even-odd"},
      {&withHole, &evenOdd, {20, 40, 30, 60}, true, "over the hole's edge"},
      {&circle, &nonzero, {45, 45, 55, 55}, true, "inside a circle"},
      {&circle, &nonzero, {0, 0, 5, 5}, false, "in the corner outside the circle"},
      {&circle, &nonzero, {90, 40, 110, 60}, true, "over the circle's edge"},
      {&circle, &nonzero, {200, 200, 210, 210}, false, "far away"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hits(*c.path, *c.style, c.rect), c.hit) << c.what;
}

TEST(PolygonFillTest, ACurveAwayFromTheRectangleStaysUnflattenedYetEnclosesIt) {
  // A square with bulging sides; the rectangle in its middle is far from
  // the box of every curve.
  const Words circle = Cat({M(0, 0), C(300, -50, 700, -50, 1000, 0), C(1050, 300, 1050, 700, 1000, 1000),
                            C(700, 1050, 300, 1050, 0, 1000), C(-50, 700, -50, 300, 0, 0), H()});
  const Style nonzero(StrokeStyle::kNonZero, false);
  const XARect rect{490, 490, 510, 510};
  EdgePolygonList polygons;
  BuildHitPolygonsFromData(polygons, rect, circle.data(), static_cast<ASUns32>(circle.size() * 4), nonzero, 1.0);
  // No curve comes near the rectangle, but the polygon as a whole surrounds it and has to be kept.
  // Dropping it because its edges are far away would turn an enclosed rectangle into a miss.
  ASSERT_EQ(polygons.Count(), 1);
  ASSERT_EQ(polygons[0].Count(), 4);  // one record per curve
  for (const PathEdge& e : polygons[0]) EXPECT_EQ(e.kind, PathEdge::kDeferred);
  // The answer must come from the four deferred records alone: they have to count in the winding
  // around the rectangle's corner even though they were not cut into line edges.
  EXPECT_TRUE(RectHitsPolygons(rect, nonzero.matrix, 0, polygons));
  EXPECT_EQ(polygons[0].Count(), 4);  // the closing edge went again
}

TEST(PolygonFillTest, FarPolygonsAreNotKept) {
  const Words two = Cat({R(0, 0, 10, 10), R(500, 500, 10, 10)});
  const Style nonzero(StrokeStyle::kNonZero, false);
  EdgePolygonList polygons;
  BuildHitPolygonsFromData(polygons, XARect{0, 0, 20, 20}, two.data(), static_cast<ASUns32>(two.size() * 4),
                           nonzero, 1.0);
  // The second square starts at 500, far beyond the rectangle's 20, and neither touches nor
  // surrounds it. The first edge starting at x = 0 shows which of the two was kept.
  ASSERT_EQ(polygons.Count(), 1);
  EXPECT_EQ(polygons[0][0].start.x, 0);
  EXPECT_TRUE(polygons[0].IsClosed());
}

TEST(PolygonStrokeTest, WidthCapsJoinsAndDashes) {
  const Words line = Cat({M(0, 0), L(100, 0)});
  const Words corner = Cat({M(0, 0), L(100, 0), L(100, 100)});
  // The turn at (100, 0) leaves an angle of less than 6 degrees, so an unlimited miter would run
  // about 100 beyond the corner and cover the rectangle at x = 120. The miss therefore shows that
  // the limit was applied.
  const Words spike = Cat({M(0, 0), L(100, 0), L(0, 10)});  // a sharp turn at (100, 0)
  // With a half width of 5, the projecting cap at (100, 100) has a corner at x = 100 + 5 * 1.414 =
  // 107.07. The rectangle ending at 106.5 lies within it, the one starting at 107.2 beyond it. Any
  // box used to discard distant strokes must allow for this reach.
  const Words diagonal = Cat({M(0, 0), L(100, 100)});
  const Words dot = Cat({M(50, 50), H()});
  const Words zeroLine = Cat({M(50, 50), L(50, 50)});
  // The closing edge runs down from (0, 100) and covers the distances 300 to 400 along the path.
  // With dashes of 10 and gaps of 10, the stretch 340 to 350 is painted, which is y = 60 down to
  // 50, so the rectangle from y = 40 to 55 meets it. The hit depends on H() giving a real edge
  // that continues the pattern.
  const Words square = Cat({M(0, 0), L(100, 0), L(100, 100), L(0, 100), H()});
  const Style butt(0, true, 10, 0), round(0, true, 10, 1), projecting(0, true, 10, 2);
  const Style projectingBevel(0, true, 10, 2, 2);
  // At the corner (100, 0) the miter's point is (105, -5), while the bevel cuts along x - y = 105.
  // The rectangle's nearest corner (104, -4) gives 108, outside the bevel, and lies 5.66 from the
  // path's corner, outside a round join of radius 5. The corner (101, -2) gives 103 and lies
  // within both.
  const Style miter(0, true, 10, 0, 0), roundJoin(0, true, 10, 0, 1), bevel(0, true, 10, 0, 2);
  // A phase of 10 skips the first dash, so the line starts with a gap from 0 to 10 and the next
  // dash covers 10 to 20. That puts paint under the rectangle from 12 to 18, where phase 0 leaves
  // a gap.
  const Style dashed(0, true, 2, 0, 0, {10, 10}, 0), dashedLate(0, true, 2, 0, 0, {10, 10}, 10);
  // Width 4 makes a dot of radius 2 around (50, 50): it reaches x = 52, so a rectangle starting at
  // 51 meets it and one starting at 52.5 does not. A lone point has no direction, so a butt cap
  // has nothing to extend.
  const Style roundDot(0, true, 4, 1), buttDot(0, true, 4, 0);
  // A width of zero still has to hit where the rectangle touches the bare line, without gaining
  // any thickness: a gap of 0.001 is already a miss.
  const Style hairline(0, true, 0), fillOnly(StrokeStyle::kNonZero, false);
  const HitCase cases[] = {
      {&line, &butt, {40, 3, 60, 8}, true, "within half the width"},
      {&line, &butt, {40, 6, 60, 8}, false, "beyond half the width"},
      {&line, &butt, {-20, 4, 20, 6}, true, "the stroke's corner touches it"},
      {&line, &butt, {-10, -10, 10, 10}, true, "rectangle over the start"},
      {&line, &butt, {102, -1, 106, 1}, false, "beyond a butt end"},
      {&line, &projecting, {102, -1, 106, 1}, true, "beyond a projecting end"},
      {&line, &projecting, {106, -1, 110, 1}, false, "beyond a projecting end's reach"},
      {&line, &projecting, {104.5, 4.5, 110, 10}, true, "a projecting cap's corner"},
      {&line, &round, {102, -1, 104, 1}, true, "within a round end"},
      // The cap of a line at 45 degrees reaches half the width times the
      // square root of 2 along the axes, beyond half the width.
      {&diagonal, &projectingBevel, {106, 99.5, 106.5, 100.5}, true, "the tip of a turned projecting cap"},
      {&diagonal, &projectingBevel, {107.2, 99.5, 108, 100.5}, false, "beyond the tip of a turned cap"},
      {&line, &round, {104, 4, 110, 10}, false, "beside a round end's arc"},
      {&line, &butt, {30, -2, 70, 2}, true, "rectangle inside the stroke, no edge near it"},
      {&corner, &miter, {104, -5, 105, -4}, true, "in the miter's point"},
      {&corner, &bevel, {104, -5, 105, -4}, false, "where only a miter reaches"},
      {&corner, &bevel, {101, -3, 102, -2}, true, "within the bevel"},
      {&corner, &roundJoin, {104, -5, 105, -4}, false, "beyond a round join"},
      {&corner, &roundJoin, {101, -3, 102, -2}, true, "within a round join"},
      {&spike, &miter, {120, -2, 122, 2}, false, "a sharp miter past its limit is bevelled"},
      {&line, &dashed, {12, -3, 18, 3}, false, "over the first gap only"},
      {&line, &dashedLate, {12, -3, 18, 3}, true, "the same place with the phase moved by a dash"},
      {&line, &dashed, {2, -3, 8, 3}, true, "over the first dash"},
      {&line, &dashed, {0, 2, 100, 3}, false, "along the line, beyond the width"},
      {&square, &dashed, {-1.5, 40, -0.5, 55}, true, "dashes on the closing edge"},
      {&dot, &roundDot, {51, 49, 55, 51}, true, "a closed lone point with a round cap is a dot"},
      {&dot, &roundDot, {52.5, 49, 55, 51}, false, "beyond the dot"},
      {&dot, &buttDot, {49, 49, 51, 51}, false, "a lone point with a butt cap paints nothing"},
      {&zeroLine, &roundDot, {51, 49, 55, 51}, true, "a zero-length line with a round cap is a dot too"},
      {&line, &hairline, {40, 0, 60, 5}, true, "a hairline touches a rectangle on it"},
      {&line, &hairline, {40, 0.001, 60, 5}, false, "a hairline beside a rectangle"},
      {&square, &hairline, {40, 40, 60, 60}, false, "inside an unfilled outline"},
      {&square, &fillOnly, {40, 40, 60, 60}, true, "inside the filled square"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hits(*c.path, *c.style, c.rect), c.hit) << c.what;
}

TEST(PolygonStrokeTest, DashesOfAClosedPathMeetAtItsStart) {
  // A square of side 100 (perimeter 400) with dashes of 30 on and 25 off:
  // the pattern is on where the path ends (385..400) and where it starts
  // (0..30), so the two stretches make one dash around the corner (0, 0).
  const Words square = Cat({M(0, 0), L(100, 0), L(100, 100), L(0, 100), H()});
  const Style dashed(0, true, 10, 0, 2, {30, 25}, 0);
  EdgePolygonList polygons;
  const XARect rect{-3, -3, 3, 3};
  BuildHitPolygonsFromData(polygons, rect, square.data(), static_cast<ASUns32>(square.size() * 4), dashed, 1.0);
  EdgePolygonList pieces;
  // Of the stretches that the pattern paints along the perimeter, just the one around (0, 0) comes
  // near this small rectangle. The culling box keeps the others out of the result, which is why a
  // single piece is expected below.
  DashPolygons(polygons, pieces, dashed, HitCullingBox(rect, dashed));
  ASSERT_EQ(pieces.Count(), 1);
  // The period is 55 and 7 * 55 = 385, so the last dash starts 15 before the end of the path, at
  // (0, 15). It runs to the corner (0, 0) and on through the first dash to (30, 0): two edges in
  // one piece, with the corner as an inner point that gets a join.
  EXPECT_EQ(pieces[0].Count(), 2);
  EXPECT_TRUE(EdgePointsEqual(pieces[0][0].start, XAPoint{0, 15}));
  EXPECT_TRUE(EdgePointsEqual(pieces[0][1].end, XAPoint{30, 0}));
  // The corner is joined (bevelled), not capped with butt ends that would
  // leave its outer square unpainted.
  EXPECT_TRUE(Hits(square, dashed, XARect{-2, -2, -1, -1}));
  // The bevel runs from (-5, 0) to (0, -5), along x + y = -5. The nearest corner of this
  // rectangle, (-4, -4), adds up to -8 and lies beyond it, while (-2, -2) in the check above adds
  // up to -4 and is painted.
  EXPECT_FALSE(Hits(square, dashed, XARect{-4.9, -4.9, -4, -4}));
}

TEST(PolygonStrokeTest, PatternsThatCannotBeDashedDrawSolid) {
  const Words line = Cat({M(0, 0), L(1000, 0)});
  // The rectangle lies over the gap from 10 to 20 that a pattern of 10 and 10 leaves, and crosses
  // the line's full width. A hit therefore means that the line was drawn solid, or that a phase
  // has moved a dash there.
  const XARect gapOfTenTen{12, -3, 18, 3};
  const struct {
    // A pattern without positive length would make no progress along the line, and a period of
    // 0.002 would cut its 1000 units into 500,000 dashes. Such patterns fall back to a solid line
    // instead of being stepped through.
    std::vector<double> dashes;
    double phase;
    bool hit;
    const char* what;
  } cases[] = {
      {{10, 10}, 0, false, "a real pattern leaves its gap"},
      {{0, 0}, 5, true, "no length"},
      {{10, -10}, 0, true, "a negative length"},
      {{0.001, 0.001}, 0, true, "a period far below a point"},
      {{0.00002, 0.00002}, 1e9, true, "the smallest fixed lengths with a huge phase"},
      {{10}, 0, false, "one length serves as dash and gap"},
      {{10}, 10, true, "one length, the phase moving a dash over the rectangle"},
  };
  for (const auto& c : cases) {
    const Style style(0, true, 2, 0, 0, c.dashes, c.phase);
    EXPECT_EQ(Hits(line, style, gapOfTenTen), c.hit) << c.what;
  }
}

TEST(PolygonStrokeTest, OnlyTheStrokeNearTheRectangleIsOutlined) {
  // A zigzag of 1000 segments, each 10 long; the rectangle lies over one.
  Words zigzag = M(0, 0);
  // Odd points lie at y = 10 and even ones at y = 0, so segment 500 falls from (4990, 10) to
  // (5000, 0) and passes (4995, 5), inside the rectangle.
  for (int i = 1; i <= 1000; ++i) zigzag = Cat({zigzag, L(i * 10, i % 2 == 0 ? 0 : 10)});
  const Style miter(0, true, 2, 0, 0);
  const XARect rect{4995, 4, 4996, 6};
  EdgePolygonList polygons;
  BuildHitPolygonsFromData(polygons, rect, zigzag.data(), static_cast<ASUns32>(zigzag.size() * 4), miter, 1.0);
  ASSERT_EQ(polygons.Count(), 1);
  // Polygons are kept or dropped whole, so one near segment keeps all 1000 edges. The saving comes
  // in the next step.
  ASSERT_EQ(polygons[0].Count(), 1000);
  EdgePolygonList outlines;
  // This call receives no rectangle, so what it needs to skip distant segments has to travel with
  // the polygon list from the build step.
  StrokeOutlinePolygons(polygons, miter, outlines, 1.0);
  // The miter reaches 10 around the rectangle: a few segments and their
  // joins, not a thousand.
  EXPECT_GT(outlines.Count(), 0);
  EXPECT_LT(outlines.Count(), 12);
  EXPECT_TRUE(Hits(zigzag, miter, rect));
  // The peaks turn at a right angle, so with a half width of 1 their miters reach y = 10 + 1.41,
  // well below this rectangle at 20.
  EXPECT_FALSE(Hits(zigzag, miter, XARect{4995, 20, 4996, 21}));
}

TEST(PolygonStrokeTest, MatrixMapsTheStrokeAndTheRectangleMeetsItInPageSpace) {
  const Words line = Cat({M(0, 0), L(50, 0)});
  Style wide(0, true, 4);
  wide.matrix = XAMatrix{2, 0, 0, 2, 10, 10};  // width 8 on the page, from (10, 10) to (110, 10)
  // The mapped half width is 4, so the stroke ends at y = 14, between the 13 that hits and the
  // 14.5 that misses. If the line width were left unscaled, the half width would be 2 and the
  // first rectangle would miss too.
  EXPECT_TRUE(Hits(line, wide, XARect{50, 13, 60, 20}));
  EXPECT_FALSE(Hits(line, wide, XARect{50, 14.5, 60, 20}));
  EXPECT_FALSE(Hits(line, wide, XARect{111, 0, 120, 20}));
  Style singular(0, true, 4);
  singular.matrix = XAMatrix{0, 0, 0, 0, 0, 0};  // a degenerate matrix is tolerated
  // This matrix sends all points to (0, 0), far from the rectangle. The test has to come back with
  // a miss although the matrix has no inverse.
  EXPECT_FALSE(Hits(line, singular, XARect{50, 50, 60, 60}));
}

// Paths of a real page, parsed into elements by the host's editing layer.
class PolygonHitPageTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    // The graphics state runs on from path to path: 10 w serves elements 3 and 4, and [] 0 d is
    // needed after element 5 or the dot and the later strokes would be dashed. Adding or moving a
    // path can therefore change those after it, and it shifts the element numbers that the tests
    // use.
    const std::string content =
        "0 0 1 rg 0 0 100 100 re f "                                                    // 0 filled square
        "200 0 m 300 0 l 300 100 l 200 100 l h 225 25 m 275 25 l 275 75 l 225 75 l h f* "  // 1 with a hole
        "200 200 m 300 200 l 300 300 l 200 300 l h 225 225 m 275 225 l 275 275 l 225 275 l h f "  // 2
        "10 w 0 J 0 400 m 100 400 l S "                                                 // 3 butt line
        "2 J 0 450 m 100 450 l S "                                                      // 4 projecting line
        "2 w 0 J [10 10] 0 d 0 500 m 100 500 l S "                                      // 5 dashed
        "[] 0 d 1 J 4 w 400 400 m h S "                                                 // 6 dot
        "q 1 1 -1 1 400 0 cm 0 w 0 0 m 50 50 l S Q "                                   // 7 vertical hairline x=400
        "q 1 1 -1 1 500 0 cm 0 0 m 50 50 l 0 100 l h f Q "                              // 8 triangle, left edge x=500
        "0 0 0 RG 3 w 0 J 600 0 m 700 0 l 700 100 l S";                                 // 9 stroked corner
    // Objects are numbered from 1 by their place in this list, which is what the references such
    // as 4 0 R rely on.
    const std::string pdf = HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 800 600] /Contents 4 0 R >>",
        StreamObject("", content),
    });
    source = OpenWrittenPdf("paths.pdf", pdf);
    ASSERT_NE(source, nullptr);
    page = PDDocAcquirePage(source, 0);
    // The content is acquired in the name of this extension, and TearDown has to release it with
    // the same one.
    content_ = PDPageAcquirePDEContent(page, gHostBinding.extension);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at its assertion, and then there is no page to
    // release. The content goes back before the page it was taken from.
    if (page != nullptr) {
      PDPageReleasePDEContent(page, gHostBinding.extension);
      PDPageRelease(page);
    }
    CosTest::TearDown();
  }
  PDEElement Path(int i) {
    // The element stays the property of the content, so callers do not release it, and it must not
    // be used after TearDown has given the content back.
    PDEElement e = PDEContentGetElem(content_, i);
    EXPECT_EQ(PDEObjectGetType(e), kPDEPath);
    return e;
  }
  static ASFixedRect Rect(double left, double bottom, double right, double top) {
    // The host's rectangle lists its members as left, top, right, bottom, so top comes before
    // bottom here although the parameters have them the other way round.
    return ASFixedRect{DoubleToFixed(left), DoubleToFixed(top), DoubleToFixed(right), DoubleToFixed(bottom)};
  }

  PDDoc source = nullptr;
  PDPage page = nullptr;
  PDEContent content_ = nullptr;
};

TEST_F(PolygonHitPageTest, PathsOfAPageAsTheyArePainted) {
  // One painting operator makes one element, however many subpaths it paints: a square and its
  // hole count once.
  ASSERT_EQ(PDEContentGetNumElems(content_), 10);
  // The matrix of elements 7 and 8 turns (x, y) into (x - y, x + y) plus an offset, so diagonals
  // become upright on the page. The triangle's corners land on (500, 0), (500, 100) and (400,
  // 100), its slanted side along x + y = 500. The point (490.5, 10) adds up to 500.5 and is just
  // inside.
  const struct {
    int element;
    XARect rect;
    bool hit;
    const char* what;
  } cases[] = {
      {0, {40, 40, 60, 60}, true, "inside the filled square"},
      {0, {101, 40, 120, 60}, false, "beside the square"},
      {1, {240, 40, 260, 60}, false, "in the even-odd hole"},
      {1, {205, 40, 215, 60}, true, "in the even-odd ring"},
      {2, {240, 240, 260, 260}, true, "in the nonzero 'hole' wound the same way"},
      {3, {102, 398, 106, 402}, false, "beyond a butt end"},
      {4, {102, 448, 106, 452}, true, "beyond a projecting end"},
      {5, {12, 497, 18, 503}, false, "over the first dash gap"},
      {5, {22, 497, 28, 503}, true, "over the second dash"},
      {6, {401, 399, 405, 401}, true, "on the dot of a closed lone point"},
      {6, {403, 403, 405, 405}, false, "beside the dot"},
      {7, {400, 10, 402, 20}, true, "a rectangle whose side runs along the hairline"},
      {7, {401, 10, 402, 20}, false, "a rectangle beside the hairline, its side parallel to it"},
      {8, {500.5, 10, 501, 20}, false, "beside the triangle's edge, parallel to it"},
      {8, {500, 10, 501, 20}, true, "touching the triangle's edge"},
      {8, {490.5, 10, 499.5, 11}, true, "inside the triangle"},
      {9, {698, 98, 699, 99}, true, "on the stroke at the corner"},
      {9, {650, 10, 680, 90}, false, "inside the open corner, unfilled"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PolygonHitTest(Path(c.element), Rect(c.rect.left, c.rect.bottom, c.rect.right, c.rect.top), 1.0),
              c.hit)
        << c.what;
  }
}

// Poppler renders the page; wherever no painted edge runs within a point of
// a cell (the test answers the same for the cell shrunk and grown by one
// point), the test's answer for the cell must match the pixels poppler
// painted in it.
TEST_F(PolygonHitPageTest, AgreesWithPopplersPaintingWhereTheAnswerIsClearCut) {
  constexpr int kScale = 2;  // pixels per point
  constexpr double kCell = 4, kMargin = 1, kPageHeight = 600;
  const std::string prefix = (root.Path() / "paths").string();
  // At 144 dots per inch a point is two pixels. Anti-aliasing is off so that a pixel is either
  // painted or not, without pale fringes. The blue fills come out as a dark gray, well below the
  // threshold of 128 used to read the image.
  const std::string command = "pdftoppm -r " + std::to_string(72 * kScale) + " -gray -aa no -aaVector no -singlefile '" +
                              (root.Path() / "paths.pdf").string() + "' '" + prefix + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream image(prefix + ".pgm", std::ios::binary);
  const std::string pgm((std::istreambuf_iterator<char>(image)), {});
  int width = 0, height = 0, max = 0, header = 0;
  // %n stores how far the header was read but does not count as a conversion, so success is 3. A
  // single white space byte follows the maximum value, which is why the pixels start at header +
  // 1.
  ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &header), 3);
  // Page coordinates rise from the bottom while image rows run down from the top. The cell at (0,
  // 0) is thus columns 0 to 8 of rows 1192 to 1200. One dark pixel is enough to call it painted.
  // The pixel is read as unsigned, because a signed char would turn light values negative and make
  // them look dark.
  auto painted = [&](double left, double bottom) {
    const int x0 = static_cast<int>(left * kScale), x1 = static_cast<int>((left + kCell) * kScale);
    const int y0 = static_cast<int>((kPageHeight - bottom - kCell) * kScale);
    const int y1 = static_cast<int>((kPageHeight - bottom) * kScale);
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
        if (static_cast<unsigned char>(pgm[static_cast<size_t>(header + 1) + static_cast<size_t>(y) * width + x]) < 128)
          return true;
    return false;
  };

  const int count = PDEContentGetNumElems(content_);
  std::vector<ASFixedRect> boxes(count);
  // The boxes are fetched once because anyHit runs twice for up to 30000 cells, and comparing
  // boxes first saves most full hit tests.
  for (int i = 0; i < count; ++i) PDEElementGetBBox(Path(i), &boxes[i]);
  auto anyHit = [&](double left, double bottom, double grow) {
    const ASFixedRect r = Rect(left - grow, bottom - grow, left + kCell + grow, bottom + kCell + grow);
    for (int i = 0; i < count; ++i) {
      const ASFixedRect& b = boxes[i];
      // Wider than any stroke of the page beyond its box.
      const ASFixed pad = DoubleToFixed(12);
      if (b.right + pad < r.left || r.right < b.left - pad || b.top + pad < r.bottom || r.top < b.bottom - pad) continue;
      if (PolygonHitTest(Path(i), r, 1.0)) return true;
    }
    return false;
  };
  int compared = 0, paintedCells = 0;
  for (double bottom = 0; bottom < kPageHeight; bottom += kCell) {
    for (double left = 0; left < 800; left += kCell) {
      // A cell from 0 to 4 is tested as 0.99 to 3.01 and as -1 to 5. If the answers differ, an
      // edge lies within that band, where pixel rounding may decide either way, so the cell says
      // nothing about the hit test.
      const bool inner = anyHit(left, bottom, -kMargin + 0.01), outer = anyHit(left, bottom, kMargin);
      if (inner != outer) continue;  // an edge runs close by
      ++compared;
      const bool poppler = painted(left, bottom);
      paintedCells += poppler ? 1 : 0;
      EXPECT_EQ(inner, poppler) << "cell at " << left << ", " << bottom;
    }
  }
  // The page has 200 * 150 = 30000 cells. The two minimums keep the test from passing because
  // nearly all cells were skipped or because the image came out blank.
  EXPECT_GT(compared, 25000);
  EXPECT_GT(paintedCells, 1000);
}

TEST_F(PolygonHitPageTest, TheElementsStyleIsReadFromTheHost) {
  StrokeStyle style;
  style.FromElement(Path(5));
  EXPECT_EQ(style.lineWidth, 2);
  EXPECT_EQ(style.lineCap, 0);
  ASSERT_EQ(style.dashes.Count(), 2);
  EXPECT_EQ(style.dashes[1], 10);
  EXPECT_TRUE(style.stroked);
  EXPECT_EQ(style.fillRule, StrokeStyle::kNotFilled);

  StrokeStyle holed;
  holed.FromElement(Path(1));
  EXPECT_FALSE(holed.stroked);
  EXPECT_EQ(holed.fillRule, StrokeStyle::kEvenOdd);

  // The cm operator is not worked into the points of the path: it arrives as the element's matrix.
  // Line width and dashes are therefore in the path's own units and get mapped together with the
  // points.
  StrokeStyle turned;
  turned.FromElement(Path(7));
  EXPECT_EQ(turned.matrix.a, 1);
  EXPECT_EQ(turned.matrix.c, -1);
  EXPECT_EQ(turned.matrix.e, 400);
}

TEST_F(PolygonHitPageTest, AnElementWithoutAStateIsTestedWithTheDefaults) {
  // A new path has no graphics state of its own: the host's default state
  // (width 1) is taken.
  PDEPath p = PDEPathCreate();
  const Words data = Cat({M(0, 0), L(100, 0)});
  PDEPathSetData(p, data.data(), static_cast<ASUns32>(data.size() * 4));
  PDEPathSetPaintOp(p, kPDEStroke);
  // Half of the default width of 1 is 0.5, so a rectangle from y = 0.4 meets the stroke and one
  // from 0.6 does not.
  EXPECT_TRUE(PolygonHitTest(p, Rect(40, 0.4, 60, 2), 1.0));
  EXPECT_FALSE(PolygonHitTest(p, Rect(40, 0.6, 60, 2), 1.0));
  // This path was created here, not borrowed from a page's content, so the test has to release it.
  PDERelease(p);
}

}  // namespace
