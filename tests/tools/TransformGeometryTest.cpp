// The transform tools' drag arithmetic: tables of drags about a reference
// point, with and without Shift, and the drags that would divide by zero.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/TransformGeometry.h"

namespace {
void ExpectMatrix(const DragResult& r, const double (&expected)[6]) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.matrix[i], expected[i], 1e-9) << "entry " << i;
}
bool Finite(const DragResult& r) {
  for (double v : r.matrix)
    if (!std::isfinite(v)) return false;
  return std::isfinite(r.first) && std::isfinite(r.second);
}
// The point at `degrees` on the circle of radius 10 about (cx, cy).
DragPoints TurnedBy(double degrees, double cx = 5, double cy = 7) {
  const double rad = degrees * 3.14159265358979323846 / 180;
  return {cx, cy, cx + 10, cy, cx + 10 * std::cos(rad), cy + 10 * std::sin(rad)};
}
}  // namespace

TEST(TransformGeometry, TurnAnglesCoverTheFourQuadrants) {
  struct Case {
    double cosine, sine, angle;
  } cases[] = {{1, 0, 0},           {0, 1, 90},          {-1, 0, 180},          {0, -1, 270},
               {0.5, 0.8660254, 60}, {-0.7071068, 0.7071068, 135}, {-0.7071068, -0.7071068, 225},
               {0.7071068, -0.7071068, 315}};
  for (const Case& c : cases) EXPECT_NEAR(TurnAngle(c.cosine, c.sine), c.angle, 1e-4) << c.cosine << "," << c.sine;
}

TEST(TransformGeometry, RotateTurnsAboutTheReferencePointAndShiftSnaps) {
  struct Case {
    double degrees;
    bool shift;
    double step, shown;
  } cases[] = {
      {30, false, 45, 30}, {41, true, 45, 45},  {100, true, 45, 90},
      {200, false, 0, -160},  // shown as a turn the other way
      {41, true, 0, 41},      // a constrain angle of 0 constrains nothing
  };
  for (const Case& c : cases) {
    DragRound round;
    DragResult r;
    const DragPoints points = TurnedBy(c.degrees);
    ASSERT_TRUE(RotateRound(points, c.shift, c.step, round, r)) << c.degrees;
    EXPECT_NEAR(r.first, c.shown, 1e-6) << c.degrees;
    // The start point lands on the ray through the pointer, the reference
    // point stays.
    const double angle = c.shown * 3.14159265358979323846 / 180;
    const double x = r.matrix[0] * points.sx + r.matrix[2] * points.sy + r.matrix[4];
    const double y = r.matrix[1] * points.sx + r.matrix[3] * points.sy + r.matrix[5];
    EXPECT_NEAR(x, points.cx + 10 * std::cos(angle), 1e-6);
    EXPECT_NEAR(y, points.cy + 10 * std::sin(angle), 1e-6);
    EXPECT_NEAR(r.matrix[0] * points.cx + r.matrix[2] * points.cy + r.matrix[4], points.cx, 1e-9);
    EXPECT_NEAR(r.matrix[1] * points.cx + r.matrix[3] * points.cy + r.matrix[5], points.cy, 1e-9);
  }
}

TEST(TransformGeometry, AConstrainedRoundThatSnapsToTheSameAngleChangesNothing) {
  DragRound round;
  DragResult r;
  ASSERT_TRUE(RotateRound(TurnedBy(41), true, 45, round, r));
  EXPECT_FALSE(RotateRound(TurnedBy(43), true, 45, round, r));
  EXPECT_TRUE(RotateRound(TurnedBy(80), true, 45, round, r));
  EXPECT_NEAR(r.first, 90, 1e-9);
  // Without Shift every round changes the matrix.
  EXPECT_TRUE(RotateRound(TurnedBy(80), false, 45, round, r));
  EXPECT_TRUE(RotateRound(TurnedBy(80), false, 45, round, r));
}

