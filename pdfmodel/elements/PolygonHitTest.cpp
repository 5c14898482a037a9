#include "pdfmodel/elements/PolygonHitTest.h"

#include <algorithm>
#include <cmath>

#include "binding/HostFrame.h"
#include "foundation/base/GNumeric.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

// The tangent length of a cubic quarter arc, as a share of the radius.
constexpr double kArcControl = 0.552;
// Dash patterns shorter than this draw solid.
constexpr double kMinDashPeriod = 0.01;

XAPoint Sub(const XAPoint& a, const XAPoint& b) { return {a.x - b.x, a.y - b.y}; }
XAPoint Add(const XAPoint& a, const XAPoint& b) { return {a.x + b.x, a.y + b.y}; }
XAPoint Scale(const XAPoint& a, double s) { return {a.x * s, a.y * s}; }
double Cross(const XAPoint& a, const XAPoint& b) { return a.x * b.y - a.y * b.x; }
double Dot(const XAPoint& a, const XAPoint& b) { return a.x * b.x + a.y * b.y; }
double Length(const XAPoint& a) { return std::sqrt(Dot(a, a)); }
double Distance(const XAPoint& a, const XAPoint& b) { return Length(Sub(a, b)); }

// Inclusive overlap of two boxes.
bool BoxesMeet(const XARect& a, const XARect& b) {
  return !(a.left > b.right) && a.right >= b.left && !(a.bottom > b.top) && a.top >= b.bottom;
}
XARect BoxOf(const XAPoint& a, const XAPoint& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
bool BoxOutside(const XARect& box, const XARect& cull) {
  return box.right < cull.left || box.left > cull.right || box.top < cull.bottom || box.bottom > cull.top;
}
bool PointInBox(const XAPoint& p, const XARect& box) {
  return p.x >= box.left && p.x <= box.right && p.y >= box.bottom && p.y <= box.top;
}

// Whether p lies on the line through a and b, relative to their lengths, so
// that rounding in mapped coordinates does not part points that meet.
bool OnLine(const XAPoint& a, const XAPoint& b, const XAPoint& p) {
  const XAPoint ab = Sub(b, a), ap = Sub(p, a);
  return std::fabs(Cross(ab, ap)) <= 1e-12 * Length(ab) * Length(ap);
}
bool PointOnSegment(const XAPoint& p, const XAPoint& a, const XAPoint& b) {
  return OnLine(a, b, p) && PointInBox(p, BoxOf(a, b));
}

// Parallel segments: they meet only where they lie on one line and their
// extents overlap (or where a degenerate one lies on the other).
bool ParallelSegmentsMeet(const XAPoint& a, const XAPoint& b, const XAPoint& c, const XAPoint& d) {
  const bool abPoint = a.x == b.x && a.y == b.y, cdPoint = c.x == d.x && c.y == d.y;
  if (abPoint && cdPoint) return a.x == c.x && a.y == c.y;
  if (abPoint) return PointOnSegment(a, c, d);
  if (cdPoint) return PointOnSegment(c, a, b);
  if (!OnLine(a, b, c) || !OnLine(a, b, d)) return false;
  const XAPoint ab = Sub(b, a);
  const double len2 = Dot(ab, ab);
  const double sc = Dot(Sub(c, a), ab) / len2, sd = Dot(Sub(d, a), ab) / len2;
  return std::max(std::min(sc, sd), 0.0) <= std::min(std::max(sc, sd), 1.0);
}

// The edges of one polygon as a vertex chain with repeated points dropped;
// deferred curves stand as their chords. far[i] tells whether the segment
// from vertex i to the next lies away from the rectangle (an edge marked
// outside the culling box, or a deferred curve); the closing segment of a
// closed polygon counts as near.
void VertexChain(const EdgePolygon& polygon, bool closed, GArray<XAPoint>& out, GArray<uint8_t>& far) {
  out.RemoveAll();
  far.RemoveAll();
  out.Append(polygon[0].start);
  for (const PathEdge& e : polygon) {
    if (EdgePointsEqual(e.end, out[out.Count() - 1])) continue;
    out.Append(e.end);
    far.Append(e.kind != PathEdge::kEdge ? 1 : 0);
  }
  if (!closed || out.Count() < 2) return;
  if (EdgePointsEqual(out[0], out[out.Count() - 1])) {
    out.RemoveAt(out.Count() - 1);
  } else {
    far.Append(0);
  }
}

void AppendClosedPiece(EdgePolygonList& list, const XAPoint* points, int n) {
  EdgePolygon* piece = list.Append(EdgePolygon());
  for (int i = 0; i + 1 < n; ++i) piece->AppendEdge(points[i], points[i + 1]);
  if (piece->Count() > 0) (*piece)[0].closed = 1;
}

void AppendMovedCopy(EdgePolygonList& list, const EdgePolygon& shape, const XAPoint& by) {
  EdgePolygon* piece = list.Append(EdgePolygon());
  for (const PathEdge& e : shape) piece->AppendEdge(Add(e.start, by), Add(e.end, by));
  if (piece->Count() > 0) (*piece)[0].closed = 1;
}

// The join piece at v between an edge along d1 and the next along d2, on the
// outer side of the turn.
void AppendJoin(EdgePolygonList& out, const XAPoint& v, const XAPoint& d1, const XAPoint& d2, double h,
                const StrokeStyle& style, const EdgePolygon& circle) {
  const double turn = Cross(d1, d2);
  if (turn == 0 && Dot(d1, d2) > 0) return;  // straight on: the quadrilaterals meet
  const double side = turn >= 0 ? 1 : -1;
  const double l1 = Length(d1), l2 = Length(d2);
  const XAPoint o1{side * d1.y * h / l1, -side * d1.x * h / l1};
  const XAPoint o2{side * d2.y * h / l2, -side * d2.x * h / l2};
  const XAPoint a = Add(v, o1), b = Add(v, o2);
  switch (style.lineJoin) {
    case 0:
      if (style.miterLimit > 1.0 && turn != 0) {
        // a + s·d1 = b + t·d2
        const double s = Cross(Sub(b, a), d2) / turn;
        const XAPoint m = Add(a, Scale(d1, s));
        if (Distance(m, v) < style.miterLimit * h) {
          const XAPoint quad[] = {v, a, m, b};
          AppendClosedPiece(out, quad, 4);
          return;
        }
      }
      [[fallthrough]];
    case 2: {
      const XAPoint triangle[] = {v, a, b};
      AppendClosedPiece(out, triangle, 3);
      return;
    }
    case 1:
      AppendMovedCopy(out, circle, v);
      return;
    default:
      return;
  }
}

// The state of a dash pattern walking along a polygon.
struct DashState {
  const GArray<double>& dashes;
  int index = 0;
  bool on = true;
  double left = 0;    // what remains of the current dash or gap
  double period = 0;  // the length after which the pattern is where it was

  DashState(const GArray<double>& d, double phase) : dashes(d) {
    for (double v : dashes) period += v;
    if (dashes.Count() % 2 != 0) period *= 2;  // odd patterns alternate on and off
    double rest = phase > 0 && period > 0 ? std::fmod(phase, period) : phase;
    while (dashes[index] < rest) {
      rest -= dashes[index];
      Step();
    }
    left = dashes[index] - rest;
  }
  void Step() {
    index = (index + 1) % dashes.Count();
    on = !on;
    left = dashes[index];
  }
  // Consumes a length that makes no output; whole periods change nothing.
  void Advance(double length) {
    if (length > period) length = std::fmod(length, period);
    while (length > left) {
      length -= left;
      Step();
    }
    left -= length;
  }
};

// A dash piece of one polygon while it is cut.
struct DashPiece {
  EdgePolygon edges;
  XARect box{};
  bool atStart = false;  // begins at the polygon's first point
  bool atEnd = false;    // runs to the polygon's last point
};

class DashCutter {
 public:
  explicit DashCutter(GArray<DashPiece>& pieces) : pieces_(pieces) {}
  void Stretch(const XAPoint& from, const XAPoint& to, bool atStart) {
    if (!open_) {
      DashPiece* piece = pieces_.Append(DashPiece());
      piece->atStart = atStart;
      piece->box = BoxOf(from, to);
      open_ = true;
    } else if (EdgePointsEqual(from, to)) {
      return;  // nothing to add to a piece that already has its start
    }
    DashPiece& piece = pieces_[pieces_.Count() - 1];
    piece.edges.AppendEdge(from, to);
    piece.box.left = std::min(piece.box.left, std::min(from.x, to.x));
    piece.box.bottom = std::min(piece.box.bottom, std::min(from.y, to.y));
    piece.box.right = std::max(piece.box.right, std::max(from.x, to.x));
    piece.box.top = std::max(piece.box.top, std::max(from.y, to.y));
  }
  void End() { open_ = false; }
  bool IsOpen() const { return open_; }

 private:
  GArray<DashPiece>& pieces_;
  bool open_ = false;
};

void DashOnePolygon(const EdgePolygon& source, EdgePolygonList& out, const StrokeStyle& style,
                    const XARect& cullingBox) {
  // A closed polygon's closing edge is walked last, unless its ends meet.
  const bool closed = source.IsClosed();
  const PathEdge closing{source[source.Count() - 1].end, source[0].start, {0, 0}, {0, 0}, PathEdge::kEdge, 0};
  const int count = source.Count() + (closed && !EdgePointsEqual(closing.start, closing.end) ? 1 : 0);

  GArray<DashPiece> pieces;
  DashCutter cutter(pieces);
  DashState dash(style.dashes, style.dashPhase);
  for (int k = 0; k < count; ++k) {
    const PathEdge& e = k < source.Count() ? source[k] : closing;
    if (e.kind != PathEdge::kEdge) {
      // Away from the rectangle: only the pattern moves on.
      cutter.End();
      dash.Advance(e.kind == PathEdge::kOutside ? Distance(e.start, e.end)
                                                : CubicLength({e.start, e.control1, e.control2, e.end}, 0.0001));
      continue;
    }
    const double length = Distance(e.start, e.end);
    XAPoint from = e.start;
    double pos = 0;
    while (length - pos > dash.left) {
      pos += dash.left;
      const double beyond = (length - pos) / length;
      const XAPoint cut = Sub(e.end, Scale(Sub(e.end, e.start), beyond));
      if (dash.on) {
        cutter.Stretch(from, cut, k == 0 && from.x == e.start.x && from.y == e.start.y);
        cutter.End();
      }
      from = cut;
      dash.Step();
    }
    dash.left -= length - pos;
    if (dash.on) cutter.Stretch(from, e.end, k == 0 && pos == 0);
  }
  if (cutter.IsOpen() && !pieces.IsEmpty()) pieces[pieces.Count() - 1].atEnd = true;

  // A closed polygon whose pattern is on where it begins and where it ends
  // is one dash through its closing point, joined there, not capped.
  if (closed && pieces.Count() > 0 && pieces[0].atStart && pieces[pieces.Count() - 1].atEnd) {
    if (pieces.Count() == 1) {
      pieces[0].edges[0].closed = 1;
    } else {
      DashPiece& last = pieces[pieces.Count() - 1];
      last.edges.AppendArray(pieces[0].edges);
      last.box.left = std::min(last.box.left, pieces[0].box.left);
      last.box.bottom = std::min(last.box.bottom, pieces[0].box.bottom);
      last.box.right = std::max(last.box.right, pieces[0].box.right);
      last.box.top = std::max(last.box.top, pieces[0].box.top);
      pieces.RemoveAt(0);
    }
  }
  for (const DashPiece& piece : pieces) {
    if (BoxesMeet(cullingBox, piece.box)) out.Append(piece.edges);
  }
}

// Takes out zero-length straight edges; a polygon made only of them is a
// dot, which a round cap paints, so with round caps it keeps one.
void DropZeroLengthEdges(EdgePolygonList& polygons, const StrokeStyle& style) {
  for (EdgePolygon& polygon : polygons) {
    if (polygon.IsEmpty()) continue;
    const PathEdge first = polygon[0];
    for (int k = polygon.Count() - 1; k >= 0; --k) {
      const PathEdge& e = polygon[k];
      if (e.kind != PathEdge::kDeferred && EdgePointsEqual(e.start, e.end)) polygon.RemoveAt(k);
    }
    if (polygon.IsEmpty() && style.lineCap == 1) {
      polygon.Append(first);
      polygon[0].end = polygon[0].start;
      polygon[0].kind = PathEdge::kEdge;
    } else if (!polygon.IsEmpty()) {
      polygon[0].closed = first.closed;
    }
  }
}

}  // namespace

