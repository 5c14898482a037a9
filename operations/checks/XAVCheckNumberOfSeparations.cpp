/*
 * Gathers the names of the printing plates that visited objects use and judges their number when
 * the run ends. BeginRun must come first: it fills the found list with the names to ignore, so the
 * duplicate test in AddName also keeps ignored names out. TestObject then sends each element's
 * colours through the plate methods into AddName. EndRun compares the count with the limit and, on
 * failure, stores the numbers in a record. Report builds its sentence from that record alone, not
 * from the members.
 */
#include "operations/checks/XAVCheckNumberOfSeparations.h"

#include <algorithm>

#include "color/XAColor.h"
#include "foundation/base/GNumeric.h"
#include "foundation/base/GTextUtils.h"
#include "operations/checks/XAVSpotNameList.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr uint32_t kNameText = 492550;
constexpr uint32_t kResultText = 308456;
// The next three keys belong to the report record, while kFirstNameKey belongs to the settings.
// Names take one settings key each from 6 on, so a list of 30 fills 6 to 35 and may pass 16, 17
// and 19 without a clash.
constexpr int32_t kLimitKey = 16;
constexpr int32_t kFoundKey = 17;
constexpr int32_t kModeKey = 19;
constexpr int32_t kFirstNameKey = 6;
constexpr double kTolerance = 0.000016;

const GStringTableEntry kTexts[] = {
    {492550, "Check Number of Separations"},
    {492551, "Number of separations must be"},
    {492552, "<"},
    {492553, "<="},
    {492554, "="},
    {492555, "!="},
    {492556, ">"},
    {492557, ">="},
    {492560, "Don't count process colors (C, M, Y, K)"},
    {492561, "Don't count All"},
    {492562, "Don't count"},
    {300540, "less than"},
    {300541, "less than or equal to"},
    {300542, "equal to"},
    {300543, "not equal to"},
    {300544, "more than or equal to"},
    {300545, "more than"},
    {308456, "Document uses %1 separations, should be %2 %3"},
    {113159, "Number of separations in document is incorrect"},
};
// The prototype passes only when exactly four plates are found (mode 2, limit 4), with nothing but
// "None" ignored.
XAVCheckRegistration gRegistration(
    "XAVCheckNumberOfSeparations",
    [] { return static_cast<XAVOperation*>(new XAVCheckNumberOfSeparations(2, 4, false, false, false, {})); }, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// In the order in which GetCMYK gives its values, since AddPlatesOfColor uses one index for both.
const char* const kProcessPlates[4] = {"Cyan", "Magenta", "Yellow", "Black"};

bool Contains(const std::vector<GBytes>& list, const GBytes& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The words of a comparison; an unknown mode reads as "equal to".
uint32_t ComparisonText(int32_t mode) {
  // The ids do not follow the modes to the end: mode 4 takes 300545 and mode 5 takes 300544, so
  // the id cannot be computed as 300540 plus the mode.
  switch (mode) {
    case 0: return 300540;
    case 1: return 300541;
    case 3: return 300543;
    case 4: return 300545;
    case 5: return 300544;
    default: return 300542;
  }
}

bool Holds(int32_t mode, int32_t found, int32_t limit) {
  switch (mode) {
    case 0: return found < limit;
    case 1: return found <= limit;
    case 2: return found == limit;
    case 3: return found != limit;
    case 4: return found > limit;
    case 5: return found >= limit;
    // An unknown mode holds for no count, so it fails whatever was found.
    default: return false;
  }
}
}  // namespace

XAVCheckNumberOfSeparations::XAVCheckNumberOfSeparations(int32_t compareMode, int32_t separationLimit,
                                                         bool skipProcessColors, bool skipAll, bool skipListedNames,
                                                         const std::vector<GBytes>& listedNames)
    : fCompareMode(compareMode),
      fSeparationLimit(separationLimit),
      fSkipProcessColors(skipProcessColors),
      fSkipAll(skipAll),
      fSkipListedNames(skipListedNames),
      fListedNames(listedNames) {
  SetTypeCode(kCheckNumberOfSeparationsCode);
}

void XAVCheckNumberOfSeparations::GetName(GText& out) const { out = CheckText(kNameText); }

// Keys 1 to 5 hold the plain settings and the names follow from 6. Two names go to 6 and 7, and
// the empty string at 8 stops ReadProperties there even if the dictionary still holds a longer,
// older list.
void XAVCheckNumberOfSeparations::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fCompareMode);
  dict.SetInt(2, fSeparationLimit);
  dict.SetBool(3, fSkipProcessColors);
  dict.SetBool(4, fSkipAll);
  dict.SetBool(5, fSkipListedNames);
  int32_t key = kFirstNameKey;
  for (size_t i = 0; i < fListedNames.size() && i < kMaxListedSeparationNames; ++i)
    dict.SetString(key++, fListedNames[i], true);
  // An empty string ends the list.
  dict.SetString(key, GBytes(), true);
}

