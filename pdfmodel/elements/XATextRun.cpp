/*
 * Presents one run of a host text as an element that can be moved, recoloured, hidden, hit-tested
 * and given another font. The host is addressed by the pair of host text and run index, so both
 * must stay in step with the host's run list. Hiding puts a parking matrix or a replacement colour
 * into the host while the real value waits in the element; the matrix, colour and box readers look
 * there first, so callers still get the real place and colour. Writers that change the text state,
 * the graphics state or the host first forget the shared reads. Tests that need pixels work on a
 * one-run copy painted black, which leaves the document's run alone.
 */
#include "pdfmodel/elements/XATextRun.h"

#include <cmath>

#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/CosFeedback.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/resources/XAPatternRef.h"

namespace {

// Both hooks may stay null: every preference flag then reads as off, and FindRunLine answers false
// without touching its output arguments.
XAPreferenceFlagProc gPreferenceFlag = nullptr;
XARelatedRunsProc gRelatedRuns = nullptr;

constexpr int32_t kMidpointMarkFlag = 16;
// Decides how SetHidden hides a run: with the flag on by parking its matrix, with it off by
// parking its colours. The rough hit test and the crossed frame depend on it too.
constexpr int32_t kParkHiddenTextFlag = 17;

// The handle pens of the graphic element: the usual one and the one of
// mapped elements.
constexpr FeedbackColor kHandlePen{0.0, 0.0, 1.0};
constexpr FeedbackColor kMappedHandlePen{1.0, 0.0, 0.0};

// Render modes 3 (invisible) and 7 (clip only) paint nothing.
bool PaintsNothing(int32_t mode) { return mode == 3 || mode == 7; }

// Releases a host object at the end of a scope, also when a host call raises.
struct Released {
  PDEObject object;
  ~Released() {
    if (object != nullptr) PDERelease(object);
  }
};

// The seven host objects a graphics-state record refers to.
template <class Op>
void ForEachGStateObject(const PDEGraphicState& gs, Op op) {
  // An object found in two slots is visited twice. Acquiring and releasing through this function
  // therefore balance as long as the record is not changed in between.
  for (PDEObject o : {static_cast<PDEObject>(gs.fillColorSpec.space), static_cast<PDEObject>(gs.fillColorSpec.colors),
                      static_cast<PDEObject>(gs.fillColorSpec.pattern), static_cast<PDEObject>(gs.strokeColorSpec.space),
                      static_cast<PDEObject>(gs.strokeColorSpec.colors),
                      static_cast<PDEObject>(gs.strokeColorSpec.pattern), static_cast<PDEObject>(gs.extGState)}) {
    if (o != nullptr) op(o);
  }
}

// The linear part of the text matrix scaled by the font size; the
// translation stays where the run starts.
void FoldFontSize(const double m[6], ASFixed fontSize, double out[6]) {
  // A matrix of 1 0 0 1 72 700 with font size 12 becomes 12 0 0 12 72 700: the scale grows, the
  // start of the run does not move.
  const double size = FixedToDouble(fontSize);
  for (int i = 0; i < 4; ++i) out[i] = m[i] * size;
  out[4] = m[4];
  out[5] = m[5];
}

void FoldFontSize(const ASFixedMatrix& m, ASFixed fontSize, double out[6]) {
  const double values[6] = {FixedToDouble(m.a), FixedToDouble(m.b), FixedToDouble(m.c),
                            FixedToDouble(m.d), FixedToDouble(m.h), FixedToDouble(m.v)};
  FoldFontSize(values, fontSize, out);
}

}  // namespace

// Measures how long the diagonal (1, 1) becomes and divides by the square root of 2, its own
// length. 12 0 0 12 gives 12, and so does the same size turned by 90 degrees, 0 12 -12 0. Uneven
// scales give a value in between: 10 and 20 give about 15.8.
double PointSizeOfMatrix(const double m[6]) { return std::hypot(m[0] + m[2], m[1] + m[3]) / 1.4142135623730951; }

void GetRunSizedMatrix(PDEText text, ASInt32 run, double out[6]) {
  ASFixedMatrix m;
  PDETextGetTextMatrix(text, kPDETextRun, run, &m);
  PDETextState ts{};
  PDETextGetTextState(text, kPDETextRun, run, &ts, sizeof ts);
  FoldFontSize(m, ts.fontSize, out);
}

