// The mesh shadings (types 4 to 7).
#include "pdfmodel/resources/XAShadingMesh.h"

#include <algorithm>
#include <cmath>

#include "binding/CosCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GNumeric.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

// A colour space has at most this many components (DeviceN's limit).
constexpr int32_t kMaxMeshValues = 32;

bool OneOf(int32_t v, std::initializer_list<int32_t> allowed) {
  return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

// Reads `bits` bits most significant first, never past the record's end.
class RecordBits {
 public:
  RecordBits(const uint8_t* data, size_t bytes) : fData(data), fLimit(bytes * 8) {}
  // The caller owns the position, and it moves on by `bits` even beyond the limit, where zero bits
  // are supplied, so consecutive fields stay in step. Reading 4 bits at position 4 of the byte
  // 0xA7 gives 7 and leaves the position at 8.
  uint64_t Read(size_t& pos, int32_t bits) const {
    uint64_t v = 0;
    for (int32_t i = 0; i < bits; ++i, ++pos) {
      const unsigned bit = pos < fLimit ? (fData[pos >> 3] >> (7 - (pos & 7))) & 1u : 0u;
      v = (v << 1) | bit;
    }
    return v;
  }

 private:
  const uint8_t* fData;
  size_t fLimit;
};

// Maps the raw range linearly onto the Decode pair, so raw 0 gives lo and the largest raw value
// gives hi; lo may be the greater of the two. With 8 bits and the pair 0 and 10, raw 51 gives 51 *
// 10 / 255 = 2.
double DecodeField(uint64_t raw, int32_t bits, double lo, double hi) {
  const double maxRaw = bits >= 32 ? 4294967295.0 : static_cast<double>((uint64_t{1} << bits) - 1);
  return lo + static_cast<double>(raw) * (hi - lo) / maxRaw;
}

// Reads exactly n bytes, or answers false (the mesh ends there).
bool ReadRecord(ASStm stm, std::vector<uint8_t>& buffer, size_t n, size_t at = 0) {
  // The buffer only grows, so one vector serves a whole walk through the mesh. Bytes in front of
  // `at` are kept, which lets the patch reader add the rest of a record behind its flag byte.
  if (buffer.size() < at + n) buffer.resize(at + n);
  if (n == 0) return true;
  const ASInt32 got = ASStmRead(reinterpret_cast<char*>(buffer.data() + at), 1, static_cast<ASInt32>(n), stm);
  // A short count at the tail of the data is treated like the end, so a partial record is not
  // decoded.
  return got == static_cast<ASInt32>(n);
}

bool OnSegment(const XAMeshVertex& a, const XAMeshVertex& b, double x, double y) {
  // The cross product is zero when the point lies on the line through a and b. The tolerance grows
  // with the edge's extent, because rounding errors in the product grow with it too.
  const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
  const double scale = std::fabs(b.x - a.x) + std::fabs(b.y - a.y);
  if (std::fabs(cross) > 1e-9 * (scale > 1 ? scale : 1)) return false;
  // The cross product accepts the whole endless line; the box cuts it down to the segment. When a
  // and b coincide the product is always zero, and the box admits just that one point.
  return x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
}

// Inside by the nonzero winding rule, or on an edge: the winding walk
// leaves some edges out, and a vertex or edge point belongs to its triangle.
bool PointInTriangle(const XAMeshVertex* v[3], double x, double y) {
  const XAPoint points[3] = {{v[0]->x, v[0]->y}, {v[1]->x, v[1]->y}, {v[2]->x, v[2]->y}};
  if (PointInPolygon(x, y, points, 3)) return true;
  return OnSegment(*v[0], *v[1], x, y) || OnSegment(*v[1], *v[2], x, y) || OnSegment(*v[2], *v[0], x, y);
}

// Crossing of the edge a-b at height y: x and the values there.
void CrossEdge(const XAMeshVertex& a, const XAMeshVertex& b, double y, double& x, std::vector<double>& values) {
  const double d = a.y - b.y;
  // A level edge has no single crossing, so the values of a are taken, which also avoids dividing
  // by zero. Otherwise the mix is linear in y: with a.y = 0, b.y = 10 and y = 4 the result is 0.6
  // qa + 0.4 qb.
  auto lerp = [&](double qa, double qb) { return d == 0 ? qa : ((a.y - y) * qb - (b.y - y) * qa) / d; };
  x = lerp(a.x, b.x);
  values.resize(a.values.size());
  // The count comes from a; a value that b lacks counts as 0.
  for (size_t k = 0; k < values.size(); ++k) values[k] = lerp(a.values[k], k < b.values.size() ? b.values[k] : 0);
}

// Closes a host stream when it goes out of scope.
struct StreamCloser {
  ASStm stm;
  // Runs on every way out of the scope, including a break from the record loop. The pointer is
  // null when OpenData was given something other than a stream.
  ~StreamCloser() {
    if (stm) ASStmClose(stm);
  }
};

}  // namespace

