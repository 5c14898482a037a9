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

struct Vertex {
  double x = 0, y = 0, rgb[3] = {0, 0, 0};
};

// Reads the vertices and patches of meshes: coordinates and colour values
// through the Decode array.
struct MeshReader {
  BitReader bits;
  int bpc = 0, bpf = 0, bpcomp = 0, ncomps = 0;
  std::vector<double> decode;
  Colors& colors;
  MeshReader(const std::string& data, Colors& c) : bits(data), colors(c) {}

  bool Init(QPDFObjectHandle d, std::string& error) {
    auto integer = [&](const char* key) { return d.getKey(key).isInteger() ? d.getKey(key).getIntValueAsInt() : 0; };
    bpc = integer("/BitsPerCoordinate");
    bpcomp = integer("/BitsPerComponent");
    bpf = integer("/BitsPerFlag");
    ncomps = colors.function ? 1 : colors.space->Components();
    decode = HostNumbers(d.getKey("/Decode"));
    if (bpc < 1 || bpc > 32 || bpcomp < 1 || bpcomp > 16 || decode.size() < 4 + 2 * static_cast<size_t>(ncomps))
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
  bool Color(double* rgb) {
    const double max = std::ldexp(1.0, bpcomp) - 1;
    double c[32];
    for (int i = 0; i < ncomps && i < 32; ++i) {
      double raw;
      if (!bits.Read(bpcomp, raw)) return false;
      c[i] = decode[4 + 2 * i] + raw * (decode[5 + 2 * i] - decode[4 + 2 * i]) / max;
    }
    return colors.Rgb(c, rgb);
  }
  bool ReadVertex(Vertex& v) { return Point(v.x, v.y) && Color(v.rgb); }
};

void Triangle(cairo_pattern_t* p, const Vertex& a, const Vertex& b, const Vertex& c) {
  cairo_mesh_pattern_begin_patch(p);
  cairo_mesh_pattern_move_to(p, a.x, a.y);
  cairo_mesh_pattern_line_to(p, b.x, b.y);
  cairo_mesh_pattern_line_to(p, c.x, c.y);
  const Vertex* v[3] = {&a, &b, &c};
  for (unsigned i = 0; i < 3; ++i) cairo_mesh_pattern_set_corner_color_rgb(p, i, v[i]->rgb[0], v[i]->rgb[1], v[i]->rgb[2]);
  cairo_mesh_pattern_end_patch(p);
}

// Free-form (4) and lattice (5) triangle meshes.
bool Triangles(MeshReader& r, int type, int perRow, cairo_pattern_t* p, std::string& error) {
  size_t count = 0;
  if (type == 4) {
    // A vertex of flag 0 starts a triangle of three vertices of their own
    // (the others' flags are not read); flag 1 makes one with the last
    // triangle's last edge, flag 2 with its first vertex and last vertex.
    Vertex a, b, c;
    int have = 0;
    while (r.bits.More() && count < kMaxPatches) {
      int flag = 0;
      Vertex v;
      if (!r.Flag(flag) || !r.ReadVertex(v)) break;
      r.bits.Align();
      if (have < 3) {
        (have == 0 ? a : have == 1 ? b : c) = v;
        if (++have == 3) Triangle(p, a, b, c), ++count;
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
      Triangle(p, a, b, c);
      ++count;
    }
  } else {
    if (perRow < 2) return error = "a lattice mesh with fewer than two vertices per row", false;
    std::vector<Vertex> prev, row;
    while (r.bits.More() && count < kMaxPatches) {
      Vertex v;
      if (!r.ReadVertex(v)) break;
      row.push_back(v);
      if (static_cast<int>(row.size()) < perRow) continue;
      if (!prev.empty())
        for (int i = 0; i + 1 < perRow; ++i) {
          Triangle(p, prev[static_cast<size_t>(i)], prev[static_cast<size_t>(i) + 1], row[static_cast<size_t>(i)]);
          Triangle(p, prev[static_cast<size_t>(i) + 1], row[static_cast<size_t>(i) + 1], row[static_cast<size_t>(i)]);
          count += 2;
        }
      prev.swap(row);
      row.clear();
    }
  }
  if (count == 0) return error = "a triangle mesh without triangles", false;
  return true;
}

// Coons (6) and tensor-product (7) patches. A patch's points go round its
// edge from its first corner (12 points), then the tensor's inner four.
bool Patches(MeshReader& r, int type, cairo_pattern_t* p, std::string& error) {
  double pts[16][2] = {};
  double rgb[4][3] = {};
  size_t count = 0;
  const int inner = type == 7 ? 4 : 0;
  while (r.bits.More() && count < kMaxPatches) {
    int flag = 0;
    if (!r.Flag(flag)) break;
    double np[16][2], nc[4][3];
    int firstPoint = 0, firstColor = 0;
    if (flag != 0) {
      if (count == 0) break;
      // The edge shared with the patch before: its points and colours
      // from that patch's second (1), third (2) or fourth (3) side.
      const int side = std::clamp(flag, 1, 3);
      for (int k = 0; k < 4; ++k) {
        const int from = (3 * side + k) % 12;
        np[k][0] = pts[from][0], np[k][1] = pts[from][1];
      }
      for (int k = 0; k < 2; ++k) std::copy(rgb[(side + k) % 4], rgb[(side + k) % 4] + 3, nc[k]);
      firstPoint = 4, firstColor = 2;
    }
    bool ok = true;
    for (int k = firstPoint; k < 12 + inner && ok; ++k) ok = r.Point(np[k][0], np[k][1]);
    for (int k = firstColor; k < 4 && ok; ++k) ok = r.Color(nc[k]);
    if (!ok) break;
    r.bits.Align();
    std::copy(&np[0][0], &np[0][0] + 32, &pts[0][0]);
    std::copy(&nc[0][0], &nc[0][0] + 12, &rgb[0][0]);
    cairo_mesh_pattern_begin_patch(p);
    cairo_mesh_pattern_move_to(p, pts[0][0], pts[0][1]);
    for (int s = 0; s < 4; ++s) {
      const int a = 3 * s + 1, b = 3 * s + 2, c = (3 * s + 3) % 12;
      cairo_mesh_pattern_curve_to(p, pts[a][0], pts[a][1], pts[b][0], pts[b][1], pts[c][0], pts[c][1]);
    }
    for (unsigned k = 0; k < 4; ++k) {
      cairo_mesh_pattern_set_corner_color_rgb(p, k, rgb[k][0], rgb[k][1], rgb[k][2]);
      if (inner) cairo_mesh_pattern_set_control_point(p, k, pts[12 + k][0], pts[12 + k][1]);
    }
    cairo_mesh_pattern_end_patch(p);
    ++count;
  }
  if (count == 0) return error = "a patch mesh without patches", false;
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
      if (type == 2 && extend[0] != extend[1]) {
        // Padded at one end only: the half plane beyond the other end of
        // the axis is cut away.
        double ax = c[2] - c[0], ay = c[3] - c[1], len = std::hypot(ax, ay);
        if (len > 0) {
          ax /= len, ay /= len;
          // Far beyond any bitmap, yet within what cairo can place.
          const double far = 1e5 / std::max(pixelsPerUnit, 1e-6), nx = -ay, ny = ax;
          const double ex = extend[0] ? c[2] : c[0], ey = extend[0] ? c[3] : c[1];
          const double dir = extend[0] ? -1 : 1;  // towards the extended side
          out.limit = {ex + nx * far, ey + ny * far, ex - nx * far, ey - ny * far,
                       ex - nx * far + dir * ax * far, ey - ny * far + dir * ay * far,
                       ex + nx * far + dir * ax * far, ey + ny * far + dir * ay * far};
        }
      }
    } else if (type >= 4 && type <= 7) {
      std::string data;
      if (!shading.isStream() || !HostTryDecodeStreamData(shading, &data)) {
        out.error = "a mesh shading whose data cannot be decoded";
        return;
      }
      MeshReader reader(data, colors);
      if (!reader.Init(d, out.error)) return;
      out.pattern = cairo_pattern_create_mesh();
      const int perRow = d.getKey("/VerticesPerRow").isInteger() ? d.getKey("/VerticesPerRow").getIntValueAsInt() : 0;
      bool ok = type <= 5 ? Triangles(reader, type, perRow, out.pattern, out.error) : Patches(reader, type, out.pattern, out.error);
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
