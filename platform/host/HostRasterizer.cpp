/*
 * Draws parsed page content onto an ARGB32 cairo surface in memory. Each public draw call starts a
 * fresh Scope; DrawContentAt walks the elements, and Draw applies the clip, works out the paint
 * state and passes on to text, paths, images, shadings or forms, which may come back to
 * DrawContentAt one level deeper. Tiling cells, soft masks and Type 3 glyphs take the same route
 * with cr_, forced_ or forcedRgb_ changed for a while, and those must be put back afterwards. What
 * cannot be shown is noted through Problem and drawing goes on. The pixels are then read, or
 * exchanged with Windows bitmaps.
 */
#include "platform/host/HostRasterizer.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/host/Host.h"
#include "platform/host/HostColorSpace.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostCosNumbers.h"
#include "platform/host/HostElementGeometry.h"
#include "platform/host/HostFontOutlines.h"
#include "platform/host/HostFunction.h"
#include "platform/host/HostImageRaster.h"
#include "platform/host/HostOptionalContent.h"
#include "platform/host/HostShading.h"
#include "platform/win/Windows.h"

namespace {
// Forms and patterns drawing themselves again and again stop here, and
// one drawing draws at most so many elements (content that draws itself
// twice over would otherwise take for ever).
constexpr int kMaxDepth = 32;
// Counted in drawn_, which each public draw call sets back to 0. Containers, forms and elements
// inside pattern cells count too.
constexpr size_t kMaxDraws = 500000;
// Patterns whose cells paint with patterns, and so on, stop at this depth.
constexpr int kMaxPatternDepth = 3;
// A tiling pattern draws each copy of its cell where it lies, up to this
// many; beyond, one cell at most this many pixels wide and high, repeated.
constexpr double kMaxCopies = 4096;
// Glyphs up to this many pixels high are placed to a quarter pixel across.
constexpr double kFineGlyph = 41;
// A larger cell is drawn smaller and stretched: one that would need 5000 pixels across is drawn
// 2048 wide, and the pattern's matrix makes up the difference.
constexpr int kMaxCell = 2048;

// The live bitmaps, so that a window handle can be checked.
std::mutex gLiveMutex;
// Holds addresses that are only compared and not followed, so a handle whose bitmap is gone can
// still be looked up.
std::set<const void*> gLive;

// Replaces cairo's matrix and does not multiply into it, so callers pass the complete way to
// device pixels, such as an element's matrix followed by scope.base.
void SetMatrix(cairo_t* cr, const HostMatrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.e, m.f);
  cairo_set_matrix(cr, &cm);
}

// Tests the determinant. Cairo puts a context into a lasting error state when it is given a matrix
// without an inverse, and would draw nothing more on it, so the draw methods ask this before
// SetMatrix.
bool Invertible(const HostMatrix& m) { return std::fabs(m.a * m.d - m.b * m.c) > 1e-12; }

// Gives an empty dictionary for anything that is neither a stream nor a dictionary, so callers can
// read keys without testing first.
QPDFObjectHandle DictOf(QPDFObjectHandle o) { return o.isStream() ? o.getDict() : o.isDictionary() ? o : QPDFObjectHandle::newDictionary(); }

// An unset or unknown atom, or no running host, gives an empty string, so the result can be
// compared directly.
std::string AtomName(ASAtom atom) {
  Host* host = Host::Running();
  const char* s = host && atom != ASAtomNull ? host->Atoms().GetString(atom) : nullptr;
  return s ? s : "";
}

// A path's data (op codes with their operands, as read) as cairo's path.
void AddPath(cairo_t* cr, const HostPDEObj& path) {
  const std::vector<ASInt32>& d = path.path;
  auto v = [&](size_t i) { return HostPathValue(path, i); };
  double cx = 0, cy = 0;
  for (size_t i = 0; i < d.size();) {
    ASInt32 op = d[i];
    // The number of operands behind each op code. A move takes two, so the next op lies three
    // entries further; a curve takes six, so seven.
    size_t need = op == kPDEMoveTo || op == kPDELineTo ? 2 : op == kPDECurveTo ? 6
                : op == kPDECurveToV || op == kPDECurveToY || op == kPDERect ? 4 : 0;
    // Data that ends in the middle of an operation ends the path there; what was added before
    // stays.
    if (i + 1 + need > d.size()) break;
    // A segment with no current point starts at (cx, cy), which is the origin at the beginning of
    // a path. Without this cairo would treat the first line as a mere move.
    if (op != kPDEMoveTo && op != kPDERect && !cairo_has_current_point(cr)) cairo_move_to(cr, cx, cy);
    switch (op) {
      case kPDEMoveTo: cairo_move_to(cr, v(i + 1), v(i + 2)); break;
      case kPDELineTo: cairo_line_to(cr, v(i + 1), v(i + 2)); break;
      case kPDECurveTo: cairo_curve_to(cr, v(i + 1), v(i + 2), v(i + 3), v(i + 4), v(i + 5), v(i + 6)); break;
      case kPDECurveToV:
        // In this form the current point serves as the first control point, and only the second
        // one and the end are given.
        cairo_get_current_point(cr, &cx, &cy);
        cairo_curve_to(cr, cx, cy, v(i + 1), v(i + 2), v(i + 3), v(i + 4));
        break;
      // Here the end point serves as the second control point too, so the last pair is passed
      // twice.
      case kPDECurveToY: cairo_curve_to(cr, v(i + 1), v(i + 2), v(i + 3), v(i + 4), v(i + 3), v(i + 4)); break;
      case kPDERect: cairo_rectangle(cr, v(i + 1), v(i + 2), v(i + 3), v(i + 4)); break;
      case kPDEClosePath: cairo_close_path(cr); break;
      // An unknown code is stepped over as a single entry, and reading goes on with the next one.
      default: need = 0; break;
    }
    if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &cx, &cy);
    i += 1 + need;
  }
}

cairo_operator_t BlendOperator(const std::string& name) {
  static const std::pair<const char*, cairo_operator_t> kModes[] = {
      {"Multiply", CAIRO_OPERATOR_MULTIPLY},      {"Screen", CAIRO_OPERATOR_SCREEN},
      {"Overlay", CAIRO_OPERATOR_OVERLAY},        {"Darken", CAIRO_OPERATOR_DARKEN},
      {"Lighten", CAIRO_OPERATOR_LIGHTEN},        {"ColorDodge", CAIRO_OPERATOR_COLOR_DODGE},
      {"ColorBurn", CAIRO_OPERATOR_COLOR_BURN},   {"HardLight", CAIRO_OPERATOR_HARD_LIGHT},
      {"SoftLight", CAIRO_OPERATOR_SOFT_LIGHT},   {"Difference", CAIRO_OPERATOR_DIFFERENCE},
      {"Exclusion", CAIRO_OPERATOR_EXCLUSION},    {"Hue", CAIRO_OPERATOR_HSL_HUE},
      {"Saturation", CAIRO_OPERATOR_HSL_SATURATION}, {"Color", CAIRO_OPERATOR_HSL_COLOR},
      {"Luminosity", CAIRO_OPERATOR_HSL_LUMINOSITY}};
  // The names in the table have no leading slash, so a caller has to strip it from a PDF name
  // first.
  for (const auto& [n, op] : kModes)
    if (name == n) return op;
  return CAIRO_OPERATOR_OVER;  // Normal, Compatible and unknown modes
}

// A colour's components for a space (DeviceN colours of more than seven
// components keep them all); those it does not give are 0.
std::array<double, HostPaint::kMaxComponents> Components(const HostPaint& color, const HostColorSpace& space) {
  std::array<double, HostPaint::kMaxComponents> comps{};
  // The clamp keeps the copy inside the array even when a space reports more components than a
  // paint can hold.
  const int n = std::clamp(space.Components(), 0, HostPaint::kMaxComponents);
  std::copy(color.values, color.values + n, comps.begin());
  return comps;
}

// The image filter: samples blown up four times or more show as blocks
// unless the image asks to be smoothed; others are smoothed.
cairo_filter_t FilterFor(const HostMatrix& m, int width, int height, bool interpolate) {
  // Device pixels per sample along each image axis. An image 100 samples wide drawn 400 pixels
  // wide gives 4 and shows as blocks; at 399 pixels it is smoothed. One axis at 4 is enough. The
  // lower limit of 1 avoids a division by zero.
  const double sx = std::hypot(m.a, m.b) / std::max(width, 1), sy = std::hypot(m.c, m.d) / std::max(height, 1);
  return !interpolate && (sx >= 4 || sy >= 4) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD;
}

// A surface of samples over the unit square (the first row on top).
cairo_pattern_t* UnitSquarePattern(cairo_surface_t* samples, cairo_filter_t filter) {
  cairo_pattern_t* p = cairo_pattern_create_for_surface(samples);
  const int w = cairo_image_surface_get_width(samples), h = cairo_image_surface_get_height(samples);
  cairo_matrix_t pm;
  // A cairo pattern matrix leads from user space to the samples, here x' = w * x and y' = h - h *
  // y. So (0, 1), the top left of the unit square, reads sample (0, 0), and (1, 0) reads (w, h).
  cairo_matrix_init(&pm, w, 0, 0, -h, 0, h);
  cairo_pattern_set_matrix(p, &pm);
  cairo_pattern_set_filter(p, filter);
  // Beyond the border the edge samples repeat; otherwise smoothing would mix transparency into the
  // image's rim.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  return p;
}

}  // namespace

