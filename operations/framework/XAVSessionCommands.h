// The small operations with which the document session acts on the nodes of
// its current page: drawing the wireframe view, showing and hiding
// graphic elements, looking for an element that is not selected, marking
// the invisible elements and changing the flags of annotations. They reach
// the nodes only through the visitor passes; the page decides from the
// object-kind mask what it walks.
#pragma once

#include <cstdint>

#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVSelection.h"
#include "pdfmodel/cos/CosFeedback.h"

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

// Makes the graphic elements it visits visible or invisible. While an edit
// runs only selected elements (top bit true) change. Undo and redo change
// nothing back.
class XAVChangeVisibility : public XAVOperation {
 public:
  explicit XAVChangeVisibility(bool visible) : fVisible(visible) {}
  XAVOperation* Clone() const override { return new XAVChangeVisibility(*this); }
  int32_t GetTypeCode() const override { return -1; }
  void VisitAnnotation(XANode&) override {}
  void VisitPlace(XAElement&) override {}
  void VisitMarkedContent(XAElement&) override {}
  void VisitGroup(XAElement&) override {}
  void VisitPath(XAElement& e) override { Apply(e); }
  void VisitGraphicObject(XAElement& e) override { Apply(e); }
  uint32_t GetObjectMask() const override { return 0x1A600u; }
  bool TakePathWhole(XAElement&) const override { return true; }
  bool EnterForm(XAElement&) const override { return false; }
  // The selected elements of the edit's page.
  bool ExecuteOnSelection(XAEditContext& edit) override;

 private:
  // True when the element was changed.
  bool Apply(XAElement& e);

  bool fVisible;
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
class XAVChangeAnnotationFlags : public XAVOperation {
 public:
  static constexpr int32_t kTypeCode = 2064;
  XAVChangeAnnotationFlags(int32_t mask, bool set) : fMask(mask), fSet(set) {}
  XAVOperation* Clone() const override { return new XAVChangeAnnotationFlags(*this); }
  int32_t GetTypeCode() const override { return kTypeCode; }
  void VisitAnnotation(XANode& node) override;
  uint32_t GetObjectMask() const override { return 0x2000000u; }
  // True when the flags changed; nothing is written when they stay.
  bool Apply(XANode& annotation);

 private:
  int32_t fMask;
  bool fSet;
};
