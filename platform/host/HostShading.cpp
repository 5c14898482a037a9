#include "platform/host/HostShading.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/host/HostColorSpace.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostCosNumbers.h"
#include "platform/host/HostFunction.h"

namespace {
// Colour stops of a gradient: enough that a curved function stays within a
// level of its true colour.
constexpr int kStops = 256;
// Mesh shadings with more patches than this are drawn up to there.
constexpr size_t kMaxPatches = 200000;

// The colour of a shading at its function's parameter(s), or of its
// components when it has no function.
struct Colors {
  std::shared_ptr<const HostColorSpace> space;
  std::shared_ptr<const HostFunction> function;
  std::vector<double> comps;
  bool Rgb(const double* in, double* rgb) {
    if (function) {
      comps.resize(static_cast<size_t>(std::max(function->Outputs(), space->Components())));
      function->Eval(in, comps.data());
      space->ToRGB(comps.data(), rgb);
    } else {
      space->ToRGB(in, rgb);
    }
    return true;
  }
};

// Samples of mesh data, most significant bit first.
class BitReader {
 public:
  explicit BitReader(const std::string& d) : data_(d) {}
  bool More() const { return bit_ < data_.size() * 8; }
  // False past the end of the data.
  bool Read(int bits, double& out) {
    if (bits <= 0 || bits > 32 || bit_ + static_cast<size_t>(bits) > data_.size() * 8) return false;
    uint64_t v = 0;
    for (int i = 0; i < bits; ++i, ++bit_)
      v = v << 1 | ((static_cast<unsigned char>(data_[bit_ / 8]) >> (7 - bit_ % 8)) & 1);
    out = static_cast<double>(v);
    return true;
  }
  void Align() { bit_ = (bit_ + 7) / 8 * 8; }

 private:
  const std::string& data_;
  size_t bit_ = 0;
};

// A vertex of a mesh: its place and colour values (its components, or its
// function's parameter).
struct Vertex {
  double x = 0, y = 0;
  std::vector<double> c;
};

// Reads the vertices and patches of meshes: coordinates and colour values
// through the Decode array.
struct MeshReader {
  BitReader bits;
  int bpc = 0, bpf = 0, bpcomp = 0, ncomps = 0;
  std::vector<double> decode;
  MeshReader(const std::string& data) : bits(data) {}

  bool Init(QPDFObjectHandle d, int comps, std::string& error) {
    auto integer = [&](const char* key) { return d.getKey(key).isInteger() ? d.getKey(key).getIntValueAsInt() : 0; };
    bpc = integer("/BitsPerCoordinate");
    bpcomp = integer("/BitsPerComponent");
    bpf = integer("/BitsPerFlag");
    ncomps = comps;
    decode = HostNumbers(d.getKey("/Decode"));
    if (bpc < 1 || bpc > 32 || bpcomp < 1 || bpcomp > 16 || ncomps > 32 || decode.size() < 4 + 2 * static_cast<size_t>(ncomps))
      return error = "a mesh shading without its bit depths or Decode", false;
    return true;
  }
  bool Flag(int& f) {
    double v;
    if (!bits.Read(bpf, v)) return false;
    f = static_cast<int>(v);
    return true;
  }
  bool Point(double& x, double& y) {
    const double max = std::ldexp(1.0, bpc) - 1;
    double rx, ry;
    if (!bits.Read(bpc, rx) || !bits.Read(bpc, ry)) return false;
    x = decode[0] + rx * (decode[1] - decode[0]) / max;
    y = decode[2] + ry * (decode[3] - decode[2]) / max;
    return true;
  }
  bool Color(std::vector<double>& c) {
    const double max = std::ldexp(1.0, bpcomp) - 1;
    c.resize(static_cast<size_t>(ncomps));
    for (int i = 0; i < ncomps; ++i) {
      double raw;
      if (!bits.Read(bpcomp, raw)) return false;
      c[static_cast<size_t>(i)] = decode[4 + 2 * i] + raw * (decode[5 + 2 * i] - decode[4 + 2 * i]) / max;
    }
    return true;
  }
  bool ReadVertex(Vertex& v) { return Point(v.x, v.y) && Color(v.c); }
};

std::vector<double> Mix(const std::vector<double>& a, const std::vector<double>& b, double t) {
  std::vector<double> out(a.size());
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) out[i] = a[i] + t * (b[i] - a[i]);
  return out;
}

