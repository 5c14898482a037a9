// Select Last Added Objects: selects the elements that the last insertion
// of objects on a page put there (their last-added flag), so that an edit
// can add objects and select them in one action sequence (add, select last
// added, then whatever works on the new objects).
#pragma once

#include "operations/framework/XAVSelection.h"

class XAVSelectLastAddedObjects : public XAVSelection {
 public:
  XAVSelectLastAddedObjects();
  XAVSelectLastAddedObjects(const XAVSelectLastAddedObjects& other);
  XAVOperation* Clone() const override { return new XAVSelectLastAddedObjects(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  // "Select Last Added Objects".
  void GetName(GText& out) const override;
  // A text element is decided as one object before its runs.
  bool TakeTextWhole(XAElement&) const override { return true; }
  // An element is selected when its last-added flag is set; the selected
  // ones go to the result list when there is one.
  void VisitGraphicObject(XAElement& e) override;
  void VisitTextElement(XAElement& text) override { VisitGraphicObject(text); }
};
