#include "platform/host/HostElementGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/host/HostContentParser.h"

namespace {
using Poly = std::vector<HostPoint>;

// The sub-paths of path data through a matrix, curves flattened.
std::vector<Poly> Flatten(const HostPDEObj& path, const HostMatrix& m) {
  const std::vector<ASInt32>& d = path.path;
  std::vector<Poly> out;
  HostPoint cur, start;
  auto map = [&](size_t i) {
    HostPoint p;
    m.Apply(HostPathValue(path, i), HostPathValue(path, i + 1), &p.x, &p.y);
    return p;
  };
  auto curve = [&](HostPoint p0, HostPoint p1, HostPoint p2, HostPoint p3) {
    for (int k = 1; k <= 16; ++k) {
      double t = k / 16.0, u = 1 - t;
      out.back().push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
  };
  for (size_t i = 0; i < d.size();) {
    ASInt32 op = d[i];
    size_t need = op == kPDEMoveTo || op == kPDELineTo ? 2 : op == kPDECurveTo ? 6
                : op == kPDECurveToV || op == kPDECurveToY || op == kPDERect ? 4 : 0;
    if (i + 1 + need > d.size()) break;
    if (out.empty() && op != kPDEMoveTo && op != kPDERect && op != kPDEClosePath) out.push_back({cur});
    switch (op) {
      case kPDEMoveTo: cur = start = map(i + 1); out.push_back({cur}); break;
      case kPDELineTo: cur = map(i + 1); out.back().push_back(cur); break;
      case kPDECurveTo: { HostPoint e = map(i + 5); curve(cur, map(i + 1), map(i + 3), e); cur = e; break; }
      case kPDECurveToV: { HostPoint e = map(i + 3); curve(cur, cur, map(i + 1), e); cur = e; break; }
      case kPDECurveToY: { HostPoint e = map(i + 3); curve(cur, map(i + 1), e, e); cur = e; break; }
      case kPDERect: {
        double x = HostPathValue(path, i + 1), y = HostPathValue(path, i + 2);
        double w = HostPathValue(path, i + 3), h = HostPathValue(path, i + 4);
        Poly r(4);
        m.Apply(x, y, &r[0].x, &r[0].y);
        m.Apply(x + w, y, &r[1].x, &r[1].y);
        m.Apply(x + w, y + h, &r[2].x, &r[2].y);
        m.Apply(x, y + h, &r[3].x, &r[3].y);
        out.push_back(r);
        cur = start = r[0];
        break;
      }
      case kPDEClosePath: cur = start; break;
      default: need = 0; break;
    }
    i += 1 + need;
  }
  return out;
}

double Scale(const HostMatrix& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

int Winding(const std::vector<Poly>& polys, HostPoint p, bool evenOdd) {
  int wn = 0, crossings = 0;
  for (const Poly& poly : polys) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      HostPoint a = poly[i], b = poly[(i + 1) % n];
      if ((a.y <= p.y) != (b.y <= p.y)) {
        double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x > p.x) {
          ++crossings;
          wn += b.y > a.y ? 1 : -1;
        }
      }
    }
  }
  return evenOdd ? crossings % 2 : wn != 0;
}

double SegDist(HostPoint p, HostPoint a, HostPoint b) {
  double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0;
  double x = a.x + t * dx - p.x, y = a.y + t * dy - p.y;
  return std::sqrt(x * x + y * y);
}

bool SegHitsRect(HostPoint a, HostPoint b, const double r[4]) {
  // Liang-Barsky clipping of the segment against the rectangle.
  double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - r[0], r[2] - a.x, a.y - r[1], r[3] - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double t = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
  }
  return true;
}

bool AreaHitsRect(const std::vector<Poly>& polys, bool evenOdd, const double r[4]) {
  for (const Poly& poly : polys)
    for (size_t i = 0; i < poly.size(); ++i)
      if (SegHitsRect(poly[i], poly[(i + 1) % poly.size()], r)) return true;
  return Winding(polys, HostPoint{(r[0] + r[2]) / 2, (r[1] + r[3]) / 2}, evenOdd);
}

Poly UnitSquare(const HostMatrix& m) {
  Poly r(4);
  m.Apply(0, 0, &r[0].x, &r[0].y);
  m.Apply(1, 0, &r[1].x, &r[1].y);
  m.Apply(1, 1, &r[2].x, &r[2].y);
  m.Apply(0, 1, &r[3].x, &r[3].y);
  return r;
}

void Grow(double box[4], bool& any, HostPoint p) {
  if (!any) {
    box[0] = box[2] = p.x;
    box[1] = box[3] = p.y;
    any = true;
    return;
  }
  box[0] = std::min(box[0], p.x);
  box[1] = std::min(box[1], p.y);
  box[2] = std::max(box[2], p.x);
  box[3] = std::max(box[3], p.y);
}

