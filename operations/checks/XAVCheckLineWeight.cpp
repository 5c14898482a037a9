/*
 * Tests the stroke width of text and paths against one limit, taken as a minimum or a maximum
 * according to the mode. Hits go to RecordSettingHit together with a file-wide list of reported
 * settings, which BeginRun and EndRun empty. Report and GetReportName hand both message texts to
 * shared helpers that work from the record.
 */
#include "operations/checks/XAVCheckLineWeight.h"

#include "operations/checks/XAVReportedSettings.h"
#include "operations/framework/ReportWriterText.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr uint32_t kNameText = 492370;
constexpr uint32_t kDescriptionText = 492371;
constexpr uint32_t kMinimumText = 472110;
constexpr uint32_t kLessText = 308435;
constexpr uint32_t kMoreText = 308436;
constexpr double kTolerance = 0.01;

const GStringTableEntry kTexts[] = {
    {492370, "Check Line Weight"},
    {492371, "Check %1 Line Weight"},
    {492372, "Line weight is"},
    {492373, "pt"},
    {472110, "Minimum"},
    {472111, "Maximum"},
    {308435, "Line weight is less than %1 pt"},
    {308436, "Line weight is more than %1 pt"},
    {113140, "Checked line weight"},
};
XAVCheckRegistration gRegistration("XAVCheckLineWeight", [] { return static_cast<XAVOperation*>(new XAVCheckLineWeight(1.0, 1)); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The settings this class reported in the current run.
XAVReportedSettings gReported;

GText LineWeightArgument(double limit) { return LimitText(limit, 2); }
}  // namespace

XAVCheckLineWeight::XAVCheckLineWeight(double limit, int32_t mode) : fLimit(limit), fMode(mode) {
  SetTypeCode(kCheckLineWeightCode);
}

void XAVCheckLineWeight::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckLineWeight::GetDescription(GText& out) const {
  out = CheckText(kDescriptionText);
  // The two words have consecutive ids, so mode 1 gives 472110 (Minimum) and mode 2 gives 472111
  // (Maximum). The guard keeps another mode from reaching an unrelated id.
  if (fMode == 1 || fMode == 2) out.Format1(CheckText(kMinimumText + (fMode - 1)));
}

void XAVCheckLineWeight::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // Keys 1 and 2 must stay the same in ReadProperties, or stored settings would not find their way
  // back.
  dict.SetReal(1, fLimit);
  dict.SetInt(2, fMode);
}

void XAVCheckLineWeight::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetReal(1, fLimit);
  dict.GetInt(2, fMode);
}

// The list belongs to the file and not to one object, so entries left from an earlier run would
// otherwise carry over into this one.
void XAVCheckLineWeight::BeginRun() { gReported.Clear(); }
void XAVCheckLineWeight::EndRun() { gReported.Clear(); }

void XAVCheckLineWeight::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  // Only strokes have a line weight; clipping text modes stroke nothing.
  if (element == nullptr || !element->HasStroke()) return;
  const double value = element->GetLineWidth();
  // The tolerance lets widths close to the limit pass. With a limit of 1.0, mode 1 hits below 0.99
  // and mode 2 above 1.01, so 0.995 passes in both. Another mode never hits.
  const bool hit = (fMode == 1 && value < fLimit - kTolerance) || (fMode == 2 && value > fLimit + kTolerance);
  if (!hit) return;
  // A text run shares the record of its setting even in report data mode.
  const bool textRun = element->IsKindOf(kTextRunKind);
  RecordSettingHit(*this, gReported, report, *element, fMode, fLimit, textRun);
}

bool XAVCheckLineWeight::Report(XACosDict& record, ReportWriter& writer) {
  return ReportSettingRecords(record, writer, kCheckLineWeightCode, kLessText, kMoreText, LineWeightArgument);
}

void XAVCheckLineWeight::GetReportName(XACosDict& record, GText& out) const {
  SettingRecordName(record, kLessText, kMoreText, out);
}
