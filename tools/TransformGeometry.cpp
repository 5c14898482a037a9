#include "tools/TransformGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// The nearest multiple of the step (half-way rounds up).
double Snap(double angle, double step) { return step * std::trunc(angle / step + 0.5); }

// A real through 16.16 fixed point and back, as the page points are kept.
double ThroughFixed(double value) {
  const double scaled = value * 65536.0 + 0.5;
  return std::trunc(scaled) / 65536.0;
}

// The tangent of the turn from a reference direction along one axis to the
// same direction moved by `along` across it (along / across), snapped to
// the constrain step with Shift. A zero reference keeps 0.
double ShearTangent(double along, double across, bool constrain, double step) {
  if (across == 0) return 0;
  if (!constrain) return along / across;
  const double length = std::hypot(along, across);
  const double cosine = std::fabs(across) / length;
  const double sine = (across > 0 ? along : -along) / length;
  const double angle = Snap(TurnAngle(cosine, sine), step) / kDegrees;
  const double c = std::cos(angle), s = std::sin(angle);
  if (std::fabs(c) < kTransformEpsilon) return s < 0 ? -1e37 : 1e37;
  return s / c;
}
}  // namespace

double TurnAngle(double cosine, double sine) {
  if (std::fabs(cosine) < kTransformEpsilon) return sine > 0 ? 90 : 270;
  if (std::fabs(sine) < kTransformEpsilon) return cosine > 0 ? 0 : 180;
  double angle = std::atan(sine / cosine) * kDegrees;
  if (angle < 0) angle += 360;
  if (cosine < 0) angle += sine >= 0 ? -180 : 180;
  return angle;
}

bool RotateRound(const DragPoints& p, bool shift, double step, DragRound& round, DragResult& out) {
  const double sLength = std::hypot(p.sx - p.cx, p.sy - p.cy);
  const double pLength = std::hypot(p.px - p.cx, p.py - p.cy);
  if (sLength == 0 || pLength == 0) return false;
  const double u0x = (p.sx - p.cx) / sLength, u0y = (p.sy - p.cy) / sLength;
  const double ux = (p.px - p.cx) / pLength, uy = (p.py - p.cy) / pLength;
  double cosine = u0x * ux + u0y * uy;
  double sine = u0x * uy - u0y * ux;
  double angle = TurnAngle(cosine, sine);
  if (shift && step > 0) {
    angle = Snap(angle, step);
    if (std::fabs(angle - round.snappedAngle) <= kTransformEpsilon) return false;
    round.snappedAngle = angle;
    cosine = std::cos(angle / kDegrees);
    sine = std::sin(angle / kDegrees);
  } else {
    round.snappedAngle = 1000;
  }
  const double m[6] = {cosine, sine, -sine, cosine, p.cx - p.cx * cosine + p.cy * sine,
                       p.cy - p.cx * sine - p.cy * cosine};
  std::copy(m, m + 6, out.matrix);
  out.first = angle > 180 ? angle - 360 : angle;
  out.second = 0;
  return true;
}

bool ScaleRound(const DragPoints& p, bool shift, DragRound& round, DragResult& out) {
  const bool levelX = p.sx == p.cx, levelY = p.sy == p.cy;
  if (levelX && levelY) return false;
  // A factor never reaches 0: the smallest magnitude keeps its sign.
  auto factor = [](double moved, double start) {
    const double f = moved / start;
    return std::fabs(f) < kTransformEpsilon ? std::copysign(kTransformEpsilon, f) : f;
  };
  double fx = levelX ? 1 : factor(p.px - p.cx, p.sx - p.cx);
  double fy = levelY ? 1 : factor(p.py - p.cy, p.sy - p.cy);
  if (shift) {
    // The larger magnitude on both axes, each keeping its sign; an axis
    // level with the reference point takes the other's.
    const double m = levelX ? std::fabs(fy) : levelY ? std::fabs(fx) : std::max(std::fabs(fx), std::fabs(fy));
    if (std::fabs(m - round.factor) <= kTransformEpsilon) return false;
    round.factor = m;
    fx = std::copysign(m, fx);
    fy = std::copysign(m, fy);
  } else {
    round.factor = -1;
  }
  const double m[6] = {fx, 0, 0, fy, p.cx - p.cx * fx, p.cy - p.cy * fy};
  std::copy(m, m + 6, out.matrix);
  out.first = fx;
  out.second = fy;
  return true;
}

bool ShearRound(const DragPoints& p, bool shift, double step, DragRound& round, DragResult& out) {
  const double dx = ThroughFixed(p.px - p.sx), dy = ThroughFixed(p.py - p.sy);
  const bool constrain = shift && step > 0;
  const double ky = ShearTangent(dy, p.sx - p.cx, constrain, step);
  const double kx = ShearTangent(dx, p.sy - p.cy, constrain, step);
  if (constrain) {
    if (std::fabs(kx - round.kx) <= kTransformEpsilon && std::fabs(ky - round.ky) <= kTransformEpsilon) return false;
    round.kx = kx, round.ky = ky;
  } else {
    round.kx = round.ky = -1e-37;
  }
  const double m[6] = {1, ky, kx, 1, -p.cy * kx, -p.cx * ky};
  std::copy(m, m + 6, out.matrix);
  out.first = kx;
  out.second = ky;
  return true;
}
