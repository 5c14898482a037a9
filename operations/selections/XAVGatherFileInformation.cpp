/*
 * Two gatherers that describe the document as a whole: its page count with the page range, and the
 * filters of its streams. Their ReportObject methods act only on the document node and write one
 * record for it; the Report methods read the same keys back and turn them into report lines. Apart
 * from the page range given to the constructor, the gatherers hold no state of their own, so
 * everything the report shows must pass through the record.
 */
#include "operations/selections/XAVGatherFileInformation.h"

#include <vector>

#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/selections/XAVInfoRecord.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/DocumentStreams.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/cos/XAFilter.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr int32_t kPageCountKey = 15;
constexpr int32_t kFirstPageKey = 17;
constexpr int32_t kLastPageKey = 20;

// The numbers 15, 17 and 20 are also used for pages. They do not clash, since the records are
// opened under different type codes.
constexpr int32_t kFilterCodesKey = 15;
constexpr int32_t kAsciiKey = 17;
constexpr int32_t kCompressedKey = 20;
constexpr int32_t kScanFailedKey = 22;
constexpr int32_t kFilterIndexesKey = 24;
constexpr int32_t kUnknownFilterCode = 9;

const GStringTableEntry kTexts[] = {
    {410555, "Gather Pages Information"},
    {410560, "Gather Filters Information"},
    // The display names of the filters that the report lists.
    {472165, "ASCII Hex"},
    {472166, "ASCII 85"},
    {472167, "CCITT Fax"},
    {472168, "JPEG"},
    {472169, "ZIP"},
    {472170, "LZW"},
    {472171, "Run Length"},
    {472172, "Unknown"},
    {472175, "JBIG2"},
    {472176, "JPEG2000"},
};

XAVSelectionRegistration gPages("XAVGatherPagesInformation",
                                {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherPagesInformation(-1, -1))); }},
                                kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]), OperationGroup::kGatherers);
XAVSelectionRegistration gFilters("XAVGatherFiltersInformation",
                                  {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherFiltersInformation)); }},
                                  nullptr, 0, OperationGroup::kGatherers);

PDDoc HostDocumentOf(XANode& item) {
  // Gives null for a node other than a document, which makes both ReportObject methods return
  // without opening a record.
  if (!item.IsKindOf(kDocumentKind)) return nullptr;
  auto* document = dynamic_cast<XADocument*>(&item);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

// The report's code of a filter bit.
int32_t FilterCode(int32_t bit) {
  // The codes do not follow the order of the bits: 32 gives 4 while 16 gives 5. They start at 1,
  // and Report subtracts that 1 again.
  switch (bit) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 32: return 4;
    case 16: return 5;
    case 64: return 6;
    case 4: return 7;
    case 8: return 8;
    default: return kUnknownFilterCode;
  }
}

// The index of a filter bit (255 for any other bit); -1 drops the bit 0.
int32_t FilterIndex(int32_t bit) {
  // Bit 0 has no index because it marks no filter. Otherwise 64 gives 6, and a value that is not a
  // single bit up to 256, such as 3, gives 255.
  if (bit == 0) return -1;
  for (int32_t i = 0; i <= 8; ++i)
    if (bit == (1 << i)) return i;
  return 255;
}
}  // namespace

// ---- Pages -------------------------------------------------------------------

XAVGatherPagesInformation::XAVGatherPagesInformation(int32_t firstPage, int32_t lastPage)
    : fFirstPage(firstPage), fLastPage(lastPage) {
  gPages.Touch();
  SetTypeCode(kGatherPagesCode);
}

XAVGatherPagesInformation::XAVGatherPagesInformation(const XAVGatherPagesInformation& other)
    : XAVLightGatherer(other), fFirstPage(other.fFirstPage), fLastPage(other.fLastPage) {
  gPages.Touch();
}

void XAVGatherPagesInformation::GetName(GText& out) const { GetNeutralText(410555, out); }

void XAVGatherPagesInformation::ReportObject(XANode& item, XARecordDatabase* records) {
  PDDoc doc = HostDocumentOf(item);
  if (doc == nullptr || records == nullptr) return;
  const int32_t n = PDDocGetNumPages(doc);
  // The members count pages from 0, the record from 1. In a file of 10 pages, first 2 and last -1
  // give 3 and 10. An end that is negative or beyond the last page falls back to that end of the
  // document.
  const int32_t first = fFirstPage >= 0 && fFirstPage < n ? fFirstPage + 1 : 1;
  const int32_t last = fLastPage >= 0 && fLastPage < n ? fLastPage + 1 : n;
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(item, record, true);
  record.SetInt(kPageCountKey, n);
  record.SetInt(kFirstPageKey, first);
  record.SetInt(kLastPageKey, last);
}

// ---- Filters -------------------------------------------------------------------

XAVGatherFiltersInformation::XAVGatherFiltersInformation() {
  gFilters.Touch();
  SetTypeCode(kGatherFiltersCode);
}