void StrokeStyle::FromElement(PDEElement element) {
  RunInHostFrame([&] {
    ASFixedMatrix m;
    PDEElementGetMatrix(element, &m);
    matrix = FixedMatrixToXAMatrix(m);
    PDEGraphicState gs;
    if (RunInHostFrame([&] { PDEElementGetGState(element, &gs, sizeof gs); }) != 0)
      PDEDefaultGState(&gs, sizeof gs);
    lineWidth = FixedToDouble(gs.lineWidth);
    lineCap = static_cast<int16_t>(gs.lineCap);
    lineJoin = static_cast<int16_t>(gs.lineJoin);
    dashPhase = FixedToDouble(gs.dashPhase);
    miterLimit = FixedToDouble(gs.miterLimit);
    dashes.RemoveAll();
    const int count = std::clamp<ASInt32>(gs.dashLen, 0, kMaxDashes);
    for (int i = 0; i < count; ++i) dashes.Append(FixedToDouble(gs.dashes[i]));
    const ASInt32 op = PDEPathGetPaintOp(static_cast<PDEPath>(element));
    stroked = (op & kPDEStroke) != 0;
    fillRule = (op & kPDEEoFill) ? kEvenOdd : (op & kPDEFill) ? kNonZero : kNotFilled;
  });
}

