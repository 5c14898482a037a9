// Change Layering: moves the selected objects of each page one step forward,
// one step backward, to the front or to the back of the page's content.
// Each move is recorded with the element's place before and after, so undo
// and redo move it back and again.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVChangeLayering : public XAVPathChange, public XAVGraphicChange {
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

  // Whole paths, texts, images, forms, XObjects, shadings and marked points
  // of the page's content; forms are not entered. Forward and to back visit
  // the content from the top.
  uint32_t GetObjectMask() const override;
  bool TakePathWhole(XAElement&) const override { return true; }
  bool TakeTextWhole(XAElement&) const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }
  bool ContinueWalk() override { return fGoOn; }
  bool WalkBackwards() const override { return fDirection == kForward || fDirection == kToBack; }
  // Every page starts with nothing moved.
  void VisitPage(XANode& page) override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  // The moved element found at its new place goes back to its old one;
  // redo moves the element found at its old place again.
  void UndoChange() override;
  void RedoChange() override;

  // The move of one element of the page's top-level content. Forward and
  // backward pass the next (previous) graphic element or marked point;
  // an element already at the top (bottom) stops the page. To front and to
  // back stop when they meet the first element they moved. False when
  // nothing moved.
  bool MoveElement(XAElement& element, int32_t direction);
  // The Arrange menu commands on the current page's selection: whole
  // elements move (a path with all its sub-paths, a text with all its
  // runs); forward (backward) moves nothing on the page when a selected
  // object is already at the top (bottom).
  bool ExecuteOnSelection(XAEditContext& edit) override;

 private:
  bool fGoOn = true;
  int32_t fDirection;
  XAElement* fFirstMoved = nullptr;
  int32_t fState = -1;
  // The place after the move: its index in the page's content and its
  // location as undo finds it.
  int32_t fNewPosition = -1;
  int32_t fNewPage = -1;
  GArray<int32_t> fNewListA, fNewListB, fNewListC;
};
