// The graphic element's paint: the host graphics state read and written
// whole, fill and stroke colours, line state and rendering intent.
#include <cstring>

#include "binding/HostFrame.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GNumeric.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAElement.h"

namespace {

// Bounds each index into the state's dashes array and sizes the two buffers in SameDash, so it
// must not exceed what the host's array holds.
constexpr int32_t kMaxDashes = 11;
constexpr double kDashTolerance = 0.009;

// The setter, the getter and ConvertPaint share one pointer through the returned reference. It is
// null until set, and ConvertPaint then skips the pass.
XATransferPassProc& TransferPass() {
  static XATransferPassProc proc = nullptr;
  return proc;
}

}  // namespace

void SetTransferPassProc(XATransferPassProc proc) { TransferPass() = proc; }
XATransferPassProc GetTransferPassProc() { return TransferPass(); }

// Fills the whole state either way: when the host call raises an error the default state takes its
// place, so callers have no error to test.
void XAElement::GetGState(PDEGraphicState& out) const {
  const ASInt32 error = RunInHostFrame([&] { PDEElementGetGState(fHost, &out, sizeof out); });
  if (error != 0) PDEDefaultGState(&out, sizeof out);
}

void XAElement::SetGState(const PDEGraphicState& state) {
  XAElementSharedReads::Forget();
  PDEElementSetGState(fHost, &state, sizeof state);
}

// The first read under a kept record stores the state and sets its kGState bit; later reads return
// that copy without asking the host. A default state put in by GetGState after an error is kept in
// the same way. With no kept record, each call reads the host.
PDEGraphicState XAElement::ReadGState() const {
  XAKeptReads* kept = Kept();
  if (kept != nullptr && (kept->held & XAKeptReads::kGState) != 0) return kept->gs;
  PDEGraphicState gs;
  GetGState(gs);
  if (kept != nullptr) {
    kept->gs = gs;
    kept->held |= XAKeptReads::kGState;
  }
  return gs;
}

// The flag replaces wasSetFlags instead of adding to it: the state is written whole but marked
// only for the group the setter changed. Setters pass a copy fresh from ReadGState, so that the
// other fields go back with their present values.
void XAElement::WriteGState(PDEGraphicState& gs, ASUns32 flag) {
  XAElementSharedReads::Forget();
  gs.wasSetFlags = flag;
  SetGState(gs);
}

// ---- Colours -----------------------------------------------------------------

void XAElement::GetFillColor(XAColor& out) const { out.InitFrom(ReadGState().fillColorSpec); }

XAColor XAElement::ColorToRead() const { return XAColor(IsKindOf(kShadingElementKind) ? 0.0 : -1.0); }

void XAElement::GetStrokeColor(XAColor& out) const { out.InitFrom(ReadGState().strokeColorSpec); }

void XAElement::SetFillColor(const XAColor& color, bool keepTint) {
  PDEGraphicState gs = ReadGState();
  color.CopyTo(gs.fillColorSpec);
  if (keepTint) {
    XAColor current(0.0);
    // gs is a local copy, so this read still yields the colour from before the change. If that was
    // a Separation with first component 0.4, then 0.4 goes back into value[0], over what CopyTo
    // put there. The family tested is that of the old colour, not of the new one.
    GetFillColor(current);
    if (current.GetFamily() == kColorFamilySeparation) gs.fillColorSpec.value[0] = DoubleToFixed(current.GetComponent(0));
  }
  WriteGState(gs, kGStateFillFlags);
}

void XAElement::SetStrokeColor(const XAColor& color, bool keepTint) {
  PDEGraphicState gs = ReadGState();
  color.CopyTo(gs.strokeColorSpec);
  if (keepTint) {
    XAColor current(0.0);
    GetStrokeColor(current);
    if (current.GetFamily() == kColorFamilySeparation) gs.strokeColorSpec.value[0] = DoubleToFixed(current.GetComponent(0));
  }
  WriteGState(gs, kGStateStrokeFlags);
}

