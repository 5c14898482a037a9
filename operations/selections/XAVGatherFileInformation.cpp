#include "operations/selections/XAVGatherFileInformation.h"

#include <vector>

#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/selections/XAVInfoRecord.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/DocumentStreams.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"

namespace {
constexpr int32_t kPageCountKey = 15;
constexpr int32_t kFirstPageKey = 17;
constexpr int32_t kLastPageKey = 20;

constexpr int32_t kFilterCodesKey = 15;
constexpr int32_t kAsciiKey = 17;
constexpr int32_t kCompressedKey = 20;
constexpr int32_t kScanFailedKey = 22;
constexpr int32_t kFilterIndexesKey = 24;
constexpr int32_t kUnknownFilterCode = 9;

const GStringTableEntry kTexts[] = {
    {410555, "Gather Pages Information"},
    {410560, "Gather Filters Information"},
};

XAVSelectionRegistration gPages("XAVGatherPagesInformation",
                                {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherPagesInformation(-1, -1))); }},
                                kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]), OperationGroup::kGatherers);
XAVSelectionRegistration gFilters("XAVGatherFiltersInformation",
                                  {[] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVGatherFiltersInformation)); }},
                                  nullptr, 0, OperationGroup::kGatherers);

PDDoc HostDocumentOf(XANode& item) {
  if (!item.IsKindOf(kDocumentKind)) return nullptr;
  auto* document = dynamic_cast<XADocument*>(&item);
  return document != nullptr ? document->GetHostDocument() : nullptr;
}

// The report's code of a filter bit.
int32_t FilterCode(int32_t bit) {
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
    unknown.Append(kUnknownFilterCode);
    record.SetIntList(kFilterCodesKey, unknown);
    record.SetBool(kScanFailedKey, true);
    return;
  }
  GArray<int32_t> codes, indexes;
  for (int32_t bit : scan.filterBits) {
    codes.Append(FilterCode(bit));
    const int32_t index = FilterIndex(bit);
    if (index >= 0) indexes.Append(index);
  }
  record.SetIntList(kFilterCodesKey, codes);
  // A file without streams holds nothing but ASCII.
  record.SetBool(kAsciiKey, scan.anyStream ? scan.allAscii : true);
  record.SetBool(kCompressedKey, scan.anyStream && scan.compressed);
  if (indexes.Count() > 0) record.SetIntList(kFilterIndexesKey, indexes);
}
