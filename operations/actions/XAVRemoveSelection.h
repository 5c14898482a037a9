// Remove Selection: deletes the selected objects from the page: selected
// sub-paths and text runs alone, whole elements otherwise.
//
// Its per-element steps serve the fixes that delete objects of one kind
// while an edit walks the page: a text run goes from its text object, a
// path from its container, each with an undo record in the running edit.
#pragma once

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVTarget.h"

class XATextRun;

class XAVRemoveSelection : public virtual XAVTarget {
 public:
  XAVRemoveSelection() { SetTypeCode(1021); }
  XAVRemoveSelection(const XAVRemoveSelection& other);
  XAVRemoveSelection& operator=(const XAVRemoveSelection&) = delete;
  ~XAVRemoveSelection() override;
  XAVOperation* Clone() const override { return new XAVRemoveSelection(*this); }
  bool ExecuteOnSelection(XAEditContext& edit) override;
  int32_t GetKind() const override { return kActionOperation; }
  // Listed among the changes of the Action List editor.
  int32_t GetListCategory() const override { return 3; }
  void GetName(GText& out) const override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // In a walk of the pages (behind selections in a sequence): every
  // selected text run goes from its text, and every other selected element
  // goes whole, each with its undo record. A selected form is an object of
  // its own, and its content is left to it.
  uint32_t GetObjectMask() const override {
    return kTextRunKind | kPathKind | kImageKind | kFormKind | kXObjectKind | kPostScriptKind | kShadingElementKind;
  }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TopDown() const override { return false; }
  bool EnterForm(XAElement& form) const override;
  void VisitText(XAElement& run) override { RemoveTextRun(run); }
  void VisitGraphicObject(XAElement& element) override { RemovePath(element); }

  // The per-element steps: the element is reported (when the running edit
  // has a report and the operation is enabled), removed and recorded.
  // False when there was nothing to remove.
  bool RemoveTextRun(XAElement& run);
  // A path, or any other whole element.
  bool RemovePath(XAElement& path);
  // A copy of the run's host text holding that run alone (with its clip
  // when the flags ask for it); the caller owns it.
  static PDEText CopyRunAlone(const XATextRun& run, ASUns32 flags);

  // A removed text run put back at its index, or taken out again.
  void UndoChange() override;
  void RedoChange() override;

 protected:
  // The report entry of an element about to go: its place and its kind.
  virtual void WriteRemovalEntry(XAElement& element, XARecordDatabase* report);

 private:
  void Report(XAElement& element);
  // A path of which only some sub-paths are selected loses those alone;
  // false when the host element is no such path (it goes as a whole).
  static bool CutSelectedSubPaths(XAEditContext& edit, PDEElement host);
  // A text of which only some runs are selected loses those alone; false
  // when the host element is no such text (it goes as a whole).
  static bool CutSelectedRuns(XAEditContext& edit, PDEElement host);
  // The text object of the record, found again by its location.
  XAElement* FindText() const;

  // The removed run: its index in its text and a copy of the host text
  // holding that run alone.
  int32_t fRunIndex = -1;
  PDEText fSavedRun = nullptr;
};
