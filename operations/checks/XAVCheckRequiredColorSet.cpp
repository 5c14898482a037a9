/*
 * Tests page colours against a set of permitted tints, and can also move a colour onto the nearest
 * one. TestObject sends images to a check of their colour space against the image mapping, and
 * other elements to a check of fill and stroke against black and the entries. Both checks first
 * resolve the XAColor to its base in place, so the caller's colour may change even when it fits.
 * CMYK comparisons go through TintLineDistance, which sees an entry as the line of its tints. The
 * image mapping is an entry index or a negative code, so code that removes entries must keep it in
 * step.
 */
#include "operations/checks/XAVCheckRequiredColorSet.h"

#include <algorithm>

#include "color/XAColor.h"
#include "foundation/base/GNumeric.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr uint32_t kNameText = 492801;
constexpr uint32_t kResultText = 308504;
// A limit on squared distances between CMYK values from 0 to 1, so it admits a straight distance
// of about 0.07, not 0.005.
constexpr double kNear = 0.005;

const GStringTableEntry kTexts[] = {
    {492801, "Check required Color Set"},
    {113193, "Color is not part of the required color set"},
    {308504, "Color used that is not from the required color set"},
    {492790, "C"},
    {492791, "M"},
    {492792, "Y"},
    {492793, "K"},
    {492802, "Document must only use tints of the following colors:"},
    {492803, "Snap to nearest tint of the following colors:"},
    {492804, "Black"},
    {492805, "CMYK"},
    {492810, "Spot color"},
    {492812, "Map images to"},
    {492813, "New"},
    {492814, "Remove"},
};
XAVCheckRegistration gRegistration("XAVCheckRequiredColorSet", [] { return static_cast<XAVOperation*>(new XAVCheckRequiredColorSet); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// Entries hold percentages, while the colour calls and the distance work with 0 to 1.
void EntryValues(const XAVColorSetEntry& e, double out[4]) {
  out[0] = e.C * 0.01, out[1] = e.M * 0.01, out[2] = e.Y * 0.01, out[3] = e.K * 0.01;
}

// A null name is compared as an empty string, because a std::string must not be built from a null
// pointer. The match is exact, case included.
bool SpotNameIs(const XAColor& color, const std::string& name) {
  const GBytes spot = color.GetSpotName();
  return std::string(spot.CStr() ? spot.CStr() : "") == name;
}
}  // namespace

// Projects x onto the line from zero to p; the tint is the foot of the perpendicular. With x =
// (0.4, 0.1, 0, 0) and p = (0.8, 0, 0, 0), q is 0.64, xp 0.32 and xx 0.17, so the tint is 0.5 and
// the squared distance 0.01, which is too far for kNear.
double TintLineDistance(const double x[4], const double p[4], double& tint) {
  double q = 0, xp = 0, xx = 0;
  for (int i = 0; i < 4; ++i) q += p[i] * p[i], xp += x[i] * p[i], xx += x[i] * x[i];
  tint = 0;
  // An all-zero entry has no direction and would divide by zero below. The huge distance keeps it
  // from ever matching or being chosen as nearest.
  if (NearlyEqual(q, 0, FoundationTolerance)) return 1e37;
  tint = xp / q;
  if (tint <= 1) return (xx * q - xp * xp) / q;
  // Past full strength the nearest permitted point is the entry itself. For K 0.9 against an entry
  // of K 0.5 the projection gives 1.8, so the tint becomes 1 and the squared distance 0.16.
  tint = 1;
  double d = 0;
  for (int i = 0; i < 4; ++i) d += (x[i] - p[i]) * (x[i] - p[i]);
  return d;
}

bool IsColorOutsideSet(XAColor& color, bool black, const std::vector<XAVColorSetEntry>& entries) {
  color.ResolveToBase(false);
  switch (color.GetFamily()) {
    case kColorFamilyDeviceGray:
      // Any gray is a tint of black, so only the black switch decides and the entries are not
      // consulted.
      return !black;
    case kColorFamilyDeviceCMYK: {
      double x[4];
      color.GetCMYK(x[0], x[1], x[2], x[3]);
      // With almost no C, M and Y the colour is a tint of black whatever its K. At 0.04 in each of
      // the three the sum is 0.0048, still within the limit.
      if (black && NearlyEqual(x[0] * x[0] + x[1] * x[1] + x[2] * x[2], 0, kNear)) return false;
      for (const XAVColorSetEntry& e : entries) {
        // A process mixture never satisfies a spot entry, even with equal CMYK values; only a
        // Separation can.
        if (e.isSpot) continue;
        double p[4], tint = 0;
        EntryValues(e, p);
        if (TintLineDistance(x, p, tint) < kNear) return false;
      }
      return true;
    }
    case kColorFamilySeparation:
      for (const XAVColorSetEntry& e : entries) {
        if (!e.isSpot || !SpotNameIs(color, e.spotName)) continue;
        if (color.GetProcessFamily() != kColorFamilyDeviceCMYK) continue;
        double alternate[4] = {0, 0, 0, 0};
        color.GetAlternateColor(alternate, 4);
        const double tint = color.GetComponentCount() > 0 ? color.GetComponent(0) : 1.0;
        double p[4];
        EntryValues(e, p);
        // The name alone is not enough: the alternate colour must also agree with the entry scaled
        // by the tint. An entry of C 100, M 50 used at tint 0.5 is expected to give 0.5, 0.25, 0,
        // 0, with a tolerance of 0.05. The first entry that gets this far decides; later ones of
        // the same name are not tried.
        return !RectsNearlyEqual(alternate[0], alternate[1], alternate[2], alternate[3], p[0] * tint, p[1] * tint,
                                 p[2] * tint, p[3] * tint, 0.05);
      }
      return true;
    default:
      return true;
  }
}

bool ImageOutsideMapping(XAColor& color, int32_t imageMapping, const std::vector<XAVColorSetEntry>& entries) {
  color.ResolveToBase(false);
  switch (color.GetFamily()) {
    case kColorFamilyDeviceGray:
      return imageMapping != kMapImagesToBlack;
    case kColorFamilyDeviceCMYK:
      return imageMapping != kMapImagesToCMYK;
    case kColorFamilySeparation:
      // The negative mappings ask for black or CMYK, which a spot colour cannot meet. Leaving here
      // also keeps negative values away from the index cast below.
      if (imageMapping < 0) return true;
      if (imageMapping >= static_cast<int32_t>(entries.size())) return false;
      return !SpotNameIs(color, entries[static_cast<size_t>(imageMapping)].spotName);
    default:
      return true;
  }
}

bool SnapColorToSet(XAColor& color, bool black, const std::vector<XAVColorSetEntry>& entries) {
  // A colour that fits is not snapped, but it has been resolved to its base by this call.
  if (!IsColorOutsideSet(color, black, entries)) return false;
  color.ConvertToFamily(ColorFamilyToIndex(kColorFamilyDeviceCMYK), nullptr);
  // When the conversion does not arrive at CMYK, there are no values to measure. The colour then
  // stays as the conversion left it.
  if (color.GetFamily() != kColorFamilyDeviceCMYK) return false;
  double x[4];
  color.GetCMYK(x[0], x[1], x[2], x[3]);
  const XAVColorSetEntry* best = nullptr;
  bool bestIsBlack = false;
  double bestDistance = 1e37, bestTint = 0, tint = 0;
  if (black) {
    const double k[4] = {0, 0, 0, 1};
    const double d = TintLineDistance(x, k, tint);
    if (d < bestDistance) bestIsBlack = true, bestDistance = d, bestTint = tint;
  }
  // Spot entries compete here through their CMYK values, although the test above skips them for
  // CMYK colours. A CMYK colour can therefore turn into a Separation.
  for (const XAVColorSetEntry& e : entries) {
    double p[4];
    EntryValues(e, p);
    const double d = TintLineDistance(x, p, tint);
    if (d < bestDistance) best = &e, bestIsBlack = false, bestDistance = d, bestTint = tint;
  }
  if (bestIsBlack) {
    // Gray runs opposite to K. For x = (0.3, 0.3, 0.3, 0.6) black lies at 0.27 and an entry of
    // pure C at 0.54, so black wins with tint 0.6 and the result is gray 0.4.
    color = XAColor(1 - bestTint);
  } else if (best != nullptr && !best->isSpot) {
    color = XAColor(bestTint * best->C * 0.01, bestTint * best->M * 0.01, bestTint * best->Y * 0.01,
                    bestTint * best->K * 0.01);
  } else if (best != nullptr) {
    color.MakeSeparation(best->spotName.c_str(), best->C * 0.01, best->M * 0.01, best->Y * 0.01, best->K * 0.01,
                         bestTint);
  } else {
    return false;
  }
  return true;
}

void XAVColorSet::Write(XAVPropertyDictionary& dict) const {
  dict.SetBool(1, black);
  dict.SetInt(2, imageMapping);
  dict.SetInt(3, static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    // Each entry owns a block of ten keys and uses six: entry 0 has 10 to 15, entry 2 has 30 to
    // 35. Read relies on the same layout, so the two must change together.
    const int32_t base = 10 + 10 * static_cast<int32_t>(i);
    const XAVColorSetEntry& e = entries[i];
    dict.SetReal(base, e.C);
    dict.SetReal(base + 1, e.M);
    dict.SetReal(base + 2, e.Y);
    dict.SetReal(base + 3, e.K);
    dict.SetBool(base + 4, e.isSpot);
    dict.SetString(base + 5, GBytes(e.spotName.c_str()), false);
  }
}

void XAVColorSet::Read(const XAVPropertyDictionary& dict) {
  // A missing black key reads as false, unlike the true of a newly made set.
  if (!dict.GetBool(1, black)) black = false;
  if (!dict.GetInt(2, imageMapping)) imageMapping = 0;
  int32_t count = 0;
  if (!dict.GetInt(3, count)) count = 0;
  // The count comes from stored data; limiting it before the loop bounds the work, and a negative
  // count becomes 0.
  count = std::clamp(count, 0, kMaxColorSetEntries);
  entries.clear();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t base = 10 + 10 * i;
    XAVColorSetEntry e;
    if (!dict.GetReal(base, e.C)) e.C = 0;
    if (!dict.GetReal(base + 1, e.M)) e.M = 0;
    if (!dict.GetReal(base + 2, e.Y)) e.Y = 0;
    if (!dict.GetReal(base + 3, e.K)) e.K = 0;
    if (!dict.GetBool(base + 4, e.isSpot)) e.isSpot = false;
    GBytes name;
    if (dict.GetString(base + 5, name) && name.CStr() != nullptr) e.spotName = name.CStr();
    entries.push_back(e);
  }
  // A mapping must name black, CMYK or one of the entries read.
  if (imageMapping < kMapImagesToCMYK || imageMapping >= count) imageMapping = kMapImagesToBlack;
}

