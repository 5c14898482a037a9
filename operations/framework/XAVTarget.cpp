/*
 * Records where a changed element lies as a page number and three parallel index lists, and finds
 * the element again from them. CaptureFrom fills the lists from the element outwards, Find hands
 * them to the current edit, and the forward methods let the element it returns run the undo or
 * redo pass with this operation. The report methods build their header fields from this object's
 * type code, version and style.
 */
#include "operations/framework/XAVTarget.h"

#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAElement.h"

XAVTarget::XAVTarget(const XAVTarget& other)
    : XAVOperation(other), fPageIndex(other.fPageIndex), fReportStyle(other.fReportStyle) {
  fIndexListA.Assign(other.fIndexListA);
  fIndexListB.Assign(other.fIndexListB);
  fIndexListC.Assign(other.fIndexListC);
}

void XAVTarget::CaptureFrom(XAElement* element, int32_t& pageIndex, GArray<int32_t>& indexListA,
                            GArray<int32_t>& indexListB, GArray<int32_t>& indexListC) {
  // The outputs are cleared before the null test, so a location captured earlier cannot survive a
  // call without an element.
  pageIndex = -1;
  indexListA.RemoveAll();
  indexListB.RemoveAll();
  indexListC.RemoveAll();
  if (element == nullptr) return;
  pageIndex = element->GetPageNumber();
  // The positions name a container only together with its holder, so the
  // walk goes up through marked-content containers and groups as well as
  // forms: without their levels an element inside one would be looked for
  // in the content around it.
  const XAElement* level = element;
  // Each pass appends to all three lists, twice when a clip lies between, so one level number
  // selects matching entries in all of them. An element with index 2 in a group with index 5 on
  // the page gives 2, 5 in the second list.
  while (level != nullptr) {
    XAContainer* parent = level->GetParent();
    indexListA.Append(parent != nullptr ? parent->IndexOf(level) : -1);
    indexListB.Append(level->GetIndex());
    indexListC.Append(level->GetSubIndex());
    // An element of a clip lies in no content: the clip is named by its
    // number in the element map, whose tree goes on from the map's owner.
    auto* clip = dynamic_cast<XAClip*>(parent);
    XAElementMap* map = clip != nullptr ? clip->GetElementMap() : nullptr;
    if (map != nullptr) {
      indexListA.Append(map->GetContainerIndex(clip));
      indexListB.Append(kClipLevel);
      indexListC.Append(kWholeElement);
      parent = map->GetOwner();
    }
    XANode* owner = parent != nullptr ? parent->GetOwner() : nullptr;
    const bool holder = owner != nullptr && (owner->IsKindOf(kFormKind) || owner->IsKindOf(kMarkedContentKind) ||
                                             owner->IsKindOf(kGroupKind));
    // An owner of any other kind, or none, ends the walk, and the last level appended is then the
    // outermost.
    level = holder ? dynamic_cast<const XAElement*>(owner) : nullptr;
  }
}

void XAVTarget::Reset() {
  fPageIndex = -1;
  fIndexListA.RemoveAll();
  fIndexListB.RemoveAll();
  fIndexListC.RemoveAll();
}

// Reset must come first because it sets the page to -1; the lists stay empty, so the target depth
// is 0.
void XAVTarget::CaptureNode(XANode& node) {
  Reset();
  fPageIndex = node.GetPageNumber();
}

// Looks the element up on each call instead of keeping a pointer, which a rebuilt page would leave
// dangling.
XAElement* XAVTarget::Find() const {
  XAEditContext* edit = XAEditContext::Current();
  return edit != nullptr ? edit->FindElement(fPageIndex, fIndexListA, fIndexListB, fIndexListC) : nullptr;
}

void XAVTarget::ForwardToTargetA() {
  if (XAElement* node = Find()) node->AcceptUndo(*this);
}

void XAVTarget::ForwardToTargetB() {
  if (XAElement* node = Find()) node->AcceptRedo(*this);
}

void XAVTarget::WriteReportHeader(XACosDict& record) {
  WriteRecordHeader(record, {GetTypeCode(), kActionTypeWarning, GetReportVersion(), fReportStyle});
}

// The leading :: reaches the free function; without it the name would resolve to this member.
void XAVTarget::WriteRefEntry(XACosDict& record, bool separate, int32_t kind, const XAObjectRef& ref) {
  ::WriteRefEntry(record, {GetTypeCode(), kActionTypeWarning, GetReportVersion(), fReportStyle}, separate, kind, ref);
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
  ::WritePageIndexEntry(record, {GetTypeCode(), kActionTypeWarning, GetReportVersion(), fReportStyle}, separate,
                        pageIndex);
}

void XAVTarget::WritePageEntry(XACosDict& record, XANode& page, bool separate) {
  WritePageIndexEntry(record, separate, page.GetPageNumber());
}

int32_t XAVLogRecord::GetKind(const XACosDict& record) {
  int32_t kind = 2;
  return record.GetInt(kRecordLogKindKey, kind) ? kind : 2;
}
