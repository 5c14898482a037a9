/*
 * Converts drawing states between the doubles read from a content stream and the fixed-point
 * graphics and text state records, and compares states. Colours, fonts and ExtGStates cross
 * between the two forms as ids and handles of the same objects. Records hold less precision and
 * fewer dash lengths and colour components than a state, so the way back takes the state as read
 * and keeps its numbers wherever the record still holds their fixed form. HostDrawStateOf rebuilds
 * a state from a graphics record, and HostApplyTextRecord then lays a text record over it. The
 * rest puts an ExtGState's entries into a state and gives the colour a space starts with.
 */
#include "platform/host/HostContentState.h"

#include <algorithm>
#include <cmath>

#include "platform/host/Host.h"
#include "platform/host/HostElements.h"

namespace {
PDEObject H(PDEId id) { return HostElements::Handle(id); }
PDEId IdOf(const void* handle) { return HostElements::IdOf(reinterpret_cast<PDEObject>(const_cast<void*>(handle))); }

// The finite check keeps infinities and NaN out of a state, where a NaN would make every later
// comparison of that state fail.
double Num(QPDFObjectHandle o, double fallback) {
  if (!o.isNumber()) return fallback;
  double v = o.getNumericValue();
  return std::isfinite(v) ? v : fallback;
}

// The pointer test spares comparing lengths that two states share. A null dash and an empty list
// both mean solid lines and compare equal through HostDashOf. The phase is left to the callers.
bool SameDash(const HostDrawState& a, const HostDrawState& b) {
  return a.dash == b.dash || HostDashOf(a) == HostDashOf(b);
}

void PaintRecord(const HostPaint& p, PDEColorSpec* spec) {
  *spec = PDEColorSpec{};
  // A colour no operator set is the initial black in DeviceGray, and the
  // record says so: readers see a colour, not the absence of one.
  spec->space = p.space != 0 || p.pattern != 0 ? reinterpret_cast<PDEColorSpace>(H(p.space))
                                               : HostElements::Of().DefaultGState().fillColorSpec.space;
  spec->pattern = reinterpret_cast<PDEPattern>(H(p.pattern));
  spec->colors = reinterpret_cast<PDEDeviceNColors>(H(p.colors));
  // The record has seven value slots while a paint may have up to 32 components: of nine DeviceN
  // components only the first seven go here, and PaintOf takes all nine back from the object in
  // `colors`.
  for (int i = 0; i < 7 && i < p.count; ++i) spec->value[i] = HostFixed(p.values[i]);
}

// A colour from its record; the components as `read` has them while the
// record holds the same space, pattern and values.
HostPaint PaintOf(const PDEColorSpec& spec, const HostPaint* read) {
  HostPaint p;
  p.space = IdOf(spec.space);
  p.pattern = IdOf(spec.pattern);
  p.colors = IdOf(spec.colors);
  HostElements& E = HostElements::Of();
  HostPDEObj* space = E.Find(p.space);
  HostPDEObj* dn = E.Find(p.colors);
  // A DeviceN values object decides the count, up to 32; without one the space's component count
  // does, up to the record's seven slots; with no known space it is 1, as for gray.
  p.count = dn && !dn->values.empty() ? static_cast<int>(std::min<size_t>(dn->values.size(), HostPaint::kMaxComponents))
            : space ? std::clamp(space->comps, 0, 7) : 1;
  // Values are compared in fixed form because that is all the record kept. On a match the whole
  // paint as read is returned, so its doubles survive the round trip; a single changed component
  // makes all of them come from the record or the DeviceN object.
  if (read && read->space == p.space && read->pattern == p.pattern && read->colors == p.colors &&
      read->count == p.count) {
    bool same = true;
    for (int i = 0; i < 7 && i < p.count && same; ++i) same = HostFixed(read->values[i]) == spec.value[i];
    if (same) return *read;
  }
  for (int i = 0; i < p.count; ++i)
    p.values[i] = dn && !dn->values.empty() ? HostDecimal(dn->values[static_cast<size_t>(i)]) : i < 7 ? HostDecimal(spec.value[i]) : 0;
  return p;
}

// Whether two colour space objects are the same space: the same object, the
// same device family (0 is the initial DeviceGray), or the same Cos object.
bool SameSpace(PDEId a, PDEId b) {
  if (a == b) return true;
  HostElements& E = HostElements::Of();
  HostPDEObj* x = E.Find(a);
  HostPDEObj* y = E.Find(b);
  auto family = [](HostPDEObj* s) -> std::string {
    if (!s) return "DeviceGray";
    if (!s->cos.isName()) return {};
    return s->cos.getName().substr(1);
  };
  std::string fx = family(x), fy = family(y);
  // A named space equals only one of the same name, so DeviceRGB against an array space gives
  // "DeviceRGB" against "" and is unequal. An id that finds no object counts as DeviceGray, so
  // past this line both x and y are non-null.
  if (!fx.empty() || !fy.empty()) return fx == fy;
  // An indirect space matches only the same object and generation, even if another object has
  // equal contents. Two direct ones are compared by their written form.
  if (x->cos.isIndirect() || y->cos.isIndirect())
    return x->cos.isIndirect() && y->cos.isIndirect() && x->cos.getObjGen() == y->cos.getObjGen();
  return x->cos.unparse() == y->cos.unparse();
}
}  // namespace

