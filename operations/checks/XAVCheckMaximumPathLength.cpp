/*
 * Finds paths whose node count exceeds a configurable maximum. The maximum lives in the check
 * object, is saved under one property key and can be edited through the dialog table below.
 * TestObject stores both the count and the maximum in the record, and Report builds its message
 * from these two numbers, without looking at the path or the check's own setting again.
 */
#include "operations/checks/XAVCheckMaximumPathLength.h"

#include "operations/checks/CheckEditorControls.h"
#include "operations/checks/CheckResultLine.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPath.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr uint32_t kNameText = 410500;
constexpr uint32_t kDescriptionText = 410501;
constexpr uint32_t kResultText = 301123;
// TestObject writes these two record keys and Report reads them, so they must stay distinct and
// mean the same on both sides.
constexpr int32_t kLimitKey = 16;
constexpr int32_t kCountKey = 17;

// The editor's field and the range it lets through.
constexpr int32_t kMaximumField = 1;
constexpr int32_t kLowestMaximum = 1;
constexpr int32_t kHighestMaximum = 10000;
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kFieldRight = 4020;
constexpr int32_t kPositiveIntegerKeys = 4;

// ToEditor and FromEditor address the edit field by kMaximumField, so the number in this table and
// in those calls must agree. The captions 472020 and 472021 before and after the field take their
// words from kTexts.
constexpr int32_t kEditorWords[] = {
    kClassView, 500046, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 0, 250, 32,  2, 1, 472020,  0,
    kClassEditField, kMaximumField,  30, 4, 10, 35, 100, 22,  3, 1, kFieldRight,  5, 1, kPositiveIntegerKeys,  0,
    kClassCaption, 0,  30, 4, 120, 38, 100, 16,  2, 1, 472021,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

const GStringTableEntry kTexts[] = {
    {410500, "Check Maximum Path Length"},
    {410501, "Check Path Length is Less than %1"},
    {472020, "Path must have less than"},
    {472021, "nodes."},
    {111123, "Path contains too many nodes"},
    {301123, "The number of nodes (%1) in the single path is more than %2"},
};
XAVCheckRegistration gRegistration("XAVCheckMaximumPathLength",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckMaximumPathLength(1000)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

void XAVCheckMaximumPathLength::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckMaximumPathLength::GetDescription(GText& out) const {
  out = CheckText(kDescriptionText);
  out.Format1(GText(fMaxNodeCount));
}

void XAVCheckMaximumPathLength::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fMaxNodeCount);
}

void XAVCheckMaximumPathLength::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fMaxNodeCount);
}

void XAVCheckMaximumPathLength::GetEditorTable(const XAVEditorTable** out) const {
  // The strings are registered before the caller receives the table that refers to them.
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckMaximumPathLength::ToEditor(UIDialog& dialog) const { dialog.SetControlNumber(kMaximumField, fMaxNodeCount); }

void XAVCheckMaximumPathLength::FromEditor(UIDialog& dialog, int32_t) {
  // ToEditor shows the stored number unchanged, while this direction applies the bounds: a stored
  // 20000 appears as 20000 but is taken back as 10000.
  fMaxNodeCount = GetControlInteger(dialog, kMaximumField, kLowestMaximum, kHighestMaximum);
  dialog.Update();
}

void XAVCheckMaximumPathLength::TestObject(XANode& item, XARecordDatabase* report) {
  auto* path = dynamic_cast<XAPath*>(&item);
  if (path == nullptr) return;
  const int32_t nodes = path->CountNodes();
  // A path exactly at the maximum passes: with 1000 set, 1000 nodes are no hit and 1001 are.
  if (nodes <= fMaxNodeCount) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckMaximumPathLengthCode, false);
  WriteObjectEntry(record, *path, true);
  // The maximum is kept beside the count so that the message names the limit used in the test,
  // even if the setting changes before the report.
  record.SetInt(kLimitKey, fMaxNodeCount);
  record.SetInt(kCountKey, nodes);
}

bool XAVCheckMaximumPathLength::Report(XACosDict& record, ReportWriter& writer) {
  int32_t limit = 0, nodes = 0;
  record.GetInt(kLimitKey, limit);
  record.GetInt(kCountKey, nodes);
  GText message = CheckText(kResultText);
  // The argument order follows the placeholders: %1 is the count and %2 the limit, for example
  // 1200 nodes against 1000.
  message.Format2(GText(nodes), GText(limit));
  return PostLocatedCheckLine(record, writer, message);
}
