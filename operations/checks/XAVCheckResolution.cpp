/*
 * Tests image resolutions and flat CMYK ink totals against a limit and turns the hits into report
 * lines. The resolution checks are handed the two measured directions in TestResolution; the ink
 * check gets page objects in ReportObject and judges their colours in TestValue. A hit goes into a
 * record under the check's type code, together with the limit and the measured value. Report later
 * picks its text by the same code and takes the limit from the record. The static registrations
 * supply the ready-made checks, each inside an item wrapper.
 */
#include "operations/checks/XAVCheckResolution.h"

#include "color/XAColor.h"
#include "operations/checks/CheckResultLine.h"
#include "operations/checks/ElementColorMarks.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
// Both kinds of check store their limit under this key, so WithLimit can build the line for either
// of them from the record alone.
constexpr int32_t kLimitKey = 16;
constexpr int32_t kValueKey = 17;
// A resolution within half a pixel per inch of the limit passes.
constexpr double kTolerance = 0.5;

// Indexed by the variant, 0 to 2. The order matters: the constructor takes the code at the
// variant's place, and GetListCategory compares with the first one.
constexpr int32_t kMinimumCodes[3] = {1133, 1150, 1148};
constexpr int32_t kMaximumCodes[3] = {1134, 1151, 1149};

const GStringTableEntry kTexts[] = {
    {410480, "Check Minimum Resolution"},
    {410481, "Check Resolution is More than %1"},
    {410475, "Check Maximum Resolution"},
    {410476, "Check Resolution is Less than %1"},
    {400195, "Check Maximum CMYK Ink Coverage"},
    {472090, "Effective resolution of images must be more than"},
    {472091, "Effective resolution of images must be less than"},
    {472092, "dpi"},
    {451315, "Total ink coverage of a flat CMYK color must be below"},
    {441010, "%"},
    {111133, "Effective resolution of image is too low"},
    {111150, "Effective resolution of color or gray-scale image is too low"},
    {111148, "Effective resolution of single-bit image is too low"},
    {111134, "Effective resolution of image is too low"},
    {111151, "Effective resolution of color or gray-scale image is too high"},
    {111149, "Effective resolution of single-bit image is too high"},
    {111153, "CMYK ink coverage is too high"},
    {111152, "CMYK ink coverage is too low"},
    {301130, "Effective resolution of image is less than %1"},
    {301114, "Effective resolution of color or grayscale image is less than %1 dpi"},
    {301116, "Effective resolution of single-bit black & white image is less than %1 dpi"},
    {301131, "Effective resolution of image is larger than %1"},
    {301115, "Effective resolution of color or grayscale image is larger than %1 dpi"},
    {301117, "Effective resolution of single-bit black & white image is larger than %1 dpi"},
    {301097, "Total ink coverage of flat CMYK color is larger than %1%"},
    {301129, "Total ink coverage of flat CMYK color is less than %1"},
};