XAPoint FixedPointToDoubles(ASFixed x, ASFixed y) { return {FixedToDouble(x), FixedToDouble(y)}; }

bool EdgePointsEqual(const XAPoint& a, const XAPoint& b) {
  return NearlyEqual(a.x, b.x, FoundationTolerance) && NearlyEqual(a.y, b.y, FoundationTolerance);
}

bool SegmentsIntersect(const XAPoint& a, const XAPoint& b, const XAPoint& c, const XAPoint& d) {
  const double den = (c.x - d.x) * (b.y - a.y) - (c.y - d.y) * (b.x - a.x);
  if (den == 0) return ParallelSegmentsMeet(a, b, c, d);
  const double t = (a.x - c.x) * (c.y - d.y) - (a.y - c.y) * (c.x - d.x);
  const double u = (a.y - c.y) * (b.x - a.x) - (a.x - c.x) * (b.y - a.y);
  if (den > 0) return t >= 0 && t <= den && u >= 0 && u <= den;
  return t <= 0 && t >= den && u <= 0 && u >= den;
}

bool SegmentCrossesPolygon(const EdgePolygon& polygon, const XAPoint& a, const XAPoint& b) {
  const XARect segment = BoxOf(a, b);
  for (const PathEdge& e : polygon) {
    if (e.kind != PathEdge::kEdge) continue;
    XARect box{};
    box.ExtendToPoint(e.start);
    box.ExtendToPoint(e.end);
    if (BoxesMeet(box, segment) && SegmentsIntersect(e.start, e.end, a, b)) return true;
  }
  return false;
}