// Starts from the written matrix in doubles, where GetRunSizedMatrix starts from the fixed-point
// one; the font size is folded in the same way.
void GetRunWrittenSizedMatrix(PDEText text, ASInt32 run, double out[6]) {
  double m[6];
  PDETextGetWrittenMatrix(text, run, m);
  PDETextState ts{};
  PDETextGetTextState(text, kPDETextRun, run, &ts, sizeof ts);
  FoldFontSize(m, ts.fontSize, out);
}

double GetRunPointSize(PDEText text, ASInt32 run) {
  double m[6];
  GetRunWrittenSizedMatrix(text, run, m);
  return PointSizeOfMatrix(m);
}

void SetPreferenceFlagProc(XAPreferenceFlagProc proc) { gPreferenceFlag = proc; }
bool GetPreferenceFlag(int32_t flag) { return gPreferenceFlag != nullptr && gPreferenceFlag(flag); }
void SetRelatedRunsProc(XARelatedRunsProc proc) { gRelatedRuns = proc; }
bool FindRunLine(XANode& container, XATextRun& run, GPtrArray& runs, ASFixedMatrix& upright, ASFixedMatrix& back) {
  return gRelatedRuns != nullptr && gRelatedRuns(container, run, runs, upright, back);
}

// Puts the run's real text matrix on while it is parked, for the life of the
// guard, and the parking matrix back afterwards, also when a host call raises.
class XATextRun::RealTextMatrix {
 public:
  // Does nothing for a run that is not parked. The run must not be parked or unparked while a
  // guard lives, since the destructor looks at fParked again. Guards must not be nested either:
  // the end of the inner one would put the parking matrix back while the outer one still counts on
  // the real matrix.
  explicit RealTextMatrix(const XATextRun& run) : fRun(run) {
    if (fRun.fParked != nullptr) PDETextRunSetTextMatrix(fRun.GetHostText(), fRun.fRun, fRun.fParked);
  }
  ~RealTextMatrix() {
    if (fRun.fParked != nullptr) PDETextRunSetTextMatrix(fRun.GetHostText(), fRun.fRun, &kParkingMatrix);
  }
  RealTextMatrix(const RealTextMatrix&) = delete;
  RealTextMatrix& operator=(const RealTextMatrix&) = delete;

 private:
  const XATextRun& fRun;
};

XATextRun::XATextRun(PDEText text, ASInt32 runIndex, int32_t pageNumber) : XAElement(text, pageNumber), fRun(runIndex) {}

// The parked matrix and colours are not copied: each element owns and deletes its own, and a
// shared pointer would be deleted twice.
XATextRun::XATextRun(const XATextRun& other) : XAVisitable(), XAElement(other), fRun(other.fRun) {}

XATextRun::~XATextRun() {
  // The base would put the parked matrix on the whole text's element matrix.
  try {
    // Colours and matrix go back while the run still holds its host text, which other runs may go
    // on using. Nothing may leave a destructor, so a host error ends the restoring here.
    RestoreColor(fParkedFill, true);
    RestoreColor(fParkedStroke, false);
    Unpark();
  } catch (...) {
  }
  // After a full restore these pointers are already null and the deletes do nothing; after a host
  // error they still hold the kept values, which are freed here. fParked must be null before the
  // base destructor runs.
  delete fParked;
  fParked = nullptr;
  delete fParkedFill;
  delete fParkedStroke;
}

bool XATextRun::IsKindOf(uint32_t kind) const {
  if (kind == kTextRunKind || kind == kGraphicObjectKind) return true;
  if (kind == kPaintedObjectKind) return !IsMapped();
  return XAElement::IsKindOf(kind);
}

// This is the place of the whole text, not of the run within it; a run without a text answers -1.
// The place within the text comes from GetSubIndex, which answers -1 when the run is the only one.
int32_t XATextRun::GetIndex() const { return fText != nullptr ? fText->GetIndex() : -1; }

int32_t XATextRun::GetSubIndex() const { return GetRunCount() == 1 ? -1 : fRun; }

// The cast is unchecked and is used before the base compares anything, so the caller must pass
// another text run.
bool XATextRun::SameAs(const XANode& other) const {
  return fRun == static_cast<const XATextRun&>(other).fRun && XAElement::SameAs(other);
}

XAElement* XATextRun::GetWhole() const { return fText; }

// The new text takes this run as its only run and deletes it in its own destructor, so the run
// must be detached and must not be deleted separately afterwards.
XAElement* XATextRun::MakeWholeElement() const { return new XAText(const_cast<XATextRun*>(this)); }

// ---- Host access -------------------------------------------------------------

