/*
 * Detects JavaScript attached to a document, page or annotation, and posts result lines that link
 * to a page. TestObject clears the finder, lets the walker that fits the object's class run, and
 * writes an entry only if the walker called the finder back. Report reads those entries later and
 * asks LinkedPage where each record's line should lead.
 */
#include "operations/checks/XAVCheckJavascript.h"

#include "binding/HostFrame.h"
#include "foundation/base/GRangeList.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kNameText = 492870;
constexpr uint32_t kResultText = 308522;

const GStringTableEntry kTexts[] = {
    {492870, "Check for Javascript"},
    {113203, "Detected Javascript"},
    {308522, "Document contains JavaScript"},
};
XAVCheckRegistration gRegistration("XAVCheckJavascript", [] { return static_cast<XAVOperation*>(new XAVCheckJavascript); }, kTexts,
                                   static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The page a result line links to, counted from 1: the first hit's object
// when it was an annotation, else the first page that had a hit; page 1 for
// a document-only record.
int32_t LinkedPage(const XACosDict& record, const XAObjectRef& ref) {
  // The caller must have filled ref through FirstObjectRef before this point. Its page counts from
  // 0, so a stored page 4 links to page 5.
  if (record.HasObjectRef(kRecordFirstKey) || record.HasObjectRef(kRecordReferenceKey)) return ref.page + 1;
  int32_t page = -1;
  if (record.GetInt(kRecordPageKey, page) && page >= 0) return page + 1;
  GRangeList pages;
  if (record.GetRangeList(kRecordPageRangeKey, pages) && pages.Count() > 0) {
    int32_t first = 0, length = 0;
    pages.GetRange(0, first, length);
    // Only the start of the first range matters: a range that starts at 2 gives page 3, whatever
    // its length.
    return first + 1;
  }
  return 1;
}
}  // namespace

void XAVCheckJavascript::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckJavascript::TestObject(XANode& item, XARecordDatabase* report) {
  // The finder is a member and its callbacks only ever set the flag, so without this reset one hit
  // would make each later object count as a hit too.
  fFinder.found = false;
  auto* annotation = dynamic_cast<XAAnnotation*>(&item);
  // A damaged object ends the walk: what it found until then counts.
  RunInHostFrame([&] {
    if (auto* document = dynamic_cast<XADocument*>(&item)) {
      WalkDocumentJavaScript(document->GetHostDocument(), fFinder);
    } else if (auto* page = dynamic_cast<XAPage*>(&item)) {
      WalkPageActions(page->GetPageDict(), fFinder);
    } else if (annotation != nullptr) {
      CosObj dict;
      annotation->GetCosObj(dict);
      WalkAnnotationActions(dict, fFinder);
    }
  });
  if (!fFinder.found) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckJavascriptCode, false);
  if (annotation != nullptr)
    WriteAnnotationEntry(record, item, true);
  else
    WritePageEntry(record, item, true);
}

bool XAVCheckJavascript::Report(XACosDict& record, ReportWriter& writer) {
  bool allWarnings = true;
  const int32_t count = record.CountChildren(kCheckJavascriptCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckJavascriptCode, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    writer.AddCountedResult(SeverityTextOf(record), kResultText, OccurrencesOf(record), 1, LinkedPage(record, ref),
                            ref);
    allWarnings = allWarnings && IsWarningRecord(record);
  }
  EndCheckReport(writer);
  return allWarnings;
}
