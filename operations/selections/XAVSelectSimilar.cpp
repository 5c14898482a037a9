/*
 * Compares each text run, sub-path and image with a sample element and appends the matches to the
 * caller's list. The flags work on two levels: a group flag decides whether a comparison such as
 * SameStroke runs at all, and the member flags decide which attributes it looks at. The visit
 * methods combine the groups for their kind of element and pass the verdict to Collect, which
 * drops hidden elements. The flags start cleared and must be set before the walk.
 */
#include "operations/selections/XAVSelectSimilar.h"

#include <cmath>
#include <cstring>

#include "binding/PDFEditCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"

namespace {
// Reals closer than this are equal.
constexpr double kTolerance = 0.009;

// The limit itself is excluded: 1.000 and 1.008 are equal, 1.000 and 1.010 are not.
bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

bool SameColor(const XAElement& a, const XAElement& b, bool fill) {
  XAColor ca, cb;
  a.GetColor(ca, fill);
  b.GetColor(cb, fill);
  return ca.Equals(cb);
}

// A font's name without the subset prefix ("ABCDEF+").
GText PlainFontName(const XAFont& font) {
  // The prefix is cut only when the first plus sign has exactly six characters before it:
  // "ABCDEF+Sans" gives "Sans", while "AB+Sans" stays whole. The six characters themselves are not
  // checked.
  GText name;
  font.GetName(name);
  GBytes bytes;
  name.ConvertTo(bytes, GetSystemEncoding());
  const char* text = bytes.CStr() ? bytes.CStr() : "";
  const char* plus = std::strchr(text, '+');
  return plus && plus - text == 6 ? GText(plus + 1) : GText(text);
}

// Measures how long the text matrix makes the diagonal (1, 1), divided by the root of 2; the
// entries are 16.16 fixed numbers. With a = d = 12 and b = c = 0 this is sqrt(288) / sqrt(2) = 12,
// and a quarter turn (b = 12, c = -12) gives 12 too. Uneven scaling gives a value in between: a =
// 6, d = 12 gives about 9.49.
double PointSize(const XATextRun& run) {
  ASFixedMatrix m{};
  run.GetTextMatrix(m);
  const double a = m.a / 65536.0, b = m.b / 65536.0, c = m.c / 65536.0, d = m.d / 65536.0;
  return std::sqrt((a + c) * (a + c) + (b + d) * (b + d)) / std::sqrt(2.0);
}

// The painting operator of a sub-path without its fill bits, which tell
// the two fill rules apart.
ASInt32 PaintingFlags(const XASubPath& path) { return path.GetPaintOp() & ~(kPDEFill | kPDEEoFill); }
}  // namespace

XAVSelectSimilar::XAVSelectSimilar(GPtrArray* collector, const XAElement* sample) : fSample(sample) {
  fResults = collector;
}

void XAVSelectSimilar::SetFlag(int32_t flag, bool on) {
  // Numbers outside the enumeration are ignored, and GetFlag reports them as off.
  if (flag >= 0 && flag < kFlagCount) fFlags[flag] = on ? 1 : 0;
}

bool XAVSelectSimilar::SameStroke(const XAElement& e) const {
  const XAElement& s = *fSample;
  // Being stroked or not must agree even when no member flag is set. The colour below is compared
  // only for stroked elements, the other attributes whenever their flags are on.
  if (e.IsStroked() != s.IsStroked()) return false;
  if (GetFlag(kStrokeColor) && e.IsStroked() && !SameColor(e, s, false)) return false;
  if (GetFlag(kLineWidth) && !Near(e.GetLineWidth(), s.GetLineWidth())) return false;
  if (GetFlag(kLineCap) && e.GetLineCap() != s.GetLineCap()) return false;
  if (GetFlag(kLineJoin) && e.GetLineJoin() != s.GetLineJoin()) return false;
  if (GetFlag(kMiterLimit) && !Near(e.GetMiterLimit(), s.GetMiterLimit())) return false;
  if (GetFlag(kFlatness) && !Near(e.GetFlatness(), s.GetFlatness())) return false;
  if (GetFlag(kDashPattern) && !s.SameDash(e)) return false;
  return true;
}