TEST(TransformGeometry, ScaleFactorsKeepTheirSignsAndNeverReachZero) {
  struct Case {
    double px, py;
    bool shift;
    double fx, fy;
  } cases[] = {
      // The reference point at (0, 0), the drag from (10, 10).
      {20, 5, false, 2, 0.5},
      {20, 5, true, 2, 2},        // Shift keeps the aspect
      {-20, 5, true, -2, 2},      // across the reference point: mirrored
      {0, 30, false, kTransformEpsilon, 3},
      {-0.0000001, 10, false, -kTransformEpsilon, 1},
  };
  for (const Case& c : cases) {
    DragRound round;
    DragResult r;
    ASSERT_TRUE(ScaleRound({0, 0, 10, 10, c.px, c.py}, c.shift, round, r));
    EXPECT_NEAR(r.first, c.fx, 1e-9) << c.px << "," << c.py;
    EXPECT_NEAR(r.second, c.fy, 1e-9) << c.px << "," << c.py;
  }
  DragRound round;
  DragResult r;
  ASSERT_TRUE(ScaleRound({4, 6, 14, 16, 24, 11}, false, round, r));
  ExpectMatrix(r, {2, 0, 0, 0.5, 4 - 4 * 2, 6 - 6 * 0.5});
}

TEST(TransformGeometry, AScaleDragLevelWithTheReferencePointKeepsThatAxis) {
  struct Case {
    DragPoints points;
    bool shift;
    double fx, fy;
  } cases[] = {
      {{10, 10, 20, 10, 40, 30}, false, 3, 1},
      {{10, 10, 20, 10, 40, 30}, true, 3, 3},
      {{10, 10, 10, 20, 30, 40}, false, 1, 3},
  };
  for (const Case& c : cases) {
    DragRound round;
    DragResult r;
    ASSERT_TRUE(ScaleRound(c.points, c.shift, round, r));
    EXPECT_TRUE(Finite(r));
    EXPECT_NEAR(r.first, c.fx, 1e-9);
    EXPECT_NEAR(r.second, c.fy, 1e-9);
  }
  // A drag that starts on the reference point scales nothing.
  DragRound round;
  DragResult r;
  EXPECT_FALSE(ScaleRound({10, 10, 10, 10, 30, 40}, false, round, r));
}

TEST(TransformGeometry, ShearMovesTheStartPointAlongTheDrag) {
  struct Case {
    DragPoints points;
    bool shift;
    double step, kx, ky;
  } cases[] = {
      // A vertical drag as long as the start's horizontal distance: ky 1.
      {{0, 0, 10, 20, 10, 30}, false, 45, 0, 1},
      {{0, 0, 10, 20, 15, 20}, false, 45, 0.25, 0},
      {{0, 0, 10, 20, 10, 29}, true, 45, 0, 1},     // 42 degrees snaps to 45
      {{0, 0, 10, 20, 10, 29}, true, 0, 0, 0.9},    // no constrain angle
      {{0, 0, -10, -20, -10, -10}, false, 45, 0, -1},
      {{5, 5, 5, 25, 15, 35}, false, 45, 0.5, 0},   // level in x: no vertical shear
      {{5, 5, 25, 5, 35, 15}, false, 45, 0, 0.5},   // level in y: no horizontal shear
  };
  for (const Case& c : cases) {
    DragRound round;
    DragResult r;
    ASSERT_TRUE(ShearRound(c.points, c.shift, c.step, round, r));
    EXPECT_TRUE(Finite(r));
    EXPECT_NEAR(r.first, c.kx, 1e-9) << c.points.px << "," << c.points.py;
    EXPECT_NEAR(r.second, c.ky, 1e-9) << c.points.px << "," << c.points.py;
    ExpectMatrix(r, {1, c.ky, c.kx, 1, -c.points.cy * c.kx, -c.points.cx * c.ky});
  }
}

TEST(TransformGeometry, AShearSnappedToARightAngleGetsAHugeFiniteTangent) {
  DragRound round;
  DragResult r;
  // 80 degrees from the reference direction snaps to 90 with a step of 45.
  ASSERT_TRUE(ShearRound({0, 0, 10, 0, 10, 56.7}, true, 45, round, r));
  EXPECT_EQ(r.second, 1e37);
  EXPECT_TRUE(std::isfinite(r.matrix[1]));
}