// The part [a, b] of a cubic Bezier curve.
void Segment(const double in[4][2], double a, double b, double out[4][2]) {
  auto split = [](const double c[4][2], double t, double left[4][2], double right[4][2]) {
    double p[4][2];
    std::memcpy(p, c, sizeof p);
    std::memcpy(left[0], p[0], sizeof p[0]);
    std::memcpy(right[3], p[3], sizeof p[3]);
    for (int level = 1; level < 4; ++level) {
      for (int i = 0; i + level < 4; ++i)
        for (int k = 0; k < 2; ++k) p[i][k] = p[i][k] + t * (p[i + 1][k] - p[i][k]);
      std::memcpy(left[level], p[0], sizeof p[0]);
      std::memcpy(right[3 - level], p[3 - level], sizeof p[0]);
    }
  };
  double left[4][2], right[4][2], ignored[4][2];
  split(in, b, left, ignored);
  split(left, b > 0 ? a / b : 0, ignored, right);
  std::memcpy(out, right, sizeof right);
}

// The mesh as cairo patches. Colours that do not mix as their RGB values
// do (of spaces other than gray and RGB, or parameters of a function) are
// mixed in their own values over a finer mesh: each triangle in 16, each
// patch in 4 x 4.
struct MeshWriter {
  cairo_pattern_t* pattern;
  Colors& colors;
  bool fine;
  size_t count = 0;

  void SetCorner(unsigned corner, const std::vector<double>& c) {
    double rgb[3];
    colors.Rgb(c.data(), rgb);
    cairo_mesh_pattern_set_corner_color_rgb(pattern, corner, rgb[0], rgb[1], rgb[2]);
  }
  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, int levels) {
    if (levels > 0) {
      auto mid = [](const Vertex& p, const Vertex& q) {
        return Vertex{(p.x + q.x) / 2, (p.y + q.y) / 2, Mix(p.c, q.c, 0.5)};
      };
      const Vertex ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      Triangle(a, ab, ca, levels - 1);
      Triangle(ab, b, bc, levels - 1);
      Triangle(ca, bc, c, levels - 1);
      Triangle(ab, bc, ca, levels - 1);
      return;
    }
    cairo_mesh_pattern_begin_patch(pattern);
    cairo_mesh_pattern_move_to(pattern, a.x, a.y);
    cairo_mesh_pattern_line_to(pattern, b.x, b.y);
    cairo_mesh_pattern_line_to(pattern, c.x, c.y);
    SetCorner(0, a.c);
    SetCorner(1, b.c);
    SetCorner(2, c.c);
    cairo_mesh_pattern_end_patch(pattern);
    ++count;
  }
  void Triangle(const Vertex& a, const Vertex& b, const Vertex& c) { Triangle(a, b, c, fine ? 2 : 0); }

  // A tensor-product patch: its points g[i][j] (i along u, j along v) and
  // the colours of its corners (u, v) = (0, 0), (0, 1), (1, 1), (1, 0).
  void Patch(const double g[4][4][2], const std::vector<double> corner[4]) {
    const int n = fine ? 4 : 1;
    auto colorAt = [&](double u, double v) {
      return Mix(Mix(corner[0], corner[1], v), Mix(corner[3], corner[2], v), u);
    };
    for (int su = 0; su < n; ++su)
      for (int sv = 0; sv < n; ++sv) {
        const double u0 = static_cast<double>(su) / n, u1 = static_cast<double>(su + 1) / n;
        const double v0 = static_cast<double>(sv) / n, v1 = static_cast<double>(sv + 1) / n;
        double rows[4][4][2], sub[4][4][2];
        for (int i = 0; i < 4; ++i) Segment(g[i], v0, v1, rows[i]);
        for (int j = 0; j < 4; ++j) {
          double column[4][2], part[4][2];
          for (int i = 0; i < 4; ++i) column[i][0] = rows[i][j][0], column[i][1] = rows[i][j][1];
          Segment(column, u0, u1, part);
          for (int i = 0; i < 4; ++i) sub[i][j][0] = part[i][0], sub[i][j][1] = part[i][1];
        }
        cairo_mesh_pattern_begin_patch(pattern);
        cairo_mesh_pattern_move_to(pattern, sub[0][0][0], sub[0][0][1]);
        const int sides[4][3][2] = {{{0, 1}, {0, 2}, {0, 3}}, {{1, 3}, {2, 3}, {3, 3}}, {{3, 2}, {3, 1}, {3, 0}}, {{2, 0}, {1, 0}, {0, 0}}};
        for (const auto& side : sides)
          cairo_mesh_pattern_curve_to(pattern, sub[side[0][0]][side[0][1]][0], sub[side[0][0]][side[0][1]][1],
                                      sub[side[1][0]][side[1][1]][0], sub[side[1][0]][side[1][1]][1],
                                      sub[side[2][0]][side[2][1]][0], sub[side[2][0]][side[2][1]][1]);
        const int inner[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
        for (unsigned k = 0; k < 4; ++k) cairo_mesh_pattern_set_control_point(pattern, k, sub[inner[k][0]][inner[k][1]][0], sub[inner[k][0]][inner[k][1]][1]);
        SetCorner(0, colorAt(u0, v0));
        SetCorner(1, colorAt(u0, v1));
        SetCorner(2, colorAt(u1, v1));
        SetCorner(3, colorAt(u1, v0));
        cairo_mesh_pattern_end_patch(pattern);
        ++count;
      }
  }
};

