// Geometry values and the reference points of rectangles on rotated pages.
#include "foundation/base/XARect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double kNear = 1e-9;

void ExpectPoint(const XAPoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, kNear);
  EXPECT_NEAR(p.y, y, kNear);
}
void ExpectRect(const XARect& r, double left, double bottom, double right, double top) {
  EXPECT_NEAR(r.left, left, kNear);
  EXPECT_NEAR(r.bottom, bottom, kNear);
  EXPECT_NEAR(r.right, right, kNear);
  EXPECT_NEAR(r.top, top, kNear);
}
// Compares entry by entry, so a failure names the index of the entry that differs.
void ExpectMatrix(const XAMatrix& m, const XAMatrix& want) {
  double got[6], expected[6];
  m.ToArray(got);
  want.ToArray(expected);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expected[i], kNear) << "entry " << i;
}

// Emptiness is an exact comparison with zero on all four sides. A rectangle without area counts as
// non-empty once one side differs, even by 1e-300.
TEST(XARectTest, OnlyFourZerosAreEmpty) {
  EXPECT_TRUE((XARect{0, 0, 0, 0}).IsEmpty());
  EXPECT_FALSE((XARect{0, 5, 0, 0}).IsEmpty());
  EXPECT_FALSE((XARect{0, 0, 0, -1e-300}).IsEmpty());
}

// An empty rectangle is replaced by the new point instead of growing from the origin: adding (3,
// 4) gives 3, 4, 3, 4 and not 0, 0, 3, 4. The origin itself would give four zeros, which still
// means empty, so it becomes a box of 1.6e-8 to each side.
TEST(XARectTest, ExtendingGrowsEachSideAndGivesTheOriginATinyBox) {
  const struct {
    XARect start;
    XAPoint p;
    XARect want;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0}, {-1.6e-8, -1.6e-8, 1.6e-8, 1.6e-8}},
      {{0, 0, 0, 0}, {3, 4}, {3, 4, 3, 4}},
      {{0, 0, 10, 10}, {-1, 20}, {-1, 0, 10, 20}},
      {{0, 0, 10, 10}, {5, 5}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {11, -3}, {0, -3, 11, 10}},
      {{2, 2, 2, 2}, {0, 0}, {0, 0, 2, 2}},  // a point box is not empty
  };
  for (const auto& c : cases) {
    XARect byPoint = c.start, byXY = c.start;
    byPoint.ExtendToPoint(c.p);
    byXY.ExtendToXY(c.p.x, c.p.y);
    EXPECT_DOUBLE_EQ(byPoint.left, c.want.left);
    EXPECT_DOUBLE_EQ(byPoint.bottom, c.want.bottom);
    EXPECT_DOUBLE_EQ(byPoint.right, c.want.right);
    EXPECT_DOUBLE_EQ(byPoint.top, c.want.top);
    // A bytewise comparison, stricter than the checks above: both ways of extending must give
    // identical doubles, down to the sign of a zero.
    EXPECT_EQ(std::memcmp(&byPoint, &byXY, sizeof byPoint), 0);
  }
  // If the box were still empty after taking in the origin, the next point would replace it and
  // the origin would be lost.
  XARect tiny{};
  tiny.ExtendToXY(0, 0);
  EXPECT_FALSE(tiny.IsEmpty());
}

TEST(XARectTest, SetToPointAndInflate) {
  XARect r{1, 2, 3, 4};
  r.SetToPoint({7, -8});
  ExpectRect(r, 7, -8, 7, -8);
  // Each amount is applied to both opposite sides, so the width grows by twice the first one: 7 -
  // 2 = 5 and 7 + 2 = 9.
  r.Inflate(2, 0.5);
  ExpectRect(r, 5, -8.5, 9, -7.5);
}