// Cuts the triangle with the level line through y, interpolates along the two edges it crosses,
// then between the two crossings by x. There is no inside test here, so the caller must have found
// the point in the triangle first.
void InterpolateTriangle(const XAMeshVertex* v[3], double x, double y, std::vector<double>& out) {
  for (int i = 0; i < 3; ++i) {
    if (v[i]->x == x && v[i]->y == y) {
      out = v[i]->values;
      return;
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      const XAMeshVertex& a = *v[i];
      const XAMeshVertex& b = *v[j];
      // A level edge at this height needs its own case. If it were the lowest edge, both crossings
      // below would fall on s[0], and every x would get that vertex's values. With a.x = 0, b.x =
      // 10 and x = 3 the result is 0.7 of a plus 0.3 of b.
      if (a.y == y && b.y == y && a.x != b.x) {
        out.resize(a.values.size());
        for (size_t k = 0; k < out.size(); ++k) {
          out[k] = ((b.x - x) * a.values[k] - (a.x - x) * b.values[k]) / (b.x - a.x);
        }
        return;
      }
    }
  }
  // Lowest, middle, highest by y; on equal y the earlier place is lower.
  const XAMeshVertex* s[3] = {v[0], v[1], v[2]};
  std::stable_sort(s, s + 3, [](const XAMeshVertex* a, const XAMeshVertex* b) { return a->y < b->y; });
  double xa = 0, xb = 0;
  std::vector<double> va, vb;
  // The edge from lowest to highest spans the full height, so the line through y always crosses
  // it. The second crossing lies on the edge below or above the middle vertex.
  CrossEdge(*s[0], *s[2], y, xa, va);
  if (y >= s[0]->y && y <= s[1]->y) {
    CrossEdge(*s[0], *s[1], y, xb, vb);
  } else {
    CrossEdge(*s[1], *s[2], y, xb, vb);
  }
  out.resize(va.size());
  for (size_t k = 0; k < out.size(); ++k) {
    // Coinciding crossings leave no width to divide by, so the first one's values stand. With xa =
    // 2, xb = 6 and x = 3 the result is (3 va + 1 vb) / 4.
    out[k] = xa == xb ? va[k] : ((xb - x) * va[k] - (xa - x) * vb[k]) / (xb - xa);
  }
}

// ---- Common -----------------------------------------------------------------

XAMeshShading::XAMeshShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox,
                             bool lattice)
    : XAShading(start, shading, matrix, bbox) {
  // Without a dictionary fValid stays false, and the ColorAt methods then open no stream.
  if (!IsCosDictLike(Dict())) return;
  const XAShadingAtoms& atoms = ShadingAtoms();
  auto integer = [&](ASAtom key) {
    CosObj v = CosDictGet(Dict(), key);
    // A missing or non-integer entry reads as 0, which none of the layout checks below accepts.
    return CosObjGetType(v) == CosInteger ? CosIntegerValue(v) : 0;
  };
  fBitsPerCoordinate = integer(atoms.BitsPerCoordinate);
  fBitsPerComponent = integer(atoms.BitsPerComponent);
  // A lattice has no edge flags, so the same field holds its row length; ColorAt of the lattice
  // reads it as such.
  fBitsPerFlag = integer(lattice ? atoms.VerticesPerRow : atoms.BitsPerFlag);
  ReadShadingReals(Dict(), atoms.Decode, fDecode);
  if (CosDictKnown(Dict(), atoms.Function)) ReadShadingFunctions(Dict(), fFunctions);

  // The functions must be loaded before this call: a non-empty list makes the count 1, and the
  // length demanded of Decode follows from it.
  const int32_t n = ValuesPerVertex();
  // The readers index fDecode without further checks, so this test is what guarantees the entries
  // exist: two pairs for x and y plus one per value, which is 10 numbers for n = 3. A lattice
  // needs at least two vertices per row to form a triangle.
  fValid = OneOf(fBitsPerCoordinate, {1, 2, 4, 8, 12, 16, 24, 32}) &&
           OneOf(fBitsPerComponent, {1, 2, 4, 8, 12, 16}) &&
           (lattice ? fBitsPerFlag >= 2 : OneOf(fBitsPerFlag, {2, 4, 8})) && n >= 1 && n <= kMaxMeshValues &&
           fDecode.Count() >= 4 + 2 * n;
}