// Free-form (4) and lattice (5) triangle meshes.
bool Triangles(MeshReader& r, int type, int perRow, MeshWriter& out, std::string& error) {
  if (type == 4) {
    // A vertex of flag 0 starts a triangle of three vertices of their own
    // (the others' flags are not read); flag 1 makes one with the last
    // triangle's last edge, flag 2 with its first vertex and last vertex.
    Vertex a, b, c;
    int have = 0;
    while (r.bits.More() && out.count < kMaxPatches) {
      int flag = 0;
      Vertex v;
      if (!r.Flag(flag) || !r.ReadVertex(v)) break;
      r.bits.Align();
      if (have < 3) {
        (have == 0 ? a : have == 1 ? b : c) = v;
        if (++have == 3) out.Triangle(a, b, c);
        continue;
      }
      if (flag == 0) {
        a = v;
        have = 1;
        continue;
      }
      if (flag == 1) a = b;
      b = c;
      c = v;
      out.Triangle(a, b, c);
    }
  } else {
    if (perRow < 2) return error = "a lattice mesh with fewer than two vertices per row", false;
    std::vector<Vertex> prev, row;
    while (r.bits.More() && out.count < kMaxPatches) {
      Vertex v;
      if (!r.ReadVertex(v)) break;
      row.push_back(v);
      if (static_cast<int>(row.size()) < perRow) continue;
      if (!prev.empty())
        for (size_t i = 0; i + 1 < row.size(); ++i) {
          out.Triangle(prev[i], prev[i + 1], row[i]);
          out.Triangle(prev[i + 1], row[i + 1], row[i]);
        }
      prev.swap(row);
      row.clear();
    }
  }
  if (out.count == 0) return error = "a triangle mesh without triangles", false;
  return true;
}

