/*
 * SaveOldValue makes the whole decision: it reads fill and stroke, works out their process colours
 * and sets fFillChanged and fStrokeChanged. ApplyNewValue, undo and redo then just paint the
 * stored colours through SetColors, so SaveOldValue has to run first. WriteReportEntry files the
 * element under its old colourant name, using a list shared by all copies of the operation that
 * BeginRun and EndRun empty, and Report turns the records into lines. Conversions that started
 * from equal colours can be merged by handing the new colours over.
 */
#include "operations/fixes/XAVConvertSpotColorToCMYK.h"

#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVElementColorMatch.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
constexpr int32_t kTypeCode = 1042;

// The colourant names reported in the running edit, each with its record
// instance (a report kept over several runs holds earlier instances too).
struct ReportedColorant {
  GBytes name;
  // Zero-based position among the children of this type code, as OpenChildAt takes it.
  int32_t instance;
};
// Built on first use and shared by all clones, so elements handled by different copies still land
// in one record per name.
std::vector<ReportedColorant>& ReportedColorants() {
  static std::vector<ReportedColorant> names;
  return names;
}

class ConvertSpotRegistration : public GModule {
 public:
  ConvertSpotRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVConvertSpotColorToCMYK",
                      [] { return static_cast<XAVOperation*>(new XAVConvertSpotColorToCMYK); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410590, "Convert Spot Color to equivalent CMYK color"},
        {111042, "Spot color converted to CMYK"},
        {301096, "Spot color %1 converted to the equivalent CMYK process color"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    ReportedColorants().clear();
    SetStarted(true);
  }
  void Exit() override {
    ReportedColorants().clear();
    SetStarted(false);
  }
};
ConvertSpotRegistration gRegistration;

XARecordDatabase* ReportTarget() {
  XAEditContext* edit = XAEditContext::Current();
  return edit != nullptr ? edit->GetReportTarget() : nullptr;
}

// What of the element's paints a process colour must not replace: anything
// the test finds but uncoloured tiling patterns (and, for text, Type 3
// fonts, whose glyphs carry their own colours).
bool LeftAlone(XAElement& element, bool text) {
  // The answer comes as two bit masks, and both must be empty once the permitted bits are taken
  // out. If only kColorHitPattern and kColorKindUncolouredTiling were set, both end as 0 and the
  // element is converted; one more bit in either mask leaves it untouched.
  int32_t hits = 0, kinds = 0;
  if (!MatchElementColors(element, ReportTarget(), XAColor(-1.0), hits, kinds, 0, 123,
                          kColorSelectFill | kColorSelectStroke))
    return false;
  kinds &= ~kColorKindUncolouredTiling;
  hits &= ~kColorHitPattern;
  if (text) {
    kinds &= ~kColorKindType3Text;
    hits &= ~kColorHitType3Text;
  }
  return hits != 0 || kinds != 0;
}
}  // namespace

XAVConvertSpotColorToCMYK::XAVConvertSpotColorToCMYK() { SetTypeCode(kTypeCode); }