void XAVColorSet::AddEntry() { entries.push_back(XAVColorSetEntry{}); }

void XAVColorSet::RemoveEntry(int32_t s) {
  // Entries behind the removed one move down by one, so a mapping to them must follow: with
  // mapping 3, removing entry 1 leaves 2. The negative codes lie below every valid index and stay
  // as they are.
  if (imageMapping == s)
    imageMapping = kMapImagesToBlack;
  else if (imageMapping > s)
    --imageMapping;
  if (s >= 0 && s < static_cast<int32_t>(entries.size())) entries.erase(entries.begin() + s);
}

void XAVColorSet::SetValue(int32_t s, int32_t component, double percent) {
  if (s < 0 || s >= static_cast<int32_t>(entries.size())) return;
  XAVColorSetEntry& e = entries[static_cast<size_t>(s)];
  double* values[4] = {&e.C, &e.M, &e.Y, &e.K};
  if (component >= 0 && component < 4) *values[component] = std::clamp(percent, 0.0, 100.0);
}

void XAVColorSet::SetSpot(int32_t s, bool spot) {
  if (s < 0 || s >= static_cast<int32_t>(entries.size())) return;
  if (entries[static_cast<size_t>(s)].isSpot && imageMapping == s) imageMapping = kMapImagesToBlack;
  entries[static_cast<size_t>(s)].isSpot = spot;
}

