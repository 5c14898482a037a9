// The page selections of Add Page Number: every item of a selected page
// (2070), or every item of a page that holds at least one selected item
// (2071), becomes selected; every other item unselected.
#pragma once

#include "operations/framework/XAVOperation.h"

class XAVSelection2070 : public XAVOperation {
 public:
  XAVSelection2070() { SetTypeCode(2070); }
  XAVOperation* Clone() const override { return new XAVSelection2070(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }
  void GetReportName(XACosDict&, GText& out) const override { out = GText("-"); }
  void VisitPage(XANode& page) override;
  void VisitItem(XANode& item) override { item.PushBit(fPageSelected); }

 private:
  bool fPageSelected = false;
};

class XAVSelection2071 : public XAVOperation {
 public:
  // With deselect every item ends unselected.
  explicit XAVSelection2071(bool deselect = false) : fDeselect(deselect) { SetTypeCode(2071); }
  XAVOperation* Clone() const override { return new XAVSelection2071(*this); }
  int32_t GetKind() const override { return kSelectionOperation; }
  int32_t GetListCategory() const override { return 2; }
  uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }
  void GetReportName(XACosDict&, GText& out) const override { out = GText("-"); }
  void VisitPage(XANode& page) override;
  void VisitItem(XANode& item) override { item.PushBit(fPageHasSelection && !fDeselect); }

 private:
  bool fDeselect;
  bool fPageHasSelection = false;
};