int PolygonWinding(const EdgePolygon& polygon, const XAPoint& p, bool evenOdd) {
  const int n = polygon.Count();
  if (n == 0) return 0;
  int result = 0;
  XAPoint prev = polygon[n - 1].end;
  for (int i = 0; i <= n; ++i) {
    const XAPoint cur = i == 0 ? polygon[0].start : polygon[i - 1].end;
    const bool yp = prev.y >= p.y, yc = cur.y >= p.y;
    if (yp != yc) {
      const bool xp = prev.x >= p.x, xc = cur.x >= p.x;
      const bool crosses =
          xp == xc ? xp : cur.x - (cur.y - p.y) * (prev.x - cur.x) / (prev.y - cur.y) >= p.x;
      if (crosses) {
        if (evenOdd) {
          result ^= 1;
        } else {
          result += yp ? -1 : 1;
        }
      }
    }
    prev = cur;
  }
  return result;
}

int CurveSegmentCount(const CubicCurve& q, double tolerance) {
  const double ddx0 = q.p0.x - 2 * q.p1.x + q.p2.x, ddx1 = q.p1.x - 2 * q.p2.x + q.p3.x;
  const double ddy0 = q.p0.y - 2 * q.p1.y + q.p2.y, ddy1 = q.p1.y - 2 * q.p2.y + q.p3.y;
  const double mx = std::max(std::fabs(ddx0), std::fabs(ddx1)), my = std::max(std::fabs(ddy0), std::fabs(ddy1));
  double root = std::sqrt((mx + my) * 0.75 / tolerance);
  // A tolerance of 0 or crafted values must not overflow the count.
  if (!(root < 65535)) root = 65535;
  return std::max(static_cast<int>(root) + 1, 2);
}

