/*
 * Holds three checks on Separation and DeviceN colours: one finds a given spot name, one finds
 * names with a suffix other than the required one, and one finds alternates that are neither CMYK
 * nor gray. In each, TestObject passes an element's paint colours to a callback that records the
 * hits, and Report turns the records into lines through the shared ReportEachRecord. The first two
 * record through file-wide lists of what was already reported, which BeginRun and EndRun clear;
 * the third writes its records directly.
 */
#include "operations/checks/XAVCheckSpotColors.h"

#include <vector>

#include "color/XAColor.h"
#include "operations/checks/XAVSpotNameList.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr uint32_t kByNameText = 492520;
constexpr uint32_t kByNameDescriptionText = 492521;
constexpr uint32_t kByNameResultText = 308450;
constexpr uint32_t kSuffixText = 492540;
constexpr uint32_t kSuffixResultText = 308451;
constexpr uint32_t kAlternativeText = 492530;
constexpr uint32_t kAlternativeResultText = 308452;
constexpr uint32_t kCmykOrGrayText = 492532;
constexpr int32_t kFamilyKey = 16;

// XAVCheckSpotColorSuffix saves a position in this table as its property, so reordering the
// entries would change the meaning of saved checks.
const char* const kSuffixes[kSpotSuffixCount] = {"CV", "CVC", "CVU", "CVS", "CVP", "C", "U", "M", "EC", "PC"};

const GStringTableEntry kByNameTexts[] = {
    {492520, "Check Spot Color by Name"},
    {492521, "Check for Spot Color %1"},
    {492522, "Check for Spot Color"},
    {308450, "Spot color %1 is used"},
};
const GStringTableEntry kSuffixTexts[] = {
    {492540, "Check Spot Color Suffix"},
    {492541, "If a spot color has a suffix, then it must be"},
    {492542, "CV"},
    {492543, "CVC"},
    {492544, "CVU"},
    {492545, "CVS"},
    {492546, "CVP"},
    {492547, "C"},
    {492548, "U"},
    {492549, "M"},
    {308451, "Spot color %1 does not end on %2"},
    {113158, "Spot color has wrong suffix"},
};
const GStringTableEntry kAlternativeTexts[] = {
    {492530, "Check Spot Color Alternative"},
    {492531, "The Alternative color space must be CMYK or Gray"},
    {492532, "CMYK or Gray"},
    {308452, "Alternate color space is not %1"},
    {113157, "The alternate space of this spot color is incorrect"},
};

template <size_t N>
int32_t CountOf(const GStringTableEntry (&)[N]) {
  return static_cast<int32_t>(N);
}

// A check made by this factory has no spot name and reports nothing until it is given one.
XAVCheckRegistration gByName("XAVCheckSpotColorByName",
                             [] { return static_cast<XAVOperation*>(new XAVCheckSpotColorByName(GBytes())); },
                             kByNameTexts, CountOf(kByNameTexts));
XAVCheckRegistration gSuffix("XAVCheckSpotColorSuffix",
                             [] { return static_cast<XAVOperation*>(new XAVCheckSpotColorSuffix(0)); }, kSuffixTexts,
                             CountOf(kSuffixTexts));
XAVCheckRegistration gAlternative("XAVCheckSpotColorAlternative",
                                  [] { return static_cast<XAVOperation*>(new XAVCheckSpotColorAlternative); },
                                  kAlternativeTexts, CountOf(kAlternativeTexts));

// The names and pairs each class reported in the current run.
XAVSpotNameList gReportedSpotNames;
// Both lists belong to the file, not to a check object, so all instances of a class share one list
// and clearing it affects each of them.
XAVSpotNameList gReportedSuffixPairs;

// The colourant names of a Separation or DeviceN colour.
std::vector<GBytes> ColorantNames(const XAColor& color) {
  const int32_t n = color.GetComponentCount();
  std::vector<GBytes> names(static_cast<size_t>(n > 0 ? n : 0));
  // A count of zero or less yields an empty vector, so the callers' loops do nothing.
  if (n > 0) color.GetColorantNames(names.data(), n);
  return names;
}

