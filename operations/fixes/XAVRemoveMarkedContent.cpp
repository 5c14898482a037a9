/*
 * Takes marked-content marks out of page and form content while the marked elements stay. A point
 * is reported and then deleted by an object remover. For a container, UnwrapMarkedContent finds
 * the page or form above it, notes where it sits, writes the report entry, removes it and inserts
 * its elements at the noted index. The positions are read before the removal, because the removal
 * changes the content they describe. A global module object registers the operation's maker when
 * it is constructed and its texts in Init.
 */
#include "operations/fixes/XAVRemoveMarkedContent.h"

#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVInsertObjectsCommand.h"
#include "operations/framework/XAVObjectRemover.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr uint32_t kNameText = 492470;
constexpr uint32_t kResultText = 308457;

class RemoveMarkedContentRegistration : public GModule {
 public:
  RemoveMarkedContentRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveMarkedContent",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveMarkedContent); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Marked Content"},
        {kResultText, "Removed marked content"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveMarkedContentRegistration gRegistration;

// Does nothing without an enabled reporter, a running edit and a report target, so a caller passes
// a null reporter to unwrap silently.
void WriteEntry(XAVTarget* reporter, XAElement& element) {
  XAEditContext* edit = XAEditContext::Current();
  if (reporter == nullptr || edit == nullptr || edit->GetReportTarget() == nullptr || !reporter->IsEnabled()) return;
  XACosDict record = XACosDict::OpenChild(edit->GetReportTarget(), reporter->GetTypeCode(), false);
  reporter->WriteObjectEntry(record, element, false);
}

// The form or page whose content holds the container, through the
// marked-content containers around it.
XANode* OwnerOf(XAContainer* container) {
  // Each round goes one marked-content container up: for content nested once on a page, the first
  // owner is the outer element and the second the page. The depth limit ends a chain that reaches
  // neither page nor form, and the result is then null.
  for (int depth = 0; container != nullptr && depth < 1000; ++depth) {
    XANode* owner = container->GetOwner();
    if (owner == nullptr || owner->IsKindOf(kFormKind) || dynamic_cast<XAPage*>(owner) != nullptr) return owner;
    auto* element = dynamic_cast<XAElement*>(owner);
    container = element != nullptr ? element->GetParent() : nullptr;
  }
  return nullptr;
}
}  // namespace

// Every check that can refuse comes before the first change, so false means the content is as it
// was.
bool UnwrapMarkedContent(XAElement& element, XAVTarget* reporter) {
  auto* container = dynamic_cast<XAMarkedContent*>(&element);
  XAContainer* parent = element.GetParent();
  if (container == nullptr || parent == nullptr || !element.TopBit()) return false;
  // Optional content is no mere mark: it decides whether what it holds is
  // shown. Unwrapped, a layer switched off would be drawn.
  if (container->GetTag() == ASAtomFromString("OC")) return false;
  XANode* owner = OwnerOf(parent);
  auto* form = dynamic_cast<XAForm*>(owner);
  auto* page = dynamic_cast<XAPage*>(owner);
  if (form == nullptr && page == nullptr) return false;
  PDEContent content = PDEContainerGetContent(static_cast<PDEContainer>(element.GetHostElement()));
  const int32_t index = parent->IndexOf(&element);
  XAElementMap* map = parent->GetElementMap();
  // The owner's content itself has index 0; a container inside it its index
  // in the element map.
  XAContainer* ownContent = form != nullptr ? static_cast<XAContainer*>(form->GetContent())
                                            : static_cast<XAContainer*>(page->GetContent());
  const bool top = ownContent == parent;
  // 0 also results when a nested parent has no element map, so the next test accepts 0 only
  // together with top. An element its parent does not list has a negative index and is refused
  // too.
  const int32_t containerIndex = top ? 0 : (map != nullptr ? map->GetContainerIndex(parent) : 0);
  if (index < 0 || (!top && containerIndex == 0)) return false;
  WriteEntry(reporter, element);
  // Its elements outlive the container: the insertion takes its own copies.
  if (content != nullptr) PDEAcquire(content);
  XAVObjectRemover remover;
  // The container goes first and the insertion then gets the index it had, 3 for a container that
  // was at 3. An empty container is just removed, with no insertion command.
  remover.VisitGraphicObject(element);
  if (content != nullptr && PDEContentGetNumElems(content) > 0) {
    XAVInsertObjectsCommand insert(content, index, containerIndex, true);
    // The owner counts as selected while the command runs on it.
    owner->PushBit(true);
    if (form != nullptr)
      insert.VisitForm(*form);
    else
      insert.VisitPage(*page);
    owner->PopBit();
  }
  if (content != nullptr) PDERelease(content);
  return true;
}

XAVRemoveMarkedContent::XAVRemoveMarkedContent() { SetTypeCode(kRemoveMarkedContentCode); }

void XAVRemoveMarkedContent::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveMarkedContent::VisitPlace(XAElement& point) {
  if (!point.TopBit() || point.GetParent() == nullptr) return;
  WriteEntry(this, point);
  XAVObjectRemover remover;
  remover.VisitGraphicObject(point);
}

bool XAVRemoveMarkedContent::Report(XACosDict&, ReportWriter& writer) {
  writer.AddResultMessage(kFixedSeverityText, kResultText);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