void FlattenCubic(EdgePolygon& polygon, const CubicCurve& q, int n) {
  const double ax = -q.p0.x + 3 * q.p1.x - 3 * q.p2.x + q.p3.x, ay = -q.p0.y + 3 * q.p1.y - 3 * q.p2.y + q.p3.y;
  const double bx = 3 * q.p0.x - 6 * q.p1.x + 3 * q.p2.x, by = 3 * q.p0.y - 6 * q.p1.y + 3 * q.p2.y;
  const double cx = 3 * (q.p1.x - q.p0.x), cy = 3 * (q.p1.y - q.p0.y);
  const double step = 1.0 / n;
  polygon.Reserve(polygon.Count() + n);
  XAPoint prev = q.p0;
  double t = step;
  for (int i = 1; i < n; ++i, t += step) {
    const XAPoint next{((ax * t + bx) * t + cx) * t + q.p0.x, ((ay * t + by) * t + cy) * t + q.p0.y};
    polygon.AppendEdge(prev, next);
    prev = next;
  }
  polygon.AppendEdge(prev, q.p3);
}

void SplitCubic(const CubicCurve& q, CubicCurve& left, CubicCurve& right) {
  const XAPoint ab = Scale(Add(q.p0, q.p1), 0.5), bc = Scale(Add(q.p1, q.p2), 0.5), cd = Scale(Add(q.p2, q.p3), 0.5);
  const XAPoint abc = Scale(Add(ab, bc), 0.5), bcd = Scale(Add(bc, cd), 0.5);
  const XAPoint mid = Scale(Add(abc, bcd), 0.5);
  left = {q.p0, ab, abc, mid};
  right = {mid, bcd, cd, q.p3};
}

namespace {
double CubicLengthAt(const CubicCurve& q, double tolerance, int depth) {
  const double legs = Distance(q.p0, q.p1) + Distance(q.p1, q.p2) + Distance(q.p2, q.p3);
  // The depth bound ends the halving for curves that never settle (values
  // that are not numbers).
  if (legs - Distance(q.p0, q.p3) <= tolerance || depth >= 40) return legs;
  CubicCurve left, right;
  SplitCubic(q, left, right);
  return CubicLengthAt(left, tolerance / 2, depth + 1) + CubicLengthAt(right, tolerance / 2, depth + 1);
}
}  // namespace

double CubicLength(const CubicCurve& q, double tolerance) { return CubicLengthAt(q, tolerance, 0); }

void AppendCircle(EdgePolygon& polygon, double r, double tolerance) {
  const double k = kArcControl * r;
  const CubicCurve quarters[4] = {
      {{r, 0}, {r, k}, {k, r}, {0, r}},
      {{0, r}, {-k, r}, {-r, k}, {-r, 0}},
      {{-r, 0}, {-r, -k}, {-k, -r}, {0, -r}},
      {{0, -r}, {k, -r}, {r, -k}, {r, 0}},
  };
  const int n = CurveSegmentCount(quarters[0], tolerance);
  for (const CubicCurve& q : quarters) FlattenCubic(polygon, q, n);
}

void AppendLineCap(EdgePolygonList& list, const XAPoint& end, const XAPoint& direction, const XAPoint& corner1,
                   const XAPoint& corner2, double h, const StrokeStyle& style, double tolerance) {
  const XAPoint ahead = Scale(direction, h);
  if (style.lineCap == 1) {
    const XAPoint tip = Add(end, ahead);
    const XAPoint across = Scale(Sub(corner1, end), kArcControl);  // towards corner1, 0.552·h long
    const XAPoint along = Scale(ahead, kArcControl);
    const CubicCurve first{corner1, Add(corner1, along), Add(tip, across), tip};
    const CubicCurve second{tip, Sub(tip, across), Add(corner2, along), corner2};
    const int n = CurveSegmentCount(first, tolerance);
    EdgePolygon* piece = list.Append(EdgePolygon());
    FlattenCubic(*piece, first, n);
    FlattenCubic(*piece, second, n);
    (*piece)[0].closed = 1;
  } else if (style.lineCap == 2) {
    const XAPoint square[] = {corner1, Add(corner1, ahead), Add(corner2, ahead), corner2};
    AppendClosedPiece(list, square, 4);
  }
}

