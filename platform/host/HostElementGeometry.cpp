/*
 * Answers where page elements lie and what they cover: bounding boxes, hits by a point or a
 * rectangle, and the place of each character of a text. Paths, text quads, images and clips are
 * reduced to polygons already passed through the element's matrix, so the tests below share one
 * coordinate space. The box and hit functions switch on the element type and recurse into
 * containers and groups; a hit must also pass the element's clip. Text goes through a layout kept
 * on the element and rebuilt when the font generation moves on. That layout may ask for Type 3
 * glyph boxes, which are measured with the element boxes of the glyph's own content, so layout and
 * measuring can call each other.
 */
#include "platform/host/HostElementGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/host/HostContentParser.h"

namespace {
using Poly = std::vector<HostPoint>;

// A sub-path through a matrix, curves flattened, and whether it was closed
// (a stroke then draws its closing edge).
struct SubPath {
  Poly points;
  bool closed = false;
};

// Walks the path's integer list, where each operator is followed by its operands, and keeps the
// current point and the sub-path's start as a PDF path does. The points come out already mapped by
// m.
std::vector<SubPath> Flatten(const HostPDEObj& path, const HostMatrix& m) {
  const std::vector<ASInt32>& d = path.path;
  std::vector<SubPath> out;
  HostPoint cur, start;
  bool open = false;  // the last sub-path takes more segments
  // Control points are mapped before the curve is cut up; this is exact, because an affine matrix
  // maps a Bezier curve to the curve of its mapped control points.
  auto map = [&](size_t i) {
    HostPoint p;
    m.Apply(HostPathValue(path, i), HostPathValue(path, i + 1), &p.x, &p.y);
    return p;
  };
  auto begin = [&](HostPoint p) {
    out.push_back(SubPath{{p}, false});
    open = true;
  };
  // Sixteen chords for each curve. The loop starts at k = 1 because p0 is already the last point
  // of the sub-path; t reaches exactly 1 at the end, so the next segment joins on.
  auto curve = [&](HostPoint p0, HostPoint p1, HostPoint p2, HostPoint p3) {
    for (int k = 1; k <= 16; ++k) {
      double t = k / 16.0, u = 1 - t;
      out.back().points.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                                   u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
  };
  for (size_t i = 0; i < d.size();) {
    ASInt32 op = d[i];
    size_t need = op == kPDEMoveTo || op == kPDELineTo ? 2 : op == kPDECurveTo ? 6
                : op == kPDECurveToV || op == kPDECurveToY || op == kPDERect ? 4 : 0;
    // A list that ends in the middle of an operator's operands stops here; what was read before it
    // is kept.
    if (i + 1 + need > d.size()) break;
    // A segment after a close (or with no sub-path) starts one where the
    // current point is.
    if (!open && (op == kPDELineTo || op == kPDECurveTo || op == kPDECurveToV || op == kPDECurveToY)) begin(cur);
    switch (op) {
      case kPDEMoveTo: cur = start = map(i + 1); begin(cur); break;
      case kPDELineTo: cur = map(i + 1); out.back().points.push_back(cur); break;
      case kPDECurveTo: { HostPoint e = map(i + 5); curve(cur, map(i + 1), map(i + 3), e); cur = e; break; }
      // The two short curve forms: here the current point doubles as the first control point, in
      // the next case the end point doubles as the second.
      case kPDECurveToV: { HostPoint e = map(i + 3); curve(cur, cur, map(i + 1), e); cur = e; break; }
      case kPDECurveToY: { HostPoint e = map(i + 3); curve(cur, map(i + 1), e, e); cur = e; break; }
      // Each corner is mapped by itself, so a rectangle under a rotation or skew becomes the right
      // four-sided polygon. It is complete at once, hence open goes false and a following line
      // starts a new sub-path at its first corner.
      case kPDERect: {
        double x = HostPathValue(path, i + 1), y = HostPathValue(path, i + 2);
        double w = HostPathValue(path, i + 3), h = HostPathValue(path, i + 4);
        Poly r(4);
        m.Apply(x, y, &r[0].x, &r[0].y);
        m.Apply(x + w, y, &r[1].x, &r[1].y);
        m.Apply(x + w, y + h, &r[2].x, &r[2].y);
        m.Apply(x, y + h, &r[3].x, &r[3].y);
        out.push_back(SubPath{r, true});
        cur = start = r[0];
        open = false;
        break;
      }
      case kPDEClosePath:
        if (open) out.back().closed = true;
        // The current point goes back to the sub-path's start, which is where a segment after the
        // close begins.
        cur = start;
        open = false;
        break;
      default: need = 0; break;
    }
    i += 1 + need;
  }
  return out;
}

// The closed flag can be dropped for filling: the area tests join the last point to the first in
// any case, as a PDF fill closes open sub-paths.
std::vector<Poly> Areas(const std::vector<SubPath>& paths) {
  std::vector<Poly> out;
  for (const SubPath& s : paths) out.push_back(s.points);
  return out;
}

// The edges a stroke draws: each segment, and the closing edge of a closed
// sub-path.
template <class F>
bool AnyEdge(const std::vector<SubPath>& paths, F&& hits) {
  for (const SubPath& s : paths) {
    const Poly& p = s.points;
    for (size_t i = 0; i + 1 < p.size(); ++i)
      if (hits(p[i], p[i + 1])) return true;
    if (s.closed && p.size() > 1 && hits(p.back(), p.front())) return true;
    // A lone point, such as a move with nothing after it, is tested as an edge of zero length.
    if (p.size() == 1 && hits(p[0], p[0])) return true;
  }
  return false;
}

// The square root of the determinant's size gives one mean factor for line widths: scaling by 2
// across and 8 up gives 4. Rotation and mirroring leave it unchanged.
double Scale(const HostMatrix& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

// Casts a ray from p to the right and counts the edges it meets. The result is 1 or 0, not the
// winding number. Inside two nested squares drawn in the same direction wn is 2 in size and
// crossings is 2, so the nonzero rule says inside and the even-odd rule says outside. No polygons
// means outside.
int Winding(const std::vector<Poly>& polys, HostPoint p, bool evenOdd) {
  int wn = 0, crossings = 0;
  for (const Poly& poly : polys) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      HostPoint a = poly[i], b = poly[(i + 1) % n];
      // One end counts as at or below, the other as strictly above, so a vertex level with p is
      // not counted twice. Horizontal edges fail this test, which also keeps the division below
      // from dividing by zero.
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

// Distance from p to the nearest point of the segment, not of its endless line: for the segment
// (0,0) to (10,0), the point (5,3) is 3 away, and (13,4) is clamped to the end and is 5 away. A
// segment of zero length is measured as a point.
double SegDist(HostPoint p, HostPoint a, HostPoint b) {
  double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0;
  double x = a.x + t * dx - p.x, y = a.y + t * dy - p.y;
  return std::sqrt(x * x + y * y);
}

// The rectangle must be ordered as left, bottom, right, top. A segment wholly inside counts as a
// hit, and so does a mere touch.
bool SegHitsRect(HostPoint a, HostPoint b, const double r[4]) {
  // Liang-Barsky clipping of the segment against the rectangle.
  double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - r[0], r[2] - a.x, a.y - r[1], r[3] - a.y};
  // Each side narrows the part [t0, t1] of the segment that is still inside. From (0,5) to (20,5)
  // against {5, 0, 10, 10}, the left side raises t0 to 0.25 and the right side lowers t1 to 0.5,
  // so it hits. A segment parallel to a side (p is 0) is only checked for lying on the inner side
  // of it.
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
  // With no edge touching the rectangle, it lies wholly inside or wholly outside the area, so one
  // point of it decides; the centre is taken.
  return Winding(polys, HostPoint{(r[0] + r[2]) / 2, (r[1] + r[3]) / 2}, evenOdd);
}

// A PDF image fills the unit square of its own space, so its matrix alone gives its place.
Poly UnitSquare(const HostMatrix& m) {
  Poly r(4);
  m.Apply(0, 0, &r[0].x, &r[0].y);
  m.Apply(1, 0, &r[1].x, &r[1].y);
  m.Apply(1, 1, &r[2].x, &r[2].y);
  m.Apply(0, 1, &r[3].x, &r[3].y);
  return r;
}

// Until any is set the box is not read, so callers may pass it uninitialised; the first point sets
// both corners.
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

// The quads of a text element's characters through its matrix.
std::vector<Poly> TextQuads(const HostPDEObj& text) {
  std::vector<Poly> out;
  HostMatrix m = HostElementMatrix(text);
  for (const HostCharGeometry& g : HostTextLayoutOf(text).chars) {
    Poly q(4);
    for (int k = 0; k < 4; ++k) m.Apply(g.quad[k].x, g.quad[k].y, &q[k].x, &q[k].y);
    out.push_back(q);
  }
  return out;
}

// The areas of a clip, each with its fill rule.
struct ClipArea {
  std::vector<Poly> polys;
  bool evenOdd;
};
// An element without a clip gives an empty list, which the two tests below take as no limit. Clip
// elements other than paths and text are passed over.
std::vector<ClipArea> ClipAreas(PDEId clipId) {
  std::vector<ClipArea> areas;
  HostPDEObj* clip = HostElements::Of().Find(clipId);
  if (!clip) return areas;
  for (PDEId id : clip->elems) {
    HostPDEObj* c = HostElements::Of().Find(id);
    if (!c) continue;
    if (c->type == kPDEPath) areas.push_back({Areas(Flatten(*c, HostElementMatrix(*c))), (c->paintOp & kPDEEoFill) != 0});
    else if (c->type == kPDEText) areas.push_back({TextQuads(*c), false});
  }
  return areas;
}

// A point must lie in every area, since clips intersect. An area that has no polygons holds no
// point and so hides the element entirely.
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

// Counts how many layouts were computed, not how many were asked for, so it shows whether the kept
// ones are reused.
size_t gLayouts = 0;

// The Type 3 glyph boxes one layout asked, by font and code: a text shows
// the same few glyphs again and again, and each ask of the host's kept
// boxes looks up the font's dictionary and its document.
class GlyphBoxesAsked {
 public:
  // Each font and code has one possible place: font 2 with code 65 and font 3 with code 34 both
  // give 127 and so place 63. The stored font and code must therefore match before the entry is
  // used.
  bool Box(PDEId font, unsigned code, double box[4]) {
    Glyph& g = glyphs_[(font * 31u + code) % kGlyphs];
    if (!g.asked || g.font != font || g.code != code) {
      double b[4] = {0, 0, 0, 0};
      const bool hasBox = HostType3GlyphBox(font, code, b);
      // The answer that a glyph has no box is kept as well, so it is not asked for again while it
      // holds its place. The caller's box is left alone in that case.
      g = Glyph{font, code, true, hasBox, {b[0], b[1], b[2], b[3]}};
    }
    if (g.hasBox) std::copy(g.box, g.box + 4, box);
    return g.hasBox;
  }

 private:
  // A few recent glyphs in place (a glyph whose place another took is asked
  // again).
  static constexpr unsigned kGlyphs = 64;
  struct Glyph {
    PDEId font;
    unsigned code;
    bool asked, hasBox;
    double box[4];
  };
  Glyph glyphs_[kGlyphs] = {};
};

// One pass over a text element: every character's quad, origin and advance,
// and each run's.
std::shared_ptr<const HostTextLayout> Layout(const HostPDEObj& text) {
  auto layout = std::make_shared<HostTextLayout>();
  ++gLayouts;
  HostElements& E = HostElements::Of();
  static const HostFontMetrics kNoMetrics;
  size_t codes = 0;
  for (const HostTextRun& run : text.runs) codes += run.codes.size();
  layout->chars.reserve(codes);
  layout->runs.reserve(text.runs.size());
  GlyphBoxesAsked glyphBoxes;
  for (size_t r = 0; r < text.runs.size(); ++r) {
    const HostTextRun& run = text.runs[r];
    HostTextLayout::Run info;
    info.first = static_cast<ASInt32>(layout->chars.size());
    HostPDEObj* font = E.Find(run.font);
    // A font that is missing or has no metrics falls back to the empty metrics, so the run still
    // gets one entry per character.
    const HostFontMetrics& fm = font && font->metrics ? *font->metrics : kNoMetrics;
    // The run's numbers as read while its records hold them.
    HostDrawState s;
    HostApplyTextRecord(run.tstate, run.paint.get(), &s);
    // The horizontal scale is a percentage, so 100 becomes 1. Below, th applies to x only and rise
    // to y only.
    const double size = s.fontSize, tc = s.charSpacing, tw = s.wordSpacing, th = s.hScale / 100.0, rise = s.rise;
    HostMatrix tm = HostRunMatrix(run);
    // Lower and upper edge of the characters, from the font's box at this size. A box without
    // height would leave quads that nothing can hit, so the font size stands in as the height.
    double lo = fm.bbox[1] * fm.scale * size + rise, hi = fm.bbox[3] * fm.scale * size + rise;
    if (hi - lo < 1e-9) hi = lo + std::fabs(size);
    double x = 0, y = 0;
    size_t k = 0;
    for (size_t i = 0; i < run.codes.size();) {
      // An adjustment before a character moves the pen, so the run's
      // advance holds it: the run ends where its last glyph does. One after
      // the last character belongs to the gap that follows the run.
      while (k < run.kerns.size() && static_cast<size_t>(run.kerns[k].first) <= i) {
        // Adjustments are in thousandths of the font size, and positive ones move back: 120 at
        // size 10 moves the pen by -1.2.
        const double move = -run.kerns[k].second / 1000.0 * size;
        if (fm.vertical) {
          y += move;
          info.advance.y += move;
        } else {
          x += move * th;
          info.advance.x += move * th;
        }
        ++k;
      }
      // The loop moves on by this length, so it relies on CharLength giving at least 1. Multi-byte
      // codes advance in one step.
      size_t len = fm.CharLength(run.codes, i);
      double w0 = fm.Displacement(run.codes, i);
      // Word spacing goes only to a single-byte code 32, as PDF defines it; a longer code that
      // contains that byte gets character spacing alone.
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
        // With a scale of 0.001, size 10, vx 500 and w0 1, the glyph spans from 5 left of the pen
        // to 5 right of it.
        double left = x - v.vx * fm.scale * size, right = left + w0 * size;
        double top = y + rise, bottom = y + v.w1y * fm.scale * size + rise;
        // The minimum and maximum keep corners 0 and 1 on the lower edge whichever sign w1y has.
        const double xs[4] = {left, right, right, left}, ys[4] = {std::min(top, bottom), std::min(top, bottom),
                                                                  std::max(top, bottom), std::max(top, bottom)};
        for (int c = 0; c < 4; ++c) tm.Apply(xs[c], ys[c], &g.quad[c].x, &g.quad[c].y);
        // Horizontal scaling plays no part in the vertical advance, just as the adjustments above
        // move y without th.
        g.advance = HostPoint{0, v.w1y * fm.scale * size + spacing};
        y += g.advance.y;
      } else {
        // The pen moves by the width plus the spacing, while the quad covers the width alone: w0
        // 0.5 at size 12 with a spacing of 1 advances 7 and gives a quad 6 wide, at a scale of
        // 100.
        double adv = (w0 * size + spacing) * th;
        double glyph = w0 * size * th;
        const double xs[4] = {x, x + glyph, x + glyph, x}, ys[4] = {lo, lo, hi, hi};
        double gb[4];
        if (fm.type3 && glyphBoxes.Box(run.font, fm.CodeAt(run.codes, i), gb)) {
          // What the glyph procedure paints, through the whole font matrix;
          // corners ordered as the text runs when the matrix mirrors.
          const double* gm = fm.glyphMatrix;
          // A negative determinant, as with a glyph matrix of {0.001, 0, 0, -0.001, 0, 0}, turns
          // the glyph upside down. Its top edge gb[3] then lands lowest in text space and has to
          // supply corners 0 and 1.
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
      // The run's quad spans its characters: the first's left edge, the
      // last's right edge.
      if (info.count == 0) std::copy(g.quad, g.quad + 4, info.quad);
      info.quad[1] = g.quad[1];
      info.quad[2] = g.quad[2];
      // The adjustments were added to the run's advance above, so it can differ from the sum of
      // its characters' advances.
      info.advance.x += g.advance.x;
      info.advance.y += g.advance.y;
      ++info.count;
      layout->chars.push_back(g);
      i += len;
    }
    layout->runs.push_back(info);
  }
  return layout;
}
}  // namespace

// The check sees only a missing layout or a new font generation, so code that changes the runs
// must drop the layout itself. The returned reference lasts until the layout is next replaced.
const HostTextLayout& HostTextLayoutOf(const HostPDEObj& text) {
  HostElements& E = HostElements::Of();
  if (!text.layout || text.layoutGeneration != E.FontGeneration()) {
    std::shared_ptr<const HostTextLayout> fresh = Layout(text);
    text.layout = std::move(fresh);
    text.layoutGeneration = E.FontGeneration();
  }
  return *text.layout;
}

size_t HostTextLayoutCount() { return gLayouts; }

const std::vector<HostCharGeometry>& HostTextCharacters(const HostPDEObj& text) { return HostTextLayoutOf(text).chars; }

// Takes the box kept for the same dictionary if this font has no entry for the code yet; otherwise
// measures the glyph's content once and remembers the result. The box is in glyph space, and a
// glyph that paints nothing measurable returns false.
bool HostType3GlyphBox(PDEId fontId, unsigned code, double box[4]) {
  HostElements& E = HostElements::Of();
  // A glyph measured for another font object of the same dictionary: the
  // same procedure read with the same resources.
  if (const HostPDEObj* font = E.Find(fontId); font != nullptr && font->metrics && font->metrics->type3) {
    bool hasBox = false;
    if (font->glyphs.count(code) == 0 && E.KeptType3GlyphBox(*font, code, hasBox, box)) return hasBox;
  }
  PDEId content = HostType3GlyphContent(fontId, code);
  HostPDEObj* font = E.Find(fontId);
  if (!font) return false;
  HostType3Glyph& glyph = font->glyphs[code];
  // The mark is set before the content is measured, because the glyph's content may show text in
  // the same font; the inner ask then finds the mark and returns instead of recursing without end.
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
      // Only when no element gave a box is the one declared by the glyph procedure used;
      // parameters 2 to 5 hold its two corners. A declared box without width or height is ignored.
      if (!any && a.cacheDevice && a.cacheDevParams[2] != a.cacheDevParams[4] && a.cacheDevParams[3] != a.cacheDevParams[5]) {
        Grow(b, any, {HostReal(a.cacheDevParams[2]), HostReal(a.cacheDevParams[3])});
        Grow(b, any, {HostReal(a.cacheDevParams[4]), HostReal(a.cacheDevParams[5])});
      }
    }
    // Looked up afresh, because measuring may have added other glyphs to this font and the earlier
    // reference should not be relied on.
    HostType3Glyph& kept = E.Get(fontId).glyphs[code];
    kept.hasBox = any;
    if (any) std::copy(b, b + 4, kept.box);
    if (content != 0) E.KeepType3GlyphBox(E.Get(fontId), code, any, kept.box);
  }
  HostType3Glyph& kept = E.Get(fontId).glyphs[code];
  if (kept.hasBox) std::copy(kept.box, kept.box + 4, box);
  return kept.hasBox;
}

// The smallest upright box around the element, as left, bottom, right, top. The clip does not
// shrink it, and box is written only when there is something to measure.
bool HostElementBox(const HostPDEObj& e, double box[4]) {
  bool any = false;
  HostMatrix m = HostElementMatrix(e);
  switch (e.type) {
    case kPDEPath: {
      // Half the line width lies on each side of the path: width 4 under a threefold scale grows
      // the box by 6.
      double grow = (e.paintOp & kPDEStroke) && e.hasGState ? HostReal(e.gstate.lineWidth) * Scale(m) / 2 : 0;
      for (const SubPath& s : Flatten(e, m))
        for (HostPoint p : s.points) Grow(box, any, p);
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
      HostFormGeometry g = HostFormGeometryOf(e.cos);
      if (!g.hasBox) return false;
      // The form's own matrix applies first, then the element's. All four corners are needed, as a
      // rotation can make any of them the outermost.
      HostMatrix all = g.matrix.Then(m);
      const double xs[4] = {g.box[0], g.box[2], g.box[2], g.box[0]}, ys[4] = {g.box[1], g.box[1], g.box[3], g.box[3]};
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
      // Inner elements carry their own matrices, so their boxes are joined as they are; two
      // opposite corners of an upright box are enough.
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

// Fill is tried before stroke, since either makes a hit. The point must be in the same space as
// the element's mapped geometry.
bool HostElementAtPoint(const HostPDEObj& e, HostPoint p) {
  HostMatrix m = HostElementMatrix(e);
  bool hit = false;
  switch (e.type) {
    case kPDEPath: {
      std::vector<SubPath> paths = Flatten(e, m);
      if (e.paintOp & (kPDEFill | kPDEEoFill)) hit = Winding(Areas(paths), p, (e.paintOp & kPDEEoFill) != 0);
      if (!hit && (e.paintOp & kPDEStroke)) {
        // At least half a unit to each side, so that thin lines can still be hit: width 0.2 at
        // scale 1 would otherwise leave 0.1.
        double hw = std::max(0.5, (e.hasGState ? HostReal(e.gstate.lineWidth) : 1.0) * Scale(m) / 2);
        hit = AnyEdge(paths, [&](HostPoint a, HostPoint b) { return SegDist(p, a, b) <= hw; });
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
      // The point goes down unchanged, and each inner element checks its own clip in the recursive
      // call.
      if (HostPDEObj* c = HostElements::Of().Find(e.content))
        for (PDEId id : c->elems)
          if (HostPDEObj* inner = HostElements::Of().Find(id); inner && HostElementAtPoint(*inner, p)) return true;
      return false;
    // The remaining types, such as forms and shadings, are hit anywhere in their box, borders
    // included.
    default: {
      double b[4];
      hit = HostElementBox(e, b) && p.x >= b[0] && p.x <= b[2] && p.y >= b[1] && p.y <= b[3];
      break;
    }
  }
  return hit && InClip(e, p);
}

// The rectangle must be ordered as left, bottom, right, top. Touching is enough; the element need
// not lie inside it.
bool HostElementAtRect(const HostPDEObj& e, const double r[4]) {
  HostMatrix m = HostElementMatrix(e);
  bool hit = false;
  switch (e.type) {
    case kPDEPath: {
      std::vector<SubPath> paths = Flatten(e, m);
      if (e.paintOp & (kPDEFill | kPDEEoFill)) hit = AreaHitsRect(Areas(paths), (e.paintOp & kPDEEoFill) != 0, r);
      if (!hit && (e.paintOp & kPDEStroke)) {
        double hw = (e.hasGState ? HostReal(e.gstate.lineWidth) : 1.0) * Scale(m) / 2;
        // The rectangle is grown by half the line width instead of thickening the path, so the
        // bare edges can be tested. A line of zero width still hits where it crosses the
        // rectangle.
        const double grown[4] = {r[0] - hw, r[1] - hw, r[2] + hw, r[3] + hw};
        hit = AnyEdge(paths, [&](HostPoint a, HostPoint b) { return SegHitsRect(a, b, grown); });
      }
      break;
    }
    case kPDEText:
      // Characters are tested one by one, so a rectangle that fits into a gap between two of them
      // misses the text.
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
      // Two upright boxes meet when their spans overlap both across and up; a shared border
      // counts.
      hit = HostElementBox(e, b) && b[0] <= r[2] && b[2] >= r[0] && b[1] <= r[3] && b[3] >= r[1];
      break;
    }
  }
  return hit && ClipMeetsRect(e, r);
}
