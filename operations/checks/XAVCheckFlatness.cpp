/*
 * Compares the flatness of page elements with a lower or upper limit and records the ones beyond
 * it. TestObject decides on a hit and leaves grouping to RecordSettingHit, which works on a list
 * shared by all objects of the class; BeginRun and EndRun empty that list, so no setting carries
 * over into another run. Report and GetReportName pass the two message texts to shared helpers.
 */
#include "operations/checks/XAVCheckFlatness.h"

#include <cmath>

#include "operations/checks/XAVReportedSettings.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr uint32_t kNameText = 492400;
constexpr uint32_t kDescriptionText = 492401;
constexpr uint32_t kMinimumText = 472110;
constexpr uint32_t kLessText = 308437;
constexpr uint32_t kMoreText = 308438;
// Widens the limit to both sides: with limit 1, a minimum check passes 0.9995 and hits 0.998, and
// a maximum check passes 1.0005 and hits 1.002.
constexpr double kTolerance = 0.0009;

const GStringTableEntry kTexts[] = {
    {492400, "Check Flatness"},
    {492401, "Check %1 Flatness"},
    {492402, "Flatness is"},
    {472110, "Minimum"},
    {472111, "Maximum"},
    {308437, "Flatness is less than %1"},
    {308438, "Flatness is more than %1"},
    {113141, "Checked flatness"},
};
XAVCheckRegistration gRegistration("XAVCheckFlatness", [] { return static_cast<XAVOperation*>(new XAVCheckFlatness(0.0, 1)); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The settings this class reported in the current run.
XAVReportedSettings gReported;

// Brings a limit into 0..100: -5 becomes 0, 250 becomes 100, and 37.5 stays as it is.
double ClampFlatness(double limit) {
  if (!(limit >= 0)) return 0;  // also NaN
  return limit > 100 ? 100 : limit;
}

GText FlatnessArgument(double limit) { return GText(limit, GBytes("%f")); }
}  // namespace

XAVCheckFlatness::XAVCheckFlatness(double limit, int32_t mode) : fLimit(ClampFlatness(limit)), fMode(mode) {
  SetTypeCode(kCheckFlatnessCode);
}

void XAVCheckFlatness::SetLimit(double limit) { fLimit = ClampFlatness(limit); }

void XAVCheckFlatness::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckFlatness::GetDescription(GText& out) const {
  out = CheckText(kDescriptionText);
  // Relies on the ids of "Minimum" and "Maximum" being consecutive: mode 2 gives 472110 + 1. Any
  // other mode leaves the %1 unfilled.
  if (fMode == 1 || fMode == 2) out.Format1(CheckText(kMinimumText + (fMode - 1)));
}

void XAVCheckFlatness::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetReal(1, fLimit);
  dict.SetInt(2, fMode);
}

void XAVCheckFlatness::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // Stored values are taken as they are; a missing key reads as 0.
  dict.GetReal(1, fLimit);
  dict.GetInt(2, fMode);
}

void XAVCheckFlatness::BeginRun() { gReported.Clear(); }
void XAVCheckFlatness::EndRun() { gReported.Clear(); }

void XAVCheckFlatness::TestObject(XANode& item, XARecordDatabase* report) {
  auto* element = item.AsElement();
  if (element == nullptr) return;
  const double value = element->GetFlatness();
  // A mode other than 1 or 2, which ReadProperties and SetMode both let through, makes neither
  // side true, so nothing is reported.
  const bool hit = (fMode == 1 && value < fLimit - kTolerance) || (fMode == 2 && value > fLimit + kTolerance);
  if (hit) RecordSettingHit(*this, gReported, report, *element, fMode, fLimit, false);
}

bool XAVCheckFlatness::Report(XACosDict& record, ReportWriter& writer) {
  return ReportSettingRecords(record, writer, kCheckFlatnessCode, kLessText, kMoreText, FlatnessArgument);
}

void XAVCheckFlatness::GetReportName(XACosDict& record, GText& out) const {
  SettingRecordName(record, kLessText, kMoreText, out);
}