int32_t XAMeshShading::ValuesPerVertex() const {
  return fFunctions.empty() ? fColor.GetComponentCount() : 1;
}

size_t XAMeshShading::ReadVertex(const uint8_t* record, size_t bit, XAMeshVertex& out) const {
  const int32_t n = ValuesPerVertex();
  // Must be computed before the reads below move `bit`. It counts from the start of the record: an
  // 8-bit flag, two 16-bit coordinates and three 8-bit values make 64 bits, so 8 bytes.
  const size_t bytes = (bit + 2 * fBitsPerCoordinate + static_cast<size_t>(n) * fBitsPerComponent + 7) / 8;
  RecordBits bits(record, bytes);
  // Each Read advances `bit`, so the order of these statements is the field order in the record:
  // x, y, then the values.
  out.x = DecodeField(bits.Read(bit, fBitsPerCoordinate), fBitsPerCoordinate, fDecode[0], fDecode[1]);
  out.y = DecodeField(bits.Read(bit, fBitsPerCoordinate), fBitsPerCoordinate, fDecode[2], fDecode[3]);
  out.values.resize(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    out.values[k] =
        DecodeField(bits.Read(bit, fBitsPerComponent), fBitsPerComponent, fDecode[4 + 2 * k], fDecode[5 + 2 * k]);
  }
  return bit;
}

void XAMeshShading::Evaluate(const std::vector<double>& values, XARealArray& out) const {
  out.RemoveAll();
  if (fFunctions.empty()) {
    out.AppendRange(values.data(), static_cast<int>(values.size()));
    return;
  }
  // The functions run on the already interpolated value, not at the vertices, so a curved function
  // keeps its shape inside a triangle or patch.
  XARealArray in;
  in.AppendRange(values.data(), static_cast<int>(values.size()));
  EvaluateShadingFunctions(fFunctions, in, out);
}

ASStm XAMeshShading::OpenData(CosObj shading) {
  if (CosObjGetType(shading) != CosStream) return nullptr;
  // The caller has to close the result; the ColorAt methods hand it to a StreamCloser.
  return CosStreamOpenStm(shading, cosOpenFiltered);
}

// ---- Free-form mesh -----------------------------------------------------------

XAFreeFormMeshShading::XAFreeFormMeshShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix,
                                             XARealArray& bbox)
    : XAMeshShading(start, shading, matrix, bbox, false) {}

