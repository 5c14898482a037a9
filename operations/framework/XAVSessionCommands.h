// The small operations with which the document session acts on the nodes of
// its current page: drawing the wireframe view, showing and hiding
// graphic elements, looking for an element that is not selected, marking
// the invisible elements and changing the flags of annotations. They reach
// the nodes only through the visitor passes; the page decides from the
// object-kind mask what it walks.
#pragma once

#include <cstdint>

#include "operations/framework/XAVChangeSteps.h"
#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVSelection.h"
#include "pdfmodel/cos/CosFeedback.h"
#include "pdfmodel/elements/XAElement.h"

// Draws the crossed frame of every graphic element, layer and text run; a
// path is drawn whole. Mapped paths take their own look.
class XAVWireframeVisitor : public XAVOperation {
 public:
  XAVWireframeVisitor(AVPageView view, const FeedbackColor& frame, const FeedbackColor& mapped)
      : fView(view), fFrame(frame), fMapped(mapped) {}
  XAVOperation* Clone() const override { return new XAVWireframeVisitor(*this); }
  int32_t GetTypeCode() const override { return -1; }
  void VisitLayer(XAElement& e) override;
  void VisitItem(XANode& node) override;
  uint32_t GetObjectMask() const override { return 0x49C602u; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }

 private:
  AVPageView fView;
  FeedbackColor fFrame;
  FeedbackColor fMapped;
};

// Makes the graphic elements it visits visible or invisible: whole paths,
// text runs and the other graphic elements, also inside marked contents
// and groups. While an edit runs only selected elements (top bit true)
// change, and each change is recorded so that undo gives the element its
// old visibility back and redo the new one again. An element made invisible
// keeps its real place in its node, so that it comes back there wherever
// an edit moved it meanwhile.
class XAVChangeVisibility : public XAVTarget, public XAVObjectChange {
 public:
  explicit XAVChangeVisibility(bool visible) : fVisible(visible) {}
  XAVOperation* Clone() const override { return new XAVChangeVisibility(*this); }
  int32_t GetTypeCode() const override { return -1; }
  int32_t GetKind() const override { return kActionOperation; }
  void VisitAnnotation(XANode&) override {}
  void VisitPlace(XAElement&) override {}
  void VisitMarkedContent(XAElement&) override {}
  void VisitGroup(XAElement&) override {}
  void VisitPath(XAElement& e) override { ExecuteOnElement(*this, *this, e); }
  void VisitGraphicObject(XAElement& e) override { ExecuteOnElement(*this, *this, e); }
  void UndoPath(XAElement& e) override { UndoGraphicObject(e); }
  void UndoGraphicObject(XAElement& e) override;
  void RedoPath(XAElement& e) override { RedoGraphicObject(e); }
  void RedoGraphicObject(XAElement& e) override;
  uint32_t GetObjectMask() const override { return 0x1A600u; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }

  void SaveOldValue(XANode& node) override;
  bool ApplyNewValue(XANode& node) override;
  // Visibility changes are not reported.
  void WriteReportEntry(XANode&, XARecordDatabase*) override {}
  void RestoreOldValue(XANode& node) override;
  void ReapplyNewValue(XANode& node) override;

 private:
  bool fVisible;
  // The visibility before the change; unknown until one is remembered.
  bool fRemembered = false;
  bool fOld = true;
};

// Walks until it meets a graphic element whose top bit is false.
class XAVUnselectedFinder : public XAVOperation {
 public:
  XAVOperation* Clone() const override { return new XAVUnselectedFinder(*this); }
  int32_t GetTypeCode() const override { return -1; }
  void VisitAnnotation(XANode&) override {}
  void VisitPlace(XAElement&) override {}
  void VisitMarkedContent(XAElement&) override {}
  void VisitGroup(XAElement&) override {}
  void VisitGraphicObject(XAElement& e) override;
  uint32_t GetObjectMask() const override { return 0xFFFFFFFFu; }
  bool ContinueWalk() override { return fGoOn; }
  bool FoundUnselected() const { return !fGoOn; }

 private:
  bool fGoOn = true;
};

// Pushes true on the invisible graphic elements and false on everything
// else it visits; the invisible ones are gathered into the result list
// when there is one.
class XAVSelectInvisible : public XAVSelection {
 public:
  XAVOperation* Clone() const override { return new XAVSelectInvisible(*this); }
  int32_t GetTypeCode() const override { return -1; }
  void VisitPath(XAElement& e) override { Test(e); }
  void VisitGraphicObject(XAElement& e) override { Test(e); }
  bool TakePathWhole(XAElement&) const override { return true; }

 private:
  void Test(XAElement& e);
};

// Sets or clears bits of the annotation flags of the annotations it visits.
// Each change is recorded with the annotation's page and place in the
// page's list, so that undo writes the old flags back and redo the new ones.
class XAVChangeAnnotationFlags : public XAVTarget, public XAVObjectChange {
 public:
  static constexpr int32_t kTypeCode = 2064;
  XAVChangeAnnotationFlags(int32_t mask, bool set) : fMask(mask), fSet(set) { SetTypeCode(kTypeCode); }
  XAVOperation* Clone() const override { return new XAVChangeAnnotationFlags(*this); }
  int32_t GetKind() const override { return kActionOperation; }
  void VisitAnnotation(XANode& node) override { ExecuteOnElement(*this, *this, node); }
  void UndoAnnotation(XANode& node) override;
  void RedoAnnotation(XANode& node) override;
  // A recorded change finds its annotation on the page of the target.
  void UndoPage(XANode& page) override;
  void RedoPage(XANode& page) override;
  void UndoChange() override { UndoOnPage(*this); }
  void RedoChange() override { RedoOnPage(*this); }
  uint32_t GetObjectMask() const override { return 0x2000000u; }
  // True when the flags changed; nothing is written when they stay.
  bool Apply(XANode& annotation) { return ApplyNewValue(annotation); }

  void SaveOldValue(XANode& node) override;
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& node) override;
  void ReapplyNewValue(XANode& node) override;

 private:
  // The annotation at the recorded place of the page node, or null.
  XANode* AnnotationOn(XANode& page) const;

  int32_t fMask;
  bool fSet;
  // Set by SaveOldValue: the annotation's index in its page's list (-1 none)
  // and its flags; the new flags once applied.
  int32_t fIndex = -1;
  int32_t fOld = 0;
  int32_t fNew = 0;
};