XAVGatherFiltersInformation::XAVGatherFiltersInformation(const XAVGatherFiltersInformation& other)
    : XAVLightGatherer(other) {
  gFilters.Touch();
}

void XAVGatherFiltersInformation::GetName(GText& out) const { GetNeutralText(410560, out); }

void XAVGatherFiltersInformation::ReportObject(XANode& item, XARecordDatabase* records) {
  PDDoc doc = HostDocumentOf(item);
  if (doc == nullptr || records == nullptr) return;
  StreamScanOptions options;
  options.collectFilters = true;
  options.testUnfilteredData = true;
  StreamScanResult scan;
  const bool read = ScanDocumentStreams(doc, scan, options);
  XACosDict record = XACosDict::OpenChild(records, GetTypeCode(), false);
  WriteEntry(item, record, true);
  if (!read) {
    // What was found before the failure is no answer for the file.
    GArray<int32_t> unknown;
    // No index list is written here, so Report takes its way through the codes and shows code 9.
    unknown.Append(kUnknownFilterCode);
    record.SetIntList(kFilterCodesKey, unknown);
    record.SetBool(kScanFailedKey, true);
    return;
  }
  GArray<int32_t> codes, indexes;
  // Every entry gives a code, but not every entry an index: bits 0 and 4 give the codes 1 and 7
  // and the single index 2.
  for (int32_t bit : scan.filterBits) {
    codes.Append(FilterCode(bit));
    const int32_t index = FilterIndex(bit);
    if (index >= 0) indexes.Append(index);
  }
  record.SetIntList(kFilterCodesKey, codes);
  // A file without streams holds nothing but ASCII.
  record.SetBool(kAsciiKey, scan.anyStream ? scan.allAscii : true);
  record.SetBool(kCompressedKey, scan.anyStream && scan.compressed);
  // Left out when empty, as when bit 0 is the only entry. Report then falls back to the codes,
  // where code 1 still gives a line.
  if (indexes.Count() > 0) record.SetIntList(kFilterIndexesKey, indexes);
}

// ---- Report steps ----------------------------------------------------------------

bool XAVGatherPagesInformation::Report(XACosDict& record, ReportWriter& writer) {
  if (!ReportWriter::IsRecordMode()) return true;
  int32_t count = 0, first = 0, last = 0;
  record.GetInt(kPageCountKey, count);
  record.GetInt(kFirstPageKey, first);
  record.GetInt(kLastPageKey, last);
  writer.WritePageRecord(GetLocalizedText(302010), count);
  writer.WritePageRangeRecord(GetLocalizedText(302011), first, last);
  writer.ClearResultFlag(kRecordFileTextBase + kFileInfoRecordFile);
  return true;
}

bool XAVGatherFiltersInformation::Report(XACosDict& record, ReportWriter& writer) {
  if (!ReportWriter::IsRecordMode()) return true;
  constexpr int32_t kFiltersLabel = 302007;
  constexpr int32_t kNextLabel = 302006;
  int32_t label = kFiltersLabel;
  GArray<int32_t> indexes;
  if (record.IsIntArray(kFilterIndexesKey) && record.GetIntList(kFilterIndexesKey, indexes)) {
    std::vector<int32_t> bits;
    // Reverses FilterIndex: index 2 becomes bit 4 again. An index outside 0-8, such as 255,
    // becomes 512, the value also used below for the name of an unknown filter.
    for (int32_t index : indexes) bits.push_back(index >= 0 && index <= 8 ? 1 << index : 512);
    if (bits.empty()) bits.push_back(0);
    for (int32_t bit : bits) {
      GText name;
      FilterTypeDisplayName(name, bit);
      writer.WriteFileInfoText(label, name);
      // Only the first filter stands under the main label; the ones after it get the label for
      // further entries.
      label = kNextLabel;
    }
  } else {
    GArray<int32_t> codes;
    record.GetIntList(kFilterCodesKey, codes);
    for (int32_t code : codes) {
      // Codes start at 1 and the offsets at 0, so code 7 is passed as 6.
      writer.WriteFileInfoNumbers3(label, 300509, code - 1);
      label = kNextLabel;
    }
  }
  bool failed = false;
  record.GetBool(kScanFailedKey, failed);
  // After a failed scan the ASCII and compression keys were not written. Reading them would show a
  // false "no", so both lines say unknown instead.
  if (failed) {
    GText unknown;
    FilterTypeDisplayName(unknown, 512);
    writer.WriteFileInfoText(302008, unknown);
    writer.WriteFileInfoText(302009, unknown);
  } else {
    bool ascii = false, compressed = false;
    record.GetBool(kAsciiKey, ascii);
    record.GetBool(kCompressedKey, compressed);
    writer.WriteFileInfoNumbers(302008, ascii ? 300502 : 300501);
    writer.WriteFileInfoNumbers(302009, compressed ? 4502 : 4503);
  }
  writer.ClearResultFlag(kRecordFileTextBase + kFileInfoRecordFile);
  return true;
}