bool EndsWithSuffix(const GBytes& name, const GBytes& suffix) {
  const int32_t n = name.Length(), s = suffix.Length();
  // The name must be longer than the suffix, which also guarantees that the byte before the suffix
  // exists.
  if (n <= s) return false;
  const uint8_t* data = name.Data();
  for (int32_t i = 0; i < s; ++i)
    if (data[n - s + i] != suffix.Data()[i]) return false;
  // The suffix must stand apart from the name: "Red 185 C" and "185C" end with the suffix C,
  // "MAGIC" does not. This also keeps short suffixes from matching inside longer ones: in "185
  // CVC" the byte before the last C is V, so only CVC matches.
  const uint8_t before = data[n - s - 1];
  return before == ' ' || before == '-' || before == '_' || (before >= '0' && before <= '9');
}

// One counted, located line per record under the type code, its message
// made from the record. True when every record is a caution.
template <class Message>
bool ReportEachRecord(XACosDict& record, ReportWriter& writer, int32_t code, Message&& message) {
  // Starts true, so a check without records returns true. One record that is not a warning makes
  // the result false for good, while the loop still writes the remaining lines.
  bool result = true;
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(code, i);
    AddObjectResult(writer, record, message(record));
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

GText RecordString(const XACosDict& record, int32_t key) {
  GBytes bytes;
  record.GetString(key, bytes);
  return SpotNameText(bytes);
}

GText ByNameMessage(const XACosDict& record) {
  GText text = CheckText(kByNameResultText);
  text.Format1(RecordString(record, kSpotNameKey));
  return text;
}
}  // namespace

GBytes SpotSuffixAt(int32_t index) {
  // An index outside the table falls back to entry 0, so -1 gives "CV".
  return GBytes(kSuffixes[index >= 0 && index < kSpotSuffixCount ? index : 0]);
}

// ---- by name ----

XAVCheckSpotColorByName::XAVCheckSpotColorByName(const GBytes& spotName) : fSpotName(spotName) {
  SetTypeCode(kCheckSpotColorByNameCode);
}

void XAVCheckSpotColorByName::GetName(GText& out) const { out = CheckText(kByNameText); }

void XAVCheckSpotColorByName::GetDescription(GText& out) const {
  if (fSpotName.IsEmpty()) return GetName(out);
  out = CheckText(kByNameDescriptionText);
  out.Format1(SpotNameText(fSpotName));
}

void XAVCheckSpotColorByName::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetString(1, fSpotName, true);
}

void XAVCheckSpotColorByName::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing entry clears the name, so no earlier value survives; TestObject then reports
  // nothing.
  if (!dict.GetString(1, fSpotName)) fSpotName = GBytes();
}

void XAVCheckSpotColorByName::BeginRun() { gReportedSpotNames.Clear(); }
void XAVCheckSpotColorByName::EndRun() { gReportedSpotNames.Clear(); }

void XAVCheckSpotColorByName::TestObject(XANode& item, XARecordDatabase* report) {
  if (fSpotName.IsEmpty()) return;
  ForEachPaintColor(item, [&](const XAColor& paint, XAElement& element) {
    // The paint is const, so a copy is resolved; the family test and the colourant names below
    // apply to the resolved colour.
    XAColor color(paint);
    color.ResolveToBase(false);
    const int32_t family = color.GetFamily();
    if (family != kColorFamilySeparation && family != kColorFamilyDeviceN) return;
    for (const GBytes& name : ColorantNames(color))
      if (name == fSpotName) {
        gReportedSpotNames.RecordHit(*this, report, element, fSpotName, GBytes(), false);
        // Leaves only the callback: one hit is enough for a colour, even if a DeviceN colour has
        // more colourants to compare.
        return;
      }
  });
}

bool XAVCheckSpotColorByName::Report(XACosDict& record, ReportWriter& writer) {
  return ReportEachRecord(record, writer, kCheckSpotColorByNameCode, ByNameMessage);
}

// Uses the same message as Report, so both give the same wording for a record.
void XAVCheckSpotColorByName::GetReportName(XACosDict& record, GText& out) const { out = ByNameMessage(record); }

// ---- suffix ----

XAVCheckSpotColorSuffix::XAVCheckSpotColorSuffix(int32_t suffixIndex)
    : fSuffixIndex(suffixIndex >= 0 && suffixIndex < kSpotSuffixCount ? suffixIndex : 0) {
  SetTypeCode(kCheckSpotColorSuffixCode);
}

void XAVCheckSpotColorSuffix::GetName(GText& out) const { out = CheckText(kSuffixText); }

void XAVCheckSpotColorSuffix::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Key 1 holds the table index, not the suffix text; ReadProperties expects the same.
  dict.SetInt(1, fSuffixIndex);
}