XARect HitCullingBox(const XARect& rect, const StrokeStyle& style) {
  XAMatrix inverse = style.matrix;
  inverse.Invert();
  XAPoint corners[4] = {{rect.left, rect.bottom}, {rect.right, rect.top}, {rect.right, rect.bottom},
                        {rect.left, rect.top}};
  for (XAPoint& c : corners) c.Transform(inverse);
  // The box of all four corners; a corner that maps to the origin counts
  // like any other.
  XARect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const XAPoint& c : corners) {
    box.left = std::min(box.left, c.x);
    box.bottom = std::min(box.bottom, c.y);
    box.right = std::max(box.right, c.x);
    box.top = std::max(box.top, c.y);
  }
  if (style.stroked) {
    // A miter reaches out to the limit times half the width, a projecting
    // cap's corner half the width times the square root of 2.
    double factor = style.lineJoin == 0 ? style.miterLimit : 1.0;
    if (style.lineCap == 2) factor = std::max(factor, std::sqrt(2.0));
    const double reach = style.lineWidth / 2 * std::max(factor, 1.0);
    box.Inflate(reach, reach);
  }
  return box;
}

namespace {

// The polygons of path data as they are walked: the current polygon, its box
// and whether some edge of it touches the culling box.
class HitPolygonBuilder {
 public:
  HitPolygonBuilder(EdgePolygonList& out, const XARect& cull, double tolerance)
      : out_(out), cull_(cull), tolerance_(tolerance) {}

  void MoveTo(const XAPoint& p) {
    Finish();
    current_ = start_ = p;
    box_.ExtendToPoint(p);
    moved_ = true;
  }
  void LineTo(const XAPoint& p) {
    const bool outside = BoxOutside(BoxOf(current_, p), cull_);
    polygon_.AppendEdge(current_, p, outside ? PathEdge::kOutside : PathEdge::kEdge);
    active_ = active_ || !outside;
    box_.ExtendToPoint(p);
    current_ = p;
    moved_ = false;
  }
  void CurveTo(const XAPoint& c1, const XAPoint& c2, const XAPoint& p) {
    const CubicCurve curve{current_, c1, c2, p};
    XARect curveBox = BoxOf(current_, p);
    curveBox.ExtendToPoint(c1);
    curveBox.ExtendToPoint(c2);
    if (box_.IsEmpty()) {
      box_ = curveBox;
    } else {
      box_.ExtendToPoint(current_), box_.ExtendToPoint(c1), box_.ExtendToPoint(c2), box_.ExtendToPoint(p);
    }
    if (BoxesMeet(cull_, curveBox)) {
      FlattenCubic(polygon_, curve, CurveSegmentCount(curve, tolerance_));
      active_ = true;
    } else {
      polygon_.Append(PathEdge{current_, p, c1, c2, PathEdge::kDeferred, 0});
    }
    current_ = p;
    moved_ = false;
  }
  void Rectangle(const XAPoint& at, double w, double h) {
    Finish();
    const XAPoint corners[4] = {at, {at.x + w, at.y}, {at.x + w, at.y + h}, {at.x, at.y + h}};
    const XARect box = BoxOf(corners[0], corners[2]);
    const bool outside = BoxOutside(box, cull_);
    for (int i = 0; i < 3; ++i) {
      polygon_.AppendEdge(corners[i], corners[i + 1], outside ? PathEdge::kOutside : PathEdge::kEdge);
      polygon_[i].closed = 1;
    }
    active_ = !outside;
    box_ = box;
    Finish();
    current_ = start_ = at;
    moved_ = true;
  }
  void ClosePath() {
    if (moved_ && PointInBox(current_, cull_)) {
      polygon_.AppendEdge(current_, current_);
      active_ = true;
    }
    if (!polygon_.IsEmpty()) polygon_[0].closed = 1;
    Finish();
    // Drawing goes on from the sub-path's first point, as in PDF.
    current_ = start_;
    moved_ = true;
  }
  const XAPoint& Current() const { return current_; }
  void Finish() {
    if (!polygon_.IsEmpty() && (active_ || BoxesMeet(cull_, box_))) out_.Append(polygon_);
    polygon_.RemoveAll();
    box_.Clear();
    active_ = false;
  }

 private:
  EdgePolygonList& out_;
  const XARect& cull_;
  double tolerance_;
  EdgePolygon polygon_;
  XARect box_{};
  XAPoint current_{0, 0}, start_{0, 0};
  bool active_ = false;
  bool moved_ = false;
};

}  // namespace

