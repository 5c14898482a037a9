// The arithmetic of the transform tools' drags: the matrix that a drag from
// the start point s to the current point p makes about the reference point
// c (page space, points), with Shift's constraints. Each drag keeps a
// DragRound across its rounds, so that a constrained round that would
// change nothing is told apart.
#pragma once

// Factors, tangents and angles closer than this count as equal; a scale
// factor never gets smaller than this.
inline constexpr double kTransformEpsilon = 0.000016;

struct DragPoints {
  double cx, cy;  // the reference point
  double sx, sy;  // where the drag started
  double px, py;  // where the pointer is
};

// What the previous round of a drag computed.
struct DragRound {
  double snappedAngle = 1000;  // rotate
  double factor = -1;          // scale with Shift
  double kx = -1e-37, ky = -1e-37;  // shear
};

// The result of one round: the matrix [a b c d e f] and the values the
// Inspector shows (rotate: the angle in -180 .. 180; scale: fx, fy; shear:
// kx, ky).
struct DragResult {
  double matrix[6] = {1, 0, 0, 1, 0, 0};
  double first = 0, second = 0;
};

// The angle in degrees (0 .. 360) of a turn given by its cosine and sine.
double TurnAngle(double cosine, double sine);

// Each answers false when the round changes nothing (a constrained value
// that did not move, or a pointer on the reference point). A constrain step
// of 0 constrains nothing, and an axis on which the drag starts level with
// the reference point keeps its scale or shear: neither divides by zero.
bool RotateRound(const DragPoints& points, bool shift, double step, DragRound& round, DragResult& out);
bool ScaleRound(const DragPoints& points, bool shift, DragRound& round, DragResult& out);
bool ShearRound(const DragPoints& points, bool shift, double step, DragRound& round, DragResult& out);
