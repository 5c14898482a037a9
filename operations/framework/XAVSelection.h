// The base of the heavy selections: every item the walk offers gets false
// pushed on its bit stack unless the selection decides otherwise; the
// selected items can also be gathered into a result list.
#pragma once

#include "foundation/base/GArray.h"
#include "operations/framework/XAVOperation.h"

class XAVSelectionBase : public virtual XAVOperation {
 public:
  // The list stays the caller's; null gathers nothing.
  virtual void SetResultList(GPtrArray* list) { fResults = list; }

 protected:
  GPtrArray* fResults = nullptr;
};

// The base of the selections that decide per element kind: a selection that
// is listed with the others, sees every kind, and leaves every node it does
// not look at unselected.
class XAVSelectionBase2 : public XAVSelectionBase {
 public:
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  uint32_t GetObjectMask() const override { return 0xFFFFFFFFu; }
  void VisitItem(XANode& node) override { node.PushBit(false); }
};

class XAVSelection : public XAVSelectionBase {
 public:
  uint32_t GetObjectMask() const override { return 0xFFFFFFFFu; }
  bool ChangesElements() const override { return false; }
  void VisitGraphicObject(XAElement& e) override;
  void VisitItem(XANode& node) override { node.PushBit(false); }
};