// What a level of nested content is drawn with. It is handed down by const reference, and a nested
// level makes its own copy or a new one, so nothing has to be undone on the way back.
struct HostRasterizer::Scope {
  HostMatrix base;  // the content's space to device pixels
  // Goes up by one for each form, group, container, nested clip, pattern cell, Type 3 glyph and
  // soft mask, and is compared with kMaxDepth before going further.
  int depth = 0;
  // The state at the Do of the form around (or the text a Type 3 glyph
  // belongs to), for what the content does not set itself; null outside.
  const HostDrawState* inherited = nullptr;
  // The alphas and the blend mode an element paints with when its ExtGState gives none.
  double fillAlpha = 1, strokeAlpha = 1;
  int blend = CAIRO_OPERATOR_OVER;
  // Drawn aside to be masked: blend modes apply when the result is.
  bool aside = false;
  // Counted apart from depth because a pattern inside a pattern multiplies the work by its copies,
  // so PatternSource stops it much earlier.
  int patterns = 0;  // pattern cells around
};

// The state an element paints in: its own with its numbers as read (the
// whole dash included), what it did not set taken from the form around, and
// the transparency its ExtGState adds.
struct HostRasterizer::Paint {
  HostDrawState st;
  double fillAlpha = 1, strokeAlpha = 1;
  int blend = CAIRO_OPERATOR_OVER;
  QPDFObjectHandle softMask;  // a soft mask dictionary, else null

  // Three sources in rising priority: the defaults or the surrounding scope, then the element's
  // own values, then its ExtGState for alpha, blend mode and soft mask.
  Paint(const PDEGraphicState* own, const HostDrawState* read, const Scope& s)
      : st(own ? HostDrawStateOf(*own, read) : HostDrawState{}), fillAlpha(s.fillAlpha), strokeAlpha(s.strokeAlpha),
        blend(s.blend) {
    // An element without a graphics state has no flags set, so inside a form it takes every value
    // below from the form's surroundings.
    const ASUns32 set = own ? own->wasSetFlags : 0;
    if (const HostDrawState* in = s.inherited) {
      // Colour space and value go together: if the element set either of them, its whole fill is
      // kept.
      if (!(set & (kPDEFillCSpaceWasSet | kPDEFillCValueWasSet))) st.fill = in->fill;
      if (!(set & (kPDEStrokeCSpaceWasSet | kPDEStrokeCValueWasSet))) st.stroke = in->stroke;
      if (!(set & kPDEDashWasSet)) st.dash = in->dash, st.dashPhase = in->dashPhase;
      if (!(set & kPDELineWidthWasSet)) st.lineWidth = in->lineWidth;
      if (!(set & kPDEMiterLimitWasSet)) st.miterLimit = in->miterLimit;
      if (!(set & kPDELineCapWasSet)) st.lineCap = in->lineCap;
      if (!(set & kPDELineJoinWasSet)) st.lineJoin = in->lineJoin;
    }
    HostPDEObj* ext = (set & kPDEExtGStateWasSet) ? HostElements::Of().Find(st.extGState) : nullptr;
    QPDFObjectHandle d = ext ? ext->cos : QPDFObjectHandle::newNull();
    if (!d.isDictionary()) return;
    // The value replaces the surrounding alpha and is not multiplied with it: in a form drawn at
    // 0.5 that is no transparency group, an element with /ca 0.8 paints at 0.8.
    if (d.getKey("/ca").isNumber()) fillAlpha = std::clamp(d.getKey("/ca").getNumericValue(), 0.0, 1.0);
    if (d.getKey("/CA").isNumber()) strokeAlpha = std::clamp(d.getKey("/CA").getNumericValue(), 0.0, 1.0);
    QPDFObjectHandle bm = d.getKey("/BM");
    // Of an array of blend modes only the first is looked at; if it is unknown, BlendOperator
    // falls back to normal painting.
    if (bm.isArray() && bm.getArrayNItems() > 0) bm = bm.getArrayItem(0);
    if (bm.isName()) blend = BlendOperator(bm.getName().substr(1));
    // A soft mask given as the name /None is no dictionary, so softMask stays null and nothing is
    // masked.
    if (d.getKey("/SMask").isDictionary()) softMask = d.getKey("/SMask");
    if (s.aside) blend = CAIRO_OPERATOR_OVER;
  }
};

// Sizes below 1 are raised to 1, so there is at least one pixel. The object enters the live set
// last, when its surface and context exist.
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
    // Taken from the live set first, so FromWindow no longer finds the object while its surface is
    // being destroyed.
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
  // Quarter turns go clockwise, and a bitmap for 90 or 270 needs width and height exchanged. For
  // the box 0 0 612 792 at scale 1 and a turn of 90, (0, 0) first becomes (0, 792) and then (0,
  // 0), while (612, 0) ends at (0, 612). An angle that is no quarter turn is ignored.
  switch (((rotate % 360) + 360) % 360) {
    case 90: return m.Then(HostMatrix{0, 1, -1, 0, h, 0});
    case 180: return m.Then(HostMatrix{-1, 0, 0, -1, w, h});
    case 270: return m.Then(HostMatrix{0, -1, 1, 0, 0, w});
    default: return m;
  }
}

void HostRasterizer::Clear() {
  cairo_save(cr_);
  // Painting with this operator makes the pixels fully transparent, not white. The save and
  // restore around it bring the former operator back.
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void HostRasterizer::Problem(const std::string& what) {
  // Each text is kept once, in the order of first appearance, so a fault repeated by many elements
  // gives one entry.
  if (std::find(problems_.begin(), problems_.end(), what) == problems_.end()) problems_.push_back(what);
}

void HostRasterizer::DrawContent(PDEId content) {
  drawn_ = 0;
  Scope s;
  s.base = toDevice_;
  DrawContentAt(content, s);
}

// Draws with a matrix of the caller's instead of toDevice_, and only inside rect when that is
// given, in pixels as left, top, right, bottom. The pixels already there are not cleared.
void HostRasterizer::DrawContent(PDEId content, const HostMatrix& toDevice, const int* rect) {
  drawn_ = 0;
  cairo_save(cr_);
  if (rect) {
    // The rectangle is in device pixels, so the matrix has to be identity and the path empty
    // before it is added. The restore at the end lifts the clip again.
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
    cairo_clip(cr_);
  }
  Scope s;
  s.base = toDevice;
  DrawContentAt(content, s);
  cairo_restore(cr_);
}

// Turns a window handle back into its bitmap, or gives null if it is none of the live ones. The
// lock covers the lookup only, so the bitmap has to stay alive for as long as the caller uses the
// result.
HostRasterizer* HostRasterizer::FromWindow(void* window) {
  std::lock_guard<std::mutex> lock(gLiveMutex);
  return gLive.count(window) ? static_cast<HostRasterizer*>(window) : nullptr;
}

void HostRasterizer::DrawElement(PDEId elem) {
  drawn_ = 0;
  Scope s;
  s.base = toDevice_;
  if (HostPDEObj* e = HostElements::Of().Find(elem)) Draw(*e, s);
}

void HostRasterizer::DrawPage(ASUns32 cosDoc, QPDFObjectHandle page) {
  if (!page.isDictionary()) return;
  std::string bytes = HostContentBytes(page.getKey("/Contents"), nullptr);
  QPDFObjectHandle res = page.getKey("/Resources");
  // Resources are inherited: the walk up /Parent stops at the first node that has any.
  for (QPDFObjectHandle p = page.getKey("/Parent"); res.isNull() && p.isDictionary(); p = p.getKey("/Parent"))
    res = p.getKey("/Resources");
  PDEId content = HostParseContent(cosDoc, bytes, res.isDictionary() ? res : QPDFObjectHandle::newDictionary());
  DrawContent(content);
  // The content was parsed for this one drawing, so it is released here and not kept for a second
  // call.
  HostElements::Of().Release(content);
}

void HostRasterizer::DrawContentAt(PDEId content, const Scope& scope) {
  HostPDEObj* c = HostElements::Of().Find(content);
  if (!c || scope.depth > kMaxDepth) return;
  // The list is copied and each element looked up by its id, because drawing parses and releases
  // further contents in the same store while this loop runs.
  std::vector<PDEId> elems = c->elems;
  for (PDEId id : elems)
    if (HostPDEObj* e = HostElements::Of().Find(id)) Draw(*e, scope);
}

// Parsed once for each id. A failure is cached as null too, so a broken space is neither parsed
// again nor reported again; callers have to handle null.
std::shared_ptr<const HostColorSpace> HostRasterizer::SpaceOf(PDEId id) {
  auto it = spaces_.find(id);
  if (it != spaces_.end()) return it->second;
  std::shared_ptr<const HostColorSpace> space;
  if (HostPDEObj* s = HostElements::Of().Find(id)) {
    std::string error;
    space = HostColorSpace::Parse(s->cos, &error);
    if (!space) Problem("a colour space the host cannot show: " + error);
  }
  return spaces_[id] = space;
}

// The cache owns the outlines, so the returned pointer is good for as long as their entry is. Null
// means that the id names no font.
HostFontOutlines* HostRasterizer::FontOf(PDEId id) {
  auto it = fonts_.find(id);
  if (it != fonts_.end()) return it->second.get();
  std::shared_ptr<HostFontOutlines> outlines;
  if (HostPDEObj* f = HostElements::Of().Find(id)) {
    outlines = HostFontOutlines::Of(f->cos);
    if (!outlines->Damage().empty()) Problem(outlines->Damage() + ": " + outlines->Source() + " stands in");
    // AddTextPath draws boxes for a font without a program, and this notes it. Type 3 fonts are
    // left out because their glyphs are contents, drawn by DrawType3Run.
    if (!outlines->HasProgram() && outlines->Source() != "a Type 3 font")
      Problem("text drawn as character boxes: " + outlines->Source());
  }
  return (fonts_[id] = outlines).get();
}

// Answers false only when the space paints nothing at all, and the caller then has to skip
// painting. A space that cannot be parsed is no reason to skip: it gives mid grey, so the shape
// still shows.
bool HostRasterizer::ColorOf(const HostPaint& color, double rgb[3]) {
  // A forced colour wins over whatever the content sets. It is in force in uncoloured pattern
  // cells and in Type 3 glyphs that only give a shape.
  if (forced_) {
    std::copy(forcedRgb_, forcedRgb_ + 3, rgb);
    return true;
  }
  rgb[0] = rgb[1] = rgb[2] = 0;  // no space: the initial black
  if (!color.space) return true;
  std::shared_ptr<const HostColorSpace> space = SpaceOf(color.space);
  if (!space) {
    rgb[0] = rgb[1] = rgb[2] = 0.5;
    return true;
  }
  if (space->PaintsNothing()) return false;
  space->ToRGB(Components(color, *space).data(), rgb);
  return true;
}

// Sets the source and the operator and then calls draw, which fills, strokes or masks on cr_ with
// the path and matrix already in place. On return the operator is back at OVER.
template <class DrawFn>
void HostRasterizer::PaintWith(const HostPaint& color, double alpha, int blend, const Scope& scope, DrawFn&& draw) {
  if (alpha <= 0) return;
  const auto op = static_cast<cairo_operator_t>(blend);
  cairo_pattern_t* pattern = nullptr;
  // This grey remains when a pattern was asked for and none could be made.
  double rgb[3] = {0.5, 0.5, 0.5};
  // With a forced colour the pattern is not looked at, so shapes drawn aside come out in one plain
  // colour.
  if (color.pattern && !forced_) {
    pattern = PatternSource(color, scope);
  } else if (!ColorOf(color, rgb)) {
    return;
  }
  if (!pattern) {
    cairo_set_source_rgba(cr_, rgb[0], rgb[1], rgb[2], alpha);
    cairo_set_operator(cr_, op);
    draw();
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    return;
  }
  // A pattern's source lies in device space.
  auto setSource = [&] {
    cairo_matrix_t keep;
    cairo_get_matrix(cr_, &keep);
    // Cairo ties a source to the matrix in force when it is set. Under the element's own matrix
    // the pattern would be scaled and moved a second time; identity keeps it in device pixels.
    cairo_identity_matrix(cr_);
    cairo_set_source(cr_, pattern);
    cairo_set_matrix(cr_, &keep);
  };
  if (alpha >= 1) {
    setSource();
    cairo_set_operator(cr_, op);
    draw();
  } else {
    // Fill and stroke take no alpha of their own for a pattern source, so the shape is first drawn
    // opaque into a group and the group is then painted with the alpha and the blend mode.
    cairo_push_group(cr_);
    setSource();
    draw();
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, op);
    cairo_paint_with_alpha(cr_, alpha);
  }
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  // PatternSource hands over its reference, which is dropped here once the drawing is done.
  cairo_pattern_destroy(pattern);
}