// The areas of a clip, each with its fill rule.
struct ClipArea {
  std::vector<Poly> polys;
  bool evenOdd;
};
std::vector<ClipArea> ClipAreas(PDEId clipId) {
  std::vector<ClipArea> areas;
  HostPDEObj* clip = HostElements::Of().Find(clipId);
  if (!clip) return areas;
  for (PDEId id : clip->elems) {
    HostPDEObj* c = HostElements::Of().Find(id);
    if (!c) continue;
    if (c->type == kPDEPath) {
      areas.push_back({Flatten(*c, HostElementMatrix(*c)), (c->paintOp & kPDEEoFill) != 0});
    } else if (c->type == kPDEText) {
      ClipArea a{{}, false};
      HostMatrix m = HostElementMatrix(*c);
      for (const HostCharGeometry& g : HostTextCharacters(*c)) {
        Poly q(4);
        for (int k = 0; k < 4; ++k) m.Apply(g.quad[k].x, g.quad[k].y, &q[k].x, &q[k].y);
        a.polys.push_back(q);
      }
      areas.push_back(a);
    }
  }
  return areas;
}

bool InClip(const HostPDEObj& elem, HostPoint p) {
  for (const ClipArea& a : ClipAreas(elem.clip))
    if (!Winding(a.polys, p, a.evenOdd)) return false;
  return true;
}
bool ClipMeetsRect(const HostPDEObj& elem, const double r[4]) {
  for (const ClipArea& a : ClipAreas(elem.clip))
    if (!AreaHitsRect(a.polys, a.evenOdd, r)) return false;
  return true;
}

std::vector<Poly> TextQuads(const HostPDEObj& text) {
  std::vector<Poly> out;
  HostMatrix m = HostElementMatrix(text);
  for (const HostCharGeometry& g : HostTextCharacters(text)) {
    Poly q(4);
    for (int k = 0; k < 4; ++k) m.Apply(g.quad[k].x, g.quad[k].y, &q[k].x, &q[k].y);
    out.push_back(q);
  }
  return out;
}
}  // namespace

bool HostType3GlyphBox(PDEId fontId, unsigned code, double box[4]) {
  HostElements& E = HostElements::Of();
  PDEId content = HostType3GlyphContent(fontId, code);
  HostPDEObj* font = E.Find(fontId);
  if (!font) return false;
  HostType3Glyph& glyph = font->glyphs[code];
  if (!glyph.measured) {
    glyph.measured = true;  // a glyph that shows itself measures as nothing
    bool any = false;
    double b[4];
    if (HostPDEObj* c = E.Find(content)) {
      for (PDEId id : c->elems) {
        HostPDEObj* e = E.Find(id);
        double eb[4];
        if (!e || !HostElementBox(*e, eb)) continue;
        Grow(b, any, {eb[0], eb[1]});
        Grow(b, any, {eb[2], eb[3]});
      }
      const PDEContentAttrs& a = c->attrs;
      if (!any && a.cacheDevice && a.cacheDevParams[2] != a.cacheDevParams[4] && a.cacheDevParams[3] != a.cacheDevParams[5]) {
        Grow(b, any, {HostReal(a.cacheDevParams[2]), HostReal(a.cacheDevParams[3])});
        Grow(b, any, {HostReal(a.cacheDevParams[4]), HostReal(a.cacheDevParams[5])});
      }
    }
    HostType3Glyph& kept = E.Get(fontId).glyphs[code];
    kept.hasBox = any;
    if (any) std::copy(b, b + 4, kept.box);
  }
  HostType3Glyph& kept = E.Get(fontId).glyphs[code];
  if (kept.hasBox) std::copy(kept.box, kept.box + 4, box);
  return kept.hasBox;
}