bool HostSamePaint(const HostPaint& a, const HostPaint& b) {
  // The `colors` id is left out on purpose of the comparison of paint: the components themselves
  // are compared below. Equal counts must be checked first, as the loop runs to a's count for
  // both.
  if (a.pattern != b.pattern || a.count != b.count || !SameSpace(a.space, b.space)) return false;
  for (int i = 0; i < a.count; ++i)
    if (a.values[i] != b.values[i]) return false;
  return true;
}

bool HostSameDraw(const HostDrawState& a, const HostDrawState& b) {
  if (&a == &b) return true;
  // The matrix of an ExtGState counts only when one is set, so two states without one are alike
  // whatever extMatrix holds. The cheap number tests come after the paints, and the order does not
  // affect the result.
  return HostSamePaint(a.fill, b.fill) && HostSamePaint(a.stroke, b.stroke) && a.lineWidth == b.lineWidth &&
         a.miterLimit == b.miterLimit && a.flatness == b.flatness && a.lineCap == b.lineCap &&
         a.lineJoin == b.lineJoin && SameDash(a, b) && a.dashPhase == b.dashPhase && a.intent == b.intent &&
         a.extGState == b.extGState && (!a.extGState || a.extMatrix == b.extMatrix) && a.ctm == b.ctm &&
         a.clip == b.clip && a.font == b.font && a.fontSize == b.fontSize && a.charSpacing == b.charSpacing &&
         a.wordSpacing == b.wordSpacing && a.hScale == b.hScale && a.leading == b.leading && a.rise == b.rise &&
         a.renderMode == b.renderMode;
}

bool HostSameDrawExactly(const HostDrawState& a, const HostDrawState& b) {
  if (&a == &b) return true;
  // Spaces must have the same id here, where HostSamePaint accepts equal spaces under different
  // ids. Values beyond the count are ignored, and the clamp keeps the range inside the array.
  auto samePaint = [](const HostPaint& x, const HostPaint& y) {
    return x.space == y.space && x.pattern == y.pattern && x.colors == y.colors && x.count == y.count &&
           std::equal(x.values, x.values + std::clamp(x.count, 0, HostPaint::kMaxComponents), y.values);
  };
  return samePaint(a.fill, b.fill) && samePaint(a.stroke, b.stroke) && a.lineWidth == b.lineWidth &&
         a.miterLimit == b.miterLimit && a.flatness == b.flatness && a.lineCap == b.lineCap &&
         a.lineJoin == b.lineJoin && SameDash(a, b) && a.dashPhase == b.dashPhase && a.intent == b.intent &&
         a.extGState == b.extGState && a.extMatrix == b.extMatrix && a.setFlags == b.setFlags && a.ctm == b.ctm &&
         a.clip == b.clip && a.font == b.font && a.fontSize == b.fontSize && a.charSpacing == b.charSpacing &&
         a.wordSpacing == b.wordSpacing && a.hScale == b.hScale && a.leading == b.leading && a.rise == b.rise &&
         a.renderMode == b.renderMode && a.textSetFlags == b.textSetFlags;
}

bool HostSameStream(const HostStreamState& a, const HostStreamState& b) {
  // Outside a text object the text matrices mean nothing, so leftovers in them do not make two
  // points differ.
  if (a.inText != b.inText || (a.inText && (a.tm != b.tm || a.tlm != b.tlm))) return false;
  if (a.current != b.current && (!a.current || !b.current || !HostSameDraw(*a.current, *b.current))) return false;
  const HostStateLevel* x = a.saved.get();
  const HostStateLevel* y = b.saved.get();
  // Both chains are walked in step from the innermost level. Levels are shared and const, so once
  // the pointers meet all outer levels are the same and the walk can stop; chains of different
  // depth fail at the first level compared.
  while (x != y) {
    if (!x || !y || x->depth != y->depth) return false;
    if (x->state != y->state && !HostSameDraw(*x->state, *y->state)) return false;
    x = x->parent.get();
    y = y->parent.get();
  }
  return true;
}

