// The shared execute, undo and redo steps of command-style operations: an
// operation with a target part and a change part runs its change on a
// selected page or document node, reports it, and leaves a clone in the
// edit's undo list, which undo and redo later run on.
#pragma once

#include <functional>

#include "operations/framework/XAVTarget.h"

class XACosDict;
class XARecordDatabase;

// The change of something on a page.
class XAVObjectChange {
 public:
  virtual ~XAVObjectChange() = default;
  virtual void SaveOldValue(XANode& element) = 0;
  // True when the element changed.
  virtual bool ApplyNewValue(XANode& element) = 0;
  virtual void WriteReportEntry(XANode& element, XARecordDatabase* report) = 0;
  virtual void RestoreOldValue(XANode& page) = 0;
  virtual void ReapplyNewValue(XANode& page) = 0;
};

// The change of the document.
class XAVDocumentChange {
 public:
  virtual ~XAVDocumentChange() = default;
  virtual void RestoreOldValue(XANode& document) = 0;
  virtual void ReapplyNewValue(XANode& document) = 0;
  virtual void SaveOldValue(XANode& document) = 0;
  virtual bool ApplyNewValue(XANode& document) = 0;
  virtual void WriteReportEntry(XANode& document, XARecordDatabase* report) = 0;
};

// The body of VisitPage: on a selected element, remembers, applies and, when
// something changed, reports (enabled operations in an edit with a report)
// and records a clone of the operation.
void ExecuteOnPage(XAVTarget& operation, XAVObjectChange& change, XANode& element);
// The body of an element or annotation callback: while an edit runs only a
// selected node changes; its location is captured (an annotation keeps its
// page only), then it is remembered, applied, reported and recorded as on a
// page. Undo and redo find an element again through the target part.
// Answers whether the node changed.
bool ExecuteOnElement(XAVTarget& operation, XAVObjectChange& change, XANode& node);
// Runs a change of an element or annotation; when it changed something and
// the running edit shows the node's page, the edit is asked to redraw the
// node's box as it was before and after. Answers the change's answer.
bool ChangeAndRedraw(XANode& node, const std::function<bool()>& change);
// The bodies of UndoPage and RedoPage: the change's old value restored, or
// its new value set again, on the page.
void UndoPageChange(XAVObjectChange& change, XANode& page);
void RedoPageChange(XAVObjectChange& change, XANode& page);
// The bodies of UndoChange and RedoChange: the operation's UndoPage or
// RedoPage with the page of its target.
void UndoOnPage(XAVTarget& operation);
void RedoOnPage(XAVTarget& operation);
// The same for the document (the target's page is -1).
void ExecuteOnDocument(XAVTarget& operation, XAVDocumentChange& change, XANode& document);
void UndoOnDocument(XAVTarget& operation);
void RedoOnDocument(XAVTarget& operation);
// A change that could not be made (refused, or failed with a reason worth
// telling): reported as a made one is, but nothing is recorded for undo.
void ReportUnmadeChange(XAVTarget& operation, XAVObjectChange& change, XANode& node);
// Opens the record of the operation's type code in the report and writes
// the target's separate entry for the element.
void WriteTargetReportEntry(XAVTarget& operation, XARecordDatabase* report, XANode& element);