void XATextRun::SetHost(PDEText text, ASInt32 runIndex) {
  XAElementSharedReads::Forget();
  // The new text is acquired before the old one is released. If both are the same object and this
  // run holds the last reference, the other order would destroy it in between.
  if (text != nullptr) PDEAcquire(text);
  if (fHost != nullptr) PDERelease(fHost);
  fHost = text;
  fRun = runIndex;
}

void XATextRun::GetTextMatrix(ASFixedMatrix& out) const { PDETextGetTextMatrix(GetHostText(), kPDETextRun, fRun, &out); }

void XATextRun::GetStrokeMatrix(ASFixedMatrix& out) const {
  PDETextGetStrokeMatrix(GetHostText(), kPDETextRun, fRun, &out);
}

void XATextRun::SetStrokeMatrix(const ASFixedMatrix& m) { PDETextRunSetStrokeMatrix(GetHostText(), fRun, &m); }

void XATextRun::GetTextState(PDETextState& out) const {
  // The host is asked once while reads are being kept, and later calls get the kept record. That
  // holds only because SetTextState and the other writers call Forget before they change the host.
  XAKeptReads* kept = Kept();
  if (kept != nullptr && (kept->held & XAKeptReads::kTextState) != 0) {
    out = kept->textState;
    return;
  }
  PDETextGetTextState(GetHostText(), kPDETextRun, fRun, &out, sizeof out);
  if (kept != nullptr) {
    kept->textState = out;
    kept->held |= XAKeptReads::kTextState;
  }
}

void XATextRun::SetTextState(const PDETextState& state) {
  XAElementSharedReads::Forget();
  PDETextRunSetState(GetHostText(), fRun, &state, sizeof state);
}

double XATextRun::GetHostLineWidth() const { return PDETextGetLineWidth(GetHostText(), kPDETextRun, fRun); }

void XATextRun::GetGState(PDEGraphicState& out) const {
  PDETextGetGState(GetHostText(), kPDETextRun, fRun, &out, sizeof out);
}

void XATextRun::SetGState(const PDEGraphicState& state) {
  XAElementSharedReads::Forget();
  PDETextRunSetGState(GetHostText(), fRun, &state, sizeof state);
}

ASInt32 XATextRun::GetRunCount() const { return PDETextGetNumRuns(GetHostText()); }

ASInt32 XATextRun::GetTextLength() const { return PDETextGetText(GetHostText(), kPDETextRun, fRun, nullptr); }

void XATextRun::GetTextBytes(GBytes& out) const {
  // The host is asked twice, first with a null buffer for the length and then for the bytes. A
  // length of zero or less gives empty bytes.
  const ASInt32 n = GetTextLength();
  std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) PDETextGetText(GetHostText(), kPDETextRun, fRun, reinterpret_cast<ASUns8*>(bytes.data()));
  out = GBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

XAFont XATextRun::GetFont() const { return XAFont(PDETextGetFont(GetHostText(), kPDETextRun, fRun)); }

void XATextRun::GetFontInto(XAFont& out) const { out.Attach(PDETextGetFont(GetHostText(), kPDETextRun, fRun)); }

// ---- Text state --------------------------------------------------------------

void XATextRun::WriteTextState(PDETextState& state, ASUns32 flag) {
  // The setters read the whole state, change one field and name only that field here, which
  // replaces whatever flags the state was read with.
  state.wasSetFlags = flag;
  SetTextState(state);
}

int32_t XATextRun::GetRenderMode() const {
  PDETextState ts;
  GetTextState(ts);
  return ts.renderMode;
}

double XATextRun::GetCharSpacing() const {
  PDETextState ts;
  GetTextState(ts);
  return FixedToDouble(ts.charSpacing);
}

double XATextRun::GetWordSpacing() const {
  PDETextState ts;
  GetTextState(ts);
  return FixedToDouble(ts.wordSpacing);
}

void XATextRun::SetRenderMode(int32_t mode) {
  PDETextState ts;
  GetTextState(ts);
  ts.renderMode = mode;
  WriteTextState(ts, kTextStateRenderModeFlag);
}

void XATextRun::SetCharSpacing(double spacing) {
  PDETextState ts;
  GetTextState(ts);
  ts.charSpacing = DoubleToFixed(spacing);
  WriteTextState(ts, kTextStateCharSpacingFlag);
}

void XATextRun::SetWordSpacing(double spacing) {
  PDETextState ts;
  GetTextState(ts);
  ts.wordSpacing = DoubleToFixed(spacing);
  WriteTextState(ts, kTextStateWordSpacingFlag);
}

// Only modes 0 to 2 count as painting here; from mode 3 up both HasFill and HasStroke answer
// false.
bool XATextRun::HasFill() const {
  const int32_t mode = GetRenderMode();
  return mode == 0 || mode == 2;
}