// The order shows in the offsets. Scaling first takes (1, 1) to (2, 3) and then to (12, 23);
// moving first takes it to (11, 21) and then to (22, 63).
TEST(XAMatrixTest, ConcatAppliesThisFirst) {
  XAMatrix scale{2, 0, 0, 3, 0, 0};
  scale.Concat(XAMatrix{1, 0, 0, 1, 10, 20});
  XAPoint p{1, 1};
  ExpectPoint(p.Transform(scale), 12, 23);

  XAMatrix move{1, 0, 0, 1, 10, 20};
  move.Concat(XAMatrix{2, 0, 0, 3, 0, 0});
  p = {1, 1};
  ExpectPoint(p.Transform(move), 22, 63);

  // The product of the documented formula on a general pair.
  XAMatrix a{1, 2, 3, 4, 5, 6};
  a.Concat(XAMatrix{7, 8, 9, 10, 11, 12});
  // Points are row vectors, so the offset row of the first matrix runs through the second and then
  // gains its offset: 5 * 7 + 6 * 9 + 11 = 100.
  ExpectMatrix(a, XAMatrix{1 * 7 + 2 * 9, 1 * 8 + 2 * 10, 3 * 7 + 4 * 9, 3 * 8 + 4 * 10, 5 * 7 + 6 * 9 + 11,
                           5 * 8 + 6 * 10 + 12});
}

TEST(XAMatrixTest, InvertUndoesTheMatrixAndSingularOnesBecomeTheIdentity) {
  XAMatrix m{2, 0, 0, 2, 10, 20};
  m.Invert();
  // The offset is scaled back as well as negated: -10 * 0.5 = -5 and -20 * 0.5 = -10.
  ExpectMatrix(m, XAMatrix{0.5, 0, 0, 0.5, -5, -10});

  XAMatrix general{0.5, 1.5, -2, 3, 7, -4};
  XAMatrix inverse = general;
  inverse.Invert();
  XAMatrix product = general;
  product.Concat(inverse);
  ExpectMatrix(product, XAMatrix{});

  // Near-singular matrices count as singular: 1e-5 on both axes has the determinant 1e-10 and is
  // given up, while 2.89e-10 below is still inverted, so the limit lies between the two. The
  // identity replaces the whole matrix, offsets such as 3, 3 included.
  const XAMatrix singular[] = {{1, 1, 1, 1, 0, 0}, {1e-5, 0, 0, 1e-5, 3, 3}, {0, 0, 0, 0, 5, 5}};
  for (XAMatrix s : singular) {
    s.Invert();
    ExpectMatrix(s, XAMatrix{});
  }
  XAMatrix justInvertible{1.7e-5, 0, 0, 1.7e-5, 0, 0};  // det 2.89e-10
  justInvertible.Invert();
  // The expected value is about 58823.5, so the tolerance is wider than kNear.
  EXPECT_NEAR(justInvertible.a, 1 / 1.7e-5, 1e-3);
}

TEST(XAMatrixTest, RotationTurnsCounterClockwise) {
  XAPoint p{1, 0};
  ExpectPoint(p.Transform(XAMatrix::Rotation(90)), 0, 1);
  p = {1, 0};
  ExpectPoint(p.Transform(XAMatrix::Rotation(-90)), 0, -1);
}

// Index 0 is the centre, 1 to 4 are the corners bottom left, top left, bottom right and top right,
// and 5 to 8 are the middles of the left, top, right and bottom sides. On a page turned by 90, the
// displayed bottom left corner (1) is the page's bottom right one (3).
TEST(ReferencePointTest, RenumberingUnderEachRotation) {
  // displayed index -> page index for 90, 180, 270
  const int table[9][3] = {{0, 0, 0}, {3, 4, 2}, {1, 3, 4}, {4, 2, 1}, {2, 1, 3},
                           {8, 7, 6}, {5, 8, 7}, {6, 5, 8}, {7, 6, 5}};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(RotateReferencePointIndex(0, i), i);
    EXPECT_EQ(RotateReferencePointIndex(90, i), table[i][0]) << i;
    EXPECT_EQ(RotateReferencePointIndex(-270, i), table[i][0]) << i;
    EXPECT_EQ(RotateReferencePointIndex(180, i), table[i][1]) << i;
    EXPECT_EQ(RotateReferencePointIndex(-180, i), table[i][1]) << i;
    EXPECT_EQ(RotateReferencePointIndex(270, i), table[i][2]) << i;
    EXPECT_EQ(RotateReferencePointIndex(-90, i), table[i][2]) << i;
    // The negated rotation is the way back.
    for (int rotation : {90, 180, 270})
      EXPECT_EQ(RotateReferencePointIndex(-rotation, RotateReferencePointIndex(rotation, i)), i);
  }
  // Without rotation the index comes back unchecked, even 12. With a rotation, an index outside 0
  // to 8 gives -1, and so does an angle that is not one of the listed quarter turns. 360 is not
  // reduced to 0.
  EXPECT_EQ(RotateReferencePointIndex(0, 12), 12);
  EXPECT_EQ(RotateReferencePointIndex(90, 12), -1);
  EXPECT_EQ(RotateReferencePointIndex(90, -1), -1);
  EXPECT_EQ(RotateReferencePointIndex(45, 1), -1);
  EXPECT_EQ(RotateReferencePointIndex(360, 0), -1);
}

