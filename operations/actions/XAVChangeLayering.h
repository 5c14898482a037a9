// Change Layering: moves the selected objects of each page one step forward,
// one step backward, to the front or to the back of the page's content.
// Texts are moved run by run, so that the runs of one text object can be
// interleaved with other objects; moves cross the boundaries of marked
// contents and groups. Each move is recorded with the places before and
// after of the element (and of a neighbour's run it took), so undo and redo
// move them back and again.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XATextRun;

class XAVChangeLayering : public XAVTextRunChange, public XAVPathChange, public XAVGraphicChange {
 public:
  enum Direction : int32_t { kForward = 0, kBackward = 1, kToFront = 2, kToBack = 3 };
  explicit XAVChangeLayering(int32_t direction = kToFront);
  XAVChangeLayering(const XAVChangeLayering& other);
  XAVOperation* Clone() const override { return new XAVChangeLayering(*this); }
  int32_t GetDirection() const { return fDirection; }
  void SetDirection(int32_t direction) { fDirection = direction; }

  void GetName(GText& out) const override;
  // "Change Layering %1" with the direction's word.
  void GetDescription(GText& out) const override;
  int32_t GetReportVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // A pop-up of the four directions.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // One line with the count when every change went into one record, else
  // one line per direction.
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void BeginRun() override;
  void EndRun() override;

  // Whole paths, text runs, images, forms, XObjects, shadings and marked
  // points of the page's content; forms are not entered. Forward and to
  // back visit the content from the top.
  uint32_t GetObjectMask() const override;
  bool TakePathWhole(XAElement&) const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }
  bool ContinueWalk() override { return fGoOn; }
  bool WalkBackwards() const override { return fDirection == kForward || fDirection == kToBack; }
  // Every page starts with nothing moved.
  void VisitPage(XANode& page) override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  // The moved element found at its new place goes back to its old one (a
  // neighbour's run it took back into that neighbour); redo moves the
  // element found at its old place again.
  void UndoChange() override;
  void RedoChange() override;

  // The move of one element (a text object with a single run moves as a
  // whole). Forward and backward pass the next (previous) graphic element
  // or marked point, entering marked contents and groups and leaving them
  // at their ends; a text object passed gives up only its nearest run. An
  // element already at the top (bottom) of the page stops the page. To
  // front and to back go to the page's top-level content and stop when they
  // meet the first element they moved. False when nothing moved.
  bool MoveElement(XAElement& element, int32_t direction);
  // The Arrange menu commands on the current page's selection: whole
  // elements move (a path with all its sub-paths, a text with all its
  // runs); forward (backward) moves nothing on the page when a selected
  // object is already at the top (bottom).
  bool ExecuteOnSelection(XAEditContext& edit) override;

 private:
  // The move of a run of a text object with several runs.
  bool MoveRun(XATextRun& run, int32_t direction);
  // A run of the neighbouring text object r taken below (forward) or above
  // (backward) the element q.
  bool PassText(XAElement& q, XAElement& r, int32_t direction);
  // The places of the moved element and of the taken run after the move.
  void NoteMoved(XAElement& element, int32_t state);

  bool fGoOn = true;
  int32_t fDirection;
  XAElement* fFirstMoved = nullptr;
  int32_t fState = -1;
  // The taken run was its text object's only run.
  bool fSingleRun = false;
  // The place of the element after the move, as undo finds it.
  int32_t fNewPage = -1;
  GArray<int32_t> fNewListA, fNewListB, fNewListC;
  // A neighbour's run taken (states 1 and 2): where it is after the move,
  // and where its text object was before.
  GArray<int32_t> fRunListA, fRunListB, fRunListC;
  GArray<int32_t> fFromListA, fFromListB, fFromListC;
};