std::vector<HostCharGeometry> HostTextCharacters(const HostPDEObj& text) {
  std::vector<HostCharGeometry> out;
  HostElements& E = HostElements::Of();
  for (size_t r = 0; r < text.runs.size(); ++r) {
    const HostTextRun& run = text.runs[r];
    HostPDEObj* font = E.Find(run.font);
    std::shared_ptr<const HostFontMetrics> metrics = font && font->metrics ? font->metrics : std::make_shared<HostFontMetrics>();
    const HostFontMetrics& fm = *metrics;
    double size = HostReal(run.tstate.fontSize), tc = HostReal(run.tstate.charSpacing);
    double tw = HostReal(run.tstate.wordSpacing), th = HostReal(run.tstate.hScale) / 100.0;
    double rise = HostReal(run.tstate.textRise);
    HostMatrix tm = HostMatrix::Of(run.textMatrix);
    double lo = fm.bbox[1] * fm.scale * size + rise, hi = fm.bbox[3] * fm.scale * size + rise;
    if (hi - lo < 1e-9) hi = lo + std::fabs(size);
    double x = 0, y = 0;
    size_t k = 0;
    for (size_t i = 0; i < run.codes.size();) {
      while (k < run.kerns.size() && static_cast<size_t>(run.kerns[k].first) <= i) {
        if (fm.vertical) y -= run.kerns[k].second / 1000.0 * size;
        else x -= run.kerns[k].second / 1000.0 * size * th;
        ++k;
      }
      size_t len = fm.CharLength(run.codes, i);
      double w0 = fm.Displacement(run.codes, i);
      double spacing = tc + (len == 1 && run.codes[i] == ' ' ? tw : 0);
      HostCharGeometry g;
      g.run = static_cast<ASInt32>(r);
      g.offset = static_cast<ASInt32>(i);
      g.length = static_cast<ASInt32>(len);
      g.origin = HostPoint{x, y};
      if (fm.vertical) {
        // Vertical writing: the glyph hangs from its origin by the position
        // vector, centred on the line, and the pen moves down by w1y.
        HostFontMetrics::Vertical v = fm.VerticalAt(run.codes, i);
        double left = x - v.vx * fm.scale * size, right = left + w0 * size;
        double top = y + rise, bottom = y + v.w1y * fm.scale * size + rise;
        const double xs[4] = {left, right, right, left}, ys[4] = {std::min(top, bottom), std::min(top, bottom),
                                                                  std::max(top, bottom), std::max(top, bottom)};
        for (int c = 0; c < 4; ++c) tm.Apply(xs[c], ys[c], &g.quad[c].x, &g.quad[c].y);
        g.advance = HostPoint{0, v.w1y * fm.scale * size + spacing};
        y += g.advance.y;
      } else {
        double adv = (w0 * size + spacing) * th;
        double glyph = w0 * size * th;
        const double xs[4] = {x, x + glyph, x + glyph, x}, ys[4] = {lo, lo, hi, hi};
        double gb[4];
        if (fm.type3 && HostType3GlyphBox(run.font, fm.CodeAt(run.codes, i), gb)) {
          // What the glyph procedure paints, through the whole font matrix;
          // corners ordered as the text runs when the matrix mirrors.
          const double* gm = fm.glyphMatrix;
          bool mirrored = gm[0] * gm[3] - gm[1] * gm[2] < 0;
          const double gx[4] = {gb[0], gb[2], gb[2], gb[0]};
          const double gy[4] = {mirrored ? gb[3] : gb[1], mirrored ? gb[3] : gb[1], mirrored ? gb[1] : gb[3],
                                mirrored ? gb[1] : gb[3]};
          for (int c = 0; c < 4; ++c) {
            double tx = (gm[0] * gx[c] + gm[2] * gy[c] + gm[4]) * size * th + x;
            double ty = (gm[1] * gx[c] + gm[3] * gy[c] + gm[5]) * size + rise;
            tm.Apply(tx, ty, &g.quad[c].x, &g.quad[c].y);
          }
        } else {
          for (int c = 0; c < 4; ++c) tm.Apply(xs[c], ys[c], &g.quad[c].x, &g.quad[c].y);
        }
        g.advance = HostPoint{adv, 0};
        x += adv;
      }
      out.push_back(g);
      i += len;
    }
  }
  return out;
}

bool HostElementBox(const HostPDEObj& e, double box[4]) {
  bool any = false;
  HostMatrix m = HostElementMatrix(e);
  switch (e.type) {
    case kPDEPath: {
      double grow = (e.paintOp & kPDEStroke) && e.hasGState ? HostReal(e.gstate.lineWidth) * Scale(m) / 2 : 0;
      for (const Poly& poly : Flatten(e, m))
        for (HostPoint p : poly) Grow(box, any, p);
      if (any) {
        box[0] -= grow;
        box[1] -= grow;
        box[2] += grow;
        box[3] += grow;
      }
      return any;
    }
    case kPDEText:
      for (const Poly& q : TextQuads(e))
        for (HostPoint p : q) Grow(box, any, p);
      return any;
    case kPDEImage:
      for (HostPoint p : UnitSquare(m)) Grow(box, any, p);
      return any;
    case kPDEForm: {
      QPDFObjectHandle cos = e.cos;
      QPDFObjectHandle dict = cos.isStream() ? cos.getDict() : QPDFObjectHandle::newDictionary();
      QPDFObjectHandle b = dict.getKey("/BBox"), fm = dict.getKey("/Matrix");
      if (!b.isArray() || b.getArrayNItems() != 4) return false;
      double v[4];
      for (int i = 0; i < 4; ++i) v[i] = b.getArrayItem(i).isNumber() ? b.getArrayItem(i).getNumericValue() : 0;
      HostMatrix inner;
      if (fm.isArray() && fm.getArrayNItems() == 6) {
        double f[6];
        for (int i = 0; i < 6; ++i) f[i] = fm.getArrayItem(i).isNumber() ? fm.getArrayItem(i).getNumericValue() : 0;
        inner = HostMatrix{f[0], f[1], f[2], f[3], f[4], f[5]};
      }
      HostMatrix all = inner.Then(m);
      const double xs[4] = {v[0], v[2], v[2], v[0]}, ys[4] = {v[1], v[1], v[3], v[3]};
      for (int i = 0; i < 4; ++i) {
        HostPoint p;
        all.Apply(xs[i], ys[i], &p.x, &p.y);
        Grow(box, any, p);
      }
      return any;
    }
    case kPDEContainer:
    case kPDEGroup: {
      HostPDEObj* c = HostElements::Of().Find(e.content);
      if (!c) return false;
      for (PDEId id : c->elems) {
        HostPDEObj* inner = HostElements::Of().Find(id);
        double b[4];
        if (inner && HostElementBox(*inner, b)) {
          Grow(box, any, {b[0], b[1]});
          Grow(box, any, {b[2], b[3]});
        }
      }
      return any;
    }
    case kPDEShading: {
      // A shading paints the clip's area.
      for (const ClipArea& a : ClipAreas(e.clip))
        for (const Poly& poly : a.polys)
          for (HostPoint p : poly) Grow(box, any, p);
      return any;
    }
    default:
      return false;
  }
}

