#include "platform/host/HostRasterizer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/host/Host.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostElementGeometry.h"
#include "platform/win/Windows.h"

namespace {
// Forms drawing themselves again and again stop here.
constexpr int kMaxDepth = 32;

// The live bitmaps, so that a window handle can be checked.
std::mutex gLiveMutex;
std::set<const void*> gLive;

void SetMatrix(cairo_t* cr, const HostMatrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.e, m.f);
  cairo_set_matrix(cr, &cm);
}

bool Invertible(const HostMatrix& m) { return std::fabs(m.a * m.d - m.b * m.c) > 1e-12; }

// A path's data (op codes with their operands, as read) as cairo's path.
void AddPath(cairo_t* cr, const HostPDEObj& path) {
  const std::vector<ASInt32>& d = path.path;
  auto v = [&](size_t i) { return HostPathValue(path, i); };
  double cx = 0, cy = 0;
  for (size_t i = 0; i < d.size();) {
    ASInt32 op = d[i];
    size_t need = op == kPDEMoveTo || op == kPDELineTo ? 2 : op == kPDECurveTo ? 6
                : op == kPDECurveToV || op == kPDECurveToY || op == kPDERect ? 4 : 0;
    if (i + 1 + need > d.size()) break;
    if (op != kPDEMoveTo && op != kPDERect && !cairo_has_current_point(cr)) cairo_move_to(cr, cx, cy);
    switch (op) {
      case kPDEMoveTo: cairo_move_to(cr, v(i + 1), v(i + 2)); break;
      case kPDELineTo: cairo_line_to(cr, v(i + 1), v(i + 2)); break;
      case kPDECurveTo: cairo_curve_to(cr, v(i + 1), v(i + 2), v(i + 3), v(i + 4), v(i + 5), v(i + 6)); break;
      case kPDECurveToV:
        cairo_get_current_point(cr, &cx, &cy);
        cairo_curve_to(cr, cx, cy, v(i + 1), v(i + 2), v(i + 3), v(i + 4));
        break;
      case kPDECurveToY: cairo_curve_to(cr, v(i + 1), v(i + 2), v(i + 3), v(i + 4), v(i + 3), v(i + 4)); break;
      case kPDERect:
        cairo_rectangle(cr, v(i + 1), v(i + 2), v(i + 3), v(i + 4));
        break;
      case kPDEClosePath: cairo_close_path(cr); break;
      default: need = 0; break;
    }
    if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &cx, &cy);
    i += 1 + need;
  }
}

void AddTextQuads(cairo_t* cr, const HostPDEObj& text) {
  for (const HostCharGeometry& g : HostTextCharacters(text)) {
    cairo_move_to(cr, g.quad[0].x, g.quad[0].y);
    for (int k = 1; k < 4; ++k) cairo_line_to(cr, g.quad[k].x, g.quad[k].y);
    cairo_close_path(cr);
  }
}

std::string FamilyOf(const HostPDEObj& space) {
  Host* host = Host::Running();
  if (!host || space.family == ASAtomNull) return {};
  const char* s = host->Atoms().GetString(space.family);
  return s ? s : "";
}

// A colour as device RGB: gray, RGB and CMYK spaces by their components,
// a separation or DeviceN tint as its darkness, anything else a mid grey.
void SetColor(cairo_t* cr, const PDEColorSpec& spec) {
  HostPDEObj* space = HostElements::Of().Find(HostElements::IdOf(reinterpret_cast<PDEObject>(spec.space)));
  auto c = [&](int i) { return std::clamp(HostReal(spec.value[i]), 0.0, 1.0); };
  double r = 0, g = 0, b = 0;  // no space: the default black
  if (space) {
    std::string family = FamilyOf(*space);
    if (family == "Pattern" || family == "Indexed") {
      r = g = b = 0.5;
    } else if (family == "Separation" || family == "DeviceN") {
      r = g = b = 1 - c(0);
    } else if (space->comps == 1) {
      r = g = b = c(0);
    } else if (space->comps == 3 && family != "Lab") {
      r = c(0), g = c(1), b = c(2);
    } else if (space->comps == 4) {
      double k = c(3);
      r = (1 - c(0)) * (1 - k), g = (1 - c(1)) * (1 - k), b = (1 - c(2)) * (1 - k);
    } else {
      r = g = b = 0.5;
    }
  }
  cairo_set_source_rgb(cr, r, g, b);
}