bool XATextRun::HasStroke() const {
  const int32_t mode = GetRenderMode();
  return mode == 1 || mode == 2;
}

// ---- Geometry ----------------------------------------------------------------

void XATextRun::GetMatrix(ASFixedMatrix& out) const {
  // GetTextMatrix would return the parking matrix for a parked run, so callers that want the real
  // place must come through here.
  if (fParked != nullptr) {
    out = *fParked;
    return;
  }
  GetTextMatrix(out);
}

XAMatrix XATextRun::PlacementMatrix() const {
  ASFixedMatrix placement{fixedOne, 0, 0, fixedOne, 0, 0};
  if (fHost != nullptr) PDEElementGetMatrix(fHost, &placement);
  return FixedMatrixToXAMatrix(placement);
}

void XATextRun::GetBaselinePoints(ASFixedPoint& start, ASFixedPoint& end) const {
  ASFixedMatrix text;
  GetMatrix(text);
  // The run's start and its advance are taken through the text matrix and then the text's own
  // matrix. With a text matrix of 1 0 0 1 72 700, an identity placement and an advance of (50, 0),
  // the points are (72, 700) and (122, 700).
  XAMatrix toSpace = FixedMatrixToXAMatrix(text);
  toSpace.Concat(PlacementMatrix());
  const ASFixedMatrix m = XAMatrixToFixed(toSpace);
  const ASFixedPoint origin{0, 0};
  ASFixedPoint advance{0, 0};
  PDETextGetAdvance(GetHostText(), kPDETextRun, fRun, &advance);
  ASFixedMatrixTransform(&start, &m, &origin);
  ASFixedMatrixTransform(&end, &m, &advance);
}

void XATextRun::GetPageMatrix(double out[6]) const {
  // The host would work from the parking matrix, so for a parked run the same product is built
  // here from the kept matrix.
  if (fParked != nullptr) {
    XAMatrix real = FixedMatrixToXAMatrix(*fParked);
    real.Concat(PlacementMatrix());
    real.ToArray(out);
    return;
  }
  PDETextGetPageMatrix(GetHostText(), fRun, out);
}

void XATextRun::GetOrigin(double& x, double& y) const {
  double m[6];
  GetPageMatrix(m);
  x = m[4];
  y = m[5];
}

void XATextRun::GetSizedMatrix(double out[6]) const {
  if (fParked == nullptr) {
    GetRunWrittenSizedMatrix(GetHostText(), fRun, out);
    return;
  }
  PDETextState ts;
  GetTextState(ts);
  FoldFontSize(*fParked, ts.fontSize, out);
}

double XATextRun::GetPointSize() const {
  double m[6];
  GetSizedMatrix(m);
  return PointSizeOfMatrix(m);
}

void XATextRun::GetBBox(ASFixedRect& out) const {
  {
    // The real matrix is on only for the host's box. The baseline points below need no guard,
    // because GetMatrix reads the kept matrix itself.
    RealTextMatrix real(*this);
    PDETextGetBBox(GetHostText(), kPDETextRun, fRun, &out);
  }
  PDETextState ts;
  GetTextState(ts);
  // With character or word spacing the host's box is grown to take in both ends of the baseline;
  // without spacing it stands as the host gave it.
  if (ts.charSpacing == 0 && ts.wordSpacing == 0) return;
  ASFixedPoint start, end;
  GetBaselinePoints(start, end);
  GrowRectToPoint(out, start);
  GrowRectToPoint(out, end);
}

void XATextRun::GetCharBBox(ASInt32 charIndex, ASFixedRect& out) const {
  RealTextMatrix real(*this);
  // The index goes to the host as it is; the run's first character is not added to it.
  PDETextGetBBox(GetHostText(), kPDETextChar, charIndex, &out);
}

bool XATextRun::CarryClip(const double t[6], XAClipCarry* carry) {
  // The clip belongs to the whole text, so a run may carry it along only when no sibling shares
  // it.
  return fText != nullptr && fText->GetRunCount() == 1 && fText->CarryClip(t, carry);
}