TEST(ReferencePointTest, PointsOfARectangleAsTheRotatedPageShowsThem) {
  // Width and height differ, so a mix-up of the axes shows in the expected points.
  const XARect r{0, 0, 100, 50};
  const struct {
    int index, rotation;
    XAPoint want;
  } cases[] = {
      {4, 0, {100, 50}},  {4, 90, {0, 50}},   {4, 180, {0, 0}},    {4, 270, {100, 0}},
      {0, 90, {50, 25}},  {1, 0, {0, 0}},     {1, 90, {100, 0}},   {5, 0, {0, 25}},
      {6, 0, {50, 50}},   {7, 0, {100, 25}},  {8, 0, {50, 0}},     {6, 90, {0, 25}},
      {2, 0, {0, 50}},    {3, 0, {100, 0}},   {12, 0, {0, 0}},     {-1, 0, {0, 0}},
      {1, 45, {0, 0}},
  };
  for (const auto& c : cases) {
    // Starts away from the origin, so the cases with a bad index or angle show that (0, 0) is
    // really written and the old value not kept.
    XAPoint out{-7, -7};
    XAPoint& back = GetRectReferencePoint(out, r, c.index, c.rotation);
    EXPECT_EQ(&back, &out);
    EXPECT_DOUBLE_EQ(out.x, c.want.x) << c.index << " at " << c.rotation;
    EXPECT_DOUBLE_EQ(out.y, c.want.y) << c.index << " at " << c.rotation;
  }
}

// At 90, page x is the right side minus the displayed y, and page y is the displayed x: (10, 5)
// gives (100 - 5, 10). At 180 both axes run backwards, and at 270 the result is (5, 50 - 10).
TEST(ReferencePointTest, DisplayedPointsAndRectanglesToPage) {
  const XARect box{0, 0, 100, 50};
  const struct {
    int rotation;
    XAPoint view, page;
  } cases[] = {
      {0, {0, 0}, {0, 0}},    {0, {10, 5}, {10, 5}},  {90, {0, 0}, {100, 0}},  {90, {10, 5}, {95, 10}},
      {180, {0, 0}, {100, 50}}, {180, {10, 5}, {90, 45}}, {270, {0, 0}, {0, 50}}, {270, {10, 5}, {5, 40}},
  };
  for (const auto& c : cases) {
    XAPoint out;
    ViewPointToPage(out, c.view, box, c.rotation);
    ExpectPoint(out, c.page.x, c.page.y);
  }
  // The displayed rectangle (10, 5)-(30, 15) on a page turned by 90 lies
  // over x 85..95, y 10..30 of the page.
  XARect out{1, 1, 1, 1};
  ViewRectToPage(out, XARect{10, 5, 30, 15}, box, 90);
  ExpectRect(out, 85, 10, 95, 30);
  // Turning swaps the corners: (10, 5) lands on (90, 45) and (30, 15) on (70, 35). The sides have
  // to be put in order again so that left stays below right and bottom below top.
  ViewRectToPage(out, XARect{10, 5, 30, 15}, box, 180);
  ExpectRect(out, 70, 35, 90, 45);
  ViewRectToPage(out, XARect{10, 5, 30, 15}, box, 0);
  ExpectRect(out, 10, 5, 30, 15);
}