void SetStroke(cairo_t* cr, const HostPDEObj& e) {
  const PDEGraphicState& gs = e.gstate;
  double width = e.hasGState ? HostReal(gs.lineWidth) : 1.0;
  if (width <= 0) {
    // The thinnest line the device can show: one pixel wide.
    double dx = 1, dy = 0;
    cairo_device_to_user_distance(cr, &dx, &dy);
    width = std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  if (!e.hasGState) return;
  cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(std::clamp(gs.lineCap, 0, 2)));
  cairo_set_line_join(cr, static_cast<cairo_line_join_t>(std::clamp(gs.lineJoin, 0, 2)));
  if (gs.miterLimit > 0) cairo_set_miter_limit(cr, std::max(1.0, HostReal(gs.miterLimit)));
  std::vector<double> dashes;
  double total = 0;
  for (int i = 0; i < std::clamp(gs.dashLen, 0, 11); ++i) {
    dashes.push_back(std::max(0.0, HostReal(gs.dashes[i])));
    total += dashes.back();
  }
  // An all-zero pattern draws nothing in cairo but a solid line here.
  if (total > 0) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), HostReal(gs.dashPhase));
}

// An 8-bit gray or RGB image's samples as a cairo surface; null otherwise.
cairo_surface_t* ImageSurface(const HostPDEObj& e) {
  const PDEImageAttrs& a = e.image;
  QPDFObjectHandle cos = e.cos;
  HostPDEObj* space = HostElements::Of().Find(e.colorSpace);
  if (!cos.isStream() || a.bitsPerComponent != 8 || !space || a.width <= 0 || a.height <= 0 ||
      a.width > 4096 || a.height > 4096)
    return nullptr;
  std::string family = FamilyOf(*space);
  int comps = space->comps;
  if ((comps != 1 && comps != 3) || family == "Indexed" || family == "Separation" || family == "Lab" ||
      (a.flags & 0x8))
    return nullptr;
  std::string data;
  if (!HostTryDecodeStreamData(cos, &data)) return nullptr;
  if (data.size() < static_cast<size_t>(a.width) * a.height * comps) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
  cairo_surface_flush(s);
  unsigned char* px = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(data.data());
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned char* p = in + (static_cast<size_t>(y) * a.width + x) * comps;
      uint32_t r = p[0], g = comps == 3 ? p[1] : p[0], b = comps == 3 ? p[2] : p[0];
      uint32_t v = 0xFF000000u | r << 16 | g << 8 | b;
      std::memcpy(px + static_cast<size_t>(y) * stride + x * 4, &v, 4);
    }
  cairo_surface_mark_dirty(s);
  return s;
}
// A stencil mask's samples as an A8 surface: a sample that decodes to 0
// paints (Decode [0 1], the default), to 1 is masked out; Decode [1 0]
// turns that round. Null when its samples cannot be read.
cairo_surface_t* StencilSurface(const HostPDEObj& e) {
  const PDEImageAttrs& a = e.image;
  if (a.width <= 0 || a.height <= 0 || a.width > 16384 || a.height > 16384) return nullptr;
  std::string data;
  try {
    data = HostImageSamples(const_cast<HostPDEObj&>(e));
  } catch (const HostError&) {
    return nullptr;
  }
  const size_t row = (static_cast<size_t>(a.width) + 7) / 8;
  if (data.size() < row * static_cast<size_t>(a.height)) return nullptr;
  const bool inverted = (a.flags & 0x8) && a.decode[0] > a.decode[1];
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, a.width, a.height);
  cairo_surface_flush(s);
  unsigned char* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const bool one = (static_cast<unsigned char>(data[static_cast<size_t>(y) * row + static_cast<size_t>(x / 8)]) >> (7 - x % 8)) & 1;
      px[static_cast<size_t>(y) * stride + x] = one == inverted ? 0xFF : 0x00;
    }
  cairo_surface_mark_dirty(s);
  return s;
}
// Paints an image's samples over its unit square (the first row on top):
// as the source, or as a mask of the source set.
void PaintSamples(cairo_t* cr, const PDEImageAttrs& a, cairo_surface_t* samples, bool mask) {
  cairo_pattern_t* p = cairo_pattern_create_for_surface(samples);
  cairo_matrix_t pm;
  cairo_matrix_init(&pm, a.width, 0, 0, -a.height, 0, a.height);
  cairo_pattern_set_matrix(p, &pm);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  if (mask) {
    cairo_mask(cr, p);
  } else {
    cairo_set_source(cr, p);
    cairo_paint(cr);
  }
  cairo_pattern_destroy(p);
  cairo_surface_destroy(samples);
}
}  // namespace

