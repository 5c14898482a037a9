#include "operations/framework/XAVTarget.h"

#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

XAVTarget::XAVTarget(const XAVTarget& other)
    : XAVOperation(other), fPageIndex(other.fPageIndex), fLogKind(other.fLogKind) {
  fListA.Assign(other.fListA);
  fListB.Assign(other.fListB);
  fListC.Assign(other.fListC);
}

void XAVTarget::CaptureFrom(XAElement* element, int32_t& pageIndex, GArray<int32_t>& a, GArray<int32_t>& b,
                            GArray<int32_t>& c) {
  pageIndex = -1;
  a.RemoveAll();
  b.RemoveAll();
  c.RemoveAll();
  if (element == nullptr) return;
  XAObjectRef ref;
  element->GetObjectRef(ref);
  pageIndex = ref.page;
  a.Assign(ref.paths[0]);
  b.Assign(ref.paths[1]);
  c.Assign(ref.paths[2]);
}

void XAVTarget::Reset() {
  fPageIndex = -1;
  fListA.RemoveAll();
  fListB.RemoveAll();
  fListC.RemoveAll();
}

XAElement* XAVTarget::Find() const {
  XAEditContext* edit = XAEditContext::Current();
  return edit != nullptr ? edit->FindElement(fPageIndex, fListA, fListB, fListC) : nullptr;
}

void XAVTarget::ForwardToTargetA() {
  if (XAElement* node = Find()) node->AcceptUndo(*this);
}

void XAVTarget::ForwardToTargetB() {
  if (XAElement* node = Find()) node->AcceptRedo(*this);
}

void XAVTarget::WriteReportHeader(XACosDict& record) {
  WriteRecordHeader(record, {GetTypeCode(), kActionTypeWarning, GetReportVersion(), fLogKind});
}

void XAVTarget::WriteRefEntry(XACosDict& record, bool separate, int32_t kind, const XAObjectRef& ref) {
  ::WriteRefEntry(record, {GetTypeCode(), kActionTypeWarning, GetReportVersion(), fLogKind}, separate, kind, ref);
}

void XAVTarget::WriteAnnotationEntry(XACosDict& record, XANode& annotation, bool separate) {
  XAObjectRef ref;
  GetAnnotationRef(annotation, ref);
  WriteRefEntry(record, separate, kRecordAnnotation, ref);
}

void XAVTarget::WriteObjectEntry(XACosDict& record, XAElement& element, bool separate) {
  XAObjectRef ref;
  element.GetObjectRef(ref);
  WriteRefEntry(record, separate, kRecordGraphicElement, ref);
}

void XAVTarget::WritePageIndexEntry(XACosDict& record, bool separate, int32_t pageIndex) {
  ::WritePageIndexEntry(record, {GetTypeCode(), kActionTypeWarning, GetReportVersion(), fLogKind}, separate,
                        pageIndex);
}

void XAVTarget::WritePageEntry(XACosDict& record, XANode& node, bool separate) {
  WritePageIndexEntry(record, separate, node.GetPageNumber());
}

int32_t XAVLogRecord::GetKind(const XACosDict& record) {
  int32_t kind = 2;
  return record.GetInt(kRecordLogKindKey, kind) ? kind : 2;
}