// Makes a new light check on each call and puts it into an item wrapper, because a maker has to
// return an XAVOperation.
template <class Check>
XAVOperation* Wrapped(int32_t limit, int32_t variant, int32_t level) {
  return new XAVItemWrapper(new Check(limit, variant, level));
}
// Only this registration carries the text table for the whole file. The others pass no texts, and
// Init registers no strings for a count of 0.
XAVCheckRegistration gInkAbove("XAVCheckMaximumCMYKInkCoverage",
                               [] { return Wrapped<XAVCheckMaximumCMYKInkCoverage>(300, 2, 2); }, kTexts,
                               static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
// The minimum mode has a prototype of its own so that its records are
// reported.
XAVCheckRegistration gInkBelow("XAVCheckMaximumCMYKInkCoverage",
                               [] { return Wrapped<XAVCheckMaximumCMYKInkCoverage>(300, 1, 2); }, nullptr, 0);
// The three variants share one class name and the limit 72, but differ in type code: 1134, 1151
// and 1149 here, 1133, 1150 and 1148 for the minimum below.
XAVCheckRegistration gMax0("XAVCheckMaximumResolution", [] { return Wrapped<XAVCheckMaximumResolution>(72, 0, 0); }, nullptr, 0);
XAVCheckRegistration gMax1("XAVCheckMaximumResolution", [] { return Wrapped<XAVCheckMaximumResolution>(72, 1, 0); }, nullptr, 0);
XAVCheckRegistration gMax2("XAVCheckMaximumResolution", [] { return Wrapped<XAVCheckMaximumResolution>(72, 2, 0); }, nullptr, 0);
XAVCheckRegistration gMin0("XAVCheckMinimumResolution", [] { return Wrapped<XAVCheckMinimumResolution>(72, 0, 0); }, nullptr, 0);
XAVCheckRegistration gMin1("XAVCheckMinimumResolution", [] { return Wrapped<XAVCheckMinimumResolution>(72, 1, 0); }, nullptr, 0);
XAVCheckRegistration gMin2("XAVCheckMinimumResolution", [] { return Wrapped<XAVCheckMinimumResolution>(72, 2, 0); }, nullptr, 0);

// Gives the line's text for a resolution code. The result 0 means that there is no line, which
// Report tests before it posts.
uint32_t ResolutionTextOf(int32_t code) {
  switch (code) {
    case 1133: return 301130;
    case 1150: return 301114;
    case 1148: return 301116;
    case 1134: return 301131;
    case 1151: return 301115;
    case 1149: return 301117;
    default: return 0;
  }
}

// The limit comes from the record and not from the check, so the line names the limit the hit was
// tested against even if the setting has changed since.
GText WithLimit(uint32_t textId, const XACosDict& record) {
  int32_t limit = 0;
  record.GetInt(kLimitKey, limit);
  GText text = CheckText(textId);
  text.Format1(GText(limit));
  return text;
}
}  // namespace

// ---- Resolution ----------------------------------------------------------------

XAVCheckResolution::XAVCheckResolution(int32_t limit, int32_t variant, int32_t level, bool maximum)
    : XAVLightCheckEx(level), fLimit(limit), fMaximum(maximum) {
  // Codes() reads fMaximum, which the initializer list has already set at this point. Variant 1
  // gives 1151 for a maximum check and 1150 for a minimum check.
  if (variant >= 0 && variant <= 2) SetTypeCode(Codes()[variant]);
}

const int32_t* XAVCheckResolution::Codes() const { return fMaximum ? kMaximumCodes : kMinimumCodes; }

void XAVCheckResolution::GetName(GText& out) const { out = CheckText(fMaximum ? 410475 : 410480); }

void XAVCheckResolution::GetDescription(GText& out) const {
  // The wording names what passes, so a maximum check with limit 300 reads "Check Resolution is
  // Less than 300".
  out = CheckText(fMaximum ? 410476 : 410481);
  out.Format1(GText(fLimit));
}

void XAVCheckResolution::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  // Only the limit is stored, under the key that ReadSettings uses too. Direction and variant come
  // from the constructor, so settings must be read into a check already made with the right ones.
  store.SetInt(1, fLimit);
}

void XAVCheckResolution::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  store.GetInt(1, fLimit);
}

void XAVCheckResolution::TestResolution(double x, double y, XANode& element, XARecordDatabase* records) {
  // One direction out of range is enough for a hit. With 60 by 300 and a minimum of 72 the value
  // is 60, which is below 71.5 and is recorded; 71.6 would pass. For a maximum of 72 the larger
  // value must exceed 72.5.
  const double value = fMaximum ? (x > y ? x : y) : (x < y ? x : y);
  const bool hit = fMaximum ? value > fLimit + kTolerance : value < fLimit - kTolerance;
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(element, record, true);
  record.SetInt(kLimitKey, fLimit);
  record.SetReal(kValueKey, value);
}

bool XAVCheckResolution::Report(XACosDict& record, ReportWriter& writer) {
  const uint32_t text = ResolutionTextOf(GetTypeCode());
  if (text == 0) return true;
  return PostLocatedCheckLine(record, writer, WithLimit(text, record));
}