// Walks the whole mesh even after a hit. A later triangle overwrites the values of an earlier one,
// so where triangles overlap the last in the stream wins, as if they were painted in order.
bool XAFreeFormMeshShading::ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray&,
                                    const ASFixedPoint& point, XAColor& out) {
  XAShadingModule::Instance().Touch();
  double x, y;
  TransformPoint(matrix, point, x, y);
  XARealArray values;
  bool found = false;
  if (fValid) {
    StreamCloser data{OpenData(shading)};
    // Rounded up to whole bytes, because every vertex record starts on a byte boundary.
    const size_t size =
        (static_cast<size_t>(ValuesPerVertex()) * fBitsPerComponent + 2 * fBitsPerCoordinate + fBitsPerFlag + 7) / 8;
    std::vector<uint8_t> record;
    XAMeshVertex ring[3];
    int filled = 0;    // vertices of the triangle being started (flag 0)
    bool any = false;  // a triangle has been completed
    while (data.stm && ReadRecord(data.stm, record, size)) {
      // The flag occupies the top bits of the first byte, and only its two lowest bits count. A
      // 2-bit flag is shifted down by 6, an 8-bit flag by 0.
      const int flag = (record[0] >> (8 - fBitsPerFlag)) & 3;
      XAMeshVertex vertex;
      ReadVertex(record.data(), static_cast<size_t>(fBitsPerFlag), vertex);
      // Once flag 0 has started a triangle, the next two vertices join it whatever their own flags
      // say.
      if (filled > 0 || flag == 0) {
        ring[filled++] = std::move(vertex);
        if (filled < 3) continue;
        any = true;
      } else if (!any) {
        // A vertex that refers to a triangle never read is dropped.
        continue;
      } else if (flag == 1) {
        // Flag 1 continues from the edge between the last two vertices: after a, b, c the new
        // triangle is b, c, d.
        ring[0] = std::move(ring[1]);
        ring[1] = std::move(ring[2]);
        ring[2] = std::move(vertex);
      } else {
        // Flag 2, and 3 as well, keeps the first vertex: after a, b, c the new triangle is a, c,
        // d.
        ring[1] = std::move(ring[2]);
        ring[2] = std::move(vertex);
      }
      const XAMeshVertex* tri[3] = {&ring[0], &ring[1], &ring[2]};
      if (PointInTriangle(tri, x, y)) {
        std::vector<double> at;
        InterpolateTriangle(tri, x, y, at);
        Evaluate(at, values);
        found = true;
      }
      // The next vertex's flag decides again. The ring itself is kept, since flags 1 and 2 build
      // on it.
      filled = 0;
    }
  }
  return Answer(found, values, out);
}

// ---- Lattice mesh -------------------------------------------------------------

XALatticeMeshShading::XALatticeMeshShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix,
                                           XARealArray& bbox)
    : XAMeshShading(start, shading, matrix, bbox, true) {}

bool XALatticeMeshShading::ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray&,
                                   const ASFixedPoint& point, XAColor& out) {
  XAShadingModule::Instance().Touch();
  double x, y;
  TransformPoint(matrix, point, x, y);
  XARealArray values;
  bool found = false;
  if (fValid) {
    const int32_t perRow = fBitsPerFlag;
    // Two independent readers of the same data, kept one row apart, spare the code from storing a
    // row.
    StreamCloser rowA{OpenData(shading)};
    StreamCloser rowB{OpenData(shading)};
    const size_t size = (static_cast<size_t>(ValuesPerVertex()) * fBitsPerComponent + 2 * fBitsPerCoordinate + 7) / 8;
    std::vector<uint8_t> record;
    bool more = rowA.stm && rowB.stm;
    // Moves rowB past the first row. If the data holds less than one row, `more` turns false and
    // no triangle is tested.
    for (int32_t i = 0; more && i < perRow; ++i) more = ReadRecord(rowB.stm, record, size);
    while (more) {
      // The ring starts empty for each pair of rows; otherwise a triangle would join the end of
      // one strip to the start of the next.
      XAMeshVertex ring[3];
      int count = 0;
      // Taking vertices from the two rows in turn gives a zigzag strip, in which each vertex from
      // the third on closes a triangle with the two before it. Rows of 3 give 6 vertices and 4
      // triangles. Afterwards both readers stand one row further on, so rowA goes on to read the
      // row rowB has just finished.
      for (int32_t i = 0; more && i < 2 * perRow; ++i) {
        more = ReadRecord(i % 2 == 0 ? rowA.stm : rowB.stm, record, size);
        if (!more) break;
        XAMeshVertex vertex;
        ReadVertex(record.data(), 0, vertex);
        if (count == 3) {
          ring[0] = std::move(ring[1]);
          ring[1] = std::move(ring[2]);
          count = 2;
        }
        ring[count++] = std::move(vertex);
        if (count < 3) continue;
        const XAMeshVertex* tri[3] = {&ring[0], &ring[1], &ring[2]};
        if (PointInTriangle(tri, x, y)) {
          std::vector<double> at;
          InterpolateTriangle(tri, x, y, at);
          Evaluate(at, values);
          found = true;
        }
      }
    }
  }
  return Answer(found, values, out);
}