// Makes a pattern in device space which the caller has to destroy. The current path and matrix of
// cr_ come out as they went in, since the caller is about to fill or stroke that path.
cairo_pattern_t* HostRasterizer::PatternSource(const HostPaint& color, const Scope& scope) {
  HostPDEObj* pat = HostElements::Of().Find(color.pattern);
  if (!pat) return nullptr;
  if (scope.patterns >= kMaxPatternDepth) {
    Problem("patterns nested too deep");
    return nullptr;
  }
  QPDFObjectHandle d = DictOf(pat->cos);
  const int type = d.getKey("/PatternType").isInteger() ? d.getKey("/PatternType").getIntValueAsInt() : 0;
  // A pattern's box and matrix are read as a form's.
  const HostMatrix toDevice = HostFormGeometryOf(pat->cos).matrix.Then(scope.base);
  if (!Invertible(toDevice)) return nullptr;
  if (type == 1 && pat->cos.isStream()) {
    const int paintType = d.getKey("/PaintType").isInteger() ? d.getKey("/PaintType").getIntValueAsInt() : 1;
    double rgb[3] = {0, 0, 0};
    if (paintType == 2) {
      // An uncoloured pattern takes its colour in the underlying space.
      std::shared_ptr<const HostColorSpace> space = SpaceOf(color.space);
      const HostColorSpace* base = space ? space->Base() : nullptr;
      if (!base) {
        Problem("an uncoloured pattern without a colour space under it");
      } else if (base->PaintsNothing()) {
        return nullptr;
      } else {
        base->ToRGB(Components(color, *base).data(), rgb);
      }
    }
    // A null colour lets the cell paint in its own colours; an uncoloured pattern passes the
    // colour found above.
    cairo_pattern_t* p = TilingPattern(*pat, toDevice, paintType == 2 ? rgb : nullptr, scope);
    if (!p) Problem("a tiling pattern the host cannot draw");
    return p;
  }
  if (type != 2) {
    Problem("a pattern of type " + std::to_string(type));
    return nullptr;
  }
  // A shading pattern: the shading over all the area painted, its
  // background first, both cut to its box.
  HostShadingPaint sp;
  // The second argument is the mean scale, the square root of the area factor: a matrix that
  // scales by 2 across and 8 down gives 4.
  HostShadingPaintOf(d.getKey("/Shading"), std::sqrt(std::fabs(toDevice.a * toDevice.d - toDevice.b * toDevice.c)), sp);
  if (!sp.pattern) {
    Problem(sp.error);
    return nullptr;
  }
  // The path being painted waits while the group is drawn.
  cairo_path_t* path = cairo_copy_path(cr_);
  cairo_new_path(cr_);
  cairo_save(cr_);
  // The popped group takes its position from the matrix around it. With identity here it lies in
  // device space, as PaintWith expects.
  cairo_identity_matrix(cr_);
  cairo_push_group(cr_);
  SetMatrix(cr_, toDevice);
  if (sp.hasBox) {
    cairo_rectangle(cr_, sp.box[0], sp.box[1], sp.box[2] - sp.box[0], sp.box[3] - sp.box[1]);
    cairo_clip(cr_);
  }
  // Painted before ClipToLimit, so the background also covers the parts of the box that the
  // shading itself does not reach.
  if (sp.hasBackground) {
    cairo_set_source_rgb(cr_, sp.background[0], sp.background[1], sp.background[2]);
    cairo_paint(cr_);
  }
  sp.ClipToLimit(cr_);
  cairo_set_source(cr_, sp.pattern);
  cairo_paint(cr_);
  cairo_pattern_t* group = cairo_pop_group(cr_);
  cairo_restore(cr_);
  cairo_new_path(cr_);
  // A copied path is in user space, so it is put back only after cairo_restore has brought back
  // the matrix it was copied under.
  cairo_append_path(cr_, path);
  cairo_path_destroy(path);
  return group;
}