HostRasterizer::HostRasterizer(int width, int height, const HostMatrix& toDevice)
    : width_(std::max(1, width)), height_(std::max(1, height)), toDevice_(toDevice) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cr_ = cairo_create(surface_);
  Clear();
  std::lock_guard<std::mutex> lock(gLiveMutex);
  gLive.insert(this);
}

HostRasterizer::~HostRasterizer() {
  {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    gLive.erase(this);
  }
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

HostMatrix HostRasterizer::PageMatrix(const double box[4], int rotate, double scale) {
  double w = (box[2] - box[0]) * scale, h = (box[3] - box[1]) * scale;
  // Box to pixels with y down, then the turn about the origin, then back
  // into the positive quadrant.
  HostMatrix m{scale, 0, 0, -scale, -box[0] * scale, box[3] * scale};
  switch (((rotate % 360) + 360) % 360) {
    case 90: return m.Then(HostMatrix{0, 1, -1, 0, h, 0});
    case 180: return m.Then(HostMatrix{-1, 0, 0, -1, w, h});
    case 270: return m.Then(HostMatrix{0, -1, 1, 0, 0, w});
    default: return m;
  }
}

void HostRasterizer::Clear() {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void HostRasterizer::DrawContent(PDEId content) { DrawContentAt(content, toDevice_, 0); }

void HostRasterizer::DrawContent(PDEId content, const HostMatrix& toDevice, const int* rect) {
  cairo_save(cr_);
  if (rect) {
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
    cairo_clip(cr_);
  }
  DrawContentAt(content, toDevice, 0);
  cairo_restore(cr_);
}

HostRasterizer* HostRasterizer::FromWindow(void* window) {
  std::lock_guard<std::mutex> lock(gLiveMutex);
  return gLive.count(window) ? static_cast<HostRasterizer*>(window) : nullptr;
}

void HostRasterizer::DrawElement(PDEId elem) {
  if (HostPDEObj* e = HostElements::Of().Find(elem)) Draw(*e, toDevice_, 0);
}

void HostRasterizer::DrawPage(ASUns32 cosDoc, QPDFObjectHandle page) {
  if (!page.isDictionary()) return;
  std::string bytes = HostContentBytes(page.getKey("/Contents"), nullptr);
  QPDFObjectHandle res = page.getKey("/Resources");
  for (QPDFObjectHandle p = page.getKey("/Parent"); res.isNull() && p.isDictionary(); p = p.getKey("/Parent"))
    res = p.getKey("/Resources");
  PDEId content = HostParseContent(cosDoc, bytes, res.isDictionary() ? res : QPDFObjectHandle::newDictionary());
  DrawContent(content);
  HostElements::Of().Release(content);
}

void HostRasterizer::Paint(const PDEColorSpec& spec) { SetColor(cr_, glyphColor_ ? *glyphColor_ : spec); }

void HostRasterizer::DrawContentAt(PDEId content, const HostMatrix& base, int depth) {
  HostPDEObj* c = HostElements::Of().Find(content);
  if (!c || depth > kMaxDepth) return;
  std::vector<PDEId> elems = c->elems;
  for (PDEId id : elems)
    if (HostPDEObj* e = HostElements::Of().Find(id)) Draw(*e, base, depth);
}

void HostRasterizer::ApplyClip(PDEId clipId, const HostMatrix& base, int depth) {
  HostPDEObj* clip = HostElements::Of().Find(clipId);
  if (!clip || depth > kMaxDepth) return;
  for (PDEId id : clip->elems) {
    HostPDEObj* c = HostElements::Of().Find(id);
    if (!c) continue;
    HostMatrix m = HostElementMatrix(*c).Then(base);
    if (!Invertible(m)) {
      // A clip through a degenerate matrix has no area.
      cairo_reset_clip(cr_);
      cairo_new_path(cr_);
      cairo_rectangle(cr_, 0, 0, 0, 0);
      cairo_clip(cr_);
      continue;
    }
    if (c->type == kPDEPath) {
      SetMatrix(cr_, m);
      cairo_new_path(cr_);
      AddPath(cr_, *c);
      cairo_set_fill_rule(cr_, (c->paintOp & kPDEEoFill) ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_clip(cr_);
    } else if (c->type == kPDEText) {
      SetMatrix(cr_, m);
      cairo_new_path(cr_);
      AddTextQuads(cr_, *c);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
      cairo_clip(cr_);
    } else if (c->type == kPDEContainer || c->type == kPDEClip) {
      // Clips grouped inside: each narrows the area in turn.
      ApplyClip(c->type == kPDEClip ? c->id : c->content, base, depth + 1);
    }
  }
}

void HostRasterizer::Draw(const HostPDEObj& e, const HostMatrix& base, int depth) {
  if (depth > kMaxDepth) return;
  HostMatrix m = HostElementMatrix(e).Then(base);
  cairo_save(cr_);
  ApplyClip(e.clip, base, depth);
  cairo_new_path(cr_);
  switch (e.type) {
    case kPDEPath: {
      if (!Invertible(m) || !(e.paintOp & (kPDEFill | kPDEEoFill | kPDEStroke))) break;
      SetMatrix(cr_, m);
      AddPath(cr_, e);
      if (e.paintOp & (kPDEFill | kPDEEoFill)) {
        cairo_set_fill_rule(cr_, (e.paintOp & kPDEEoFill) ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        Paint(e.gstate.fillColorSpec);
        cairo_fill_preserve(cr_);
      }
      if (e.paintOp & kPDEStroke) {
        Paint(e.gstate.strokeColorSpec);
        SetStroke(cr_, e);
        cairo_stroke(cr_);
      }
      break;
    }
    case kPDEText: {
      if (!Invertible(m)) break;
      SetMatrix(cr_, m);
      // Each run paints in its own mode and colours; invisible and
      // clip-only runs paint nothing.
      for (size_t r = 0; r < e.runs.size(); ++r) {
        const HostTextRun& run = e.runs[r];
        int mode = run.tstate.renderMode;
        if (mode == 3 || mode == 7) continue;
        cairo_new_path(cr_);
        const HostTextLayout& layout = HostTextLayoutOf(e);
        const HostTextLayout::Run& chars = layout.runs[r];
        for (ASInt32 c = chars.first; c < chars.first + chars.count; ++c) {
          const HostCharGeometry& g = layout.chars[static_cast<size_t>(c)];
          cairo_move_to(cr_, g.quad[0].x, g.quad[0].y);
          for (int k = 1; k < 4; ++k) cairo_line_to(cr_, g.quad[k].x, g.quad[k].y);
          cairo_close_path(cr_);
        }
        bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
        const PDEColorSpec& color = stroke && !(mode == 2 || mode == 6) ? run.gstate.strokeColorSpec : run.gstate.fillColorSpec;
        HostPDEObj* font = HostElements::Of().Find(run.font);
        if (font && font->metrics && font->metrics->type3) {
          // A Type 3 font's glyphs paint what their procedures paint, through
          // the font matrix to each character's place; a procedure that
          // declares its box (d1) paints in the text's colour.
          cairo_new_path(cr_);
          HostDrawState s;
          HostApplyTextRecord(run.tstate, run.paint.get(), &s);
          const double* gm = font->metrics->glyphMatrix;
          HostMatrix toText = HostRunMatrix(run).Then(m);
          for (ASInt32 c = chars.first; c < chars.first + chars.count; ++c) {
            const HostCharGeometry& g = layout.chars[static_cast<size_t>(c)];
            PDEId glyph = HostType3GlyphContent(run.font, font->metrics->CodeAt(run.codes, static_cast<size_t>(g.offset)));
            HostPDEObj* content = HostElements::Of().Find(glyph);
            if (!content) continue;
            HostMatrix at = HostMatrix{gm[0], gm[1], gm[2], gm[3], gm[4], gm[5]}
                                .Then(HostMatrix{s.fontSize * s.hScale / 100, 0, 0, s.fontSize, g.origin.x, g.origin.y + s.rise})
                                .Then(toText);
            const PDEColorSpec* outer = glyphColor_;
            if (content->attrs.cacheDevice) glyphColor_ = &color;
            DrawContentAt(glyph, at, depth + 1);
            glyphColor_ = outer;
          }
          continue;
        }
        Paint(color);
        cairo_fill(cr_);
      }
      break;
    }
    case kPDEImage: {
      if (!Invertible(m)) break;
      SetMatrix(cr_, m);
      cairo_rectangle(cr_, 0, 0, 1, 1);
      cairo_clip(cr_);
      if (e.image.flags & 0x2) {
        // A stencil mask paints in the fill colour where its samples say.
        Paint(e.gstate.fillColorSpec);
        if (cairo_surface_t* mask = StencilSurface(e)) PaintSamples(cr_, e.image, mask, true);
        else cairo_paint(cr_);
      } else if (cairo_surface_t* s = ImageSurface(e)) {
        PaintSamples(cr_, e.image, s, false);
      } else {
        cairo_set_source_rgb(cr_, 0.5, 0.5, 0.5);
        cairo_paint(cr_);
      }
      break;
    }
    case kPDEShading:
      // A shading paints the whole area its clip leaves.
      cairo_set_source_rgb(cr_, 0.5, 0.5, 0.5);
      cairo_paint(cr_);
      break;
    case kPDEForm: {
      HostPDEObj& form = const_cast<HostPDEObj&>(e);
      HostFormGeometry g = HostFormGeometryOf(e.cos);
      HostMatrix all = g.matrix.Then(m);
      if (!Invertible(all)) break;
      if (g.hasBox) {
        SetMatrix(cr_, all);
        cairo_rectangle(cr_, g.box[0], g.box[1], g.box[2] - g.box[0], g.box[3] - g.box[1]);
        cairo_clip(cr_);
      }
      PDEId content = 0;
      try {
        content = HostFormContent(form);
      } catch (...) {
        content = 0;  // a form that cannot be read paints nothing
      }
      DrawContentAt(content, all, depth + 1);
      break;
    }
    case kPDEContainer:
    case kPDEGroup:
      DrawContentAt(e.content, base, depth + 1);
      break;
    default:
      break;
  }
  cairo_restore(cr_);
}

bool HostRasterizer::AnyPixelSet(int left, int top, int right, int bottom) const {
  cairo_surface_flush(surface_);
  const unsigned char* px = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, width_), bottom = std::min(bottom, height_);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      uint32_t v;
      std::memcpy(&v, px + static_cast<size_t>(y) * stride + x * 4, 4);
      if (v >> 24) return true;
    }
  return false;
}

uint32_t HostRasterizer::ColorAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* px = cairo_image_surface_get_data(surface_);
  uint32_t v;
  std::memcpy(&v, px + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_) + x * 4, 4);
  uint32_t a = v >> 24;
  if (a == 0) return 0;
  auto un = [&](int shift) { return std::min(255u, (((v >> shift) & 0xFF) * 255 + a / 2) / a); };
  return a << 24 | un(16) << 16 | un(8) << 8 | un(0);
}

