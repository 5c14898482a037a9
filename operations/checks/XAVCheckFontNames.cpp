/*
 * Two checks compare the font name of a text run, as RunFontName delivers it, with known names.
 * The city check looks the name up in a fixed list and gathers its hits in one record. The check
 * by name compares with the name set in the check and leaves it to gReportedFonts, which its
 * instances share, to find or make the record. BeginRun and EndRun empty that list, so its entries
 * hold for one run. Reporting reads the finished records and no longer needs the fonts.
 */
#include "operations/checks/XAVCheckFontNames.h"

#include "operations/checks/XAVSpotNameList.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"

namespace {
constexpr uint32_t kCityName = 492325;
constexpr uint32_t kCityResult = 308425;
constexpr uint32_t kByName = 492300;
constexpr uint32_t kByNameDescription = 492301;
constexpr uint32_t kByNameResult = 308423;

// The comparison is exact, so a name in use with and without its space needs two entries:
// "NewYork" does not equal "New York".
const char* const kCityFonts[] = {"Athens",  "Chicago", "Geneva",       "London", "New York",
                                  "San Francisco", "NewYork", "SanFrancisco", "Venice", "Monaco"};

const GStringTableEntry kCityTexts[] = {
    {492325, "Check for City Fonts"},
    {308425, "City font is used"},
    {113128, "City font is used"},
};
const GStringTableEntry kByNameTexts[] = {
    {492300, "Check Font by Name"},
    {492301, "Check for Font %1"},
    {492302, "Check for Font"},
    {308423, "Font %1 is used"},
    {113126, "Checked font name"},
};
XAVCheckRegistration gCity("XAVCheckCityFonts", [] { return static_cast<XAVOperation*>(new XAVCheckCityFonts); },
                           kCityTexts, static_cast<int32_t>(sizeof kCityTexts / sizeof kCityTexts[0]));
XAVCheckRegistration gByName("XAVCheckFontByName",
                             [] { return static_cast<XAVOperation*>(new XAVCheckFontByName(GBytes())); },
                             kByNameTexts, static_cast<int32_t>(sizeof kByNameTexts / sizeof kByNameTexts[0]));

// The font names this class reported in the current run.
XAVSpotNameList gReportedFonts;

// The name is taken from the record, not from a check's fFontName, because checks with different
// names share the type code.
GText ByNameMessage(const XACosDict& record) {
  GBytes name;
  record.GetString(kSpotNameKey, name);
  GText text = CheckText(kByNameResult);
  text.Format1(SpotNameText(name));
  return text;
}
}  // namespace

// When this returns false, out is left as it was, so callers must test the result before they use
// the name.
bool RunFontName(XANode& item, GBytes& out) {
  auto* run = dynamic_cast<XATextRun*>(&item);
  if (run == nullptr) return false;
  GText name;
  run->GetFont().GetName(name);
  out = GBytes(name.Data(), name.Length());
  return true;
}

// ---- city fonts ----

void XAVCheckCityFonts::GetName(GText& out) const { out = CheckText(kCityName); }

// The whole name must be equal, case included: "Geneva" is a hit, "geneva" and "Geneva-Bold" are
// not.
bool XAVCheckCityFonts::IsCityFont(const GBytes& name) {
  for (const char* city : kCityFonts)
    if (name == GBytes(city)) return true;
  return false;
}

void XAVCheckCityFonts::TestObject(XANode& item, XARecordDatabase* report) {
  GBytes name;
  if (!RunFontName(item, name) || !IsCityFont(name)) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckCityFontsCode, false);
  // The cast to XAElement holds because RunFontName returned true, which proves that the item is
  // an XATextRun.
  WriteObjectEntry(record, static_cast<XAElement&>(item), true);
}

bool XAVCheckCityFonts::Report(XACosDict& record, ReportWriter& writer) {
  XAObjectRef ref;
  FirstObjectRef(record, ref);
  // One result stands for the hits of the record: the first object gives the place, and page index
  // 0 is passed on as page 1.
  writer.AddCountedResult(SeverityTextOf(record), kCityResult, OccurrencesOf(record), 1, ref.page + 1, ref);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}

// ---- font by name ----

XAVCheckFontByName::XAVCheckFontByName(const GBytes& fontName) : fFontName(fontName) {
  SetTypeCode(kCheckFontByNameCode);
}

void XAVCheckFontByName::GetName(GText& out) const { out = CheckText(kByName); }

void XAVCheckFontByName::GetDescription(GText& out) const {
  // Without a font name there is nothing to put in for %1, so the plain check name serves as the
  // description.
  if (fFontName.IsEmpty()) return GetName(out);
  out = CheckText(kByNameDescription);
  out.Format1(SpotNameText(fFontName));
}

void XAVCheckFontByName::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetString(1, fFontName, true);
}

void XAVCheckFontByName::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing entry clears the name, so that no earlier value survives the reading.
  if (!dict.GetString(1, fFontName)) fFontName = GBytes();
}

// This empties the list for the other instances too, so it must not run between their tests.
void XAVCheckFontByName::BeginRun() { gReportedFonts.Clear(); }
void XAVCheckFontByName::EndRun() { gReportedFonts.Clear(); }

void XAVCheckFontByName::TestObject(XANode& item, XARecordDatabase* report) {
  GBytes name;
  if (!RunFontName(item, name) || !(name == fFontName)) return;
  gReportedFonts.RecordHit(*this, report, static_cast<XAElement&>(item), fFontName, GBytes(), false);
}

bool XAVCheckFontByName::Report(XACosDict& record, ReportWriter& writer) {
  // The result stays true only while the records are warnings; with no records it is true.
  bool result = true;
  const int32_t count = record.CountChildren(kCheckFontByNameCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckFontByNameCode, i);
    AddObjectResult(writer, record, ByNameMessage(record));
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

void XAVCheckFontByName::GetReportName(XACosDict& record, GText& out) const { out = ByNameMessage(record); }
