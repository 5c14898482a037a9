/*
 * Fills report records in one of two forms. A separate entry in report data mode is written in
 * full for its one hit. Otherwise CountHit first tries to add the hit to what the record already
 * holds, and only when it returns false are the header, the first reference or page, the page
 * range and a count of 1 written.
 */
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

void WriteRefEntry(XACosDict& record, const XAVRecordHeader& header, bool separate, int32_t kind,
                   const XAObjectRef& ref) {
  // The reference is rebuilt from its parts inside the callback, so a hit that is merely counted
  // costs no copy.
  WriteRefEntry(record, header, separate, kind, ref.page, [&](XAObjectRef& out) {
    out.Build(ref.page, ref.paths[0], ref.paths[1], ref.paths[2], ref.bbox[0], ref.bbox[1], ref.bbox[2], ref.bbox[3]);
  });
}

void WriteRefEntry(XACosDict& record, const XAVRecordHeader& header, bool separate, int32_t kind, int32_t page,
                   const std::function<void(XAObjectRef&)>& makeRef) {
  if (separate && IsReportDataMode()) {
    XAObjectRef ref;
    makeRef(ref);
    WriteRecordHeader(record, header);
    record.SetInt(kRecordKindKey, kind);
    record.SetObjectRef(kRecordReferenceKey, ref);
    return;
  }
  // A further hit counts and adds its page; only the first one needs the
  // object's reference.
  if (record.CountHit(kRecordOccurrencesKey, kRecordKindKey, kind, kRecordPageRangeKey, true, page)) return;
  XAObjectRef ref;
  makeRef(ref);
  WriteRecordHeader(record, header);
  record.SetInt(kRecordKindKey, kind);
  record.SetObjectRef(kRecordFirstKey, ref);
  GRangeList pages;
  // The first page comes from the reference and later ones from the page argument, so makeRef must
  // fill in the same page.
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
  // Page entries store no element kind, so no kind key is given to compare; a negative index also
  // keeps the page range out of it.
  if (record.CountHit(kRecordOccurrencesKey, -1, 0, kRecordPageRangeKey, pageIndex >= 0, pageIndex)) return;
  WriteRecordHeader(record, header);
  if (pageIndex >= 0) {
    record.SetInt(kRecordPageKey, pageIndex);
    GRangeList pages;
    pages.Add(pageIndex);
    record.SetRangeList(kRecordPageRangeKey, pages);
  }
  record.SetInt(kRecordOccurrencesKey, 1);
}

// Only the page and the rectangle are set; the paths in out stay as the caller left them.
void GetAnnotationRef(const XANode& annotation, XAObjectRef& out) {
  out.page = annotation.GetPageNumber();
  annotation.GetBoundingBox(out.bbox);
}