void XAVCheckSpotColorSuffix::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  int32_t index = 0;
  dict.GetInt(1, index);
  // A damaged index would name no suffix of the table.
  fSuffixIndex = index >= 0 && index < kSpotSuffixCount ? index : 0;
}

void XAVCheckSpotColorSuffix::BeginRun() { gReportedSuffixPairs.Clear(); }
void XAVCheckSpotColorSuffix::EndRun() { gReportedSuffixPairs.Clear(); }

// True only when the name ends in a table suffix other than the required one. With CV required
// (index 0), "Red 185 CVC" matches at i = 1 and gives true, "Red 185 CV" returns false at i = 0,
// and "Red" gives false because a name without a suffix is allowed.
bool XAVCheckSpotColorSuffix::HasOtherSuffix(const GBytes& name) const {
  bool hasSuffix = false;
  for (int32_t i = 0; i < kSpotSuffixCount; ++i) {
    if (!EndsWithSuffix(name, GBytes(kSuffixes[i]))) continue;
    if (i == fSuffixIndex) return false;
    hasSuffix = true;
  }
  return hasSuffix;
}

void XAVCheckSpotColorSuffix::TestColor(const XAColor& paint, XAElement& element, XARecordDatabase* report) {
  // The family is asked of the unresolved paint, so a copy is made and resolved only for colours
  // that can carry spot names.
  const int32_t family = paint.GetBaseFamily(false);
  if (family != kColorFamilySeparation && family != kColorFamilyDeviceN) return;
  XAColor color(paint);
  color.ResolveToBase(false);
  const GBytes suffix = SpotSuffixAt(fSuffixIndex);
  if (family == kColorFamilySeparation) {
    const GBytes name = color.GetSpotName();
    if (HasOtherSuffix(name)) gReportedSuffixPairs.RecordHit(*this, report, element, name, suffix, true);
    return;
  }
  // Each DeviceN colourant is judged by itself: with CV required, "Red 185 CVC" and "Blue 2 U" in
  // one colour give two RecordHit calls.
  for (const GBytes& name : ColorantNames(color))
    if (HasOtherSuffix(name)) gReportedSuffixPairs.RecordHit(*this, report, element, name, suffix, true);
}

void XAVCheckSpotColorSuffix::TestObject(XANode& item, XARecordDatabase* report) {
  ForEachPaintColor(item, [&](const XAColor& color, XAElement& element) { TestColor(color, element, report); });
}

bool XAVCheckSpotColorSuffix::Report(XACosDict& record, ReportWriter& writer) {
  return ReportEachRecord(record, writer, kCheckSpotColorSuffixCode, [](const XACosDict& r) {
    GText text = CheckText(kSuffixResultText);
    // Both strings come from the record rather than from fSuffixIndex, so changing the check's
    // setting later does not alter the line.
    text.Format2(RecordString(r, kSpotNameKey), RecordString(r, kSpotSuffixKey));
    return text;
  });
}

// ---- alternative ----

XAVCheckSpotColorAlternative::XAVCheckSpotColorAlternative() { SetTypeCode(kCheckSpotColorAlternativeCode); }

void XAVCheckSpotColorAlternative::GetName(GText& out) const { out = CheckText(kAlternativeText); }

void XAVCheckSpotColorAlternative::TestObject(XANode& item, XARecordDatabase* report) {
  ForEachPaintColor(item, [&](const XAColor& color, XAElement& element) {
    const int32_t family = color.GetBaseFamily(false);
    if (family != kColorFamilySeparation && family != kColorFamilyDeviceN) return;
    const int32_t alternate = color.GetProcessFamily();
    if (alternate == kColorFamilyDeviceGray || alternate == kColorFamilyDeviceCMYK) return;
    // No list of reported names is consulted here, so each offending paint colour gets a record of
    // its own.
    XACosDict record = XACosDict::OpenChild(report, kCheckSpotColorAlternativeCode, false);
    WriteObjectEntry(record, element, false);
    // The family found is stored in the record, but the message in Report does not read it.
    record.SetInt(kFamilyKey, alternate);
  });
}

bool XAVCheckSpotColorAlternative::Report(XACosDict& record, ReportWriter& writer) {
  return ReportEachRecord(record, writer, kCheckSpotColorAlternativeCode, [](const XACosDict&) {
    // The text is the same for each record: "Alternate color space is not CMYK or Gray".
    GText text = CheckText(kAlternativeResultText);
    text.Format1(CheckText(kCmykOrGrayText));
    return text;
  });
}
