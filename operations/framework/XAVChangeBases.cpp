/*
 * Runs undo and redo on the nodes that changes were made on, folds mergeable changes together and
 * writes the summary line. UndoChange and RedoChange look their node up afresh in the current
 * edit: a page by its index, the document directly, an annotation by page and list index. They
 * pass it to the virtual undo or redo method, which by default reaches the restore or reapply step
 * through UndoOnElement or RedoOnElement. Without a current edit or a matching node they do
 * nothing.
 */
#include "operations/framework/XAVChangeBases.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAAnnotation.h"
#include "pdfmodel/elements/XAAnnotationList.h"
#include "pdfmodel/elements/XAPage.h"

void UndoOnElement(XAVObjectChange& change, XANode& element) {
  ChangeAndRedraw(element, [&] {
    // Restoring gives no result, so the lambda answers true; a false would make ChangeAndRedraw
    // skip the redraw.
    change.RestoreOldValue(element);
    return true;
  });
}

void RedoOnElement(XAVObjectChange& change, XANode& element) {
  ChangeAndRedraw(element, [&] {
    change.ReapplyNewValue(element);
    return true;
  });
}

XANode* XAVPageNodeChange::FindNode() const {
  XAEditContext* edit = XAEditContext::Current();
  return edit != nullptr ? edit->FindPage(GetPageIndex()) : nullptr;
}

void XAVPageNodeChange::UndoChange() {
  if (XANode* page = FindNode()) UndoPage(*page);
}

void XAVPageNodeChange::RedoChange() {
  if (XANode* page = FindNode()) RedoPage(*page);
}

XANode* XAVDocumentNodeChange::FindNode() const {
  XAEditContext* edit = XAEditContext::Current();
  return edit != nullptr ? edit->GetDocumentNode() : nullptr;
}

void XAVDocumentNodeChange::UndoChange() {
  if (XANode* document = FindNode()) UndoDocument(*document);
}

void XAVDocumentNodeChange::RedoChange() {
  if (XANode* document = FindNode()) RedoDocument(*document);
}

void XAVAnnotationChange::CaptureNode(XANode& node) {
  XAVTarget::CaptureNode(node);
  auto* annotation = dynamic_cast<XAAnnotation*>(&node);
  XAAnnotationList* list = annotation != nullptr ? annotation->GetList() : nullptr;
  fIndexListA.Append(-1);
  // FindNode reads this entry back. An annotation without a list gets -1, which FindNode rejects,
  // so its undo and redo have no effect.
  fIndexListB.Append(list != nullptr ? list->IndexOf(annotation) : -1);
  fIndexListC.Append(-2);
}

XANode* XAVAnnotationChange::FindNode() const {
  XAEditContext* edit = XAEditContext::Current();
  auto* page = dynamic_cast<XAPage*>(edit != nullptr ? edit->FindPage(GetPageIndex()) : nullptr);
  XAAnnotationList* list = page != nullptr ? page->GetAnnotations() : nullptr;
  const int32_t index = GetTargetIndexB(0);
  // The list may have shrunk since the capture: index 2 of three annotations finds nothing once
  // two are left. An index still in range yields whatever annotation stands there now.
  return list != nullptr && index >= 0 && index < list->Count() ? list->At(index) : nullptr;
}

void XAVAnnotationChange::UndoChange() {
  if (XANode* annotation = FindNode()) UndoAnnotation(*annotation);
}

void XAVAnnotationChange::RedoChange() {
  if (XANode* annotation = FindNode()) RedoAnnotation(*annotation);
}

bool XAVMergeableChange::Matches(const XAVMergeValue& other) const {
  const auto* newer = dynamic_cast<const XAVMergeableChange*>(&other);
  return newer != nullptr && IsSameChangeAs(*newer);
}

void XAVMergeableChange::TakeOver(const XAVMergeValue& other) {
  // The old value stays that of the earlier change: A to B followed by B to C becomes A to C, and
  // one undo leads back to A.
  if (const auto* newer = dynamic_cast<const XAVMergeableChange*>(&other)) TakeNewValuesOf(*newer);
}

bool ReportChangeCount(XACosDict& record, ReportWriter& writer, uint32_t textId) {
  int32_t count = 0;
  // A record without the count is reported as 0 instead of failing.
  if (!record.GetInt(kRecordOccurrencesKey, count)) count = 0;
  GText line;
  CopyLocalizedText(textId, line);
  line.Format1(GText(count));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