// Coons (6) and tensor-product (7) patches. A patch's points go round its
// edge from its first corner (12 points), then the tensor's inner four;
// a Coons patch's inner points follow from its edge.
bool Patches(MeshReader& r, int type, MeshWriter& out, std::string& error) {
  double pts[16][2] = {};
  std::vector<double> colors[4];
  bool any = false;
  const int inner = type == 7 ? 4 : 0;
  // Where the points in reading order lie in the grid g[i][j].
  const int at[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2},
                         {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 1}};
  while (r.bits.More() && out.count < kMaxPatches) {
    int flag = 0;
    if (!r.Flag(flag)) break;
    double np[16][2];
    std::vector<double> nc[4];
    int firstPoint = 0, firstColor = 0;
    if (flag != 0) {
      if (!any) break;
      // The edge shared with the patch before: its points and colours
      // from that patch's second (1), third (2) or fourth (3) side.
      const int side = std::clamp(flag, 1, 3);
      for (int k = 0; k < 4; ++k) {
        const int from = (3 * side + k) % 12;
        np[k][0] = pts[from][0], np[k][1] = pts[from][1];
      }
      for (int k = 0; k < 2; ++k) nc[k] = colors[(side + k) % 4];
      firstPoint = 4, firstColor = 2;
    }
    bool ok = true;
    for (int k = firstPoint; k < 12 + inner && ok; ++k) ok = r.Point(np[k][0], np[k][1]);
    for (int k = firstColor; k < 4 && ok; ++k) ok = r.Color(nc[k]);
    if (!ok) break;
    r.bits.Align();
    std::memcpy(pts, np, sizeof np);
    for (int k = 0; k < 4; ++k) colors[k] = nc[k];
    any = true;
    double g[4][4][2];
    for (int k = 0; k < 12 + inner; ++k) g[at[k][0]][at[k][1]][0] = pts[k][0], g[at[k][0]][at[k][1]][1] = pts[k][1];
    if (!inner)
      for (int k = 0; k < 2; ++k) {
        auto p = [&](int i, int j) { return g[i][j][k]; };
        g[1][1][k] = (-4 * p(0, 0) + 6 * (p(0, 1) + p(1, 0)) - 2 * (p(0, 3) + p(3, 0)) + 3 * (p(3, 1) + p(1, 3)) - p(3, 3)) / 9;
        g[1][2][k] = (-4 * p(0, 3) + 6 * (p(0, 2) + p(1, 3)) - 2 * (p(0, 0) + p(3, 3)) + 3 * (p(3, 2) + p(1, 0)) - p(3, 0)) / 9;
        g[2][1][k] = (-4 * p(3, 0) + 6 * (p(3, 1) + p(2, 0)) - 2 * (p(3, 3) + p(0, 0)) + 3 * (p(0, 1) + p(2, 3)) - p(0, 3)) / 9;
        g[2][2][k] = (-4 * p(3, 3) + 6 * (p(3, 2) + p(2, 3)) - 2 * (p(3, 0) + p(0, 3)) + 3 * (p(0, 2) + p(2, 0)) - p(0, 0)) / 9;
      }
    out.Patch(g, colors);
  }
  if (!any) return error = "a patch mesh without patches", false;
  return true;
}

// Colour stops of the function along [t0, t1]: evenly spaced, and where the
// colour jumps (a stitching bound, a step of samples or of a program), a
// stop on either side of the jump, `pixel` (the offset a device pixel
// spans) apart: the pixel on the jump shows the share of each side.
void AddStops(cairo_pattern_t* p, Colors& colors, double t0, double t1, double pixel) {
  struct Stop {
    double offset, rgb[3];
  };
  auto at = [&](double k) {
    Stop s{k, {0, 0, 0}};
    double t = t0 + (t1 - t0) * k;
    colors.Rgb(&t, s.rgb);
    return s;
  };
  auto apart = [](const Stop& a, const Stop& b) {
    return std::max({std::fabs(a.rgb[0] - b.rgb[0]), std::fabs(a.rgb[1] - b.rgb[1]), std::fabs(a.rgb[2] - b.rgb[2])});
  };
  std::vector<Stop> stops = {at(0)};
  for (int k = 1; k <= kStops; ++k) {
    Stop next = at(static_cast<double>(k) / kStops);
    if (apart(stops.back(), next) > 0.08) {
      // Narrow the step down to where the colour jumps, if it does.
      Stop lo = stops.back(), hi = next;
      for (int i = 0; i < 24 && hi.offset - lo.offset > 1e-7; ++i) {
        Stop mid = at((lo.offset + hi.offset) / 2);
        (apart(lo, mid) >= apart(mid, hi) ? hi : lo) = mid;
      }
      if (apart(lo, hi) > 0.04) {
        const double jump = lo.offset, half = std::min(pixel / 2, 0.5 / kStops);
        lo.offset = std::max(stops.back().offset, jump - half);
        hi.offset = std::min(next.offset, jump + half);
        stops.push_back(lo);
        stops.push_back(hi);
      }
    }
    stops.push_back(next);
  }
  for (const Stop& s : stops) cairo_pattern_add_color_stop_rgb(p, s.offset, s.rgb[0], s.rgb[1], s.rgb[2]);
}

