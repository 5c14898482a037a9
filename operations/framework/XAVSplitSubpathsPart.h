// The record of one path that Split in Subpaths split: the element the split
// puts right after the changed one. Run on a selected text, path or graphic
// element, it inserts a copy of that element after it and marks it (flag
// 4); undo takes it out again and keeps its host element for a redo. It
// runs after the process-wide item counter, which clears the marks first.
#pragma once

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVChangeSteps.h"
#include "pdfmodel/elements/XAElement.h"

// The process-wide item counter: an operation that sets flag 4 of every
// graphic element it visits to its value (texts taken whole). Made with
// value 0 when the operation library starts and deleted when it stops.
class XAVItemCounterOperation : public XAVOperation {
 public:
  explicit XAVItemCounterOperation(bool value) : fValue(value) {}
  XAVOperation* Clone() const override { return new XAVItemCounterOperation(*this); }
  void VisitGraphicObject(XAElement& e) override;
  void VisitTextElement(XAElement& e) override;
  uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }
  bool TakeTextWhole(XAElement&) const override { return true; }

 private:
  bool fValue;
};
// Null while the operation library is stopped.
XAVItemCounterOperation* GetItemCounter();

class XAVSplitSubpathsPart : public XAVTarget, public XAVObjectChange {
 public:
  // The host element to insert after the changed one (retained; null
  // inserts nothing).
  explicit XAVSplitSubpathsPart(PDEElement piece = nullptr);
  XAVSplitSubpathsPart(const XAVSplitSubpathsPart& other);
  XAVSplitSubpathsPart& operator=(const XAVSplitSubpathsPart&) = delete;
  ~XAVSplitSubpathsPart() override;
  XAVOperation* Clone() const override { return new XAVSplitSubpathsPart(*this); }

  // [the item counter, this]; only this one while the library is stopped.
  GPtrArray* GetDependencies() override;
  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
  uint32_t GetObjectMask() const override { return 0x2600; }
  bool WalkBackwards() const override { return true; }

  void VisitTextElement(XAElement& e) override { ExecuteOnElement(*this, *this, e); }
  void VisitPath(XAElement& e) override { ExecuteOnElement(*this, *this, e); }
  void VisitGraphicObject(XAElement& e) override { ExecuteOnElement(*this, *this, e); }
  void UndoTextElement(XAElement& e) override { UndoStep(e); }
  void UndoPath(XAElement& e) override { UndoStep(e); }
  void UndoGraphicObject(XAElement& e) override { UndoStep(e); }
  void RedoTextElement(XAElement& e) override { RedoStep(e); }
  void RedoPath(XAElement& e) override { RedoStep(e); }
  void RedoGraphicObject(XAElement& e) override { RedoStep(e); }

  void SaveOldValue(XANode&) override {}
  // Inserts a copy of the piece right after the element; false without a
  // piece or a parent container.
  bool ApplyNewValue(XANode& element) override;
  // The split writes no report entry of its own.
  void WriteReportEntry(XANode&, XARecordDatabase*) override {}
  // Takes the element after the changed one out again.
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { ApplyNewValue(element); }

 private:
  void UndoStep(XAElement& e);
  void RedoStep(XAElement& e);

  PDEElement fPiece;
};