void XAVCheckNumberOfSeparations::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fCompareMode);
  dict.GetInt(2, fSeparationLimit);
  dict.GetBool(3, fSkipProcessColors);
  dict.GetBool(4, fSkipAll);
  dict.GetBool(5, fSkipListedNames);
  fListedNames.clear();
  // The list has no stored length. It ends at the first missing or empty string, so names behind a
  // gap are not read.
  for (int32_t key = kFirstNameKey;; ++key) {
    GBytes name;
    if (!dict.GetString(key, name) || name.IsEmpty()) break;
    fListedNames.push_back(name);
  }
}

// Turns "Gold, ,Silver" into the names Gold and Silver and returns "Gold, Silver" for the field.
// The old list is replaced, not extended, and a name typed twice is kept twice; BeginRun sorts out
// such repeats.
GText XAVCheckNumberOfSeparations::SetListedNames(const GText& fieldText) {
  fListedNames.clear();
  GTextArray parts;
  SplitText(fieldText, GText(","), parts);
  GTextArray shown;
  for (int i = 0; i < parts.Count(); ++i) {
    GText part = *parts.At(i);
    // Parts after the last name kept stay in the field as they were.
    if (static_cast<int32_t>(fListedNames.size()) < kMaxListedSeparationNames) {
      part.TrimLeft();
      part.TrimRight();
      // Skips the part for the field as well as for the list, so empty entries vanish from the
      // text shown.
      if (part.IsEmpty()) continue;
      fListedNames.push_back(SpotNameBytes(part));
    }
    shown.Append(part);
  }
  GText out;
  JoinTexts(shown, GText(", "), out);
  return out;
}

// Rebuilds both lists from the current settings, which also drops the plates of an earlier run.
// "None" is ignored whatever the settings, because in PDF that colorant makes no marks.
void XAVCheckNumberOfSeparations::BeginRun() {
  fIgnoredNames.assign(1, GBytes("None"));
  if (fSkipProcessColors)
    for (const char* plate : kProcessPlates) fIgnoredNames.push_back(GBytes(plate));
  if (fSkipAll) fIgnoredNames.push_back(GBytes("All"));
  if (fSkipListedNames)
    for (const GBytes& name : fListedNames)
      if (!Contains(fIgnoredNames, name)) fIgnoredNames.push_back(name);
  // Both lists start equal, so the count starts at 0.
  fFoundNames = fIgnoredNames;
}

// The found list still contains the ignored names, so their number is taken off. With process
// colours skipped both lists start with 5 names; after Cyan and Gold are met the found list has 6,
// which gives 1.
int32_t XAVCheckNumberOfSeparations::CountFound() const {
  return static_cast<int32_t>(fFoundNames.size() - fIgnoredNames.size());
}

void XAVCheckNumberOfSeparations::EndRun() {
  const int32_t found = CountFound();
  if (Holds(fCompareMode, found, fSeparationLimit)) return;
  XAEditContext* edit = XAEditContext::Current();
  XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
  // Without a report target, or with the check switched off, a failed comparison leaves no record.
  if (report == nullptr || !IsEnabled()) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckNumberOfSeparationsCode, true);
  WriteReportHeader(record);
  // The limit and mode are stored beside the count so that the report shows the values the run was
  // judged by.
  record.SetInt(kLimitKey, fSeparationLimit);
  record.SetInt(kModeKey, fCompareMode);
  record.SetInt(kFoundKey, found);
}

void XAVCheckNumberOfSeparations::AddName(const GBytes& name) {
  if (!Contains(fFoundNames, name)) fFoundNames.push_back(name);
}

void XAVCheckNumberOfSeparations::AddProcessPlates() {
  for (const char* plate : kProcessPlates) AddName(GBytes(plate));
}

