/*
 * Walks the content of each page with a counting visitor and records the page if the visitor found
 * anything. Which elements count as unknown is decided by XAVCountVisitor, not here. Report later
 * reads the page ranges back from the record and puts them into the result text.
 */
#include "operations/checks/XAVCheckUnknownObjects.h"

#include "foundation/base/GRangeList.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "operations/framework/XAVVisitors.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kNameText = 492885;
constexpr uint32_t kResultText = 308526;

// The name keeps its established spelling: stored reports and lists show it.
const GStringTableEntry kTexts[] = {
    {492885, "Check for Unkown Objects"},
    {113208, "Detected unknown objects"},
    {308526, "Page(s) %1 contain unknown objects"},
};
XAVCheckRegistration gRegistration(
    "XAVCheckUnknownObjects", [] { return static_cast<XAVOperation*>(new XAVCheckUnknownObjects); }, kTexts,
    static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

XAVCheckUnknownObjects::XAVCheckUnknownObjects() { SetTypeCode(kCheckUnknownObjectsCode); }

void XAVCheckUnknownObjects::GetName(GText& out) const { out = CheckText(kNameText); }

// One visitor serves one page, so counts do not carry over. Only Found() matters: a page with
// fifty unknown elements gets one entry, just like a page with one. A page without content is not
// walked.
void XAVCheckUnknownObjects::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  XAVCountVisitor counter;
  if (XAContent* content = page->GetContent()) content->AcceptExecute(counter);
  if (!counter.Found()) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckUnknownObjectsCode, false);
  WritePageEntry(record, item, true);
}

bool XAVCheckUnknownObjects::Report(XACosDict& record, ReportWriter& writer) {
  const int32_t count = record.CountChildren(kCheckUnknownObjectsCode);
  for (int32_t i = 0; i < count; ++i) {
    GRangeList pages;
    record.GetRangeList(kRecordPageRangeKey, pages);
    GText text;
    pages.ToText(text, 1);
    writer.AddResultWithText(SeverityTextOf(record), kResultText, text);
  }
  // Runs even when no line was written.
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
