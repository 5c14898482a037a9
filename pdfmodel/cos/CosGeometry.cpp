/*
 * Converts rectangles, points and matrices between fixed, floating, device and Cos form, looks up
 * inherited dictionary entries and translates rendering intents between code and name. The
 * functions work on their arguments and keep nothing between calls, except for the curve-bounds
 * switch, which is stored and handed out here but not applied. Page rectangles have top above
 * bottom in value and device rectangles the reverse, which decides the signs in the inflating
 * functions.
 */
#include "pdfmodel/cos/CosGeometry.h"

#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
bool ExactCurveBounds = false;
// The position plus one is the intent's code, so reordering the names changes what both
// translations return.
const char* const kIntents[] = {"AbsoluteColorimetric", "RelativeColorimetric", "Perceptual", "Saturation"};
}  // namespace

CosObj FixedRectToCosArray(const ASFixedRect& rect, CosDoc doc) {
  const CosObj a = CosNewArray(doc, 1, 4);
  // Left, bottom, right, top is the order of a PDF rectangle; CosArrayToFixedRect reads by the
  // same positions and does not sort swapped corners.
  const ASFixed values[4] = {rect.left, rect.bottom, rect.right, rect.top};
  for (int i = 0; i < 4; ++i) CosArrayPut(a, i, CosNewFixed(doc, 0, values[i]));
  return a;
}

void CosArrayToFixedRect(CosObj array, ASFixedRect& out) {
  out.left = CosFixedValue(CosArrayGet(array, 0));
  out.bottom = CosFixedValue(CosArrayGet(array, 1));
  out.right = CosFixedValue(CosArrayGet(array, 2));
  out.top = CosFixedValue(CosArrayGet(array, 3));
}

void InflateDeviceRect(AVDevRect& r, int32_t dx, int32_t dy) {
  // Device top is the smaller value: 20 to 40 with dy 3 becomes 17 to 43. In InflatePageRect top
  // is the larger one and grows instead.
  r.left -= dx, r.right += dx, r.top -= dy, r.bottom += dy;
}
void InflatePageRect(ASFixedRect& r, ASFixed dx, ASFixed dy) {
  r.left -= dx, r.right += dx, r.top += dy, r.bottom -= dy;
}
bool RectContainsRect(const ASFixedRect& o, const ASFixedRect& i) {
  // Strict on all sides: a shared edge means not contained, so a rectangle does not contain
  // itself.
  return o.left < i.left && o.right > i.right && o.bottom < i.bottom && o.top > i.top;
}
bool RectContainsPoint(const ASFixedRect& r, const ASFixedPoint& p) {
  return r.left < p.h && p.h < r.right && r.bottom < p.v && p.v < r.top;
}
// The rectangle must already hold a real point, as an empty one at zero would keep the origin
// inside.
void GrowRectToPoint(ASFixedRect& r, const ASFixedPoint& p) {
  if (p.h < r.left) r.left = p.h;
  if (p.h > r.right) r.right = p.h;
  if (p.v < r.bottom) r.bottom = p.v;
  if (p.v > r.top) r.top = p.v;
}
// Goes row by row, not round the rectangle.
void RectCorners(const ASFixedRect& r, ASFixedPoint out[4]) {
  out[0] = {r.left, r.top};
  out[1] = {r.right, r.top};
  out[2] = {r.left, r.bottom};
  out[3] = {r.right, r.bottom};
}
void TransformRectCorners(const ASFixedMatrix& m, ASFixedPoint points[4]) {
  const double a = FixedToDouble(m.a), b = FixedToDouble(m.b), c = FixedToDouble(m.c), d = FixedToDouble(m.d),
               e = FixedToDouble(m.h), f = FixedToDouble(m.v);
  for (int i = 0; i < 4; ++i) {
    const XARealPoint p = FixedPointToReal(points[i]);
    // Computed in floating point and converted to fixed once at the end. The points keep their
    // slots, so after a rotation slot 0 need not be the top left.
    points[i] = RealPointToFixed({a * p.x + c * p.y + e, b * p.x + d * p.y + f});
  }
}
XARealPoint FixedPointToReal(const ASFixedPoint& p) { return {FixedToDouble(p.h), FixedToDouble(p.v)}; }
ASFixedPoint RealPointToFixed(const XARealPoint& p) { return {DoubleToFixed(p.x), DoubleToFixed(p.y)}; }

void PageViewDeviceDistanceToPage(AVPageView view, int32_t dx, int32_t dy, ASFixedPoint& out) {
  ASFixedPoint at, origin;
  PageViewDevicePointToPage(view, dx, dy, &at);
  PageViewDevicePointToPage(view, 0, 0, &origin);
  // Subtracting the mapped origin removes the view's offset and leaves scale and rotation: if 0
  // maps to 30 and 10 to 35, the distance is 5.
  out.h = at.h - origin.h;
  out.v = at.v - origin.v;
}

void InitIdentityMatrix(double m[6]) {
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) m[i] = identity[i];
}

void InitTextState(PDETextState& s) {
  s = PDETextState();
  s.wasSetFlags = 0, s.charSpacing = 0, s.wordSpacing = 0, s.renderMode = 0, s.textRise = 0;
  s.fontSize = fixedOne;
  // Horizontal scale is a percentage, so 100 means unscaled.
  s.hScale = 100 * fixedOne;
}

CosObj GetInheritedDictAttribute(CosObj node, ASAtom key) {
  const ASAtom parent = ASAtomFromString("Parent");
  std::vector<CosObj> passed;
  // The nearest value wins, and a node that is no dictionary ends the walk, as does a missing
  // parent at the root.
  for (int depth = 0; CosObjGetType(node) == CosDict && depth < kMaxPageTreeDepth; ++depth) {
    for (const CosObj& p : passed)
      if (p == node) return CosNewNull();  // a Parent loop
    passed.push_back(node);
    const CosObj value = CosDictGet(node, key);
    if (CosObjGetType(value) != CosNull) return value;
    node = CosDictGet(node, parent);
  }
  return CosNewNull();
}

CosObj GetInheritedPageAttribute(PDPage page, ASAtom key) {
  return GetInheritedDictAttribute(PDPageGetCosObj(page), key);
}

ASAtom AtomFromText(uint32_t stringId) {
  GBytes ascii;
  GetLocalizedText(stringId).ConvertTo(ascii, ASCIIEncoding::Instance());
  return ASAtomFromString(ascii.CStr() != nullptr ? ascii.CStr() : "");
}

void RenderingIntentName(int32_t code, GText& out) {
  out.Clear();
  // Other codes, among them the 5 that RenderingIntentCode gives for an unknown name, leave the
  // text empty.
  if (code >= 1 && code <= 4) out = GText(kIntents[code - 1]);
}

int32_t RenderingIntentCode(const GText& name) {
  GBytes bytes;
  name.ConvertTo(bytes, ASCIIEncoding::Instance());
  for (int32_t i = 0; i < 4; ++i)
    if (bytes == GBytes(kIntents[i])) return i + 1;
  return 5;
}

bool GetExactCurveBounds() { return ExactCurveBounds; }
void SetExactCurveBounds(bool on) { ExactCurveBounds = on; }