// Draws the cell's content either as many vector copies or as one repeated bitmap, and gives a
// pattern in device space. Null means that the box or a step is missing, the nesting is too deep
// or the matrix has no inverse. The path on cr_, the forced colour and the parsed content are all
// settled before it returns.
cairo_pattern_t* HostRasterizer::TilingPattern(const HostPDEObj& pat, const HostMatrix& toDevice, const double* rgb,
                                               const Scope& scope) {
  QPDFObjectHandle pattern = pat.cos;
  QPDFObjectHandle d = pattern.getDict();
  const HostFormGeometry g = HostFormGeometryOf(pattern);
  // Steps may be negative in a file; the set of copies is the same either way, so the size alone
  // is used.
  double xs = d.getKey("/XStep").isNumber() ? std::fabs(d.getKey("/XStep").getNumericValue()) : 0;
  double ys = d.getKey("/YStep").isNumber() ? std::fabs(d.getKey("/YStep").getNumericValue()) : 0;
  HostMatrix fromDevice;
  if (!g.hasBox || xs <= 0 || ys <= 0 || scope.depth > kMaxDepth || !toDevice.Invert(&fromDevice)) return nullptr;
  const double left = g.box[0], right = g.box[2], bottom = g.box[1], top = g.box[3];

  std::string bytes = HostContentBytes(pattern, nullptr);
  QPDFObjectHandle res = d.getKey("/Resources");
  PDEId content = HostParseContent(pat.cosDoc, bytes, res.isDictionary() ? res : QPDFObjectHandle::newDictionary());
  // Saved even when no colour is forced here, so that the end of the method can put the old state
  // back unconditionally.
  const bool keepForced = forced_;
  double keepRgb[3];
  std::copy(forcedRgb_, forcedRgb_ + 3, keepRgb);
  if (rgb) {
    forced_ = true;
    std::copy(rgb, rgb + 3, forcedRgb_);
  }
  // Draws the copies (i, j) of the cell's content, each cut to the box,
  // through `toTarget` (pattern space to where cr_ draws).
  auto drawCopies = [&](const HostMatrix& toTarget, int i0, int i1, int j0, int j1) {
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) {
        Scope inner;
        // The shift is applied in pattern space, before the way to the target: with a step of 10,
        // copy 2 is moved 20 pattern units and then scaled and turned like the others.
        inner.base = HostMatrix{1, 0, 0, 1, i * xs, j * ys}.Then(toTarget);
        inner.depth = scope.depth + 1;
        // Counts the cell as one more pattern around, which is how PatternSource notices cells
        // that paint with patterns.
        inner.patterns = scope.patterns + 1;
        cairo_save(cr_);
        SetMatrix(cr_, inner.base);
        cairo_rectangle(cr_, left, bottom, right - left, top - bottom);
        cairo_clip(cr_);
        DrawContentAt(content, inner);
        cairo_restore(cr_);
      }
  };

  // The copies that reach the area the clip leaves, in pattern space.
  cairo_path_t* path = cairo_copy_path(cr_);
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  double cx0, cy0, cx1, cy1;
  // Read under the identity matrix, so the extents are device pixels.
  cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (double x : {cx0, cx1})
    for (double y : {cy0, cy1}) {
      double p[2];
      fromDevice.Apply(x, y, &p[0], &p[1]);
      // The matrix may turn or skew, so all four corners are taken back to pattern space and their
      // bounding box is used.
      for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
  // Copy i covers left + i * step to right + i * step. For a box from 0 to 10, a step of 10 and an
  // area from 25 to 47 this gives copies 1 to 5; rounding outwards may add a spare copy at either
  // end but does not lose one.
  const double i0 = std::floor((lo[0] - right) / xs), i1 = std::ceil((hi[0] - left) / xs);
  const double j0 = std::floor((lo[1] - top) / ys), j1 = std::ceil((hi[1] - bottom) / ys);
  cairo_pattern_t* p = nullptr;
  // Multiplied as doubles, because a tiny step over a large area gives counts that would overflow
  // an int.
  if ((i1 - i0 + 1) * (j1 - j0 + 1) <= kMaxCopies) {
    // Few enough: every copy drawn where it lies, as vectors.
    cairo_push_group(cr_);
    drawCopies(toDevice, static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(j0), static_cast<int>(j1));
    // The matrix outside the group is identity, so the result already lies in device space and
    // needs no matrix of its own.
    p = cairo_pop_group(cr_);
  } else {
    // Else one cell, [0, XStep) x [0, YStep) of pattern space, drawn at
    // about the device's resolution in whole pixels, and repeated.
    const double sx = std::hypot(toDevice.a, toDevice.b), sy = std::hypot(toDevice.c, toDevice.d);
    // The small subtraction keeps rounding noise from adding a pixel: a step of 10 at scale 2 is
    // 20 pixels, also when it is computed as 20.0000001.
    const int w = std::clamp(static_cast<int>(std::ceil(xs * sx - 1e-6)), 1, kMaxCell);
    const int h = std::clamp(static_cast<int>(std::ceil(ys * sy - 1e-6)), 1, kMaxCell);
    // Scales a step to exactly w by h pixels. A step of 10.3 at scale 1 gets 11 pixels and is
    // drawn slightly enlarged, so the repeated cells meet without a seam.
    const HostMatrix toCell{w / xs, 0, 0, h / ys, 0, 0};
    cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* keep = cr_;
    // The drawing methods use cr_, so it is pointed at the cell's surface for a while and set back
    // afterwards.
    cr_ = cairo_create(cell);
    // A box larger than the step reaches into neighbouring cells, so the neighbours that touch
    // this one are drawn too. A box from 0 to 25 with a step of 10 needs copies from floor(-25 /
    // 10) = -3 up to 1. At most 8 cells on either side are taken.
    drawCopies(toCell, std::max(static_cast<int>(std::floor(-right / xs)), -8), std::min(static_cast<int>(std::ceil((xs - left) / xs)), 8),
               std::max(static_cast<int>(std::floor(-top / ys)), -8), std::min(static_cast<int>(std::ceil((ys - bottom) / ys)), 8));
    cairo_destroy(cr_);
    cr_ = keep;
    p = cairo_pattern_create_for_surface(cell);
    // The pattern holds its own reference to the surface, so this one can be dropped.
    cairo_surface_destroy(cell);
    // Leads from device pixels through pattern space to the cell's pixels, which is the direction
    // cairo wants. This also undoes any stretch of the cell.
    const HostMatrix toPixels = fromDevice.Then(toCell);
    cairo_matrix_t pm;
    cairo_matrix_init(&pm, toPixels.a, toPixels.b, toPixels.c, toPixels.d, toPixels.e, toPixels.f);
    cairo_pattern_set_matrix(p, &pm);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
  }
  cairo_restore(cr_);
  cairo_new_path(cr_);
  cairo_append_path(cr_, path);
  cairo_path_destroy(path);
  // Put back only after the copies are drawn, since their colours depend on it.
  forced_ = keepForced;
  std::copy(keepRgb, keepRgb + 3, forcedRgb_);
  HostElements::Of().Release(content);
  return p;
}

// Adds glyph outlines to the current path in the space of the text element, so the caller must
// have set the matrix. A negative onlyRun takes all runs, clipping keeps only the runs that add to
// the clip, and snap moves glyphs to the pixel grid.
void HostRasterizer::AddTextPath(const HostPDEObj& text, int onlyRun, bool clipping, bool snap) {
  const HostTextLayout& layout = HostTextLayoutOf(text);
  for (size_t r = 0; r < text.runs.size() && r < layout.runs.size(); ++r) {
    if (onlyRun >= 0 && r != static_cast<size_t>(onlyRun)) continue;
    const HostTextRun& run = text.runs[r];
    // Text render modes 4 to 7 add to the clipping path; lower modes only paint.
    if (clipping && run.tstate.renderMode < 4) continue;
    HostPDEObj* font = HostElements::Of().Find(run.font);
    HostFontOutlines* outlines = font ? FontOf(run.font) : nullptr;
    // The run's numbers as read while its records hold them.
    HostDrawState ts;
    HostApplyTextRecord(run.tstate, run.paint.get(), &ts);
    const double size = ts.fontSize, rise = ts.rise;
    const HostMatrix tm = HostRunMatrix(run);
    const HostTextLayout::Run& chars = layout.runs[r];
    for (ASInt32 i = chars.first; i < chars.first + chars.count; ++i) {
      const HostCharGeometry& g = layout.chars[static_cast<size_t>(i)];
      if (!outlines || !outlines->HasProgram() || !font->metrics) {
        // No program: the character's box stands in for its glyph.
        cairo_move_to(cr_, g.quad[0].x, g.quad[0].y);
        for (int k = 1; k < 4; ++k) cairo_line_to(cr_, g.quad[k].x, g.quad[k].y);
        cairo_close_path(cr_);
        continue;
      }
      const HostFontMetrics& fm = *font->metrics;
      const HostGlyphPath* glyph = outlines->Glyph(fm, run.codes, static_cast<size_t>(g.offset));
      if (!glyph) continue;
      // Horizontal scaling is a percentage and acts on the width alone: at size 12 and a scale of
      // 50 a glyph is 6 units to the em across and 12 high. The rise lifts the baseline.
      HostMatrix place{size * ts.hScale / 100.0, 0, 0, size, g.origin.x, g.origin.y + rise};
      if (fm.vertical) {
        // The glyph hangs from its vertical origin by its position vector.
        HostFontMetrics::Vertical v = fm.VerticalAt(run.codes, static_cast<size_t>(g.offset));
        place = HostMatrix{size, 0, 0, size, g.origin.x - v.vx * fm.scale * size, g.origin.y - v.vy * fm.scale * size + rise};
      }
      HostMatrix m = place.Then(tm);
      if (snap) {
        // Filled glyphs sit on whole device pixels, as text renderers place
        // their cached glyph images: the origin goes up to a pixel's edge and
        // left to a quarter pixel (a whole pixel for glyphs whose font box is
        // more than kFineGlyph pixels high).
        double x = m.e, y = m.f, hx = m.c * (fm.bbox[3] - fm.bbox[1]) * fm.scale, hy = m.d * (fm.bbox[3] - fm.bbox[1]) * fm.scale;
        cairo_user_to_device(cr_, &x, &y);
        cairo_user_to_device_distance(cr_, &hx, &hy);
        // The height of the font's box, measured in device pixels, decides how finely the glyph is
        // placed across.
        const double steps = std::hypot(hx, hy) > kFineGlyph ? 1 : 4;
        // With quarter steps an origin at (10.6, 20.3) moves to (10.5, 20): floor(42.4) / 4 is
        // 10.5. With whole steps it would go to (10, 20).
        double dx = std::floor(steps * x) / steps - x, dy = std::floor(y) - y;
        // The shift was found in pixels but m leads to user space, so it is converted back before
        // it is added.
        cairo_device_to_user_distance(cr_, &dx, &dy);
        m.e += dx, m.f += dy;
      }
      const double* c = glyph->coords.data();
      auto pt = [&](size_t k, double* x, double* y) { m.Apply(c[k], c[k + 1], x, y); };
      // Index into the flat coordinate list: a move or a line uses two numbers and a curve six,
      // while closing uses none. The ops and the coordinates have to be stepped through together.
      size_t at = 0;
      for (HostGlyphPath::Op op : glyph->ops) {
        double x1, y1, x2, y2, x3, y3;
        switch (op) {
          case HostGlyphPath::kMove: pt(at, &x1, &y1), cairo_move_to(cr_, x1, y1), at += 2; break;
          case HostGlyphPath::kLine: pt(at, &x1, &y1), cairo_line_to(cr_, x1, y1), at += 2; break;
          case HostGlyphPath::kCurve:
            pt(at, &x1, &y1), pt(at + 2, &x2, &y2), pt(at + 4, &x3, &y3);
            cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
            at += 6;
            break;
          case HostGlyphPath::kClose: cairo_close_path(cr_); break;
        }
      }
    }
  }
}