bool HostElementAtPoint(const HostPDEObj& e, HostPoint p) {
  HostMatrix m = HostElementMatrix(e);
  bool hit = false;
  switch (e.type) {
    case kPDEPath: {
      std::vector<Poly> polys = Flatten(e, m);
      if (e.paintOp & (kPDEFill | kPDEEoFill)) hit = Winding(polys, p, (e.paintOp & kPDEEoFill) != 0);
      if (!hit && (e.paintOp & kPDEStroke)) {
        double hw = std::max(0.5, (e.hasGState ? HostReal(e.gstate.lineWidth) : 1.0) * Scale(m) / 2);
        for (const Poly& poly : polys)
          for (size_t i = 0; i + 1 < poly.size() && !hit; ++i) hit = SegDist(p, poly[i], poly[i + 1]) <= hw;
      }
      break;
    }
    case kPDEText:
      hit = Winding(TextQuads(e), p, false);
      break;
    case kPDEImage:
      hit = Winding({UnitSquare(m)}, p, false);
      break;
    case kPDEContainer:
    case kPDEGroup:
      if (HostPDEObj* c = HostElements::Of().Find(e.content))
        for (PDEId id : c->elems)
          if (HostPDEObj* inner = HostElements::Of().Find(id); inner && HostElementAtPoint(*inner, p)) return true;
      return false;
    default: {
      double b[4];
      hit = HostElementBox(e, b) && p.x >= b[0] && p.x <= b[2] && p.y >= b[1] && p.y <= b[3];
      break;
    }
  }
  return hit && InClip(e, p);
}

bool HostElementAtRect(const HostPDEObj& e, const double r[4]) {
  HostMatrix m = HostElementMatrix(e);
  bool hit = false;
  switch (e.type) {
    case kPDEPath: {
      std::vector<Poly> polys = Flatten(e, m);
      if (e.paintOp & (kPDEFill | kPDEEoFill)) hit = AreaHitsRect(polys, (e.paintOp & kPDEEoFill) != 0, r);
      if (!hit && (e.paintOp & kPDEStroke)) {
        double hw = (e.hasGState ? HostReal(e.gstate.lineWidth) : 1.0) * Scale(m) / 2;
        const double grown[4] = {r[0] - hw, r[1] - hw, r[2] + hw, r[3] + hw};
        for (const Poly& poly : polys)
          for (size_t i = 0; i + 1 < poly.size() && !hit; ++i) hit = SegHitsRect(poly[i], poly[i + 1], grown);
      }
      break;
    }
    case kPDEText:
      for (const Poly& q : TextQuads(e)) hit = hit || AreaHitsRect({q}, false, r);
      break;
    case kPDEImage:
      hit = AreaHitsRect({UnitSquare(m)}, false, r);
      break;
    case kPDEContainer:
    case kPDEGroup:
      if (HostPDEObj* c = HostElements::Of().Find(e.content))
        for (PDEId id : c->elems)
          if (HostPDEObj* inner = HostElements::Of().Find(id); inner && HostElementAtRect(*inner, r)) return true;
      return false;
    default: {
      double b[4];
      hit = HostElementBox(e, b) && b[0] <= r[2] && b[2] >= r[0] && b[1] <= r[3] && b[3] >= r[1];
      break;
    }
  }
  return hit && ClipMeetsRect(e, r);
}