// True only when a converted colour was written. An element without this paint, a colour already
// in the family and a failed conversion all give false; in the last case the transfer pass may
// have run all the same.
bool XAElement::ConvertPaint(bool fill, int32_t family, const XAColorSpaceParams* options, bool runTransferPass) {
  if (!HasColor(fill)) return false;
  XAColor color(-1.0);
  GetColor(color, fill);
  if (!color.DiffersFromFamily(family)) return false;
  // The transfer functions apply to the colours before they are converted.
  if (runTransferPass && TransferPass() != nullptr) TransferPass()(*this);
  // The pass receives the element itself and may have changed its colours, so the colour is read
  // again; converting the earlier copy would drop that change.
  GetColor(color, fill);
  if (!color.ConvertToFamily(family, options)) return false;
  SetColor(color, fill);
  return true;
}

bool XAElement::ConvertPaintToSpaceOf(bool fill, const XAColor& reference) {
  if (!HasColor(fill)) return false;
  XAColor color(-1.0);
  GetColor(color, fill);
  if (!color.ConvertToSpaceOf(reference)) return false;
  SetColor(color, fill);
  return true;
}

bool XAElement::ConvertFillColor(int32_t family, const XAColorSpaceParams* options, bool runTransferPass) {
  return ConvertPaint(true, family, options, runTransferPass);
}
// Strokes offer no choice about the transfer pass: it is always asked for, and runs if one is set.
bool XAElement::ConvertStrokeColor(int32_t family, const XAColorSpaceParams* options) {
  return ConvertPaint(false, family, options, true);
}
bool XAElement::ConvertFillColorToSpaceOf(const XAColor& reference) { return ConvertPaintToSpaceOf(true, reference); }
bool XAElement::ConvertStrokeColorToSpaceOf(const XAColor& reference) {
  return ConvertPaintToSpaceOf(false, reference);
}

bool XAElement::GetColorIn(XAColor& out, const ASFixedRect& position) {
  int32_t scratch = 0;
  return GetColorIn(out, scratch, position);
}

// The base element has no colour to report at a position: it returns false and leaves both outputs
// as they were.
bool XAElement::GetColorIn(XAColor&, int32_t&, const ASFixedRect&) { return false; }

void XAElement::GetColor(XAColor& out, bool fill) const {
  if (fill) {
    GetFillColor(out);
  } else {
    GetStrokeColor(out);
  }
}

// keepTint is off, so the colour is written as given. ConvertPaint relies on this, since an old
// tint put back would spoil the first converted component.
void XAElement::SetColor(const XAColor& color, bool fill) {
  if (fill) {
    SetFillColor(color, false);
  } else {
    SetStrokeColor(color, false);
  }
}

bool XAElement::ConvertColor(int32_t family, bool fill, const XAColorSpaceParams* options) {
  return fill ? ConvertFillColor(family, options, true) : ConvertStrokeColor(family, options);
}

bool XAElement::ConvertColorToSpaceOf(const XAColor& reference, bool fill) {
  return fill ? ConvertFillColorToSpaceOf(reference) : ConvertStrokeColorToSpaceOf(reference);
}

// ---- Line state --------------------------------------------------------------

double XAElement::GetHostLineWidth() const { return PDEElementGetLineWidth(fHost); }

// The width comes from the host's own call; only when that raises an error is the lineWidth field
// of the state used.
double XAElement::GetLineWidth() const {
  double width = 0;
  if (RunInHostFrame([&] { width = GetHostLineWidth(); }) != 0) width = FixedToDouble(ReadGState().lineWidth);
  return width;
}
double XAElement::GetMiterLimit() const { return FixedToDouble(ReadGState().miterLimit); }
double XAElement::GetFlatness() const { return FixedToDouble(ReadGState().flatness); }
ASInt32 XAElement::GetLineCap() const { return ReadGState().lineCap; }
ASInt32 XAElement::GetLineJoin() const { return ReadGState().lineJoin; }
int32_t XAElement::GetDashCount() const { return ReadGState().dashLen; }

void XAElement::SetLineWidth(double w) {
  PDEGraphicState gs = ReadGState();
  gs.lineWidth = DoubleToFixed(w);
  WriteGState(gs, kGStateLineWidthFlag);
}