// Narrows the clip of cr_ by each clip element in turn; cairo_clip intersects with what is there.
// Nothing is undone here: the save and restore in Draw bound its effect to one element. It leaves
// cr_ with the matrix of the last clip element.
void HostRasterizer::ApplyClip(PDEId clipId, const Scope& scope) {
  HostPDEObj* clip = HostElements::Of().Find(clipId);
  if (!clip || scope.depth > kMaxDepth) return;
  for (PDEId id : clip->elems) {
    HostPDEObj* c = HostElements::Of().Find(id);
    if (!c) continue;
    HostMatrix m = HostElementMatrix(*c).Then(scope.base);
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
      // The rule comes from the clip path's own paint flags, so even-odd and winding clips can
      // follow one another.
      cairo_set_fill_rule(cr_, (c->paintOp & kPDEEoFill) ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_clip(cr_);
    } else if (c->type == kPDEText) {
      SetMatrix(cr_, m);
      cairo_new_path(cr_);
      // Clipping outlines are not moved to the pixel grid, unlike glyphs that are only filled.
      AddTextPath(*c, -1, true, false);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
      cairo_clip(cr_);
    } else if (c->type == kPDEContainer || c->type == kPDEClip) {
      // Clips grouped inside: each narrows the area in turn.
      Scope inner = scope;
      // The deeper level bounds the recursion, so a clip that contains itself comes to an end.
      ++inner.depth;
      // A clip element is entered by its own id and a container by that of its content, as in each
      // case that is the object whose list of elements is walked.
      ApplyClip(c->type == kPDEClip ? c->id : c->content, inner);
    }
  }
}

namespace {
// Has to be called after the element's matrix is set, because cairo takes the width and the dashes
// in user space.
void SetStroke(cairo_t* cr, const HostDrawState& gs) {
  double width = gs.lineWidth;
  if (width <= 0) {
    // The thinnest line the device can show: one pixel wide.
    double dx = 1, dy = 0;
    // One pixel taken back to user space: under a matrix that doubles sizes the width becomes 0.5.
    cairo_device_to_user_distance(cr, &dx, &dy);
    width = std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  // Cairo's cap and join values have the same numbers as PDF's, so a clamp and a cast are enough.
  cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(std::clamp(gs.lineCap, 0, 2)));
  cairo_set_line_join(cr, static_cast<cairo_line_join_t>(std::clamp(gs.lineJoin, 0, 2)));
  if (gs.miterLimit > 0) cairo_set_miter_limit(cr, std::max(1.0, gs.miterLimit));
  std::vector<double> dashes;
  double total = 0;
  for (double length : HostDashOf(gs)) {
    // Cairo rejects a negative dash length and puts the context into an error state, so such
    // lengths become 0.
    dashes.push_back(std::max(0.0, length));
    total += dashes.back();
  }
  // An all-zero pattern draws nothing in cairo but a solid line here.
  if (total > 0) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), gs.dashPhase);
}
}  // namespace

namespace {
// Stroke adjustment, as renderers do it for crisp rules, frames and table
// cells: lines along the device axes and rectangles filled alone have their
// edges moved to the nearest pixel boundaries, each at least a pixel wide.

// A path as its subpaths of points in device space; false for a path with
// curves or under a matrix that does not keep the axes.
struct DevicePoint {
  double x, y;
};
bool AxisSubpaths(const HostPDEObj& path, const HostMatrix& m, std::vector<std::vector<DevicePoint>>& subpaths,
                  std::vector<bool>& closed) {
  const std::vector<ASInt32>& d = path.path;
  auto v = [&](size_t i) { return HostPathValue(path, i); };
  // Straight matrices only scale, mirror and move; turned ones exchange the axes, as on a page
  // rotated by 90. Under both, a line along an axis stays along an axis.
  const bool straight = std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9, turned = std::fabs(m.a) < 1e-9 && std::fabs(m.d) < 1e-9;
  if (!straight && !turned) return false;
  auto at = [&](size_t i) {
    DevicePoint p;
    m.Apply(v(i), v(i + 1), &p.x, &p.y);
    return p;
  };
  for (size_t i = 0; i < d.size();) {
    switch (d[i]) {
      case kPDEMoveTo:
        if (i + 3 > d.size()) return false;
        subpaths.push_back({at(i + 1)}), closed.push_back(false), i += 3;
        break;
      case kPDELineTo:
        // A line before the first move has no subpath to join. The path then goes through AddPath,
        // which knows how to begin one.
        if (i + 3 > d.size() || subpaths.empty()) return false;
        subpaths.back().push_back(at(i + 1)), i += 3;
        break;
      case kPDERect: {
        if (i + 5 > d.size()) return false;
        const double x = v(i + 1), y = v(i + 2), w = v(i + 3), h = v(i + 4);
        std::vector<DevicePoint> r(4);
        // The corners are taken around the rectangle, so neighbours in the list are joined by a
        // side. A negative width or height needs no special care, because Snap orders the edges
        // later.
        m.Apply(x, y, &r[0].x, &r[0].y), m.Apply(x + w, y, &r[1].x, &r[1].y);
        m.Apply(x + w, y + h, &r[2].x, &r[2].y), m.Apply(x, y + h, &r[3].x, &r[3].y);
        subpaths.push_back(r), closed.push_back(true), i += 5;
        break;
      }
      case kPDEClosePath:
        if (!closed.empty()) closed.back() = true;
        i += 1;
        break;
      default:
        // Curves and unknown codes end the attempt. The output lists may be partly filled by then,
        // and callers discard them.
        return false;
    }
  }
  return true;
}

// The span [lo, hi) of whole pixels that stands for [a, b].
void Snap(double a, double b, double* lo, double* hi) {
  *lo = std::round(std::min(a, b)), *hi = std::round(std::max(a, b));
  // A span that rounds to nothing gets one pixel: 10.2 to 10.4 rounds to 10 and 10 and becomes 10
  // to 11, so a hairline does not vanish. A span from 2.6 to 5.4 becomes 3 to 5.
  if (*hi <= *lo) *hi = *lo + 1;
}

void AddDeviceRects(cairo_t* cr, const std::vector<std::array<double, 4>>& rects) {
  cairo_matrix_t keep;
  // Cairo keeps the path in device space, so rectangles added under identity stay on their pixels
  // when the element's matrix comes back for the fill.
  cairo_get_matrix(cr, &keep);
  cairo_identity_matrix(cr);
  for (const auto& r : rects) cairo_rectangle(cr, r[0], r[1], r[2] - r[0], r[3] - r[1]);
  cairo_set_matrix(cr, &keep);
}

// A fill of one rectangle: adds it adjusted and answers true.
bool AddAdjustedRectangle(cairo_t* cr, const HostPDEObj& path, const HostMatrix& m) {
  std::vector<std::vector<DevicePoint>> subpaths;
  std::vector<bool> closed;
  if (!AxisSubpaths(path, m, subpaths, closed) || subpaths.size() != 1) return false;
  std::vector<DevicePoint> p = subpaths[0];
  // A rectangle drawn with four lines returns to its start, which gives a fifth point equal to the
  // first.
  if (p.size() == 5 && std::fabs(p[4].x - p[0].x) < 1e-6 && std::fabs(p[4].y - p[0].y) < 1e-6) p.pop_back();
  if (p.size() != 4) return false;
  // Sides along the axes, in turn.
  const bool first = std::fabs(p[0].x - p[1].x) < 1e-6;
  for (int k = 0; k < 4; ++k) {
    const DevicePoint a = p[static_cast<size_t>(k)], b = p[static_cast<size_t>((k + 1) % 4)];
    const bool vertical = std::fabs(a.x - b.x) < 1e-6, horizontal = std::fabs(a.y - b.y) < 1e-6;
    // Refuses a slanted side, where both tests are false, and a side of no length, where both are
    // true. The remaining sides must alternate: when the first is vertical, so is the third, and
    // the other two are horizontal.
    if (vertical == horizontal || vertical != (first == (k % 2 == 0))) return false;
  }
  double x0, x1, y0, y1;
  // Points 0 and 2 are opposite corners, so together they give both edges on each axis.
  Snap(p[0].x, p[2].x, &x0, &x1);
  Snap(p[0].y, p[2].y, &y0, &y1);
  AddDeviceRects(cr, {{x0, y0, x1, y1}});
  return true;
}

// A stroke made only of lines along the device axes, without dashes and
// round caps or joins: adds the rectangles it covers, adjusted, and
// answers true.
bool AddAdjustedStroke(cairo_t* cr, const HostPDEObj& path, const HostMatrix& m, const HostDrawState& gs) {
  // Dashes and round shapes cannot be built from pixel rectangles, so those strokes go to cairo.
  if (!HostDashOf(gs).empty() || gs.lineCap == 1 || gs.lineJoin == 1) return false;
  const bool straight = std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9;
  const double scale = straight ? std::fabs(m.a) : std::fabs(m.b);
  // The width must come out alike on both axes. Under a matrix that scales by 2 across and 3 down,
  // vertical and horizontal lines differ in thickness, and cairo draws them instead.
  if (std::fabs((straight ? std::fabs(m.d) : std::fabs(m.c)) - scale) > 1e-6 * scale) return false;
  std::vector<std::vector<DevicePoint>> subpaths;
  std::vector<bool> closed;
  if (!AxisSubpaths(path, m, subpaths, closed)) return false;
  const double half = std::max(gs.lineWidth * scale, 0.0) / 2;
  const bool square = gs.lineCap == 2;
  std::vector<std::array<double, 4>> rects;
  for (size_t s = 0; s < subpaths.size(); ++s) {
    std::vector<DevicePoint> pts = subpaths[s];
    // The closing side is not stored in the path, so the first point is repeated to make it a line
    // like the others.
    if (closed[s] && pts.size() > 1) pts.push_back(pts.front());
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
      const DevicePoint a = pts[k], b = pts[k + 1];
      const bool vertical = std::fabs(a.x - b.x) < 1e-6, horizontal = std::fabs(a.y - b.y) < 1e-6;
      if (vertical && horizontal) continue;
      // Nothing has been added to cairo's path yet, as the rectangles are collected first, so the
      // caller can still draw the whole stroke the usual way.
      if (!vertical && !horizontal) return false;
      // Ends that join another line or have square caps reach half the
      // width further, to the other line's adjusted edge.
      const bool joinedStart = closed[s] || k > 0, joinedEnd = closed[s] || k + 2 < pts.size();
      const double c = vertical ? a.x : a.y;
      const double s0 = vertical ? a.y : a.x, s1 = vertical ? b.y : b.x;
      const bool rising = s0 <= s1;
      const double low = std::min(s0, s1), high = std::max(s0, s1);
      // Start and end are sorted into low and high. For a line drawn from 50 to 10 the start is
      // the high end, so a join at the start extends the line upwards.
      const bool reachLow = (rising ? joinedStart : joinedEnd) || square, reachHigh = (rising ? joinedEnd : joinedStart) || square;
      double lo, hi, from, to;
      // The thickness of the line across its direction. A line at 100 that is one pixel wide spans
      // 99.5 to 100.5, which rounds to 100 and 101: one full row in place of two half-covered
      // ones.
      Snap(c - half, c + half, &lo, &hi);
      // The length along the line: from 10 to 50 at a width of 2, with a join at the far end only,
      // gives 10 to 51.
      Snap(reachLow ? low - half : low, reachHigh ? high + half : high, &from, &to);
      rects.push_back(vertical ? std::array<double, 4>{lo, from, hi, to} : std::array<double, 4>{from, lo, to, hi});
    }
  }
  AddDeviceRects(cr, rects);
  return true;
}
}  // namespace

