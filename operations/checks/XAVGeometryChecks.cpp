/*
 * Judges placed elements by the four linear entries of their matrix: the lengths of the two axes
 * give the scaling, their dot product the skew and the determinant the flip. ReportObject() tests
 * one node and, on a hit, opens a child record under the check's code; Report() later turns such a
 * record into a located result line. The two halves share nothing but the record, so what the
 * scaling message needs is stored there with the hit. Comparisons are written so that an undefined
 * result is no hit.
 */
#include "operations/checks/XAVGeometryChecks.h"

#include <cmath>
#include <limits>

#include "operations/checks/CheckResultLine.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
// Keys inside a hit's record, shared by ReportObject() and Report(); they are separate from key 1
// of the settings store.
constexpr int32_t kLimitKey = 16;
constexpr int32_t kValueKey = 17;
// Sub-paths, text runs, images, forms, XObjects, PostScript and shadings.
constexpr uint32_t kPlacedKinds = 0xFD800;
// About the cosine of 89 degrees.
constexpr double kSkewCosine = 0.01745;

// Holds the texts of all three checks, which is why only the first registration below passes the
// table.
const GStringTableEntry kTexts[] = {
    {410535, "Check XY Scaling Difference"},
    {410520, "Check for Skewed Objects"},
    {410430, "Check for Flipped Objects"},
    {472030, "Scaling difference must be less than"},
    {472031, "%"},
    {111126, "Different scaling in X and Y direction"},
    {111125, "Object is skewed"},
    {111127, "Object is flipped"},
    {301121, "X and Y scaling of image differs %1 %"},
    {301119, "Image is skewed"},
    {301120, "Image is flipped"},
};
// Objects of one file are initialized from top to bottom, so this registration, which brings the
// texts, has to stay ahead of the other two.
XAVCheckRegistration gFlipped("XAVCheckFlippedObjects",
                              [] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVCheckFlippedObjects(2))); },
                              kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration gSkewed("XAVCheckSkewedObjects",
                             [] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVCheckSkewedObjects(2))); },
                             nullptr, 0);
// The prototype starts with a limit of 15 percent; ReadSettings() can replace it.
XAVCheckRegistration gScaling("XAVCheckXYScalingDifference", [] {
  return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVCheckXYScalingDifference(15, 2)));
}, nullptr, 0);

// A placed object's matrix (identity preset); null for other nodes.
XAElement* PlacedElement(XANode& node, double m[6]) {
  // When null is returned here, m has not been filled, so callers must test the result before they
  // read the matrix.
  if (!node.IsKindOf(kElementKind) || (node.GetKind() & kPlacedKinds) == 0) return nullptr;
  auto* element = node.AsElement();
  if (element == nullptr) return nullptr;
  // Must come before the matrix is fetched. The identity is harmless to both callers: its axes
  // have dot product 0 and its determinant is 1, so it is neither skewed nor flipped.
  m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = 0, m[5] = 0;
  element->GetMatrixDoubles(m);
  return element;
}
}  // namespace

// ---- Scaling -------------------------------------------------------------------

XAVCheckXYScalingDifference::XAVCheckXYScalingDifference(int32_t maxScalingDifference, int32_t level)
    : XAVLightCheck(level), fMaxScalingDifference(maxScalingDifference) {
  SetTypeCode(kCheckXYScalingDifferenceCode);
}

void XAVCheckXYScalingDifference::GetName(GText& out) const { out = CheckText(410535); }

void XAVCheckXYScalingDifference::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetInt(1, fMaxScalingDifference);
}

void XAVCheckXYScalingDifference::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  store.GetInt(1, fMaxScalingDifference);
}

double XAVCheckXYScalingDifference::ScalingDifference(double sx, double sy) {
  // Divides the larger by the smaller, so the order of the arguments does not matter: 1.2 and 1
  // give 20, as do 1 and 1.2. Two zeros, or two infinities, give NaN.
  return (sx > sy ? sx / sy - 1 : sy / sx - 1) * 100;
}

