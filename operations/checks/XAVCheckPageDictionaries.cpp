/*
 * Tests the dictionary of each visited page for two conditions and later turns the hits into
 * result lines. TestObject writes a hit into a record under the check's type code, together with
 * the page's index and bounds. Report reads everything back from that record, so nothing passes
 * between the two through members of the classes. The helpers that write and read the location
 * share two keys and one text format, and must change together. The registration objects give the
 * framework a name, a factory and the texts of each check.
 */
#include "operations/checks/XAVCheckPageDictionaries.h"

#include <cstdio>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/base/UnicodeEncoding.h"
#include "operations/framework/ReportWriter.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr int32_t kPageIndexKey = 16;
constexpr int32_t kPageBoundsKey = 17;
constexpr uint32_t kBlendingNameText = 492390;
constexpr uint32_t kBlendingResultText = 308439;
constexpr uint32_t kSeparatedNameText = 492880;
constexpr uint32_t kSeparatedResultText = 308524;

// The report names are the framework's 110000 + type code.
const GStringTableEntry kBlendingTexts[] = {
    {492390, "Check Page Blending Color Space defined"},
    {113144, "Page has blending color space defined"},
    {308439, "Page %1 has no blending color space"},
};
const GStringTableEntry kSeparatedTexts[] = {
    {492880, "Check for Separated Pages"},
    {113205, "Detected separated pages"},
    {308524, "Document contains separated pages"},
};
XAVCheckRegistration gBlending(
    "XAVCheckPageBlendingColorSpace", [] { return static_cast<XAVOperation*>(new XAVCheckPageBlendingColorSpace); },
    kBlendingTexts, static_cast<int32_t>(sizeof kBlendingTexts / sizeof kBlendingTexts[0]));
XAVCheckRegistration gSeparated(
    "XAVCheckSeparatedPages", [] { return static_cast<XAVOperation*>(new XAVCheckSeparatedPages); }, kSeparatedTexts,
    static_cast<int32_t>(sizeof kSeparatedTexts / sizeof kSeparatedTexts[0]));

// Keys 16 and 17: the page's index and its bounding box.
void WritePageLocation(XACosDict& record, const XANode& page) {
  double box[4];
  page.GetBoundingBox(box);
  char text[160];
  // %g keeps six significant digits, so a right edge of 1190.551 is stored as 1190.55 and the
  // link's bounds can differ slightly from the page's box.
  std::snprintf(text, sizeof text, "%g %g %g %g", box[0], box[1], box[2], box[3]);
  record.SetInt(kPageIndexKey, page.GetPageNumber());
  record.SetText(kPageBoundsKey, GText(text));
}

// The link of a page record: its page (1-based) and bounds, all zero when
// key 17 is missing or unreadable.
void PageLocationOf(const XACosDict& record, XAObjectRef& ref) {
  int32_t index = 0;
  record.GetInt(kPageIndexKey, index);
  // The index goes in as stored, counted from 0. Both Report methods add 1 for the page number
  // they pass on, so index 4 becomes page 5.
  ref.page = index;
  GText text;
  if (record.GetText(kPageBoundsKey, text)) {
    GBytes bytes;
    text.ConvertTo(bytes, ASCIIEncoding::Instance());
    const std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
    double b[4] = {0, 0, 0, 0};
    // All four numbers must parse before the link's bounds are touched. A text such as "0 0 595"
    // yields three and leaves them unchanged instead of half filled.
    if (std::sscanf(s.c_str(), "%lf %lf %lf %lf", &b[0], &b[1], &b[2], &b[3]) == 4)
      for (int i = 0; i < 4; ++i) ref.bbox[i] = b[i];
  }
}

// A /CS that is a name, such as /DeviceCMYK, or a non-empty array counts as defined. A missing
// /Group, a missing /CS or an empty array does not. Each type test stands before the lookup that
// needs that type.
bool HasBlendingColorSpace(CosObj pageDict) {
  if (CosObjGetType(pageDict) != CosDict) return false;
  const CosObj group = CosDictGet(pageDict, ASAtomFromString("Group"));
  if (CosObjGetType(group) != CosDict) return false;
  const CosObj cs = CosDictGet(group, ASAtomFromString("CS"));
  return CosObjGetType(cs) == CosName || (CosObjGetType(cs) == CosArray && CosArrayLength(cs) > 0);
}
}  // namespace

XAVCheckPageBlendingColorSpace::XAVCheckPageBlendingColorSpace() { SetTypeCode(kCheckPageBlendingColorSpaceCode); }

void XAVCheckPageBlendingColorSpace::GetName(GText& out) const { out = CheckText(kBlendingNameText); }

void XAVCheckPageBlendingColorSpace::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  // A page whose dictionary is not a Cos dictionary is a hit here, because the helper returns
  // false for it. The separated pages check passes over such a page.
  if (page == nullptr || HasBlendingColorSpace(page->GetPageDict())) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckPageBlendingColorSpaceCode, true);
  WritePageEntry(record, item, true);
  WritePageLocation(record, item);
}

// The result is true only while every instance is a warning. With no instances the loop is skipped
// and the result is true, but EndCheckReport still runs.
bool XAVCheckPageBlendingColorSpace::Report(XACosDict& record, ReportWriter& writer) {
  bool allWarnings = true;
  const int32_t count = record.CountChildren(kCheckPageBlendingColorSpaceCode);
  for (int32_t i = 0; i < count; ++i) {
    // SelectChild moves the record itself to instance i, so the location, severity and warning
    // calls below read that instance.
    record.SelectChild(kCheckPageBlendingColorSpaceCode, i);
    XAObjectRef ref;
    PageLocationOf(record, ref);
    writer.AddCountedResultWithNumber(SeverityTextOf(record), kBlendingResultText, ref.page + 1, 1, 1, ref.page + 1,
                                      ref);
    allWarnings = allWarnings && IsWarningRecord(record);
  }
  EndCheckReport(writer);
  return allWarnings;
}

XAVCheckSeparatedPages::XAVCheckSeparatedPages() { SetTypeCode(kCheckSeparatedPagesCode); }

void XAVCheckSeparatedPages::GetName(GText& out) const { out = CheckText(kSeparatedNameText); }

void XAVCheckSeparatedPages::TestObject(XANode& item, XARecordDatabase* report) {
  auto* page = dynamic_cast<XAPage*>(&item);
  if (page == nullptr) return;
  const CosObj dict = page->GetPageDict();
  // The presence of the key is enough; its value is not looked at.
  if (CosObjGetType(dict) != CosDict || !CosDictKnown(dict, ASAtomFromString("SeparationInfo"))) return;
  // Every hit shares instance 0; the link follows the latest page.
  XACosDict record = XACosDict::OpenChild(report, kCheckSeparatedPagesCode, false);
  WritePageEntry(record, item, false);
  WritePageLocation(record, item);
}

bool XAVCheckSeparatedPages::Report(XACosDict& record, ReportWriter& writer) {
  bool allWarnings = true;
  const int32_t count = record.CountChildren(kCheckSeparatedPagesCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckSeparatedPagesCode, i);
    XAObjectRef ref;
    PageLocationOf(record, ref);
    // The count comes from the record and not from the loop, since all matching pages share one
    // instance.
    writer.AddCountedResult(SeverityTextOf(record), kSeparatedResultText, OccurrencesOf(record), 1, ref.page + 1, ref);
    allWarnings = allWarnings && IsWarningRecord(record);
  }
  EndCheckReport(writer);
  return allWarnings;
}