// Works from the colour space alone and ignores the values, so a spot colour counts even at a tint
// of 0. A family without its own case, CMYK among them, counts as all four process plates.
void XAVCheckNumberOfSeparations::AddPlatesOfSpace(const XAColor& color) {
  switch (color.GetFamily()) {
    case kColorFamilyDeviceGray:
      AddName(GBytes("Black"));
      break;
    case kColorFamilySeparation:
    case kColorFamilyDeviceN: {
      const int32_t n = color.GetComponentCount();
      // A count of zero or less must not reach the vector, where a negative number would turn into
      // a huge size.
      if (n <= 0) break;
      std::vector<GBytes> names(static_cast<size_t>(n));
      color.GetColorantNames(names.data(), n);
      // AddName drops "None" here, and drops "All" when that is skipped; otherwise "All" counts as
      // one plate.
      for (const GBytes& name : names) AddName(name);
      break;
    }
    // An indexed space names no plates itself. Callers resolve it to its base first, and whatever
    // is still indexed adds nothing.
    case kColorFamilyIndexed:
      break;
    default:
      AddProcessPlates();
  }
}

// Looks at the values for gray and CMYK, so only plates that receive ink count: CMYK 0, 1, 1, 0
// adds Magenta and Yellow, and 0, 0, 0, 0 adds nothing.
void XAVCheckNumberOfSeparations::AddPlatesOfColor(const XAColor& original) {
  // Resolving changes the colour in place, hence the copy.
  XAColor color(original);
  int32_t family = color.GetFamily();
  if (family == kColorFamilyIndexed) {
    color.ResolveToBase(false);
    family = color.GetFamily();
  }
  // Tested after the indexed step, on the family that step may have changed. A pattern counts by
  // its base space, with no look at the values.
  if (family == kColorFamilyPattern) {
    color.ResolveToBase(false);
    AddPlatesOfSpace(color);
    return;
  }
  switch (family) {
    case kColorFamilyDeviceGray:
      // Gray runs from 0 for black to 1 for white, so only a value of 1 leaves the black plate
      // empty.
      if (!NearlyEqual(color.GetGray(), 1.0, kTolerance)) AddName(GBytes("Black"));
      break;
    case kColorFamilyDeviceCMYK: {
      double v[4];
      color.GetCMYK(v[0], v[1], v[2], v[3]);
      for (int i = 0; i < 4; ++i)
        if (!NearlyEqual(v[i], 0.0, kTolerance)) AddName(GBytes(kProcessPlates[i]));
      break;
    }
    case kColorFamilySeparation:
    case kColorFamilyDeviceN:
    case kColorFamilyIndexed:
      AddPlatesOfSpace(color);
      break;
    default:
      AddProcessPlates();
  }
}

void XAVCheckNumberOfSeparations::AddElementPlates(XAElement& element) {
  XAColor color(0.0);
  if (element.HasFill()) {
    element.GetFillColor(color);
    AddPlatesOfColor(color);
  }
  if (element.HasStroke()) {
    element.GetStrokeColor(color);
    AddPlatesOfColor(color);
  }
}

void XAVCheckNumberOfSeparations::TestObject(XANode& item, XARecordDatabase* /*report*/) {
  auto* element = item.AsElement();
  if (element == nullptr) return;
  auto* image = dynamic_cast<XAImage*>(element);
  // An image that has a fill is painted with that colour, so its values count as for other
  // elements. An image without one goes on to the test by colour space below.
  if (image == nullptr || image->HasFill()) {
    AddElementPlates(*element);
    return;
  }
  XAColor color(0.0);
  // Here the fill colour stands for the image's colour space. The pixels are not examined: a CMYK
  // image adds all four plates even if one of them stays blank.
  image->GetFillColor(color);
  const int32_t family = color.GetFamily();
  // Without this step an indexed image would add nothing, as AddPlatesOfSpace passes over that
  // family.
  if (family == kColorFamilyIndexed || family == kColorFamilyPattern) color.ResolveToBase(false);
  AddPlatesOfSpace(color);
}

bool XAVCheckNumberOfSeparations::Report(XACosDict& record, ReportWriter& writer) {
  int32_t limit = 0, found = 0, mode = 0;
  record.GetInt(kLimitKey, limit);
  record.GetInt(kFoundKey, found);
  record.GetInt(kModeKey, mode);
  GText line = CheckText(kResultText);
  // Fills the text in the order count, comparison, limit: "Document uses 5 separations, should be
  // equal to 4".
  line.Format3(GText(found), CheckText(ComparisonText(mode)), GText(limit));
  writer.AddResult(SeverityTextOf(record), line);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