// Each axis is judged by the gaps to the outer rectangle. With the centre disallowed, a centred
// rectangle moves to the bottom or top middle, whichever is nearer: gaps of 46 below and 44 above
// give 6, equal gaps give 8. Overhanging by 5 on both sides counts as left or bottom, not as
// centred, and being 0.0005 off the middle still counts as centred.
TEST(ReferencePointTest, AlignmentOfOneRectangleInAnother) {
  const XARect outer{0, 0, 100, 100};
  const struct {
    XARect inner;
    bool allowCentre;
    int want;
  } cases[] = {
      {{10, 10, 20, 20}, true, 1},     {{45, 10, 55, 20}, true, 8},   {{80, 80, 90, 90}, true, 4},
      {{10, 80, 20, 90}, true, 2},     {{80, 10, 90, 20}, true, 3},   {{45, 45, 55, 55}, true, 0},
      {{45, 45, 55, 55}, false, 8},    {{45, 46, 55, 56}, false, 6},  {{10, 45, 20, 55}, true, 5},
      {{80, 45, 90, 55}, true, 7},     {{-5, 10, 105, 20}, true, 1},  {{10, -5, 20, 105}, true, 1},
      {{90, 10, 105, 20}, true, 3},    {{10, 90, 20, 105}, true, 2},  {{0.0005, 10, 10, 20}, true, 1},
      {{45.0005, 10, 55.0005, 20}, true, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectRectAlignment(c.inner, outer, c.allowCentre), c.want)
        << c.inner.left << " " << c.inner.bottom << " " << c.inner.right << " " << c.inner.top;
  }
}

TEST(ReferencePointTest, ClassesAndIndexesMeetInBothDirections) {
  // The round trip holds only if no two indexes share the same pair of horizontal and vertical
  // classes.
  for (int index = 0; index < 9; ++index)
    EXPECT_EQ(MakeReferencePointIndex(HorizontalAlignmentOf(index), VerticalAlignmentOf(index)), index);
  EXPECT_EQ(MakeReferencePointIndex(1, 1), 0);  // vertical classes are 5, 2, 4
  EXPECT_EQ(MakeReferencePointIndex(4, 5), 0);
  EXPECT_EQ(HorizontalAlignmentOf(-1), 2);
  EXPECT_EQ(VerticalAlignmentOf(12), 2);
}

// The offset is chosen so that (50, 100) maps to itself. At 90 and 270 the displayed x axis is the
// page's y axis, so a horizontal mirroring turns into a vertical one with the offset 100 + 100 =
// 200. At 0 and 180 it stays horizontal, with 50 + 50 = 100.
TEST(ReferencePointTest, DisplayedTransformationKeepsThePointInPlace) {
  double x = 50, y = 100;
  XAMatrix out;
  XAMatrix& back = ViewTransformToPage(out, XAMatrix{-1, 0, 0, 1, 0, 0}, x, y, 90);
  EXPECT_EQ(&back, &out);
  ExpectMatrix(out, XAMatrix{1, 0, 0, -1, 0, 200});

  const struct {
    XAMatrix m;
    int rotation;
    XAMatrix want;
  } cases[] = {
      {{-1, 0, 0, 1, 0, 0}, 0, {-1, 0, 0, 1, 100, 0}},
      {{1, 0, 0, -1, 0, 0}, 90, {-1, 0, 0, 1, 100, 0}},
      {{-1, 0, 0, 1, 0, 0}, 180, {-1, 0, 0, 1, 100, 0}},
      {{-1, 0, 0, 1, 0, 0}, 270, {1, 0, 0, -1, 0, 200}},
  };
  for (const auto& c : cases) {
    ViewTransformToPage(out, c.m, x, y, c.rotation);
    ExpectMatrix(out, c.want);
    XAPoint fixed{x, y};
    ExpectPoint(fixed.Transform(out), 50, 100);
  }
}

}  // namespace