// Calls draw directly when there is no usable mask, so a mask that fails leaves the element
// visible. Otherwise draw runs inside a group, and the group is composited through the mask with
// the element's real blend mode.
template <class DrawFn>
void HostRasterizer::WithSoftMask(const Paint& paint, ASUns32 cosDoc, const Scope& scope, DrawFn&& draw) {
  QPDFObjectHandle soft = paint.softMask;
  cairo_surface_t* mask = soft.isDictionary() ? SoftMask(soft, cosDoc, paint.st.extMatrix.Then(scope.base), scope) : nullptr;
  if (!mask) return draw(paint, scope);
  // Drawn aside, where blend modes wait for the mask.
  Paint aside = paint;
  // The blend mode must act once, against the page. Inside the group there is no page to blend
  // with, so painting there is plain.
  aside.blend = CAIRO_OPERATOR_OVER;
  Scope inner = scope;
  inner.aside = true;
  cairo_push_group(cr_);
  try {
    draw(aside, inner);
  } catch (...) {
    // The group has to be popped before the exception goes on, or cr_ would keep drawing into it
    // and the restore in Draw would not match its save.
    cairo_pattern_destroy(cairo_pop_group(cr_));
    cairo_surface_destroy(mask);
    throw;
  }
  cairo_pop_group_to_source(cr_);
  // The mask has one sample for each pixel of the target, so it is laid on without a
  // transformation. The matrix is still identity afterwards, and whoever draws next on cr_ has to
  // set its own.
  cairo_identity_matrix(cr_);
  cairo_set_operator(cr_, static_cast<cairo_operator_t>(paint.blend));
  cairo_mask_surface(cr_, mask, 0, 0);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_surface_destroy(mask);
}

void HostRasterizer::DrawText(const HostPDEObj& e, const Scope& scope) {
  const HostMatrix m = HostElementMatrix(e).Then(scope.base);
  if (!Invertible(m)) return;
  // Each run paints in its own mode and state (its ExtGState's soft mask
  // included); invisible and clip-only runs paint nothing.
  for (size_t r = 0; r < e.runs.size(); ++r) {
    const HostTextRun& run = e.runs[r];
    const int mode = run.tstate.renderMode;
    // Mode 3 is invisible and mode 7 only clips; a value outside the range is treated in the same
    // way.
    if (mode == 3 || mode >= 7 || mode < 0) continue;
    HostPDEObj* font = HostElements::Of().Find(run.font);
    const bool type3 = font && font->metrics && font->metrics->type3;
    WithSoftMask(Paint(&run.gstate, run.paint.get(), scope), e.cosDoc, scope, [&](const Paint& paint, const Scope& s) {
      SetMatrix(cr_, m);
      cairo_new_path(cr_);
      if (type3) return DrawType3Run(e, r, m, paint, s);
      // Only text that is filled and not stroked, modes 0 and 4, is moved to the pixel grid.
      AddTextPath(e, static_cast<int>(r), false, mode % 4 == 0);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
      // The remainder after division by 4 tells how to paint: 0 fills, 1 strokes and 2 does both,
      // and modes 4 to 6 repeat this while also clipping. The path is preserved so that the stroke
      // can follow the same outlines.
      if (mode % 4 != 1) PaintWith(paint.st.fill, paint.fillAlpha, paint.blend, s, [&] { cairo_fill_preserve(cr_); });
      if (mode % 4 != 0) {
        SetStroke(cr_, paint.st);
        PaintWith(paint.st.stroke, paint.strokeAlpha, paint.blend, s, [&] { cairo_stroke_preserve(cr_); });
      }
      cairo_new_path(cr_);
    });
  }
}

void HostRasterizer::DrawType3Run(const HostPDEObj& text, size_t r, const HostMatrix& m, const Paint& paint,
                                  const Scope& scope) {
  const HostTextRun& run = text.runs[r];
  // Relies on DrawText having checked that the run's font exists and has metrics.
  const HostFontMetrics& fm = *HostElements::Of().Find(run.font)->metrics;
  const HostTextLayout& layout = HostTextLayoutOf(text);
  if (r >= layout.runs.size()) return;
  HostDrawState ts;
  HostApplyTextRecord(run.tstate, run.paint.get(), &ts);
  const double* gm = fm.glyphMatrix;
  const HostMatrix glyphToText{gm[0], gm[1], gm[2], gm[3], gm[4], gm[5]}, toDevice = HostRunMatrix(run).Then(m);
  // A glyph draws in the state of its text, as a form does at its Do.
  Scope inner = scope;
  inner.depth = scope.depth + 1;
  // Points into the caller's paint, which outlives the glyphs drawn here.
  inner.inherited = &paint.st;
  inner.fillAlpha = paint.fillAlpha, inner.strokeAlpha = paint.strokeAlpha, inner.blend = paint.blend;
  // Glyphs that declare their box (d1) paint shapes only, in the text's
  // colour (its stroke colour in stroke-only modes): as an uncoloured
  // pattern's cell, they are drawn forced to one colour, together while
  // they follow each other, and the text's colour painted through them.
  const bool strokeOnly = run.tstate.renderMode % 4 == 1;
  bool shaping = false;
  const bool keepForced = forced_;
  double keepRgb[3];
  std::copy(forcedRgb_, forcedRgb_ + 3, keepRgb);
  // Ends the open group of shapes, if there is one, and paints the text's colour through it. The
  // old forced state is put back before PaintWith, which would otherwise ignore the real colour or
  // pattern.
  auto paintShapes = [&] {
    if (!shaping) return;
    shaping = false;
    forced_ = keepForced;
    std::copy(keepRgb, keepRgb + 3, forcedRgb_);
    cairo_identity_matrix(cr_);
    cairo_pattern_t* shapes = cairo_pop_group(cr_);
    PaintWith(strokeOnly ? paint.st.stroke : paint.st.fill, strokeOnly ? paint.strokeAlpha : paint.fillAlpha, paint.blend,
              scope, [&] {
                // The group was popped under the identity matrix, so identity must be in force
                // again for the mask to fall on the same pixels.
                cairo_identity_matrix(cr_);
                cairo_mask(cr_, shapes);
              });
    cairo_pattern_destroy(shapes);
  };
  const HostTextLayout::Run& chars = layout.runs[r];
  for (ASInt32 i = chars.first; i < chars.first + chars.count; ++i) {
    const HostCharGeometry& g = layout.chars[static_cast<size_t>(i)];
    PDEId glyph = 0;
    try {
      glyph = HostType3GlyphContent(run.font, fm.CodeAt(run.codes, static_cast<size_t>(g.offset)));
    } catch (const std::exception&) {
      Problem("a Type 3 glyph procedure that cannot be read");
    }
    const HostPDEObj* content = HostElements::Of().Find(glyph);
    if (!content) continue;
    Scope at = inner;
    // From the glyph's own units to text space, then by size, scale and position, then through the
    // run to the device. With a glyph matrix of 0.001 and size 12, a glyph 1000 units wide becomes
    // 12 text units wide.
    at.base = glyphToText.Then(HostMatrix{ts.fontSize * ts.hScale / 100, 0, 0, ts.fontSize, g.origin.x, g.origin.y + ts.rise})
                  .Then(toDevice);
    // A glyph with colours of its own is drawn directly. The shapes collected so far are painted
    // first, so that overlapping glyphs keep their order.
    if (!content->attrs.cacheDevice) {
      paintShapes();
      DrawContentAt(glyph, at);
      continue;
    }
    if (!shaping) {
      cairo_identity_matrix(cr_);
      cairo_push_group(cr_);
      shaping = forced_ = true;
      // Any opaque colour would do, since only the group's alpha is used as the mask.
      forcedRgb_[0] = forcedRgb_[1] = forcedRgb_[2] = 0;
    }
    // Alpha and blend mode are applied when the colour is painted through the shapes; applying
    // them here as well would count them twice.
    at.fillAlpha = at.strokeAlpha = 1, at.blend = CAIRO_OPERATOR_OVER;
    DrawContentAt(glyph, at);
  }
  // Paints the shapes still open after the last glyph, and with that also gives back the forced
  // colour.
  paintShapes();
}