void HostRecordOf(const HostDrawState& s, PDEGraphicState* gs) {
  *gs = PDEGraphicState{};
  gs->wasSetFlags = s.setFlags;
  PaintRecord(s.fill, &gs->fillColorSpec);
  PaintRecord(s.stroke, &gs->strokeColorSpec);
  const std::vector<double>& dash = HostDashOf(s);
  // The record has room for eleven lengths: a dash of fourteen is cut to its first eleven here,
  // and HostDrawStateOf finds the other three in the state as read.
  gs->dashLen = static_cast<ASInt32>(std::min<size_t>(dash.size(), 11));
  for (ASInt32 i = 0; i < gs->dashLen; ++i) gs->dashes[i] = HostFixed(dash[static_cast<size_t>(i)]);
  gs->dashPhase = HostFixed(s.dashPhase);
  gs->lineWidth = HostFixed(s.lineWidth);
  gs->miterLimit = HostFixed(s.miterLimit);
  gs->flatness = HostFixed(s.flatness);
  gs->lineCap = s.lineCap;
  gs->lineJoin = s.lineJoin;
  gs->renderIntent = s.intent;
  gs->extGState = reinterpret_cast<PDEExtGState>(H(s.extGState));
}

// Font and leading are not put in the record, so a caller that needs them must take them from the
// state.
void HostTextRecordOf(const HostDrawState& s, PDETextState* ts) {
  *ts = PDETextState{};
  ts->wasSetFlags = s.textSetFlags;
  ts->charSpacing = HostFixed(s.charSpacing);
  ts->wordSpacing = HostFixed(s.wordSpacing);
  ts->renderMode = s.renderMode;
  ts->fontSize = HostFixed(s.fontSize);
  ts->hScale = HostFixed(s.hScale);
  ts->textRise = HostFixed(s.rise);
}

HostDrawState HostDrawStateOf(const PDEGraphicState& gs, const HostDrawState* read) {
  // Starting from a copy of the state as read carries over what the graphics record lacks: the
  // matrix, the clip, the font and the text parameters.
  HostDrawState s = read ? *read : HostDrawState{};
  s.setFlags = gs.wasSetFlags;
  s.fill = PaintOf(gs.fillColorSpec, read ? &read->fill : nullptr);
  s.stroke = PaintOf(gs.strokeColorSpec, read ? &read->stroke : nullptr);
  // The dash as read (longer than the record's eleven lengths included)
  // while the record holds its first lengths and phase.
  const std::vector<double>& dash = read ? HostDashOf(*read) : HostDashOf(s);
  bool sameDash = read && gs.dashLen == static_cast<ASInt32>(std::min<size_t>(dash.size(), 11)) &&
                  gs.dashPhase == HostFixed(read->dashPhase);
  // The count test above has already bounded dashLen by the size of `dash`, so the index stays in
  // range.
  for (ASInt32 i = 0; sameDash && i < gs.dashLen; ++i) sameDash = gs.dashes[i] == HostFixed(dash[static_cast<size_t>(i)]);
  // One changed length or a changed phase replaces the whole dash, so lengths past the eleventh go
  // too. A dashLen of zero or less gives a null dash, a solid line.
  if (!sameDash) {
    std::vector<double> lengths;
    for (ASInt32 i = 0; i < std::clamp<ASInt32>(gs.dashLen, 0, 11); ++i) lengths.push_back(HostDecimal(gs.dashes[i]));
    s.dash = lengths.empty() ? nullptr : std::make_shared<const std::vector<double>>(std::move(lengths));
    s.dashPhase = HostDecimal(gs.dashPhase);
  }
  // A width read as 0.1 has no exact 16.16 form; while the record holds the fixed form of 0.1, the
  // state keeps 0.1 itself. With nothing read, the fallbacks equal HostDrawState's own defaults.
  s.lineWidth = HostExact(gs.lineWidth, read ? read->lineWidth : 1);
  s.miterLimit = HostExact(gs.miterLimit, read ? read->miterLimit : 10);
  s.flatness = HostExact(gs.flatness, read ? read->flatness : 0);
  s.lineCap = gs.lineCap;
  s.lineJoin = gs.lineJoin;
  s.intent = gs.renderIntent;
  s.extGState = IdOf(gs.extGState);
  // The matrix kept belongs to the ExtGState as read, so it must not stay with a different one.
  if (!read || read->extGState != s.extGState) s.extMatrix = HostMatrix{};
  return s;
}

// Only the parameters listed are written; font, leading and matrix in `out` stay as they were.
// hScale is a percentage, hence the default of 100.
void HostApplyTextRecord(const PDETextState& ts, const HostDrawState* read, HostDrawState* out) {
  out->textSetFlags = ts.wasSetFlags;
  out->charSpacing = HostExact(ts.charSpacing, read ? read->charSpacing : 0);
  out->wordSpacing = HostExact(ts.wordSpacing, read ? read->wordSpacing : 0);
  out->renderMode = ts.renderMode;
  out->fontSize = HostExact(ts.fontSize, read ? read->fontSize : 0);
  out->hScale = HostExact(ts.hScale, read ? read->hScale : 100);
  out->rise = HostExact(ts.textRise, read ? read->rise : 0);
}