// The bases that are not listed in the class declaration are virtual, so this most derived class
// must copy them itself; left out, they would be default-constructed and the clone would lose
// their state.
XAVConvertSpotColorToCMYK::XAVConvertSpotColorToCMYK(const XAVConvertSpotColorToCMYK& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVMergeableChange(other),
      XAVTextRunChange(other),
      XAVPathChange(other),
      XAVShadingChange(other),
      XAVFormChange(other),
      fOldFill(other.fOldFill),
      fFillChanged(other.fFillChanged),
      fOldStroke(other.fOldStroke),
      fStrokeChanged(other.fStrokeChanged),
      fNewFill(other.fNewFill),
      fNewStroke(other.fNewStroke) {}

void XAVConvertSpotColorToCMYK::GetName(GText& out) const { CopyLocalizedText(410590, out); }

// The stored positions fit one run's report only, so they must not reach the next run.
void XAVConvertSpotColorToCMYK::BeginRun() { ReportedColorants().clear(); }
void XAVConvertSpotColorToCMYK::EndRun() { ReportedColorants().clear(); }

bool XAVConvertSpotColorToCMYK::ConvertSpot(const XAColor& spot, bool fallback, XAColor& out) {
  if (!spot.IsValid() || spot.GetFamily() != kColorFamilySeparation) return false;
  double c = 0, m = 0, y = 0, k = 0;
  // The tint scales each full-tint component: tint 0.5 of a spot defined as 0, 1, 0.8, 0 gives 0,
  // 0.5, 0.4, 0. If the CMYK values cannot be read, the fallback below decides.
  if (spot.GetProcessFamily() == kColorFamilyDeviceCMYK && spot.GetSpotCMYK(c, m, y, k)) {
    const double t = spot.GetComponent(0);
    out = XAColor(t * c, t * m, t * y, t * k);
    return true;
  }
  if (!fallback) return false;
  // The conversion works in place on a copy, so out may already be overwritten when this answers
  // false; callers must go by the result.
  out.Assign(spot);
  return out.ConvertToFamily(kColorIndexDeviceCMYK, nullptr);
}

void XAVConvertSpotColorToCMYK::SaveOldValue(XANode& node) {
  // Cleared before any early return, so that a node that is skipped makes ApplyNewValue decline
  // instead of reusing the flags of an earlier one.
  fFillChanged = fStrokeChanged = false;
  auto* element = node.AsElement();
  if (element == nullptr) return;
  int32_t hits = 0, kinds = 0;
  if (element->IsKindOf(kShadingElementKind)) {
    // Shadings are only noted for the report.
    MatchElementColors(*element, ReportTarget(), fNewFill, hits, kinds, 1, 123, kColorSelectFill);
    return;
  }
  if (element->IsKindOf(kFormKind)) {
    MatchElementColors(*element, ReportTarget(), XAColor(-1.0), hits, kinds, 1, 123,
                       kColorSelectFill | kColorSelectStroke);
    return;
  }
  const bool text = dynamic_cast<XATextRun*>(element) != nullptr;
  if (!text && !element->IsKindOf(kPathKind)) return;
  if (LeftAlone(*element, text)) return;
  if (element->HasFill()) {
    element->GetFillColor(fOldFill);
    // Text passes false as fallback: a text run whose spot has no usable DeviceCMYK alternate
    // keeps its colour, while a path is still converted.
    fFillChanged = ConvertSpot(fOldFill, !text, fNewFill);
  }
  if (element->HasStroke()) {
    element->GetStrokeColor(fOldStroke);
    fStrokeChanged = ConvertSpot(fOldStroke, !text, fNewStroke);
  }
}

bool XAVConvertSpotColorToCMYK::ApplyNewValue(XANode& node) {
  if (!fFillChanged && !fStrokeChanged) return false;
  SetColors(node, true);
  return true;
}

// Touches just the sides that were converted; an unconverted stroke keeps its paint through apply,
// undo and redo.
void XAVConvertSpotColorToCMYK::SetColors(XANode& node, bool newValues) {
  auto* element = node.AsElement();
  if (element == nullptr) return;
  if (fFillChanged) element->SetFillColor(newValues ? fNewFill : fOldFill, false);
  if (fStrokeChanged) element->SetStrokeColor(newValues ? fNewStroke : fOldStroke, false);
}

void XAVConvertSpotColorToCMYK::WriteColorantEntry(XAElement& element, XARecordDatabase* report,
                                                   const XAColor& color) {
  // The name alone is the key, so tints of 1.0 and 0.3 of the same colourant share one record.
  const GBytes name = color.GetSpotName();
  std::vector<ReportedColorant>& names = ReportedColorants();
  for (const ReportedColorant& reported : names) {
    if (!(reported.name == name)) continue;
    XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), reported.instance);
    WriteObjectEntry(record, element, true);
    return;
  }
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
  // The count already includes the new record: with three earlier ones it is 4, and the position
  // kept is 3.
  names.push_back({name, record.CountChildren(GetTypeCode()) - 1});
  WriteObjectEntry(record, element, false);
  record.SetString(kRecordValueKey, name);
}

void XAVConvertSpotColorToCMYK::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  auto* element = node.AsElement();
  if (report == nullptr || element == nullptr) return;
  // The old colour is passed because the new process colour no longer carries the colourant name.
  if (fFillChanged) WriteColorantEntry(*element, report, fOldFill);
  if (fStrokeChanged) WriteColorantEntry(*element, report, fOldStroke);
}

bool XAVConvertSpotColorToCMYK::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t instances = record.CountChildren(GetTypeCode());
  for (int32_t i = 0; i < instances; ++i) {
    record.SelectChild(GetTypeCode(), i);
    GBytes name;
    record.GetString(kRecordValueKey, name);
    XAObjectRef location;
    FirstObjectRef(record, location);
    // The stored page counts from zero, the reported one from one.
    writer.AddCountedResultWithText(kFixedSeverityText, 301096, GText(name, GetSystemEncoding()),
                                    OccurrencesOf(record), 1, location.page + 1, location);
  }
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}

// Merging needs the same sides changed and equal old colours on those sides; the colour of an
// unchanged side is not compared, since it plays no part.
bool XAVConvertSpotColorToCMYK::AnswersKind(int32_t kind, const XAVMergeableChange& asking) const {
  const auto* other = dynamic_cast<const XAVConvertSpotColorToCMYK*>(&asking);
  if (kind != kMergeSpotToCMYK || other == nullptr) return false;
  if (other->fFillChanged != fFillChanged || other->fStrokeChanged != fStrokeChanged) return false;
  // Without this test two operations that converted nothing would pass as equal.
  if (!fFillChanged && !fStrokeChanged) return false;
  if (fFillChanged && !other->fOldFill.Equals(fOldFill)) return false;
  return !fStrokeChanged || other->fOldStroke.Equals(fOldStroke);
}

void XAVConvertSpotColorToCMYK::GiveNewValuesTo(int32_t kind, XAVMergeableChange& target) const {
  auto* other = dynamic_cast<XAVConvertSpotColorToCMYK*>(&target);
  if (kind != kMergeSpotToCMYK || other == nullptr) return;
  other->fNewFill.Assign(fNewFill);
  other->fNewStroke.Assign(fNewStroke);
}