void HostRasterizer::LoadBitmap(const WinBitmapBits& bits) {
  cairo_surface_flush(surface_);
  unsigned char* px = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < std::min(height_, bits.height); ++y)
    for (int x = 0; x < std::min(width_, bits.width); ++x) {
      const unsigned char* row = bits.bits + static_cast<size_t>(y) * bits.stride;
      uint32_t v;
      if (bits.bitsPerPixel == 1) v = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
      else std::memcpy(&v, row + 4 * x, 4), v |= 0xFF000000u;
      std::memcpy(px + static_cast<size_t>(y) * stride + 4 * x, &v, 4);
    }
  cairo_surface_mark_dirty(surface_);
}

void HostRasterizer::StoreBitmap(WinBitmapBits& bits) const {
  for (int y = 0; y < std::min(height_, bits.height); ++y)
    for (int x = 0; x < std::min(width_, bits.width); ++x) {
      unsigned char* row = bits.bits + static_cast<size_t>(y) * bits.stride;
      const uint32_t v = ColorAt(x, y) & 0xFFFFFF;
      if (bits.bitsPerPixel == 1) {
        const unsigned char mask = static_cast<unsigned char>(0x80 >> (x % 8));
        if (v == 0xFFFFFF) row[x / 8] |= mask;
        else row[x / 8] &= static_cast<unsigned char>(~mask);
      } else {
        std::memcpy(row + 4 * x, &v, 4);
      }
    }
}