bool XATextRun::ConcatMatrix(const double t[6]) {
  ASFixedMatrix fixed;
  GetMatrix(fixed);
  const XAMatrix text = FixedMatrixToXAMatrix(fixed);
  // The change is given in the space the text lies in, the text matrix maps
  // into the space of the text's own matrix P: the run takes P x t x P^-1,
  // so that a move of n points moves it n points whatever P is.
  const XAMatrix placement = PlacementMatrix();
  // If P scales by 2 and t moves by 6, a run at x 10 goes to 20, then 26, then back to 13: the
  // text matrix moves by 3, which the text shows as 6.
  XAMatrix inverse = placement;
  inverse.Invert();
  XAMatrix moved = text;
  moved.Concat(placement);
  moved.Concat(XAMatrix::FromArray(t));
  moved.Concat(inverse);
  double r[6];
  moved.ToArray(r);
  ASFixed out[6];
  DoubleMatrixToFixed(r, out);
  const ASFixedMatrix result{out[0], out[1], out[2], out[3], out[4], out[5]};
  // A parked run moves only in its kept matrix. Writing to the host would bring it back into the
  // picture; Unpark later puts it at the moved place.
  if (fParked != nullptr) {
    *fParked = result;
  } else {
    PDETextRunSetTextMatrix(GetHostText(), fRun, &result);
  }
  // The matrix is already written at this point, so false here does not mean that the move failed.
  if (!MayPaintPattern()) return false;
  return FollowPatterns(XAMatrix::FromArray(t));
}

bool XATextRun::MayPaintPattern() const {
  // While a colour is parked the host's graphics state shows the replacement, which says nothing
  // about the real colour; the answer is then true to be on the sure side.
  if (fParkedFill != nullptr || fParkedStroke != nullptr) return true;
  const PDEGraphicState gs = ReadGState();
  auto pattern = [](const PDEColorSpec& spec) { return spec.space != nullptr && spec.pattern != nullptr; };
  // The render mode is read only for a colour that is a pattern (asked for
  // every run a form's build moves).
  return (pattern(gs.fillColorSpec) && HasFill()) || (pattern(gs.strokeColorSpec) && HasStroke());
}

// ---- Hiding ------------------------------------------------------------------

void XATextRun::Park() {
  // A second Park would save the parking matrix as the real one and lose the run's place.
  if (fParked != nullptr || fHost == nullptr) return;
  auto* saved = new ASFixedMatrix{};
  try {
    GetTextMatrix(*saved);
    PDETextRunSetTextMatrix(GetHostText(), fRun, &kParkingMatrix);
  } catch (...) {
    delete saved;
    throw;
  }
  // Set only after the host has taken the parking matrix, so a run whose parking failed does not
  // count as parked.
  fParked = saved;
}

void XATextRun::Unpark() {
  if (fParked == nullptr) return;
  // The kept matrix is deleted only after the host has taken it; if the call raises, the run stays
  // parked and can be unparked later.
  PDETextRunSetTextMatrix(GetHostText(), fRun, fParked);
  delete fParked;
  fParked = nullptr;
}

void XATextRun::ParkColor(XAColor*& slot, bool fill) {
  if (slot != nullptr) return;
  auto* kept = new XAColor(-1.0);
  // The colour must be read before the slot is filled, because a filled slot is what the getters
  // answer from. The base setters below are called by name, since the run's own would write the
  // replacement into the slot.
  GetColor(*kept, fill);
  slot = kept;
  if (fill) {
    XAElement::SetFillColor(XAColor(0.0), false);
  } else {
    XAElement::SetStrokeColor(XAColor(0.0), false);
  }
}

void XATextRun::RestoreColor(XAColor*& slot, bool fill) {
  if (slot == nullptr) return;
  XAColor* kept = slot;
  // The slot is emptied first so that colour reads during the write reach the host; if the write
  // raises, the kept colour goes back into the slot and is not lost.
  slot = nullptr;
  try {
    if (fill) {
      XAElement::SetFillColor(*kept, false);
    } else {
      XAElement::SetStrokeColor(*kept, false);
    }
  } catch (...) {
    slot = kept;
    throw;
  }
  delete kept;
}

void XATextRun::SetVisible(bool visible) {
  if (visible == IsVisible()) return;
  SetFlag(kFlagInvisible, !visible);
  // Invisible and hidden can both hold a run parked. A run shown again stays parked if it is still
  // hidden without parked colours, because its matrix is then what hides it; with parked colours
  // the matrix can go back.
  if (!visible) {
    Park();
  } else if (!IsHidden() || fParkedFill != nullptr || fParkedStroke != nullptr) {
    Unpark();
  }
}

