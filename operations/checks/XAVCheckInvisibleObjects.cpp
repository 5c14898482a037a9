/*
 * Finds text runs and paths that leave no visible mark and turns them into result lines.
 * TestObject files each hit under a child record keyed by the check's code, and Report later walks
 * the children of that same code, so both sides depend on the one constant.
 */
#include "operations/checks/XAVCheckInvisibleObjects.h"

#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
constexpr uint32_t kNameText = 405210;
constexpr uint32_t kResultText = 308433;

const GStringTableEntry kTexts[] = {
    {405210, "Check Invisible Objects"},
    {308433, "Document contains invisible objects"},
    {113138, "Object is invisible"},
};
XAVCheckRegistration gRegistration("XAVCheckInvisibleObjects",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckInvisibleObjects); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

void XAVCheckInvisibleObjects::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckInvisibleObjects::TestObject(XANode& item, XARecordDatabase* report) {
  bool hit = false;
  // Text is judged by its render mode alone and a path by its paint operator alone; a node of
  // another class leaves the flag false.
  if (auto* run = dynamic_cast<XATextRun*>(&item))
    hit = run->GetRenderMode() == 3;
  else if (auto* path = dynamic_cast<XAPath*>(&item))
    hit = path->GetPaintOp() == 0;
  if (!hit) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckInvisibleObjectsCode, false);
  WriteObjectEntry(record, static_cast<XAElement&>(item), true);
}

bool XAVCheckInvisibleObjects::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckInvisibleObjectsCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckInvisibleObjectsCode, i);
    AddObjectResult(writer, record, CheckText(kResultText));
    // One record that is not a warning makes the result false, and later warnings cannot turn it
    // back.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