void BuildHitPolygonsFromData(EdgePolygonList& out, const XARect& rect, const ASInt32* data, ASUns32 size,
                              const StrokeStyle& style, double tolerance) {
  const XARect cull = HitCullingBox(rect, style);
  HitPolygonBuilder builder(out, cull, tolerance);
  const ASUns32 words = size / 4;
  auto point = [&](ASUns32 at) { return FixedPointToDoubles(data[at], data[at + 1]); };
  for (ASUns32 w = 0; w < words;) {
    const ASInt32 code = data[w];
    const ASUns32 length = PathOpBytes(code) / 4;
    if (w + length > words) break;  // operands cut off at the end
    switch (code) {
      case kPDEMoveTo: builder.MoveTo(point(w + 1)); break;
      case kPDELineTo: builder.LineTo(point(w + 1)); break;
      case kPDECurveTo: builder.CurveTo(point(w + 1), point(w + 3), point(w + 5)); break;
      case kPDECurveToV: builder.CurveTo(builder.Current(), point(w + 1), point(w + 3)); break;
      case kPDECurveToY: builder.CurveTo(point(w + 1), point(w + 3), point(w + 3)); break;
      case kPDERect:
        builder.Rectangle(point(w + 1), FixedToDouble(data[w + 3]), FixedToDouble(data[w + 4]));
        break;
      case kPDEClosePath: builder.ClosePath(); break;
      default: break;
    }
    w += length;
  }
  builder.Finish();
}

void BuildHitPolygons(EdgePolygonList& out, const XARect& rect, PDEElement element, const StrokeStyle& style,
                      double tolerance) {
  PathDataBuffer data(static_cast<PDEPath>(element), 0);
  BuildHitPolygonsFromData(out, rect, data.At(0), data.Bytes(), style, tolerance);
}

bool RectHitsPolygons(const XARect& rect, const XAMatrix& matrix, int rule, EdgePolygonList& polygons) {
  // The closing edges take part in the edge tests and go again afterwards.
  for (EdgePolygon& polygon : polygons) {
    if (!polygon.IsEmpty()) polygon.AppendEdge(polygon[polygon.Count() - 1].end, polygon[0].start);
  }
  auto dropClosingEdges = [&] {
    for (EdgePolygon& polygon : polygons) {
      if (!polygon.IsEmpty()) polygon.RemoveAt(polygon.Count() - 1);
    }
  };
  for (const EdgePolygon& polygon : polygons) {
    for (const PathEdge& e : polygon) {
      if (e.kind != PathEdge::kEdge) continue;
      XAPoint s = e.start, t = e.end;
      s.Transform(matrix);
      t.Transform(matrix);
      if (std::min(s.x, t.x) >= rect.left && std::max(s.x, t.x) <= rect.right && std::min(s.y, t.y) >= rect.bottom &&
          std::max(s.y, t.y) <= rect.top) {
        dropClosingEdges();
        return true;
      }
    }
  }
  XAMatrix inverse = matrix;
  inverse.Invert();
  XAPoint corners[4] = {{rect.left, rect.bottom}, {rect.right, rect.bottom}, {rect.right, rect.top},
                        {rect.left, rect.top}};
  for (XAPoint& c : corners) c.Transform(inverse);
  for (const EdgePolygon& polygon : polygons) {
    if (polygon.IsEmpty()) continue;
    for (int i = 0; i < 4; ++i) {
      if (SegmentCrossesPolygon(polygon, corners[i], corners[(i + 1) % 4])) {
        dropClosingEdges();
        return true;
      }
    }
  }
  dropClosingEdges();

  const XAPoint& p = corners[0];
  if (rule == 0) {
    int sum = 0;
    for (const EdgePolygon& polygon : polygons) sum += PolygonWinding(polygon, p, false);
    return sum != 0;
  }
  if (rule == 1) {
    int parity = 0;
    for (const EdgePolygon& polygon : polygons) parity ^= PolygonWinding(polygon, p, true);
    return parity == 1;
  }
  for (const EdgePolygon& polygon : polygons) {
    if (PolygonWinding(polygon, p, true) != 0) return true;
  }
  return false;
}

void DashPolygons(const EdgePolygonList& in, EdgePolygonList& out, const StrokeStyle& style,
                  const XARect& cullingBox) {
  // A pattern without length or with negative lengths draws solid, and so
  // does one that repeats within a hundredth of a point: at that scale
  // every rectangle it reaches holds some of its dashes. (This also bounds
  // the number of cuts a crafted pattern can ask for.)
  double total = 0;
  bool valid = !style.dashes.IsEmpty();
  for (double d : style.dashes) {
    total += d;
    valid = valid && d >= 0;
  }
  const bool solid = !valid || !(total >= kMinDashPeriod);
  for (const EdgePolygon& polygon : in) {
    if (polygon.IsEmpty()) continue;
    if (solid) {
      out.Append(polygon);
    } else {
      DashOnePolygon(polygon, out, style, cullingBox);
    }
  }
}