void XAVCheckXYScalingDifference::ReportObject(XANode& node, XARecordDatabase* records) {
  if (!node.IsKindOf(kImageKind)) return;
  auto* image = dynamic_cast<XAImage*>(&node);
  if (image == nullptr) return;
  double m[6] = {1, 0, 0, 1, 0, 0};
  image->GetMatrixDoubles(m);
  int32_t size[2] = {0, 0};
  image->GetSize(size);
  // Axis length on the page per sample. An image of 200 by 100 samples drawn 100 wide and 50 high
  // has 0.5 in both directions, however it is rotated. A size of 0 makes a scaling infinite or NaN
  // instead of trapping, because the division is done in doubles.
  const double sx = std::hypot(m[0], m[1]) / size[0], sy = std::hypot(m[2], m[3]) / size[1];
  // The test below allows a margin of 0.05: with a limit of 15, a difference of 15.04 passes and
  // 15.06 is reported.
  const double v = ScalingDifference(sx, sy);
  // An undefined difference (NaN) is no hit; an infinite one is.
  if (!(v > fMaxScalingDifference + 0.05)) return;
  XACosDict record = XACosDict::OpenChild(records, kCheckXYScalingDifferenceCode, false);
  WriteEntry(node, record, true);
  // The limit is kept with the hit, so the message compares against the value that was in force
  // when the image was tested.
  record.SetInt(kLimitKey, fMaxScalingDifference);
  // An infinite difference is kept as the largest real.
  record.SetReal(kValueKey, std::isinf(v) ? std::numeric_limits<double>::max() : v);
}

bool XAVCheckXYScalingDifference::Report(XACosDict& record, ReportWriter& writer) {
  double v = 0;
  int32_t limit = 0;
  record.GetReal(kValueKey, v);
  record.GetInt(kLimitKey, limit);
  // Whole percent, shown up to the largest integer; a difference that
  // whole percent would show at the limit shows the decimals that read
  // above it.
  const double truncated = std::trunc(v);
  // The bound is tested before the cast, since converting a double outside the integer range is
  // undefined. The largest real, stored for an infinite difference, takes this way.
  const int32_t percent = truncated >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(truncated);
  GText message = CheckText(301121);
  // With a limit of 15, a difference of 27.9 is shown as 27. One of 15.06 truncates to 15, which
  // is not above the limit, so it goes through ComparedText().
  message.Format1(percent > limit ? GText(percent) : ComparedText(v, ComparedDecimals(v, limit, 0), 0));
  return PostLocatedCheckLine(record, writer, message);
}

// ---- Skew ----------------------------------------------------------------------

XAVCheckSkewedObjects::XAVCheckSkewedObjects(int32_t level) : XAVLightCheck(level) {
  SetTypeCode(kCheckSkewedObjectsCode);
}

void XAVCheckSkewedObjects::GetName(GText& out) const { out = CheckText(410520); }

void XAVCheckSkewedObjects::ReportObject(XANode& node, XARecordDatabase* records) {
  double m[6];
  if (PlacedElement(node, m) == nullptr) return;
  // Cosine of the angle between the axes: 0 when they are perpendicular, whatever their lengths.
  // The matrix 1 0 1 1 gives 1 / 1.414 = 0.707 and is a hit. The sign only tells which way the
  // object leans, hence the absolute value below.
  const double g = (m[0] * m[2] + m[1] * m[3]) / (std::hypot(m[0], m[1]) * std::hypot(m[2], m[3]));
  // An axis of length 0 gives NaN: no hit.
  if (!(std::fabs(g) > kSkewCosine)) return;
  XACosDict record = XACosDict::OpenChild(records, kCheckSkewedObjectsCode, false);
  WriteEntry(node, record, true);
  record.SetReal(kLimitKey, 0.0);
  // The angle between the axes in degrees, not the deviation from 90: the example above stores 45.
  record.SetReal(kValueKey, std::acos(g) * 180 / 3.141592653589793);
}

bool XAVCheckSkewedObjects::Report(XACosDict& record, ReportWriter& writer) {
  return PostLocatedCheckLine(record, writer, CheckText(301119));
}

// ---- Flip ----------------------------------------------------------------------

XAVCheckFlippedObjects::XAVCheckFlippedObjects(int32_t level) : XAVLightCheck(level) {
  SetTypeCode(kCheckFlippedObjectsCode);
}

void XAVCheckFlippedObjects::GetName(GText& out) const { out = CheckText(410430); }

void XAVCheckFlippedObjects::ReportObject(XANode& node, XARecordDatabase* records) {
  double m[6];
  // A negative determinant means mirrored. Mirroring one axis gives -1, while a half turn gives
  // (-1)(-1) = 1 and passes. The null test has to stand first, as m is unset without an element;
  // the negated comparison lets 0 and NaN pass.
  if (PlacedElement(node, m) == nullptr || !(m[0] * m[3] - m[1] * m[2] < 0)) return;
  XACosDict record = XACosDict::OpenChild(records, kCheckFlippedObjectsCode, false);
  WriteEntry(node, record, true);
}

bool XAVCheckFlippedObjects::Report(XACosDict& record, ReportWriter& writer) {
  return PostLocatedCheckLine(record, writer, CheckText(301120));
}