// A function-based shading's function sampled over its domain.
cairo_pattern_t* FunctionPattern(QPDFObjectHandle d, Colors& colors, double pixelsPerUnit) {
  std::vector<double> domain = HostNumbers(d.getKey("/Domain")), m = HostNumbers(d.getKey("/Matrix"));
  if (domain.size() != 4) domain = {0, 1, 0, 1};
  if (m.size() != 6) m = {1, 0, 0, 1, 0, 0};
  const double dx = domain[1] - domain[0], dy = domain[3] - domain[2];
  if (dx == 0 || dy == 0) return nullptr;
  const double sx = std::hypot(m[0], m[1]) * std::fabs(dx) * pixelsPerUnit, sy = std::hypot(m[2], m[3]) * std::fabs(dy) * pixelsPerUnit;
  const int w = std::clamp(static_cast<int>(std::ceil(sx)), 2, 1024), h = std::clamp(static_cast<int>(std::ceil(sy)), 2, 1024);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  unsigned char* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      double in[2] = {domain[0] + (i + 0.5) * dx / w, domain[2] + (j + 0.5) * dy / h}, rgb[3];
      colors.Rgb(in, rgb);
      auto b = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      uint32_t v = 0xFF000000u | b(rgb[0]) << 16 | b(rgb[1]) << 8 | b(rgb[2]);
      std::memcpy(px + static_cast<size_t>(j) * stride + 4 * i, &v, 4);
    }
  cairo_surface_mark_dirty(s);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  cairo_surface_destroy(s);
  // Shading space to the domain (through the inverse of Matrix), then to
  // the samples.
  cairo_matrix_t toDomain, toPixels;
  cairo_matrix_init(&toDomain, m[0], m[1], m[2], m[3], m[4], m[5]);
  if (cairo_matrix_invert(&toDomain) != CAIRO_STATUS_SUCCESS) {
    cairo_pattern_destroy(p);
    return nullptr;
  }
  cairo_matrix_init(&toPixels, w / dx, 0, 0, h / dy, -domain[0] * w / dx, -domain[2] * h / dy);
  cairo_matrix_t all;
  cairo_matrix_multiply(&all, &toDomain, &toPixels);
  cairo_pattern_set_matrix(p, &all);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
  cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
  return p;
}
}  // namespace

HostShadingPaint::~HostShadingPaint() {
  if (pattern) cairo_pattern_destroy(pattern);
}

void HostShadingPaint::ClipToLimit(cairo_t* cr) const {
  if (limit == Limit::kNone) return;
  cairo_new_path(cr);
  if (limit == Limit::kPolygon) {
    for (size_t i = 0; i + 1 < polygon.size(); i += 2)
      i == 0 ? cairo_move_to(cr, polygon[i], polygon[i + 1]) : cairo_line_to(cr, polygon[i], polygon[i + 1]);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  } else {
    cairo_new_sub_path(cr);
    cairo_arc(cr, circle[0], circle[1], std::max(circle[2], 0.0), 0, 2 * M_PI);
    if (limit == Limit::kOutsideCircle)
      cairo_rectangle(cr, circle[0] - far, circle[1] - far, 2 * far, 2 * far);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  }
  cairo_clip(cr);
}

