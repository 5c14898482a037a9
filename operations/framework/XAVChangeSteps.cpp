/*
 * Carries a change from the visit of a node to the undo list and back. The execute steps check the
 * selection, note the target's location, save the old value and apply the new one; only a change
 * that answers true goes on to Keep, which reports it and records a clone. Undo and redo later run
 * on that clone, so location and old value must be in the operation before Keep is reached. The
 * current edit supplies the report, the undo list, the node lookup and the redraw.
 */
#include "operations/framework/XAVChangeSteps.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
// Reported when the edit collects a report and the operation is enabled.
template <class Change>
void Report(XAEditContext& edit, XAVTarget& operation, Change& change, XANode& node) {
  if (edit.GetReportTarget() != nullptr && operation.IsEnabled()) change.WriteReportEntry(node, edit.GetReportTarget());
}

// A change happened: reported, and kept as a clone in the edit's undo list.
template <class Change>
void Keep(XAVTarget& operation, Change& change, XANode& node) {
  XAEditContext* edit = XAEditContext::Current();
  // Without an edit the change stays applied, but is neither reported nor undoable.
  if (edit == nullptr) return;
  Report(*edit, operation, change, node);
  // Cloning comes last, so the copy holds the captured location and both values; the operation
  // itself can go on to the next node and overwrite them.
  if (XAVOperation* clone = operation.Clone()) edit->RecordChange(clone);
}
}  // namespace

void ReportUnmadeChange(XAVTarget& operation, XAVObjectChange& change, XANode& node) {
  if (XAEditContext* edit = XAEditContext::Current()) Report(*edit, operation, change, node);
}

void ExecuteOnPage(XAVTarget& operation, XAVObjectChange& change, XANode& element) {
  if (!element.TopBit()) return;
  operation.SetPageIndex(element.GetPageNumber());
  change.SaveOldValue(element);
  if (!change.ApplyNewValue(element)) return;
  Keep(operation, change, element);
}

bool ExecuteOnElement(XAVTarget& operation, XAVObjectChange& change, XANode& node) {
  // Unlike the page and document steps, this one ignores the selection when no edit is running.
  if (XAEditContext::Current() != nullptr && !node.TopBit()) return false;
  if (auto* element = node.AsElement()) {
    operation.Capture(element);
  } else {
    operation.CaptureNode(node);
  }
  change.SaveOldValue(node);
  // A false answer ends here without redraw, report or undo entry, so ApplyNewValue must return
  // false only if it left the node as it was.
  if (!ChangeAndRedraw(node, [&] { return change.ApplyNewValue(node); })) return false;
  Keep(operation, change, node);
  return true;
}

bool ChangeAndRedraw(XANode& node, const std::function<bool()>& change) {
  XAEditContext* edit = XAEditContext::Current();
  const bool redraw = edit != nullptr && edit->ShowsPage(node.GetPageNumber());
  double before[4] = {0, 0, 0, 0};
  // The box has to be read before the change, which may move or resize the node. If it goes from x
  // 10-20 to x 50-60, both areas need redrawing, or the old picture would remain at 10-20.
  if (redraw) node.GetBoundingBox(before);
  if (!change()) return false;
  if (redraw) {
    double after[4] = {0, 0, 0, 0};
    node.GetBoundingBox(after);
    edit->Redraw(before, after);
  }
  return true;
}

void UndoPageChange(XAVObjectChange& change, XANode& page) { change.RestoreOldValue(page); }

void RedoPageChange(XAVObjectChange& change, XANode& page) { change.ReapplyNewValue(page); }

void UndoOnPage(XAVTarget& operation) {
  // The page is looked up by the stored index, and the virtual UndoPage does the restoring; an
  // index that finds no page makes this a no-op.
  XAEditContext* edit = XAEditContext::Current();
  if (XANode* page = edit != nullptr ? edit->FindPage(operation.GetPageIndex()) : nullptr) operation.UndoPage(*page);
}

void RedoOnPage(XAVTarget& operation) {
  XAEditContext* edit = XAEditContext::Current();
  if (XANode* page = edit != nullptr ? edit->FindPage(operation.GetPageIndex()) : nullptr) operation.RedoPage(*page);
}

void ExecuteOnDocument(XAVTarget& operation, XAVDocumentChange& change, XANode& document) {
  if (!document.TopBit()) return;
  // -1 marks the target as belonging to no page and replaces an index left from an earlier visit.
  operation.SetPageIndex(-1);
  change.SaveOldValue(document);
  if (!change.ApplyNewValue(document)) return;
  Keep(operation, change, document);
}

void UndoOnDocument(XAVTarget& operation) {
  XAEditContext* edit = XAEditContext::Current();
  if (XANode* document = edit != nullptr ? edit->GetDocumentNode() : nullptr) operation.UndoDocument(*document);
}

void RedoOnDocument(XAVTarget& operation) {
  XAEditContext* edit = XAEditContext::Current();
  if (XANode* document = edit != nullptr ? edit->GetDocumentNode() : nullptr) operation.RedoDocument(*document);
}

void WriteTargetReportEntry(XAVTarget& operation, XARecordDatabase* report, XANode& element) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, operation.GetTypeCode(), false);
  // Graphic elements get an object entry; other nodes, such as pages, get a page entry in the same
  // record.
  if (auto* e = element.AsElement())
    operation.WriteObjectEntry(record, *e, true);
  else
    operation.WritePageEntry(record, element, true);
}