bool XAVSelectSimilar::SameFill(const XAElement& e) const {
  const XAElement& s = *fSample;
  if (e.IsFilled() != s.IsFilled()) return false;
  if (GetFlag(kFillColor) && e.IsFilled() && !SameColor(e, s, true)) return false;
  if (GetFlag(kFillType)) {
    const auto* path = dynamic_cast<const XASubPath*>(&e);
    const auto* samplePath = dynamic_cast<const XASubPath*>(&s);
    // An element that is no sub-path never passes this test. A sample that is no sub-path counts
    // as having no painting flags.
    if (!path || (samplePath ? PaintingFlags(*samplePath) : 0) != PaintingFlags(*path)) return false;
  }
  return true;
}

bool XAVSelectSimilar::SameText(const XAElement& e) const {
  const auto* run = dynamic_cast<const XATextRun*>(&e);
  const auto* sample = dynamic_cast<const XATextRun*>(fSample);
  // With the text group on, a sample that is no text run therefore matches nothing.
  if (!run || !sample) return false;
  if (GetFlag(kFont)) {
    const XAFont font = run->GetFont(), sampleFont = sample->GetFont();
    // Names are compared without their subset prefix so that two subsets of one font match; the
    // font type must agree as well.
    if (!(PlainFontName(font) == PlainFontName(sampleFont)) || font.GetFontType() != sampleFont.GetFontType())
      return false;
  }
  if (GetFlag(kSize) && !Near(PointSize(*run), PointSize(*sample))) return false;
  if (GetFlag(kSpacing) &&
      (!Near(run->GetWordSpacing(), sample->GetWordSpacing()) || !Near(run->GetCharSpacing(), sample->GetCharSpacing())))
    return false;
  return true;
}

// Unlike the stroke and fill comparisons this one has no basic condition: with no member flag set,
// every element passes.
bool XAVSelectSimilar::SamePrepress(const XAElement& e) const {
  const XAElement& s = *fSample;
  if (GetFlag(kFillOverprint) && e.GetOverprint(true) != s.GetOverprint(true)) return false;
  if (GetFlag(kStrokeOverprint) && e.GetOverprint(false) != s.GetOverprint(false)) return false;
  if (GetFlag(kStrokeAdjustment) && e.GetStrokeAdjustment() != s.GetStrokeAdjustment()) return false;
  if (GetFlag(kTransferCurve) && !e.SameTransfer(s)) return false;
  if (GetFlag(kHalftone) && !e.SameHalftone(s)) return false;
  if (GetFlag(kBlackGeneration) && !e.SameBlackGeneration(s)) return false;
  if (GetFlag(kUndercolorRemoval) && !e.SameUndercolorRemoval(s)) return false;
  if (GetFlag(kSmoothness) && !Near(e.GetSmoothness(), s.GetSmoothness())) return false;
  if (GetFlag(kRenderingIntent)) {
    GText a, b;
    e.GetRenderingIntent(a, true);
    s.GetRenderingIntent(b, true);
    if (!(a == b)) return false;
  }
  return true;
}

void XAVSelectSimilar::Collect(XAElement& element, bool match) {
  if (match && !element.IsHidden() && fResults) fResults->Append(&element);
}

void XAVSelectSimilar::VisitText(XAElement& run) {
  // The sample is tested first because the comparisons dereference it; without one nothing
  // matches. A member flag has no effect while its group flag is off, and with all groups off
  // every visible run is collected.
  Collect(run, fSample && (!GetFlag(kTextGroup) || SameText(run)) && (!GetFlag(kStrokeGroup) || SameStroke(run)) &&
                   (!GetFlag(kFillGroup) || SameFill(run)) && (!GetFlag(kPrepressGroup) || SamePrepress(run)));
}

void XAVSelectSimilar::VisitSubPath(XAElement& path) {
  // Sub-paths have no text attributes, so the text group rules them out entirely.
  Collect(path, fSample && !GetFlag(kTextGroup) && (!GetFlag(kStrokeGroup) || SameStroke(path)) &&
                    (!GetFlag(kFillGroup) || SameFill(path)) && (!GetFlag(kPrepressGroup) || SamePrepress(path)));
}

void XAVSelectSimilar::VisitImage(XAElement& image) {
  // Images are ruled out by the stroke group as well as the text group, leaving only fill and
  // prepress to compare.
  Collect(image, fSample && !GetFlag(kTextGroup) && !GetFlag(kStrokeGroup) && (!GetFlag(kFillGroup) || SameFill(image)) &&
                     (!GetFlag(kPrepressGroup) || SamePrepress(image)));
}