void XATextRun::SetHidden(bool hidden) {
  if (hidden == IsHidden()) return;
  SetFlag(kFlagHidden, hidden);
  if (hidden) {
    // The preference is asked only when hiding. Showing undoes whatever is found parked, so it
    // works even if the preference has changed since.
    if (GetPreferenceFlag(kParkHiddenTextFlag)) {
      Park();
    } else {
      if (HasFill()) ParkColor(fParkedFill, true);
      if (HasStroke()) ParkColor(fParkedStroke, false);
    }
    return;
  }
  // A run that is still invisible keeps its matrix parked until SetVisible shows it. The colours
  // go back in either case, and an empty slot is skipped.
  if (IsVisible()) Unpark();
  RestoreColor(fParkedFill, true);
  RestoreColor(fParkedStroke, false);
}

// ---- Colours -----------------------------------------------------------------

void XATextRun::GetFillColor(XAColor& out) const {
  if (fParkedFill != nullptr) {
    out.Assign(*fParkedFill);
    return;
  }
  XAElement::GetFillColor(out);
}

void XATextRun::SetFillColor(const XAColor& color, bool keepTint) {
  // A colour set while the fill is parked goes into the slot and reaches the host when the run is
  // shown; keepTint plays no part then. The stroke follows the same rule.
  if (fParkedFill != nullptr) {
    fParkedFill->Assign(color);
    return;
  }
  XAElement::SetFillColor(color, keepTint);
}

void XATextRun::GetStrokeColor(XAColor& out) const {
  if (fParkedStroke != nullptr) {
    out.Assign(*fParkedStroke);
    return;
  }
  XAElement::GetStrokeColor(out);
}

void XATextRun::SetStrokeColor(const XAColor& color, bool keepTint) {
  if (fParkedStroke != nullptr) {
    fParkedStroke->Assign(color);
    return;
  }
  XAElement::SetStrokeColor(color, keepTint);
}

// ---- Copies, hit tests and colour at a point ---------------------------------

PDEText XATextRun::CopySingleRun() const {
  auto copy = static_cast<PDEText>(CopyHostElement(fHost, 0, false, false, nullptr));
  if (copy == nullptr) return nullptr;
  try {
    const ASInt32 n = PDETextGetNumRuns(copy);
    // Later runs are removed first, so that the index of this one still holds. With 5 runs and
    // fRun 2, two runs go from index 3 and then two from index 0, which leaves this run at index
    // 0. The caller must release the copy.
    if (fRun + 1 < n) PDETextRemove(copy, kPDETextRun, fRun + 1, n - fRun - 1);
    if (fRun > 0) PDETextRemove(copy, kPDETextRun, 0, fRun);
    // A parked run is copied where it really is.
    if (fParked != nullptr) PDETextRunSetTextMatrix(copy, 0, fParked);
  } catch (...) {
    PDERelease(copy);
    throw;
  }
  return copy;
}

PDEElement XATextRun::CopyHostInBlack() const {
  PDEText copy = CopySingleRun();
  if (copy == nullptr) return nullptr;
  try {
    PDEGraphicState gs;
    XAColor black(0.0);
    // For a mode that paints nothing the state is built here with a black stroke; otherwise it is
    // read from the run and only the colours its mode paints with are replaced.
    if (PaintsNothing(GetRenderMode())) {
      gs.wasSetFlags = 0xFFF;
      black.CopyTo(gs.strokeColorSpec);
      gs.lineWidth = fixedOne;
      gs.miterLimit = 10 * fixedOne;
    } else {
      // A state the host cannot give leaves the zeroed record.
      RunInHostFrame([&] { GetGState(gs); });
      if (HasStroke()) {
        black.CopyTo(gs.strokeColorSpec);
        gs.wasSetFlags |= kGStateStrokeFlags;
      }
      if (HasFill()) {
        black.CopyTo(gs.fillColorSpec);
        gs.wasSetFlags |= kGStateFillFlags;
      }
    }
    PDETextRunSetGState(copy, 0, &gs, sizeof gs);
  } catch (...) {
    PDERelease(copy);
    throw;
  }
  return copy;
}

bool XATextRun::HitTest(const ASFixedRect& r, int32_t arg, bool rough) {
  bool hit = false;
  {
    RealTextMatrix real(*this);
    hit = PDETextIsAtRect(GetHostText(), kPDETextRun, fRun, r) != 0;
  }
  // The host's answer is enough for a miss, for arg 0, and for a rough test while hidden text is
  // parked. Otherwise a black copy is rendered and the pixels decide.
  if (!hit || arg == 0 || (rough && GetPreferenceFlag(kParkHiddenTextFlag))) return hit;
  PDEElement black = CopyHostInBlack();
  if (black == nullptr) return hit;
  Released done{black};
  return RenderTestRect(r, black);
}