// ---- Ink coverage --------------------------------------------------------------

XAVCheckMaximumCMYKInkCoverage::XAVCheckMaximumCMYKInkCoverage(int32_t inkCoverageLimit, int32_t inkCoverageMode,
                                                               int32_t level)
    : XAVLightCheckEx(level), fInkCoverageLimit(inkCoverageLimit), fInkCoverageMode(inkCoverageMode) {
  // Report picks its text by this code, while TestValue compares by the mode. A mode other than 1
  // or 2 sets no code here and never gives a hit.
  if (inkCoverageMode == 1) SetTypeCode(kCheckInkCoverageBelowCode);
  if (inkCoverageMode == 2) SetTypeCode(kCheckInkCoverageAboveCode);
}

void XAVCheckMaximumCMYKInkCoverage::GetName(GText& out) const { out = CheckText(400195); }

void XAVCheckMaximumCMYKInkCoverage::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  store.SetInt(1, fInkCoverageLimit);
  store.SetInt(2, fInkCoverageMode);
}

void XAVCheckMaximumCMYKInkCoverage::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  store.GetInt(1, fInkCoverageLimit);
  store.GetInt(2, fInkCoverageMode);
}

bool XAVCheckMaximumCMYKInkCoverage::TestValue(const XAColor& color, int32_t& coverage) const {
  if (!color.IsValid()) return false;
  // Of the patterns, only an uncoloured tiling is painted in one colour given from outside; other
  // patterns bring their own colours and have no single ink total.
  if (color.GetFamily() == kColorFamilyPattern && color.GetPatternKind() != kPatternKindUncolouredTiling)
    return false;
  if (color.GetBaseFamily(false) != kColorFamilyDeviceCMYK) return false;
  // Resolving changes the object, so it is done on a copy of the caller's colour. Afterwards the
  // four components are the inks themselves, also for an Indexed colour.
  XAColor base(color);
  base.ResolveToBase(false);
  double c[4] = {0, 0, 0, 0};
  base.GetComponents(c, 4);
  // The small addend keeps a sum that falls just short of a whole percent through rounding from
  // losing one; the cast then drops the fraction. Inks of 1, 1, 0.5 and 0.6 give 310, a hit above
  // 300, while 300.9 percent becomes 300 and is none.
  coverage = static_cast<int32_t>((c[0] + c[1] + c[2] + c[3]) * 100 + 0.0005);
  if (fInkCoverageMode == 1) return coverage < fInkCoverageLimit;
  if (fInkCoverageMode == 2) return coverage > fInkCoverageLimit;
  return false;
}

void XAVCheckMaximumCMYKInkCoverage::ReportObject(XANode& node, XARecordDatabase* records) {
  if (!node.IsKindOf(kElementKind) || node.IsKindOf(kImageKind)) return;
  auto* element = node.AsElement();
  if (element == nullptr || PaintsWithColouredTiling(*element)) return;
  int32_t coverage = 0;
  bool hit = false;
  if (element->HasFill()) {
    XAColor fill;
    element->GetFillColor(fill);
    hit = TestValue(fill, coverage);
  }
  // The stroke is tested only if the fill is no hit, so an object is recorded at most once and the
  // coverage belongs to the colour that hit.
  if (!hit && element->HasStroke()) {
    XAColor stroke;
    element->GetStrokeColor(stroke);
    hit = TestValue(stroke, coverage);
  }
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(node, record, true);
  record.SetInt(kLimitKey, fInkCoverageLimit);
  record.SetInt(kValueKey, coverage);
}

bool XAVCheckMaximumCMYKInkCoverage::Report(XACosDict& record, ReportWriter& writer) {
  switch (GetTypeCode()) {
    case kCheckInkCoverageAboveCode:
      return PostLocatedCheckLine(record, writer, WithLimit(301097, record));
    case kCheckInkCoverageBelowCode:
      return PostLocatedCheckLine(record, writer, WithLimit(301129, record));
    default:
      return true;
  }
}