void XAElement::SetMiterLimit(double m) {
  PDEGraphicState gs = ReadGState();
  gs.miterLimit = DoubleToFixed(m);
  WriteGState(gs, kGStateMiterFlag);
}

void XAElement::SetFlatness(double f) {
  // Clamps to 0 to 100 before the conversion to fixed: -3 is written as 0 and 250 as 100.
  if (!(f >= 0)) f = 0;  // also a value that is not a number
  if (f > 100) f = 100;
  PDEGraphicState gs = ReadGState();
  gs.flatness = DoubleToFixed(f);
  WriteGState(gs, kGStateFlatnessFlag);
}

void XAElement::SetLineCap(ASInt32 cap) {
  PDEGraphicState gs = ReadGState();
  gs.lineCap = cap;
  WriteGState(gs, kGStateCapFlag);
}

void XAElement::SetLineJoin(ASInt32 join) {
  PDEGraphicState gs = ReadGState();
  gs.lineJoin = join;
  WriteGState(gs, kGStateJoinFlag);
}

// Writes and returns the smallest of the stored count, the capacity and kMaxDashes, never below 0:
// four stored dashes with a capacity of 2 give 2. The phase is set even when no length is.
// GetDashCount, by contrast, returns the stored count unclamped.
int32_t XAElement::GetDash(double& phase, double* lengths, int32_t capacity) const {
  const PDEGraphicState gs = ReadGState();
  int32_t n = gs.dashLen < capacity ? gs.dashLen : capacity;
  if (n > kMaxDashes) n = kMaxDashes;
  if (n < 0) n = 0;
  for (int32_t i = 0; i < n; ++i) lengths[i] = FixedToDouble(gs.dashes[i]);
  phase = FixedToDouble(gs.dashPhase);
  return n;
}

// Lengths beyond kMaxDashes are dropped and a negative count becomes 0, an empty pattern. Entries
// of the dashes array past the new count keep their old values, so dashLen must be respected when
// reading them.
void XAElement::SetDash(double phase, const double* lengths, int32_t count) {
  if (count > kMaxDashes) count = kMaxDashes;
  if (count < 0) count = 0;
  PDEGraphicState gs = ReadGState();
  gs.dashLen = count;
  for (int32_t i = 0; i < count; ++i) gs.dashes[i] = DoubleToFixed(lengths[i]);
  gs.dashPhase = DoubleToFixed(phase);
  WriteGState(gs, kGStateDashFlag);
}

bool XAElement::SameDash(const XAElement& other) const {
  const int32_t n = GetDashCount();
  if (n != other.GetDashCount()) return false;
  // Two empty patterns are the same whatever their phases, as there is nothing for a phase to
  // shift.
  if (n < 1) return true;
  double a[kMaxDashes], b[kMaxDashes], pa = 0, pb = 0;
  const int32_t na = GetDash(pa, a, kMaxDashes);
  // Its return value is not needed: both counts are equal here and are clamped alike, so b holds
  // as many lengths as a.
  other.GetDash(pb, b, kMaxDashes);
  if (!NearlyEqual(pa, pb, kDashTolerance)) return false;
  for (int32_t i = 0; i < na; ++i) {
    if (!NearlyEqual(a[i], b[i], kDashTolerance)) return false;
  }
  return true;
}

// ---- Rendering intent --------------------------------------------------------

void XAElement::GetRenderingIntent(GText& out, bool hideRemovalMarker) const {
  const ASAtom intent = ReadGState().renderIntent;
  const char* name = intent != ASAtomNull ? ASAtomGetString(intent) : "";
  // The marker is a real atom in the state; callers that ask to have it hidden get an empty name,
  // just as when no intent is set.
  if (hideRemovalMarker && std::strcmp(name, kRemoveIntentMarker) == 0) name = "";
  out = GText(name);
}

void XAElement::SetRenderingIntent(const GText& name, int32_t) {
  PDEGraphicState gs = ReadGState();
  // The temporary made by PlatformBytes lives until the end of this statement, so its characters
  // are still there while the atom is looked up.
  gs.renderIntent = ASAtomFromString(PlatformBytes(name).CStr());
  WriteGState(gs, kGStateIntentFlag);
}