// ---- Patch meshes -------------------------------------------------------------

namespace {

using Grid = XAPatchMeshShading::Grid;
using Pt = XAPatchMeshShading::Point;

// Grid places of the points in stream order.
constexpr int kPlaces[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2},
                                {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 1}};

Pt Bezier(const Pt& a, const Pt& b, const Pt& c, const Pt& d, double t) {
  const double s = 1 - t;
  // The cubic Bernstein weights. They sum to 1, so t = 0 gives a and t = 1 gives d.
  const double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
  return {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
}

// de Casteljau halving of one cubic.
void Halve(const Pt in[4], Pt first[4], Pt second[4]) {
  auto mid = [](const Pt& a, const Pt& b) { return Pt{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  // Repeated midpoints give the control points of both halves, which share m and so meet without a
  // gap. For x values 0, 2, 4, 6 the halves are 0, 1, 2, 3 and 3, 4, 5, 6.
  const Pt p01 = mid(in[0], in[1]), p12 = mid(in[1], in[2]), p23 = mid(in[2], in[3]);
  const Pt a = mid(p01, p12), b = mid(p12, p23), m = mid(a, b);
  first[0] = in[0], first[1] = p01, first[2] = a, first[3] = m;
  second[0] = m, second[1] = b, second[2] = p23, second[3] = in[3];
}

// Splits the grid in u (first index) into two halves.
void HalveU(const Grid& g, Grid& lo, Grid& hi) {
  for (int j = 0; j < 4; ++j) {
    // The points with a fixed second index form a cubic in u; they are gathered first because they
    // do not lie next to each other in the grid.
    const Pt col[4] = {g[0][j], g[1][j], g[2][j], g[3][j]};
    Pt a[4], b[4];
    Halve(col, a, b);
    for (int i = 0; i < 4; ++i) lo[i][j] = a[i], hi[i][j] = b[i];
  }
}

void HalveV(const Grid& g, Grid& lo, Grid& hi) {
  for (int i = 0; i < 4; ++i) {
    Pt a[4], b[4];
    // A row of the grid is already four adjacent points, a cubic in v, and can be passed as it is.
    Halve(g[i], a, b);
    for (int j = 0; j < 4; ++j) lo[i][j] = a[j], hi[i][j] = b[j];
  }
}

}  // namespace

XAPatchMeshShading::XAPatchMeshShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox)
    : XAMeshShading(start, shading, matrix, bbox, false) {
  if (!IsCosDictLike(Dict())) return;
  CosObj type = CosDictGet(Dict(), ShadingAtoms().ShadingType);
  // Anything but the integer 6 is read as a tensor patch, whose records carry the four inner
  // points too.
  fTensor = CosObjGetType(type) == CosInteger && CosIntegerValue(type) == 6 ? 0 : 1;
}

// Adds the surface ruled between the two u curves to the one ruled between the two v curves, then
// subtracts the bilinear surface of the corners, which both contain. At (0, 0) that is p00 + p00 -
// p00. Only boundary points of the grid are read.
XAPatchMeshShading::Point XAPatchMeshShading::CoonsPoint(const Grid& p, double u, double v) {
  const Pt c1 = Bezier(p[0][0], p[1][0], p[2][0], p[3][0], u);
  const Pt c2 = Bezier(p[0][3], p[1][3], p[2][3], p[3][3], u);
  const Pt d1 = Bezier(p[0][0], p[0][1], p[0][2], p[0][3], v);
  const Pt d2 = Bezier(p[3][0], p[3][1], p[3][2], p[3][3], v);
  auto surface = [&](double Pt::*axis) {
    return (1 - v) * (c1.*axis) + v * (c2.*axis) + (1 - u) * (d1.*axis) + u * (d2.*axis) -
           ((1 - v) * ((1 - u) * (p[0][0].*axis) + u * (p[3][0].*axis)) +
            v * ((1 - u) * (p[0][3].*axis) + u * (p[3][3].*axis)));
  };
  return {surface(&Pt::x), surface(&Pt::y)};
}

void XAPatchMeshShading::Tolerances(const ASFixedMatrix& matrix, double& tolU, double& tolV) {
  // A sixteenth of the matrix scale, so a scale of 1 gives 0.0625. The lower bound keeps the
  // tolerance above zero when the entry is 0, as in a quarter turn.
  tolU = std::max(std::fabs(FixedToDouble(matrix.a)) / 16, 0.000016);
  tolV = std::max(std::fabs(FixedToDouble(matrix.d)) / 16, 0.000016);
}

// Search compares against these members, so this has to be called before it, and again for each
// new point.
void XAPatchMeshShading::SetSearchPoint(double x, double y, double tolU, double tolV) {
  fX = x, fY = y, fTolU = tolU, fTolV = tolV;
}

// Quarters the patch until a piece holding the point is smaller than the tolerances, and answers
// that piece's lowest u and v. `u`, `v` and `size` say which part of the whole patch p is; `depth`
// bounds the recursion.
bool XAPatchMeshShading::Search(const Grid& p, double u, double v, double size, int depth, double& uOut,
                                double& vOut) const {
  if (depth <= 0) return false;
  double minX = p[0][0].x, maxX = minX, minY = p[0][0].y, maxY = minY;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      minX = std::min(minX, p[i][j].x), maxX = std::max(maxX, p[i][j].x);
      minY = std::min(minY, p[i][j].y), maxY = std::max(maxY, p[i][j].y);
    }
  }
  // A Bezier patch lies within the box of its control points, so a point outside the box cannot be
  // on it. Written as a negation, the test also rejects a search point that is not a number.
  if (!(fX >= minX && fX <= maxX && fY >= minY && fY <= maxY)) return false;
  if (maxX - minX <= fTolU && maxY - minY <= fTolV) {
    uOut = u, vOut = v;
    return true;
  }
  Grid left, right, q[4];  // q: (u, v), (u + h, v), (u, v + h), (u + h, v + h)
  HalveU(p, left, right);
  HalveV(left, q[0], q[2]);
  HalveV(right, q[1], q[3]);
  const double h = size / 2;
  auto pick = [&](int a, double ua, double va, int b, double ub, double vb) {
    double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    // Both quarters are searched, because a folded patch can cover the point more than once. The
    // hit with the greater v wins, and on equal v the one with the greater u.
    const bool f1 = Search(q[a], ua, va, h, depth - 1, u1, v1);
    const bool f2 = Search(q[b], ub, vb, h, depth - 1, u2, v2);
    if (!f1 && !f2) return false;
    const bool second = f2 && (!f1 || v2 > v1 || (v2 == v1 && u2 > u1));
    uOut = second ? u2 : u1;
    vOut = second ? v2 : v1;
    return true;
  };
  // The upper half in v goes first, and the lower half is searched only when the upper has no hit.
  // This keeps the rule that the greater v wins.
  return pick(3, u + h, v + h, 2, u, v + h) || pick(1, u + h, v, 0, u, v);
}