void StrokeOutlinePolygons(const EdgePolygonList& in, const StrokeStyle& style, EdgePolygonList& out,
                           double tolerance) {
  const double h = style.lineWidth / 2;
  EdgePolygon circle;
  if (style.lineJoin == 1 || style.lineCap == 1) AppendCircle(circle, h, tolerance);
  GArray<XAPoint> v;
  GArray<uint8_t> far;
  for (const EdgePolygon& polygon : in) {
    if (polygon.IsEmpty()) continue;
    const bool closed = polygon.IsClosed();
    VertexChain(polygon, closed, v, far);
    const int n = v.Count();
    if (n < 2) {
      if (style.lineCap == 1) AppendMovedCopy(out, circle, v[0]);
      continue;
    }
    // Pieces of far segments, and the joins and caps at their ends, lie
    // beyond the stroke's reach of the rectangle: they are not made.
    const int segments = closed ? n : n - 1;
    auto direction = [&](int i) { return Sub(v[(i + 1) % n], v[i]); };
    for (int i = 0; i < segments; ++i) {
      if (far[i]) continue;
      const XAPoint p = v[i], q = v[(i + 1) % n], d = direction(i);
      const double len = Length(d);
      const XAPoint o{d.y * h / len, -d.x * h / len};
      const XAPoint quad[] = {Add(p, o), Sub(p, o), Sub(q, o), Add(q, o)};
      AppendClosedPiece(out, quad, 4);
    }
    for (int i = 1; i < segments; ++i) {
      if (!far[i - 1] && !far[i]) AppendJoin(out, v[i], direction(i - 1), direction(i), h, style, circle);
    }
    if (closed) {
      if (n > 2 && !far[n - 1] && !far[0]) AppendJoin(out, v[0], direction(n - 1), direction(0), h, style, circle);
      continue;
    }
    // Caps: backwards at the first point, forwards at the last.
    const XAPoint d0 = direction(0), dn = direction(n - 2);
    const double l0 = Length(d0), ln = Length(dn);
    const XAPoint u0{-d0.x / l0, -d0.y / l0}, un{dn.x / ln, dn.y / ln};
    const XAPoint o0{u0.y * h, -u0.x * h}, on{un.y * h, -un.x * h};
    if (!far[0]) AppendLineCap(out, v[0], u0, Add(v[0], o0), Sub(v[0], o0), h, style, tolerance);
    if (!far[n - 2]) AppendLineCap(out, v[n - 1], un, Add(v[n - 1], on), Sub(v[n - 1], on), h, style, tolerance);
  }
}

bool RectHitsStroke(const XARect& rect, const StrokeStyle& style, EdgePolygonList& polygons, double tolerance) {
  DropZeroLengthEdges(polygons, style);
  const XARect cull = HitCullingBox(rect, style);
  EdgePolygonList dashed;
  const EdgePolygonList* source = &polygons;
  if (!style.dashes.IsEmpty()) {
    DashPolygons(polygons, dashed, style, cull);
    source = &dashed;
  }
  bool any = false;
  for (const EdgePolygon& polygon : *source) any = any || !polygon.IsEmpty();
  if (!any) return false;
  EdgePolygonList outlines;
  StrokeOutlinePolygons(*source, style, outlines, tolerance);
  return RectHitsPolygons(rect, style.matrix, 2, outlines);
}

bool PolygonHitTest(PDEElement element, const ASFixedRect& fixedRect, double tolerance) {
  StrokeStyle style;
  style.FromElement(element);
  double r[4];
  FixedRectToDoubles(fixedRect, r);
  const XARect rect{std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
  EdgePolygonList polygons;
  BuildHitPolygons(polygons, rect, element, style, tolerance);
  if (polygons.IsEmpty()) return false;
  if (style.fillRule != StrokeStyle::kNotFilled) {
    if (RectHitsPolygons(rect, style.matrix, style.fillRule == StrokeStyle::kEvenOdd ? 1 : 0, polygons)) return true;
    return style.stroked && RectHitsStroke(rect, style, polygons, tolerance);
  }
  return style.stroked && RectHitsStroke(rect, style, polygons, tolerance);
}
