/*
 * Collects spot colour names from the fills and strokes of visited elements and compares the
 * number of distinct ones with an expected count. BeginRun empties the list, TestObject fills it,
 * and EndRun writes one record when the numbers differ in either direction. Report reads both
 * numbers back from that record, so it does not depend on the list or the setting. Only the
 * expected count is saved with the settings.
 */
#include "operations/checks/XAVCheckNumberOfSpotColors.h"

#include <cstdint>

#include "color/XAColor.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/ElementColorMarks.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 410525;
constexpr uint32_t kDescriptionText = 410526;
constexpr uint32_t kResultText = 301094;
// EndRun writes these two keys and Report reads them, so they must stay in step.
constexpr int32_t kExpectedKey = 16;
constexpr int32_t kFoundKey = 17;

// The editor's spin field.
constexpr int32_t kCountField = 1;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kFieldRight = 4020;

// The spin field is the only control with an id of its own, which is why FromEditor need not ask
// what changed.
constexpr int32_t kEditorWords[] = {
    kClassView, 500080, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassSpinValue, kCountField,  30, 4, 0, 0, 50, 22,  39, 3, 0, 0, 1,  3, 1, kFieldRight,  0,
    kClassCaption, 0,  30, 4, 60, 3, 220, 40,  2, 1, 472130,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

const GStringTableEntry kTexts[] = {
    {410525, "Check Number of Spot Colors"},
    {410526, "Check for %1 Spot Colors"},
    {472130, "Spot colors must be used"},
    {111145, "Number of spot colors in document is incorrect"},
    {301094, "Document has %1 spot colors, document should have %2 spot colors"},
};
// The prototype expects 0 spot colours, so a single one is enough for a record.
XAVCheckRegistration gRegistration("XAVCheckNumberOfSpotColors",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckNumberOfSpotColors(0)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

// XAVOperation and XAVCheck are virtual bases, so this most derived class has to pass them the
// source itself; left out, they would be default-constructed and their part of the settings lost.
// The colour list is taken over with CopyFrom, so a clone also starts with the names collected so
// far.
XAVCheckNumberOfSpotColors::XAVCheckNumberOfSpotColors(const XAVCheckNumberOfSpotColors& other)
    : XAVOperation(other), XAVCheck(other), XAVObjectCheckScope(other), fExpectedSpotCount(other.fExpectedSpotCount) {
  fSpotColors.CopyFrom(other.fSpotColors);
}

void XAVCheckNumberOfSpotColors::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckNumberOfSpotColors::GetDescription(GText& out) const {
  out = CheckText(kDescriptionText);
  // Puts the setting into the text: with 0 it reads "Check for 0 Spot Colors".
  out.Format1(GText(fExpectedSpotCount));
}

void XAVCheckNumberOfSpotColors::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  // The names found belong to a run and are not stored.
  dict.SetInt(1, fExpectedSpotCount);
}

void XAVCheckNumberOfSpotColors::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fExpectedSpotCount);
}

void XAVCheckNumberOfSpotColors::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckNumberOfSpotColors::ToEditor(UIDialog& dialog) const {
  dialog.SetControlNumber(kCountField, fExpectedSpotCount);
}

void XAVCheckNumberOfSpotColors::FromEditor(UIDialog& dialog, int32_t) {
  // No upper bound but the integer range.
  fExpectedSpotCount = GetControlInteger(dialog, kCountField, 0, INT32_MAX);
  dialog.Update();
}

// A setting that runs twice must not count the colours of its first run.
void XAVCheckNumberOfSpotColors::BeginRun() { fSpotColors.CopyFrom(XAVSpotColorList()); }

// Fill and stroke are judged apart, each only if the element really paints with it. An image's
// fill colour is added even when HasFill is false, since it tells the colour space. An image that
// has a fill is thus added twice, which does not matter because distinct names are counted.
void XAVCheckNumberOfSpotColors::TestObject(XANode& item, XARecordDatabase*) {
  auto* element = item.AsElement();
  if (element == nullptr) return;
  // Leaves out the whole element, its stroke and any plain colour included.
  if (PaintsWithColouredTiling(*element)) return;
  XAColor fill, stroke;
  element->GetFillColor(fill);
  element->GetStrokeColor(stroke);
  if (element->HasFill()) fSpotColors.AddColor(fill, true);
  if (element->HasStroke()) fSpotColors.AddColor(stroke, true);
  // An image names its colour space through its fill colour.
  if (element->IsKindOf(kImageKind)) fSpotColors.AddColor(fill, true);
}

void XAVCheckNumberOfSpotColors::EndRun() {
  const int32_t found = fSpotColors.DistinctCount();
  // Only an exact match passes: with 2 expected, both 1 and 3 give a record.
  if (found == fExpectedSpotCount) return;
  XAEditContext* edit = XAEditContext::Current();
  XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
  // The result is dropped when there is no edit context, no report target, or the check is
  // switched off.
  if (report == nullptr || !IsEnabled()) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckNumberOfSpotColorsCode, true);
  WriteReportHeader(record);
  record.SetInt(kExpectedKey, fExpectedSpotCount);
  record.SetInt(kFoundKey, found);
}

bool XAVCheckNumberOfSpotColors::Report(XACosDict& record, ReportWriter& writer) {
  int32_t expected = 0, found = 0;
  record.GetInt(kExpectedKey, expected);
  record.GetInt(kFoundKey, found);
  GText message = CheckText(kResultText);
  // The number found comes first: "Document has 3 spot colors, document should have 2 spot
  // colors".
  message.Format2(GText(found), GText(expected));
  writer.AddResult(SeverityTextOf(record), message);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