void XAVCheckRequiredColorSet::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckRequiredColorSet::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  fSet.Write(dict);
}

void XAVCheckRequiredColorSet::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  fSet.Read(dict);
}

void XAVCheckRequiredColorSet::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (element == nullptr) return;
  if (element->IsKindOf(kImageKind))
    ColorSetTestImage(*element, report);
  else
    ColorSetTestObject(*element, report);
}

void XAVCheckRequiredColorSet::ColorSetTestObject(XAElement& element, XARecordDatabase* report) {
  bool outside = false;
  XAColor color;
  if (element.HasFill()) {
    element.GetFillColor(color);
    outside = IsColorOutsideSet(color, fSet.black, fSet.entries);
  }
  if (element.HasStroke()) {
    element.GetStrokeColor(color);
    // Keeps a fill result that was already outside, so an element failing in both fill and stroke
    // still gives a single entry.
    outside = IsColorOutsideSet(color, fSet.black, fSet.entries) || outside;
  }
  if (!outside) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckRequiredColorSetCode, false);
  WriteObjectEntry(record, element, true);
}

void XAVCheckRequiredColorSet::ColorSetTestImage(XAElement& image, XARecordDatabase* report) {
  XAColor color;
  image.GetFillColor(color);
  if (!ImageOutsideMapping(color, fSet.imageMapping, fSet.entries)) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckRequiredColorSetCode, false);
  WriteObjectEntry(record, image, true);
}

void XAVCheckRequiredColorSet::GetEditorTable(const XAVEditorTable** out) const {
  const XAVEditorTable& table = GetColorSetEditorTable(false);
  RegisterUIStringTable(table);
  *out = &table;
}

bool XAVCheckRequiredColorSet::Report(XACosDict& record, ReportWriter& writer) {
  XAObjectRef ref;
  FirstObjectRef(record, ref);
  // One result stands for all hits: their number, and the place of the first. The page index
  // counts from 0, the reported page from 1.
  writer.AddCountedResult(SeverityTextOf(record), kResultText, OccurrencesOf(record), 1, ref.page + 1, ref);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