void HostRasterizer::DrawImage(HostPDEObj& e, const Scope& scope, const Paint& paint) {
  const HostMatrix m = HostElementMatrix(e).Then(scope.base);
  QPDFObjectHandle dict = DictOf(e.cos);
  if (!Invertible(m) || !HostOptionalContentVisible(dict.getKey("/OC"))) return;
  SetMatrix(cr_, m);
  // An image fills the unit square of its own space. The clip matters because the patterns repeat
  // their edge samples and would otherwise run on across the page.
  cairo_rectangle(cr_, 0, 0, 1, 1);
  cairo_clip(cr_);
  const auto op = static_cast<cairo_operator_t>(paint.blend);
  const bool interpolate = dict.getKey("/Interpolate").isBool() && dict.getKey("/Interpolate").getBoolValue();
  const cairo_filter_t filter = FilterFor(m, e.image.width, e.image.height, interpolate);
  auto grey = [&](const std::string& why) {
    // What cannot be read still covers its area.
    Problem(why);
    cairo_set_source_rgba(cr_, 0.5, 0.5, 0.5, paint.fillAlpha);
    cairo_paint(cr_);
  };
  if (e.image.flags & kPDEImageIsMask) {
    // A stencil mask paints in the fill colour where its samples say.
    cairo_surface_t* mask = nullptr;
    try {
      // A Decode array that runs downwards, such as [1 0], exchanges the painted and unpainted
      // samples.
      const bool inverted = (e.image.flags & kPDEImageHaveDecode) && e.image.decode[0] > e.image.decode[1];
      mask = HostStencilSurface(HostImageSamples(e), e.image.width, e.image.height, inverted);
    } catch (const HostError&) {
      mask = nullptr;
    } catch (const std::exception&) {
      mask = nullptr;
    }
    if (!mask) Problem("a stencil mask whose samples cannot be read");
    cairo_pattern_t* mp = mask ? UnitSquarePattern(mask, filter) : nullptr;
    if (mask) cairo_surface_destroy(mask);
    // Without a readable mask the whole square is painted in the fill colour, within the clip set
    // above.
    PaintWith(paint.st.fill, paint.fillAlpha, paint.blend, scope, [&] { mp ? cairo_mask(cr_, mp) : cairo_paint(cr_); });
    if (mp) cairo_pattern_destroy(mp);
    return;
  }
  std::shared_ptr<const HostColorSpace> space = SpaceOf(e.colorSpace);
  if (!space) return grey("an image without a colour space the host can show");
  HostImageLayers layers;
  HostImageSurfaces(e, *space, layers);
  if (!layers.color) return grey(layers.error);
  if (!layers.error.empty()) Problem(layers.error);
  cairo_pattern_t* color = UnitSquarePattern(layers.color, filter);
  cairo_pattern_t* alpha = layers.alpha ? UnitSquarePattern(layers.alpha, filter) : nullptr;
  // Masking has no alpha argument, so an image with its own transparency that is also drawn at a
  // lower alpha goes through a group: first colour through mask, then the group at the fill alpha.
  if (alpha && paint.fillAlpha < 1) cairo_push_group(cr_);
  cairo_set_source(cr_, color);
  // Inside the group the paint is plain; the blend mode is applied once, when the group goes onto
  // the page.
  cairo_set_operator(cr_, alpha && paint.fillAlpha < 1 ? CAIRO_OPERATOR_OVER : op);
  if (alpha) cairo_mask(cr_, alpha);
  else cairo_paint_with_alpha(cr_, paint.fillAlpha);
  if (alpha && paint.fillAlpha < 1) {
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, op);
    cairo_paint_with_alpha(cr_, paint.fillAlpha);
  }
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_pattern_destroy(color);
  if (alpha) cairo_pattern_destroy(alpha);
}

void HostRasterizer::DrawShading(const HostPDEObj& e, const Scope& scope, const Paint& paint) {
  const HostMatrix m = HostElementMatrix(e).Then(scope.base);
  if (!Invertible(m)) return;
  SetMatrix(cr_, m);
  HostShadingPaint sp;
  HostShadingPaintOf(e.cos, std::sqrt(std::fabs(m.a * m.d - m.b * m.c)), sp);
  if (!sp.pattern) {
    // A shading that cannot be read still paints the area its clip leaves.
    Problem(sp.error);
    cairo_set_source_rgba(cr_, 0.5, 0.5, 0.5, paint.fillAlpha);
    cairo_paint(cr_);
    return;
  }
  if (sp.hasBox) {
    cairo_rectangle(cr_, sp.box[0], sp.box[1], sp.box[2] - sp.box[0], sp.box[3] - sp.box[1]);
    cairo_clip(cr_);
  }
  // A background is not painted here, in contrast to PatternSource: in PDF it belongs to shading
  // patterns and not to a shading painted directly.
  sp.ClipToLimit(cr_);
  cairo_set_source(cr_, sp.pattern);
  cairo_set_operator(cr_, static_cast<cairo_operator_t>(paint.blend));
  cairo_paint_with_alpha(cr_, paint.fillAlpha);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

void HostRasterizer::DrawForm(HostPDEObj& form, const Scope& scope, const Paint& paint) {
  QPDFObjectHandle dict = DictOf(form.cos);
  if (!HostOptionalContentVisible(dict.getKey("/OC"))) return;
  const HostFormGeometry g = HostFormGeometryOf(form.cos);
  // The form's own matrix comes first, then the one at its Do, then the surrounding content's
  // base. The result is the base for everything inside the form.
  const HostMatrix all = g.matrix.Then(HostElementMatrix(form).Then(scope.base));
  if (!Invertible(all)) return;
  if (g.hasBox) {
    SetMatrix(cr_, all);
    // The box is cut in the form's space, so a turned form is clipped by a turned rectangle.
    cairo_rectangle(cr_, g.box[0], g.box[1], g.box[2] - g.box[0], g.box[3] - g.box[1]);
    cairo_clip(cr_);
  }
  PDEId content = 0;
  try {
    content = HostFormContent(form);
  } catch (const HostError&) {
    content = 0;
  } catch (const std::exception&) {
    content = 0;
  }
  if (!content) {
    Problem("a form whose content cannot be read");
    return;
  }
  Scope inner;
  inner.base = all;
  inner.depth = scope.depth + 1;
  inner.patterns = scope.patterns;
  // Values that the form's content does not set are taken from the state at the Do; the pointer is
  // valid while this call lasts.
  inner.inherited = &paint.st;
  QPDFObjectHandle group = dict.getKey("/Group");
  if (group.isDictionary() && group.getKey("/S").isName() && group.getKey("/S").getName() == "/Transparency") {
    // A transparency group is composited whole, with the alpha and blend
    // mode it is drawn in; inside, they start again.
    cairo_push_group(cr_);
    // The new scope still has alpha 1 and normal blending here. Two overlapping shapes in a group
    // drawn at 0.5 therefore do not show through each other, as the alpha is applied once to the
    // finished group.
    DrawContentAt(content, inner);
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, static_cast<cairo_operator_t>(paint.blend));
    cairo_paint_with_alpha(cr_, paint.fillAlpha);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    return;
  }
  // A plain form is no unit: alpha and blend mode are handed down, and each element inside applies
  // them by itself, so overlaps do show through.
  inner.fillAlpha = paint.fillAlpha;
  inner.strokeAlpha = paint.strokeAlpha;
  inner.blend = paint.blend;
  DrawContentAt(content, inner);
}

// The one way every element is drawn, at the top or nested. It keeps the two limits on depth and
// number, encloses clip, matrix and source in a save and restore, and turns exceptions into
// problems, so that one bad element does not stop its neighbours.
void HostRasterizer::Draw(const HostPDEObj& elem, const Scope& scope) {
  if (scope.depth > kMaxDepth) return;
  if (drawn_ >= kMaxDraws) {
    Problem("drawing stopped after " + std::to_string(kMaxDraws) + " elements");
    return;
  }
  ++drawn_;
  // DrawImage and DrawForm take the element without const, so the qualifier is dropped here.
  HostPDEObj& e = const_cast<HostPDEObj&>(elem);
  cairo_save(cr_);
  try {
    ApplyClip(e.clip, scope);
    // ApplyClip may leave a path behind when it stops early, and what follows expects an empty
    // one.
    cairo_new_path(cr_);
    // Text paints each run in its own state; every other element in its
    // own, under its soft mask.
    if (e.type == kPDEText) {
      DrawText(e, scope);
    } else {
      WithSoftMask(Paint(e.hasGState ? &e.gstate : nullptr, e.paint.get(), scope), e.cosDoc, scope,
                   [&](const Paint& paint, const Scope& s) { DrawPainted(e, paint, s); });
    }
  } catch (const HostError& ex) {
    Problem("an element that cannot be drawn: host error " + std::to_string(ex.Code()));
  } catch (const std::exception& ex) {
    Problem(std::string("an element that cannot be drawn: ") + ex.what());
  }
  cairo_new_path(cr_);
  cairo_restore(cr_);
}