bool XATextRun::GetColorIn(XAColor& out, int32_t& flag, const ASFixedRect& position) {
  const ASFixedPoint point{position.left, position.top};
  PDEElement black = CopyHostInBlack();
  if (black == nullptr) return false;
  Released done{black};
  auto paint = [&](int32_t mode) {
    PDETextState ts;
    PDETextGetTextState(static_cast<PDEText>(black), kPDETextRun, 0, &ts, sizeof ts);
    ts.renderMode = mode;
    ts.wasSetFlags = kTextStateRenderModeFlag;
    PDETextRunSetState(static_cast<PDEText>(black), 0, &ts, sizeof ts);
  };
  bool fill = false;
  if (HasFill() && HasStroke()) {
    // In PDF the stroke is painted over the fill, so it is tried first. A point inside a glyph
    // misses in mode 1 and hits in mode 0, and gets the fill colour; a point that misses both has
    // no colour. Only the copy's mode changes.
    paint(1);
    if (!PixelHitTest(point, black)) {
      paint(0);
      if (!PixelHitTest(point, black)) return false;
      fill = true;
    }
  } else {
    if (!PixelHitTest(point, black)) return false;
    fill = !HasStroke();
  }
  // Colour and overprint come from the run itself, since the copy is black. For a shading pattern
  // the colour is worked out at the point, and that step's result becomes the answer.
  GetColor(out, fill);
  flag = GetOverprint(fill);
  if (out.GetFamily() == kColorFamilyPattern && out.GetPatternKind() == kPatternKindShading) {
    XAShadingRef shading(out.GetSpec());
    return shading.Apply(point, out);
  }
  return true;
}

// ---- Host clip and new runs --------------------------------------------------

void XATextRun::DropHostClip() {
  PDEText copy = CopySingleRun();
  if (copy == nullptr) return;
  XAElementSharedReads::Forget();
  // The copy already holds the parking matrix of a parked run.
  if (fParked != nullptr) PDETextRunSetTextMatrix(copy, 0, &kParkingMatrix);
  // The copy brings its own reference, so only the old one is released. It holds a single run,
  // hence index 0; the old text keeps its run list, and the siblings' indexes still hold.
  PDERelease(fHost);
  fHost = copy;
  fRun = 0;
}

bool XATextRun::DrawsCode(XAFont& font, uint8_t code) {
  PDEFont host = font.GetPDEFont();
  if (host == nullptr) return false;
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  PDETextState ts;
  InitTextState(ts);
  // The glyph is enlarged 100 times, and the rectangle leaves 50 units around the square from 0 to
  // 100, so that parts reaching below or beside it are found too.
  const ASFixedMatrix size{100 * fixedOne, 0, 0, 100 * fixedOne, 0, 0};
  const ASFixedRect around{-50 * fixedOne, 150 * fixedOne, 150 * fixedOne, -50 * fixedOne};
  PDEText probe = PDETextCreate();
  PDETextAdd(probe, kPDETextRun, 0, &code, 1, host, &gs, sizeof gs, &ts, sizeof ts, &size, &size);
  bool drawn = false;
  try {
    drawn = XAElement::RenderTestRect(around, reinterpret_cast<PDEElement>(probe));
  } catch (...) {
    PDERelease(reinterpret_cast<PDEObject>(probe));
    throw;
  }
  PDERelease(reinterpret_cast<PDEObject>(probe));
  return drawn;
}

bool XATextRun::DrawsEveryCode(XAFont& font, const GBytes& codes) {
  PDEFont host = font.GetPDEFont();
  // Only an embedded single-byte subset is probed, since a subset may lack the glyphs of some
  // codes; other fonts are accepted untested.
  if (host == nullptr || font.IsMultiByte() || !font.IsEmbedded() || !font.IsSubset()) return true;
  bool seen[256] = {};
  for (int32_t i = 0; i < codes.Length(); ++i) {
    const ASUns8 code = codes[i];
    // Each code is rendered at most once, and space codes are skipped because they rightly draw
    // nothing. Of the codes for A, A, space and B only A and B are probed.
    if (seen[code]) continue;
    seen[code] = true;
    if (XAFont::IsSpaceCode(GBytes(reinterpret_cast<const char*>(&code), 1), host)) continue;
    if (!DrawsCode(font, code)) return false;
  }
  return true;
}

