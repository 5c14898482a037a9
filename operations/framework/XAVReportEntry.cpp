#include "operations/framework/XAVReportEntry.h"

#include <cstdint>

#include "foundation/base/GRangeList.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XANode.h"

void WriteRecordHeader(XACosDict& record, const XAVRecordHeader& header) {
  record.SetName(kRecordTypeKey, ParamKeyRef{kRecordTypeActionDict});
  record.SetName(kRecordActionIdKey, ParamKeyRef{header.typeCode});
  record.SetName(kRecordActionTypeKey, ParamKeyRef{header.actionType});
  record.SetVersionRange(header.reportVersion, -1);
  if (header.logKind != -1) record.SetInt(kRecordLogKindKey, header.logKind);
}

void AddRecordPage(XACosDict& record, int32_t pageIndex) { record.AddToRangeList(kRecordPageRangeKey, pageIndex); }

namespace {
// The count of hits after this one; a damaged record's count at the limit
// stays there.
int32_t NextOccurrence(const XACosDict& record) {
  int32_t n = 0;
  if (!record.GetInt(kRecordOccurrencesKey, n) || n < 0) return 1;
  return n < INT32_MAX ? n + 1 : n;
}
}  // namespace

void WriteRefEntry(XACosDict& record, const XAVRecordHeader& header, bool separate, int32_t kind,
                   const XAObjectRef& ref) {
  if (separate && IsReportDataMode()) {
    WriteRecordHeader(record, header);
    record.SetInt(kRecordKindKey, kind);
    record.SetObjectRef(kRecordReferenceKey, ref);
    return;
  }
  if (record.IsInt(kRecordOccurrencesKey)) {
    const int32_t n = NextOccurrence(record);
    record.SetInt(kRecordKindKey, kind);
    AddRecordPage(record, ref.page);
    record.SetInt(kRecordOccurrencesKey, n);
    return;
  }
  WriteRecordHeader(record, header);
  record.SetInt(kRecordKindKey, kind);
  record.SetObjectRef(kRecordFirstKey, ref);
  GRangeList pages;
  pages.Add(ref.page);
  record.SetRangeList(kRecordPageRangeKey, pages);
  record.SetInt(kRecordOccurrencesKey, 1);
}

void WritePageIndexEntry(XACosDict& record, const XAVRecordHeader& header, bool separate, int32_t pageIndex) {
  if (separate && IsReportDataMode()) {
    WriteRecordHeader(record, header);
    if (pageIndex >= 0) record.SetInt(kRecordPageKey, pageIndex);
    return;
  }
  if (record.IsInt(kRecordOccurrencesKey)) {
    record.SetInt(kRecordOccurrencesKey, NextOccurrence(record));
    if (pageIndex >= 0) AddRecordPage(record, pageIndex);
    return;
  }
  WriteRecordHeader(record, header);
  if (pageIndex >= 0) {
    record.SetInt(kRecordPageKey, pageIndex);
    GRangeList pages;
    pages.Add(pageIndex);
    record.SetRangeList(kRecordPageRangeKey, pages);
  }
  record.SetInt(kRecordOccurrencesKey, 1);
}

void GetAnnotationRef(const XANode& annotation, XAObjectRef& out) {
  out.page = annotation.GetPageNumber();
  annotation.GetBoundingBox(out.bbox);
}
