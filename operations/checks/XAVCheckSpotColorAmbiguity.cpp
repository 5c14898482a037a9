/*
 * Gathers the spot colours of the visited elements and looks for ambiguities at the end of the
 * run, since a conflict shows only when entries are compared. BeginRun empties the list,
 * TestObject adds fill and stroke colours to it, and EndRun writes two kinds of record under one
 * type code. Report later turns those records into text and tells the kinds apart by the type of
 * the value under the second key.
 */
#include "operations/checks/XAVCheckSpotColorAmbiguity.h"

#include <cmath>
#include <vector>

#include "color/XAColor.h"
#include "operations/checks/XAVSpotNameList.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr uint32_t kNameText = 410528;
constexpr uint32_t kSpotText = 301095;
constexpr uint32_t kDifferentText = 300507;
constexpr uint32_t kSameText = 300508;
constexpr int32_t kNameKey = 17;
// An integer here is the entry count of a name conflict, a string is the second name of a matching
// pair; EndRun and Report must agree on that.
constexpr int32_t kOtherKey = 20;
constexpr double kCmykTolerance = 0.001;
constexpr int32_t kColoredTilingPattern = 2;

const GStringTableEntry kTexts[] = {
    {410528, "Check for Spot Color Ambiguity"},
    {301095, "Spot color %1"},
    {300507, "has different CMYK values"},
    {300508, "and spot color %1 have the same CMYK values"},
    {111146, "Document contains ambiguously defined spot colors"},
};
XAVCheckRegistration gRegistration("XAVCheckSpotColorAmbiguity",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckSpotColorAmbiguity); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

bool SameCmyk(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  // Each component must differ by less than the tolerance: 0.5 and 0.5004 match, 0.5 and 0.502 do
  // not. The negated test also makes a NaN component count as different.
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(a[i] - b[i]) < kCmykTolerance)) return false;
  return true;
}

// Whether the element paints with a coloured tiling pattern, whose cells
// carry their own colours.
bool PaintsColoredPattern(const XAElement& element) {
  XAColor color(0.0);
  if (element.HasFill()) {
    element.GetFillColor(color);
    if (color.GetFamily() == kColorFamilyPattern && color.GetPatternKind() == kColoredTilingPattern) return true;
  }
  if (element.HasStroke()) {
    element.GetStrokeColor(color);
    if (color.GetFamily() == kColorFamilyPattern && color.GetPatternKind() == kColoredTilingPattern) return true;
  }
  return false;
}
}  // namespace

// XAVOperation and XAVCheck are virtual bases, so this constructor must name them; otherwise they
// would be default-constructed and a clone would lose their state.
XAVCheckSpotColorAmbiguity::XAVCheckSpotColorAmbiguity(const XAVCheckSpotColorAmbiguity& other)
    : XAVOperation(other), XAVCheck(other), XAVObjectCheckScope(other) {
  fList.CopyFrom(other.fList);
}

void XAVCheckSpotColorAmbiguity::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckSpotColorAmbiguity::BeginRun() { fList.CopyFrom(XAVSpotColorList()); }

void XAVCheckSpotColorAmbiguity::TestObject(XANode& item, XARecordDatabase* /*report*/) {
  auto* element = item.AsElement();
  // One coloured tiling pattern, in fill or stroke, leaves the whole element out, its other paint
  // included.
  if (element == nullptr || PaintsColoredPattern(*element)) return;
  XAColor color(0.0);
  // For an image the fill colour is read without asking HasFill, and the stroke is not looked at.
  if (element->IsKindOf(kImageKind)) {
    element->GetFillColor(color);
    fList.AddColor(color, false);
    return;
  }
  if (element->HasFill()) {
    element->GetFillColor(color);
    fList.AddColor(color, false);
  }
  if (element->HasStroke()) {
    element->GetStrokeColor(color);
    fList.AddColor(color, false);
  }
}

void XAVCheckSpotColorAmbiguity::EndRun() {
  // EndRun is given no report, so the target comes from the current edit context; without one, or
  // with the check disabled, nothing is written.
  XAEditContext* edit = XAEditContext::Current();
  XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
  if (report == nullptr || !IsEnabled()) return;
  const std::vector<XAVSpotEntry>& entries = fList.Entries();
  for (const std::string& name : fList.Conflicts()) {
    int32_t count = 0;
    for (const XAVSpotEntry& e : entries) count += e.name == name ? 1 : 0;
    XACosDict record = XACosDict::OpenChild(report, kCheckSpotColorAmbiguityCode, true);
    WriteReportHeader(record);
    record.SetString(kNameKey, GBytes(name.c_str()));
    record.SetInt(kOtherKey, count);
  }
  std::vector<bool> marked(entries.size(), false);
  for (size_t j = 0; j < entries.size(); ++j) {
    if (!entries[j].cmyk || marked[j]) continue;
    // Each unmarked entry leads a group and is paired with the later entries that match it.
    // Marking those keeps them from leading again: for A, B and C with equal values the records
    // are A-B and A-C, but not B-C.
    marked[j] = true;
    for (size_t i = j + 1; i < entries.size(); ++i) {
      if (!entries[i].cmyk || marked[i] || !SameCmyk(*entries[j].cmyk, *entries[i].cmyk)) continue;
      XACosDict record = XACosDict::OpenChild(report, kCheckSpotColorAmbiguityCode, true);
      WriteReportHeader(record);
      record.SetString(kNameKey, GBytes(entries[j].name.c_str()));
      record.SetString(kOtherKey, GBytes(entries[i].name.c_str()));
      marked[i] = true;
    }
  }
}

bool XAVCheckSpotColorAmbiguity::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckSpotColorAmbiguityCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckSpotColorAmbiguityCode, i);
    GBytes name;
    record.GetString(kNameKey, name);
    GText line = CheckText(kSpotText);
    line.Format1(SpotNameText(name));
    line.Append(GText(" "));
    int32_t uses = 0;
    if (record.IsInt(kOtherKey)) {
      record.GetInt(kOtherKey, uses);
      line.Append(CheckText(kDifferentText));
      // A count of 3 adds "(3x)", a count of 1 adds nothing.
      if (uses > 1) {
        line.Append(GText(" ("));
        line.Append(GText(uses));
        line.Append(GText("x)"));
      }
    } else {
      GBytes other;
      record.GetString(kOtherKey, other);
      GText second = CheckText(kSameText);
      second.Format1(SpotNameText(other));
      line.Append(second);
    }
    writer.AddResult(SeverityTextOf(record), line);
    // The result stays true only while each record is a warning; with no records it is true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