bool XATextRun::SetFont(XAFont font, bool convert) {
  XAElementSharedReads::Forget();
  if (convert) {
    XAFont current = GetFont();
    GBytes bytes, transcoded;
    GetTextBytes(bytes);
    // Two simple fonts encode alike only by chance (a subset numbers its
    // glyphs as the text met them): the codes go through the characters
    // they stand for, so that the run reads as before. A character the new
    // font has no code for keeps the run as it is. Codes that no character
    // is known for (a symbol font without a text map) are kept.
    GText characters;
    const bool known = current.IsMultiByte() || font.IsMultiByte() ||
                       XAFont::DecodeText(current.GetPDEFont(), bytes, characters);
    if (known && !bytes.IsEmpty()) {
      if (!TranscodeText(bytes, current, font, transcoded) || !DrawsEveryCode(font, transcoded)) return false;
      // Codes that stay as they were keep the run, and with it the gaps the
      // file set between its glyphs, which a run added anew would lose.
      if (!(transcoded == bytes)) {
        ReplaceText(transcoded, font);
        return true;
      }
    }
  }
  // Reached without conversion, for empty text, for codes with no known characters and for codes
  // that come out unchanged: only the font changes and the codes stay.
  PDETextRunSetFont(GetHostText(), fRun, font.GetPDEFont());
  return true;
}

void XATextRun::ReplaceText(const GBytes& bytes, XAFont font) {
  XAElementSharedReads::Forget();
  PDEText text = GetHostText();
  PDEGraphicState gs;
  GetGState(gs);
  PDETextState ts;
  GetTextState(ts);
  ASFixedMatrix textMatrix, strokeMatrix;
  // This is the host's matrix, not the one GetMatrix gives: a parked run is added again with the
  // parking matrix, and its kept matrix remains valid.
  GetTextMatrix(textMatrix);
  GetStrokeMatrix(strokeMatrix);
  GBytes before;
  GetTextBytes(before);
  XAFont former = GetFont();
  // Removing the run may drop the last references to its colour spaces, patterns and state
  // objects, which the saved record still points to. They are held until the new run is in, and
  // released on failure too.
  ForEachGStateObject(gs, [](PDEObject o) { PDEAcquire(o); });
  auto add = [&](const GBytes& codes, XAFont& f) {
    PDETextAdd(text, kPDETextRun, fRun, reinterpret_cast<const ASUns8*>(codes.Data()), codes.Length(), f.GetPDEFont(),
               &gs, sizeof gs, &ts, sizeof ts, &textMatrix, &strokeMatrix);
  };
  try {
    // The run is taken out and added at the same index, so the siblings keep their indexes once
    // this is done.
    PDETextRemove(text, kPDETextRun, fRun, 1);
    try {
      add(bytes, font);
    } catch (...) {
      // The run is not lost: it goes back as it was.
      add(before, former);
      throw;
    }
  } catch (...) {
    ForEachGStateObject(gs, [](PDEObject o) { PDERelease(o); });
    throw;
  }
  ForEachGStateObject(gs, [](PDEObject o) { PDERelease(o); });
}

// ---- Drawing and related runs ------------------------------------------------

void XATextRun::DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const {
  ASFixedPoint start, end, from, to;
  // These points come from the real matrix, so the handles appear at the run's real place even
  // while it is parked.
  GetBaselinePoints(start, end);
  ASFixedMatrixTransform(&from, &matrix, &start);
  ASFixedMatrixTransform(&to, &matrix, &end);
  DrawLineHandles(view, from, to, IsMapped() ? kMappedHandlePen : kHandlePen, GetPreferenceFlag(kMidpointMarkFlag));
}

void XATextRun::DrawCrossedFrame(AVPageView view, const FeedbackColor& pen, int32_t) const {
  if (!IsVisible() || !GetPreferenceFlag(kParkHiddenTextFlag)) return;
  // Moves each component three quarters of the way to 1: 0 becomes 0.75, 0.2 becomes 0.8 and 1
  // stays 1.
  auto lighten = [](double c) { return c + (1.0 - c) * 0.75; };
  const FeedbackColor light{lighten(pen.red), lighten(pen.green), lighten(pen.blue)};
  ASFixedQuad quad;
  {
    RealTextMatrix real(*this);
    PDETextGetQuad(GetHostText(), kPDETextRun, fRun, &quad);
  }
  // The corners go round the quad in order; swapping two neighbours would make the outline cross
  // itself.
  const ASFixedPoint corners[4] = {quad.tl, quad.tr, quad.br, quad.bl};
  FillPageQuad(view, corners, light);
}

void XATextRun::AddRelatedElements(void* context, GPtrArray& list) {
  // Without a container the list stays as it is. The two matrices that FindRunLine also fills are
  // not needed here.
  if (context == nullptr) return;
  ASFixedMatrix upright, back;
  FindRunLine(*static_cast<XANode*>(context), *this, list, upright, back);
}