void HostRasterizer::DrawPainted(HostPDEObj& e, const Paint& paint, const Scope& scope) {
  switch (e.type) {
    case kPDEPath: {
      const HostMatrix m = HostElementMatrix(e).Then(scope.base);
      // A path that neither fills nor strokes draws nothing; it may still matter as a clip, which
      // ApplyClip handles.
      if (!Invertible(m) || !(e.paintOp & (kPDEFill | kPDEEoFill | kPDEStroke))) break;
      SetMatrix(cr_, m);
      if (e.paintOp & (kPDEFill | kPDEEoFill)) {
        // Only a path that is a single rectangle along the device axes is adjusted; all others
        // keep their exact outline.
        if (!AddAdjustedRectangle(cr_, e, m)) AddPath(cr_, e);
        cairo_set_fill_rule(cr_, (e.paintOp & kPDEEoFill) ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        PaintWith(paint.st.fill, paint.fillAlpha, paint.blend, scope, [&] { cairo_fill_preserve(cr_); });
      }
      if (e.paintOp & kPDEStroke) {
        // The fill's path may have been an adjusted rectangle, whose edges are not those of the
        // stroke, so the stroke starts from an empty path.
        cairo_new_path(cr_);
        if (AddAdjustedStroke(cr_, e, m, paint.st)) {
          // The adjusted stroke is filled as a set of rectangles that overlap at the corners.
          // Under the even-odd rule those overlaps would stay empty.
          cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
          PaintWith(paint.st.stroke, paint.strokeAlpha, paint.blend, scope, [&] { cairo_fill_preserve(cr_); });
        } else {
          AddPath(cr_, e);
          SetStroke(cr_, paint.st);
          PaintWith(paint.st.stroke, paint.strokeAlpha, paint.blend, scope, [&] { cairo_stroke_preserve(cr_); });
        }
      }
      break;
    }
    case kPDEImage: DrawImage(e, scope, paint); break;
    case kPDEShading: DrawShading(e, scope, paint); break;
    case kPDEForm: DrawForm(e, scope, paint); break;
    case kPDEContainer:
      // Marked content of an optional content group that is off is not drawn.
      if (AtomName(e.tag) == "OC" && !HostOptionalContentVisible(e.cos)) break;
      [[fallthrough]];
    case kPDEGroup: {
      // A group changes neither space nor state, so its scope is a copy that is only one level
      // deeper.
      Scope inner = scope;
      ++inner.depth;
      DrawContentAt(e.content, inner);
      break;
    }
    default:
      break;
  }
}

// Renders the mask's group on a surface of its own and turns it into an A8 surface, one value per
// pixel, which the caller has to destroy. Null means that there is no group to draw or that the
// nesting is too deep.
cairo_surface_t* HostRasterizer::SoftMask(QPDFObjectHandle mask, ASUns32 cosDoc, const HostMatrix& space, const Scope& scope) {
  QPDFObjectHandle group = mask.getKey("/G");
  // Anything but /Alpha counts as a luminosity mask, a missing /S included.
  const bool luminosity = !(mask.getKey("/S").isName() && mask.getKey("/S").getName() == "/Alpha");
  if (!group.isStream() || scope.depth > kMaxDepth) {
    Problem("a soft mask without its group");
    return nullptr;
  }
  QPDFObjectHandle d = group.getDict();
  // The group over its backdrop (luminosity masks: the backdrop colour in
  // the group's colour space, black unless given), drawn where the mask's
  // space puts it, in the space of what is being drawn on.
  cairo_surface_t* target = cairo_get_target(cr_);
  // As large as the surface being drawn on, which may be a pattern's cell, so that the pixels of
  // mask and target correspond one to one.
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* keep = cr_;
  const bool keepForced = forced_;
  // The brightness of the group's own colours is what counts, so a forced colour from outside must
  // not reach it.
  forced_ = false;
  cr_ = cairo_create(drawn);
  if (luminosity) {
    double rgb[3] = {0, 0, 0};
    std::vector<double> bc = HostNumbers(mask.getKey("/BC"));
    QPDFObjectHandle cs = d.getKey("/Group").isDictionary() ? d.getKey("/Group").getKey("/CS") : QPDFObjectHandle::newNull();
    std::shared_ptr<const HostColorSpace> space = cs.isNull() ? nullptr : HostColorSpace::Parse(cs);
    // The backdrop is used only if its number of components fits the group's space; otherwise it
    // stays black, which masks everything out where the group paints nothing.
    if (space && bc.size() == static_cast<size_t>(space->Components())) space->ToRGB(bc.data(), rgb);
    cairo_set_source_rgb(cr_, rgb[0], rgb[1], rgb[2]);
    cairo_paint(cr_);
  }
  const HostFormGeometry g = HostFormGeometryOf(group);
  const HostMatrix all = g.matrix.Then(space);
  if (Invertible(all)) {
    if (g.hasBox) {
      SetMatrix(cr_, all);
      cairo_rectangle(cr_, g.box[0], g.box[1], g.box[2] - g.box[0], g.box[3] - g.box[1]);
      cairo_clip(cr_);
    }
    QPDFObjectHandle res = d.getKey("/Resources");
    PDEId content = HostParseContent(cosDoc, HostContentBytes(group, nullptr), res.isDictionary() ? res : QPDFObjectHandle::newDictionary());
    Scope inner;
    inner.base = all;
    inner.depth = scope.depth + 1;
    inner.patterns = scope.patterns;
    DrawContentAt(content, inner);
    HostElements::Of().Release(content);
  }
  cairo_destroy(cr_);
  cr_ = keep;
  // Both cr_ and the forced flag are set back before the pixels are read, so the rest of the
  // method leaves the drawing state alone.
  forced_ = keepForced;

  // Its luminosity or alpha, through the transfer function when there is one.
  std::shared_ptr<const HostFunction> transfer;
  if (!mask.getKey("/TR").isNull() && !(mask.getKey("/TR").isName() && mask.getKey("/TR").getName() == "/Identity")) {
    transfer = HostFunction::Parse(mask.getKey("/TR"));
    // Only a function from one number to one number can act on a level. Another kind is ignored,
    // and the levels are used as they are.
    if (!transfer || transfer->Inputs() != 1 || transfer->Outputs() != 1) transfer = nullptr;
  }
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  // Cairo may hold drawing back, so a surface has to be flushed before its bytes are read, and
  // marked dirty after they are written from outside.
  cairo_surface_flush(drawn);
  cairo_surface_flush(out);
  const unsigned char* in = cairo_image_surface_get_data(drawn);
  unsigned char* px = cairo_image_surface_get_data(out);
  const int inStride = cairo_image_surface_get_stride(drawn), outStride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      std::memcpy(&v, in + static_cast<size_t>(y) * inStride + 4 * x, 4);
      // Premultiplied over the black a luminosity group starts from.
      double level = luminosity ? (0.3 * (v >> 16 & 0xFF) + 0.59 * (v >> 8 & 0xFF) + 0.11 * (v & 0xFF)) / 255 : (v >> 24) / 255.0;
      if (transfer) transfer->Eval(&level, &level);
      px[static_cast<size_t>(y) * outStride + x] = static_cast<unsigned char>(std::lround(std::clamp(level, 0.0, 1.0) * 255));
    }
  cairo_surface_mark_dirty(out);
  cairo_surface_destroy(drawn);
  return out;
}

bool HostRasterizer::AnyPixelSet(int left, int top, int right, int bottom) const {
  cairo_surface_flush(surface_);
  const unsigned char* px = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  // The area is cut to the surface first. The right and bottom edges are exclusive, so an empty or
  // outlying rectangle answers false.
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, width_), bottom = std::min(bottom, height_);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      uint32_t v;
      std::memcpy(&v, px + static_cast<size_t>(y) * stride + x * 4, 4);
      // Only the alpha counts: black that was painted is set, and an untouched pixel is not.
      if (v >> 24) return true;
    }
  return false;
}

// Gives a pixel as ARGB with its plain colour, while cairo stores colours multiplied by alpha. A
// point outside the surface reads as 0, as a fully transparent one does.
uint32_t HostRasterizer::ColorAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* px = cairo_image_surface_get_data(surface_);
  uint32_t v;
  std::memcpy(&v, px + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_) + x * 4, 4);
  uint32_t a = v >> 24;
  if (a == 0) return 0;
  // Divides the alpha out again, rounded to nearest: with alpha 128 a stored 64 becomes (64 * 255
  // + 64) / 128 = 128. The caller has already excluded alpha 0.
  auto un = [&](int shift) { return std::min(255u, (((v >> shift) & 0xFF) * 255 + a / 2) / a); };
  return a << 24 | un(16) << 16 | un(8) << 8 | un(0);
}

// Copies the part that both bitmaps share; pixels beyond the smaller size keep what they had.
// Every copied pixel becomes opaque, so its colour needs no multiplication by alpha.
void HostRasterizer::LoadBitmap(const WinBitmapBits& bits) {
  cairo_surface_flush(surface_);
  unsigned char* px = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < std::min(height_, bits.height); ++y)
    for (int x = 0; x < std::min(width_, bits.width); ++x) {
      const unsigned char* row = bits.bits + static_cast<size_t>(y) * bits.stride;
      uint32_t v;
      // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 with the mask 0x20.
      // A set bit is white and a clear one black.
      if (bits.bitsPerPixel == 1) v = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
      else std::memcpy(&v, row + 4 * x, 4), v |= 0xFF000000u;
      std::memcpy(px + static_cast<size_t>(y) * stride + 4 * x, &v, 4);
    }
  // Tells cairo that the bytes were changed from outside, so that it does not go on using an older
  // copy.
  cairo_surface_mark_dirty(surface_);
}

// The way back from LoadBitmap. A depth other than 1 is written as four bytes per pixel, so the
// target must have that layout.
void HostRasterizer::StoreBitmap(WinBitmapBits& bits) const {
  for (int y = 0; y < std::min(height_, bits.height); ++y)
    for (int x = 0; x < std::min(width_, bits.width); ++x) {
      unsigned char* row = bits.bits + static_cast<size_t>(y) * bits.stride;
      // The alpha is dropped, so a transparent pixel is stored as black and the top byte of a
      // four-byte pixel is 0.
      const uint32_t v = ColorAt(x, y) & 0xFFFFFF;
      if (bits.bitsPerPixel == 1) {
        const unsigned char mask = static_cast<unsigned char>(0x80 >> (x % 8));
        // In a one-bit bitmap only pure white sets the bit; light greys and the soft edges of
        // shapes turn black. The other bits of the byte are kept.
        if (v == 0xFFFFFF) row[x / 8] |= mask;
        else row[x / 8] &= static_cast<unsigned char>(~mask);
      } else {
        std::memcpy(row + 4 * x, &v, 4);
      }
    }
}