bool XAPatchMeshShading::ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray&,
                                 const ASFixedPoint& point, XAColor& out) {
  XAShadingModule::Instance().Touch();
  double x, y;
  TransformPoint(matrix, point, x, y);
  double tolU, tolV;
  Tolerances(matrix, tolU, tolV);
  SetSearchPoint(x, y, tolU, tolV);
  XARealArray values;
  bool found = false;
  if (fValid) {
    StreamCloser data{OpenData(shading)};
    const int32_t n = ValuesPerVertex();
    const int64_t colorBits = static_cast<int64_t>(n) * fBitsPerComponent;
    std::vector<uint8_t> record;
    // Local although fGrid and fCorner are members: a patch left there by an earlier call must not
    // be continued by this one.
    bool previous = false;  // a whole patch has been read
    // The flag decides how long the record is, so its byte is read alone first.
    while (data.stm && ReadRecord(data.stm, record, 1)) {
      const int flag = (record[0] >> (8 - fBitsPerFlag)) & 3;
      const int points = flag == 0 ? (fTensor ? 16 : 12) : (fTensor ? 12 : 8);
      const int colors = flag == 0 ? 4 : 2;
      // For a Coons patch with 8 flag bits, 16-bit coordinates and three 8-bit values, flag 0
      // gives 8 + 96 + 384 = 488 bits, or 61 bytes. Any other flag gives 8 + 48 + 256 = 312 bits,
      // or 39 bytes.
      const int64_t bits = fBitsPerFlag + colors * colorBits + 2 * points * static_cast<int64_t>(fBitsPerCoordinate);
      const size_t size = static_cast<size_t>((bits + 7) / 8);
      if (!ReadRecord(data.stm, record, size - 1, 1)) break;
      // Checked only after the full record has been read, so the next one still starts at the
      // right byte.
      if (flag != 0 && !previous) continue;  // its shared edge was never read
      RecordBits reader(record.data(), size);
      size_t bit = static_cast<size_t>(fBitsPerFlag);
      Grid grid;
      std::copy(&fGrid[0][0], &fGrid[0][0] + 16, &grid[0][0]);
      std::vector<double> corner[4] = {fCorner[0], fCorner[1], fCorner[2], fCorner[3]};
      int first = 0;
      if (flag != 0) {
        static constexpr int kEdges[3][4][2] = {{{0, 3}, {1, 3}, {2, 3}, {3, 3}},
                                                {{3, 3}, {3, 2}, {3, 1}, {3, 0}},
                                                {{3, 0}, {2, 0}, {1, 0}, {0, 0}}};
        // The edge is taken from fGrid, not from the copy being written: for flag 3 the last
        // source is place (0, 0), which the first step has already replaced in the copy.
        for (int k = 0; k < 4; ++k) grid[0][k] = fGrid[kEdges[flag - 1][k][0]][kEdges[flag - 1][k][1]];
        static constexpr int kShared[3][2] = {{1, 2}, {2, 3}, {3, 0}};  // into c00, c03
        corner[0] = fCorner[kShared[flag - 1][0]];
        corner[1] = fCorner[kShared[flag - 1][1]];
        first = 4;
      }
      // A continued patch starts at the fifth place, since the first four are the shared edge.
      for (int k = first; k < first + points; ++k) {
        Pt& place = grid[kPlaces[k][0]][kPlaces[k][1]];
        place.x = DecodeField(reader.Read(bit, fBitsPerCoordinate), fBitsPerCoordinate, fDecode[0], fDecode[1]);
        place.y = DecodeField(reader.Read(bit, fBitsPerCoordinate), fBitsPerCoordinate, fDecode[2], fDecode[3]);
      }
      // The colours follow all the points. With two of them only the last two corners, c33 and
      // c30, are read; the others came with the shared edge.
      for (int c = 4 - colors; c < 4; ++c) {
        corner[c].resize(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
          corner[c][k] = DecodeField(reader.Read(bit, fBitsPerComponent), fBitsPerComponent, fDecode[4 + 2 * k],
                                     fDecode[5 + 2 * k]);
        }
      }
      if (!fTensor) {
        grid[1][1] = CoonsPoint(grid, 1.0 / 3, 1.0 / 3);
        grid[1][2] = CoonsPoint(grid, 1.0 / 3, 2.0 / 3);
        grid[2][1] = CoonsPoint(grid, 2.0 / 3, 1.0 / 3);
        grid[2][2] = CoonsPoint(grid, 2.0 / 3, 2.0 / 3);
      }
      // Stored whether or not the point is in this patch, because the next record may refer to its
      // edges and corners.
      std::copy(&grid[0][0], &grid[0][0] + 16, &fGrid[0][0]);
      for (int c = 0; c < 4; ++c) fCorner[c] = std::move(corner[c]);
      previous = true;

      double u = 0, v = 0;
      if (Search(fGrid, 0, 0, 1, 70, u, v)) {
        std::vector<double> at(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
          // Bilinear mix of the corners in the order c00, c30, c33, c03. At u = 0.25 and v = 0.5
          // their weights are 0.375, 0.125, 0.125 and 0.375.
          at[k] = (1 - v) * ((1 - u) * fCorner[0][k] + u * fCorner[3][k]) +
                  v * (u * fCorner[2][k] + (1 - u) * fCorner[1][k]);
        }
        Evaluate(at, values);
        found = true;
      }
    }
  }
  return Answer(found, values, out);
}
