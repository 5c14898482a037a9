// Whether a host path element, as it is painted, touches a rectangle of the
// page: its filled area by its fill rule and its stroke with width, caps,
// joins, miter limit and dashes. The path is flattened into polygons of
// straight edges in double precision; the test is exact up to the flattening
// tolerance. Callers ask the host first and use this test when the host's
// own rectangle test raises.
//
// Only what lies near the rectangle is worked on: a culling box (the
// rectangle in the path's own space, widened by the stroke's reach) decides
// which curves are flattened and which edges take part in crossing tests;
// edges outside it still count for containment.
#pragma once

#include <cstdint>

#include "binding/PDFEditCalls.h"
#include "foundation/base/GArray.h"
#include "foundation/base/XARect.h"

// What the test needs of the element, read once per test.
struct StrokeStyle {
  StrokeStyle() = default;
  StrokeStyle(const StrokeStyle&) = delete;
  StrokeStyle& operator=(const StrokeStyle&) = delete;

  static constexpr int kMaxDashes = 11;
  // Fill rules.
  static constexpr int32_t kNotFilled = 0, kEvenOdd = 1, kNonZero = 2;

  // Starts from the defaults; a host error while reading the matrix or the
  // paint operator leaves the values not yet read at their defaults, one
  // while reading the graphics state takes the host's default state.
  void FromElement(PDEElement element);

  XAMatrix matrix;
  double lineWidth = 1.0;
  int16_t lineCap = 0;   // 0 butt, 1 round, 2 projecting square
  int16_t lineJoin = 0;  // 0 miter, 1 round, 2 bevel
  GArray<double> dashes;
  double dashPhase = 0;
  double miterLimit = 10.0;
  bool stroked = true;
  int32_t fillRule = kNotFilled;
};

// One straight edge of a polygon, or a curve kept unflattened because it
// lies away from the rectangle.
struct PathEdge {
  enum Kind : uint8_t {
    kEdge = 0,
    kOutside = 1,   // a straight edge whose box lies outside the culling box
    kDeferred = 2,  // a curve outside the culling box: its ends and controls
  };
  XAPoint start;
  XAPoint end;
  XAPoint control1;  // deferred curves only, else zero
  XAPoint control2;
  uint8_t kind;
  // Set on the first edge of a polygon whose sub-path was closed.
  uint8_t closed;
};

// Edges in path order, each starting where the previous ended; the edge
// from the last end back to the first start is implied, not stored.
class EdgePolygon : public GArray<PathEdge> {
 public:
  EdgePolygon() = default;
  EdgePolygon(const EdgePolygon& other) : GArray<PathEdge>() { AppendArray(other); }
  EdgePolygon& operator=(const EdgePolygon& other) {
    Assign(other);
    return *this;
  }
  bool IsClosed() const { return Count() > 0 && (*this)[0].closed != 0; }
  void AppendEdge(const XAPoint& start, const XAPoint& end, uint8_t kind = PathEdge::kEdge) {
    Append(PathEdge{start, end, {0, 0}, {0, 0}, kind, 0});
  }
};
class EdgePolygonList : public GArray<EdgePolygon> {};

bool PolygonHitTest(PDEElement element, const ASFixedRect& rect, double tolerance);

void BuildHitPolygons(EdgePolygonList& out, const XARect& rect, PDEElement element, const StrokeStyle& style,
                      double tolerance);
// The same from path data words already read (operators and their 16.16
// operands); size in bytes.
void BuildHitPolygonsFromData(EdgePolygonList& out, const XARect& rect, const ASInt32* data, ASUns32 size,
                              const StrokeStyle& style, double tolerance);
// rect in page space; the polygons in the space that matrix maps to the
// page. Rule 0: nonzero winding over all polygons together, 1: even-odd over
// all together, any other: the union of the polygons, each even-odd alone.
bool RectHitsPolygons(const XARect& rect, const XAMatrix& matrix, int rule, EdgePolygonList& polygons);
// Takes zero-length edges out of the polygons on its way.
bool RectHitsStroke(const XARect& rect, const StrokeStyle& style, EdgePolygonList& polygons, double tolerance);
void DashPolygons(const EdgePolygonList& in, EdgePolygonList& out, const StrokeStyle& style,
                  const XARect& cullingBox);
// The stroke as a union of pieces: one quadrilateral per edge, the joins
// and the caps.
void StrokeOutlinePolygons(const EdgePolygonList& in, const StrokeStyle& style, EdgePolygonList& out,
                           double tolerance);
// The rectangle in the path's space, widened by what the stroke can reach.
XARect HitCullingBox(const XARect& rect, const StrokeStyle& style);

// Whether the segments a-b and c-d share a point, end points included.
// Parallel segments share one only when they lie on one line and overlap.
bool SegmentsIntersect(const XAPoint& a, const XAPoint& b, const XAPoint& c, const XAPoint& d);
bool SegmentCrossesPolygon(const EdgePolygon& polygon, const XAPoint& a, const XAPoint& b);
// Crossings of the ray from the point towards +x with the closed polygon:
// 0 or 1 with evenOdd, else the signed winding number.
int PolygonWinding(const EdgePolygon& polygon, const XAPoint& point, bool evenOdd);

// A cubic curve: start, first control, second control, end.
struct CubicCurve {
  XAPoint p0, p1, p2, p3;
};
int CurveSegmentCount(const CubicCurve& curve, double tolerance);
void FlattenCubic(EdgePolygon& polygon, const CubicCurve& curve, int n);
void SplitCubic(const CubicCurve& curve, CubicCurve& left, CubicCurve& right);
double CubicLength(const CubicCurve& curve, double tolerance);
// One polygon: a circle about the origin, counter-clockwise from (r, 0).
void AppendCircle(EdgePolygon& polygon, double radius, double tolerance);
// The cap piece of the style's cap at an open end; direction is the
// outward unit vector, corner1 and corner2 the ends of the stroke's width.
void AppendLineCap(EdgePolygonList& list, const XAPoint& end, const XAPoint& direction, const XAPoint& corner1,
                   const XAPoint& corner2, double halfWidth, const StrokeStyle& style, double tolerance);
XAPoint FixedPointToDoubles(ASFixed x, ASFixed y);
// Both coordinates within the foundation's tolerance.
bool EdgePointsEqual(const XAPoint& a, const XAPoint& b);