// An entry that is absent or of the wrong type leaves its parameter as it was. The state's
// extGState id and extMatrix are not set here and remain the caller's to set.
void HostApplyExtGState(HostDrawState& s, QPDFObjectHandle dict, PDEId font) {
  if (!dict.isDictionary()) return;
  QPDFObjectHandle v = dict.getKey("/LW");
  if (v.isNumber()) s.lineWidth = Num(v, s.lineWidth), s.setFlags |= kPDELineWidthWasSet;
  v = dict.getKey("/LC");
  if (v.isInteger()) s.lineCap = v.getIntValueAsInt(), s.setFlags |= kPDELineCapWasSet;
  v = dict.getKey("/LJ");
  if (v.isInteger()) s.lineJoin = v.getIntValueAsInt(), s.setFlags |= kPDELineJoinWasSet;
  v = dict.getKey("/ML");
  if (v.isNumber()) s.miterLimit = Num(v, s.miterLimit), s.setFlags |= kPDEMiterLimitWasSet;
  v = dict.getKey("/FL");
  if (v.isNumber()) s.flatness = Num(v, s.flatness), s.setFlags |= kPDEFlatnessWasSet;
  v = dict.getKey("/RI");
  // Turning the name into an atom needs the running host's atom table; without a host the intent
  // stays unchanged. The substr drops the leading slash.
  if (v.isName() && Host::Running())
    s.intent = Host::Running()->Atoms().FromString(v.getName().substr(1).c_str()), s.setFlags |= kPDERenderIntentWasSet;
  v = dict.getKey("/D");
  // The entry is an array of lengths and a phase: [[3 2] 1] gives lengths 3 and 2 with phase 1,
  // and [[] 0] gives solid lines. A length that is no number becomes 0, which keeps the count and
  // places of the others.
  if (v.isArray() && v.getArrayNItems() == 2 && v.getArrayItem(0).isArray()) {
    std::vector<double> lengths;
    for (QPDFObjectHandle l : v.getArrayItem(0).aitems()) lengths.push_back(Num(l, 0));
    s.dash = lengths.empty() ? nullptr : std::make_shared<const std::vector<double>>(std::move(lengths));
    s.dashPhase = Num(v.getArrayItem(1), 0);
    s.setFlags |= kPDEDashWasSet;
  }
  v = dict.getKey("/Font");
  // Only the size is read from the array; the font is the id the caller passed. No flag is raised
  // in textSetFlags.
  if (v.isArray() && v.getArrayNItems() == 2 && v.getArrayItem(1).isNumber()) {
    s.font = font;
    s.fontSize = Num(v.getArrayItem(1), 0);
  }
}

// Only the count and values are written, so the caller sets the paint's space, pattern and DeviceN
// object. All 32 values are cleared first, leaving nothing of an earlier colour.
void HostInitialColor(QPDFObjectHandle space, const std::string& family, int comps, HostPaint* paint) {
  paint->count = std::clamp(comps, 0, HostPaint::kMaxComponents);
  std::fill(paint->values, paint->values + HostPaint::kMaxComponents, 0.0);
  if (family == "Separation" || family == "DeviceN") {
    std::fill(paint->values, paint->values + paint->count, 1.0);
  } else if (family == "DeviceCMYK") {
    paint->values[3] = 1;
  } else if (family == "Lab" || family == "ICCBased") {
    // Components start at 0, moved into their ranges.
    QPDFObjectHandle range;
    // Both families are arrays with their parameters second: a dictionary for Lab, a stream for
    // ICCBased. In any other shape `range` is no array, the loop below does not run, and the
    // components stay 0.
    if (space.isArray() && space.getArrayNItems() > 1) {
      QPDFObjectHandle p = space.getArrayItem(1);
      range = family == "Lab" ? (p.isDictionary() ? p.getKey("/Range") : QPDFObjectHandle())
                              : (p.isStream() ? p.getDict().getKey("/Range") : QPDFObjectHandle());
    }
    const int first = family == "Lab" ? 1 : 0;  // Lab ranges bound a* and b*; L* starts at 0
    for (int i = first; range.isArray() && i < paint->count; ++i) {
      int k = 2 * (i - first);
      if (k + 1 >= range.getArrayNItems()) break;
      // For Lab with a range of [10 100 -128 127], a* starts at 10 and b* at 0. std::clamp needs
      // its low bound no greater than its high one, so the max turns a reversed pair such as [5 1]
      // into 5 and 5.
      paint->values[i] = std::clamp(0.0, Num(range.getArrayItem(k), 0), std::max(Num(range.getArrayItem(k), 0), Num(range.getArrayItem(k + 1), 0)));
    }
  }
}
