// Small helpers of the Cos-utilities library: page and device rectangles and
// points, rectangles as Cos arrays, inheritable page attributes, atoms of
// localised texts, rendering-intent names and the exact-curve-bounds switch.
#pragma once

#include <cstdint>

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GText.h"
#include "pdfmodel/cos/HostVersion.h"

struct XARealPoint {
  double x = 0, y = 0;
};

CosObj FixedRectToCosArray(const ASFixedRect& rect, CosDoc doc);
void CosArrayToFixedRect(CosObj array, ASFixedRect& out);
void InflateDeviceRect(AVDevRect& rect, int32_t dx, int32_t dy);
void InflatePageRect(ASFixedRect& rect, ASFixed dx, ASFixed dy);
bool RectContainsRect(const ASFixedRect& outer, const ASFixedRect& inner);
bool RectContainsPoint(const ASFixedRect& rect, const ASFixedPoint& point);
void GrowRectToPoint(ASFixedRect& rect, const ASFixedPoint& point);
void RectCorners(const ASFixedRect& rect, ASFixedPoint out[4]);
void TransformRectCorners(const ASFixedMatrix& matrix, ASFixedPoint points[4]);
XARealPoint FixedPointToReal(const ASFixedPoint& point);
ASFixedPoint RealPointToFixed(const XARealPoint& point);
void PageViewDeviceDistanceToPage(AVPageView view, int32_t dx, int32_t dy, ASFixedPoint& out);
void InitIdentityMatrix(double m[6]);
void InitTextState(PDETextState& state);

// The page's value of an inheritable key, following "Parent"; a new null
// object when none. The walk stops at a page tree deeper than
// kMaxPageTreeDepth or one that leads back to a node already passed.
inline constexpr int kMaxPageTreeDepth = 256;
CosObj GetInheritedPageAttribute(PDPage page, ASAtom key);
CosObj GetInheritedDictAttribute(CosObj pageDict, ASAtom key);

ASAtom AtomFromText(uint32_t stringId);
void RenderingIntentName(int32_t code, GText& out);
int32_t RenderingIntentCode(const GText& name);
bool GetExactCurveBounds();
void SetExactCurveBounds(bool on);