void HostShadingPaintOf(QPDFObjectHandle shading, double pixelsPerUnit, HostShadingPaint& out) {
  try {
    QPDFObjectHandle d = shading.isStream() ? shading.getDict() : shading;
    if (!d.isDictionary() || !d.getKey("/ShadingType").isInteger()) {
      out.error = "no shading";
      return;
    }
    const int type = d.getKey("/ShadingType").getIntValueAsInt();
    Colors colors;
    colors.space = HostColorSpace::Parse(d.getKey("/ColorSpace"), &out.error);
    if (!colors.space) return;
    if (colors.space->family() == HostColorSpace::kPattern) {
      out.error = "a shading in a pattern colour space";
      return;
    }
    if (!d.getKey("/Function").isNull()) {
      colors.function = HostFunction::Parse(d.getKey("/Function"), &out.error);
      if (!colors.function) return;
      if (colors.function->Outputs() < colors.space->Components()) {
        out.error = "a shading function with fewer outputs than its colour space has components";
        return;
      }
    } else if (type <= 3) {
      out.error = "a shading without its function";
      return;
    }
    std::vector<double> bg = HostNumbers(d.getKey("/Background"));
    if (bg.size() == static_cast<size_t>(colors.space->Components())) {
      colors.space->ToRGB(bg.data(), out.background);
      out.hasBackground = true;
    }
    std::vector<double> box = HostNumbers(d.getKey("/BBox"));
    if (box.size() == 4) {
      out.hasBox = true;
      out.box[0] = std::min(box[0], box[2]), out.box[1] = std::min(box[1], box[3]);
      out.box[2] = std::max(box[0], box[2]), out.box[3] = std::max(box[1], box[3]);
    }
    std::vector<double> domain = HostNumbers(d.getKey("/Domain"));
    if (domain.size() != 2) domain = {0, 1};
    QPDFObjectHandle extendObj = d.getKey("/Extend");
    bool extend[2] = {false, false};
    for (int i = 0; i < 2 && extendObj.isArray() && i < extendObj.getArrayNItems(); ++i)
      extend[i] = extendObj.getArrayItem(i).isBool() && extendObj.getArrayItem(i).getBoolValue();
    std::vector<double> c = HostNumbers(d.getKey("/Coords"));
    if (type == 1) {
      out.pattern = FunctionPattern(d, colors, pixelsPerUnit);
      if (!out.pattern) out.error = "a function-based shading with an empty domain or a singular matrix";
    } else if (type == 2 || type == 3) {
      if (c.size() != (type == 2 ? 4u : 6u)) {
        out.error = "a shading without its coordinates";
        return;
      }
      out.pattern = type == 2 ? cairo_pattern_create_linear(c[0], c[1], c[2], c[3])
                              : cairo_pattern_create_radial(c[0], c[1], std::max(0.0, c[2]), c[3], c[4], std::max(0.0, c[5]));
      // The offset one device pixel spans along the axis, or between the
      // circles.
      const double span = type == 2 ? std::hypot(c[2] - c[0], c[3] - c[1])
                                    : std::max(std::fabs(c[5] - c[2]), std::hypot(c[3] - c[0], c[4] - c[1]));
      AddStops(out.pattern, colors, domain[0], domain[1], span > 0 ? 1 / (span * std::max(pixelsPerUnit, 1e-6)) : 0);
      cairo_pattern_set_extend(out.pattern, extend[0] || extend[1] ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
      // Extended at one end only: padded at both, the other end's side cut
      // away. Far beyond any bitmap, yet within what cairo can place.
      out.far = 1e5 / std::max(pixelsPerUnit, 1e-6);
      if (extend[0] != extend[1] && type == 2) {
        double ax = c[2] - c[0], ay = c[3] - c[1], len = std::hypot(ax, ay);
        if (len > 0) {
          ax /= len, ay /= len;
          const double far = out.far, nx = -ay, ny = ax;
          const double ex = extend[0] ? c[2] : c[0], ey = extend[0] ? c[3] : c[1];
          const double dir = extend[0] ? -1 : 1;  // towards the extended side
          out.limit = HostShadingPaint::Limit::kPolygon;
          out.polygon = {ex + nx * far, ey + ny * far, ex - nx * far, ey - ny * far,
                         ex - nx * far + dir * ax * far, ey - ny * far + dir * ay * far,
                         ex + nx * far + dir * ax * far, ey + ny * far + dir * ay * far};
        }
      } else if (extend[0] != extend[1]) {
        // A radial shading (taken as one circle within the other): beyond
        // the start circle when only the end extends, within the end
        // circle when only the start does.
        out.limit = extend[1] ? HostShadingPaint::Limit::kOutsideCircle : HostShadingPaint::Limit::kInsideCircle;
        const double* k = extend[1] ? &c[0] : &c[3];
        std::copy(k, k + 3, out.circle);
      }
    } else if (type >= 4 && type <= 7) {
      std::string data;
      if (!shading.isStream() || !HostTryDecodeStreamData(shading, &data)) {
        out.error = "a mesh shading whose data cannot be decoded";
        return;
      }
      MeshReader reader(data);
      if (!reader.Init(d, colors.function ? 1 : colors.space->Components(), out.error)) return;
      out.pattern = cairo_pattern_create_mesh();
      const HostColorSpace::Family family = colors.space->family();
      MeshWriter writer{out.pattern, colors, colors.function || (family != HostColorSpace::kGray && family != HostColorSpace::kRGB)};
      const int perRow = d.getKey("/VerticesPerRow").isInteger() ? d.getKey("/VerticesPerRow").getIntValueAsInt() : 0;
      bool ok = type <= 5 ? Triangles(reader, type, perRow, writer, out.error) : Patches(reader, type, writer, out.error);
      if (!ok) {
        cairo_pattern_destroy(out.pattern);
        out.pattern = nullptr;
      }
    } else {
      out.error = "a shading of type " + std::to_string(type);
    }
  } catch (const std::exception& e) {
    if (out.pattern) cairo_pattern_destroy(out.pattern);
    out.pattern = nullptr;
    out.error = std::string("a damaged shading: ") + e.what();
  }
}
