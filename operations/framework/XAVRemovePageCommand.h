// Removes a page from the document, never the only one. The removed page is
// first copied to the end of a holding document that the user keeps, so
// that undo can copy it back to its old index. In the certification
// plug-in, whose edits are never undone, nothing is copied (XAVPluginRole.h).
#pragma once

#include <cstdint>

#include "binding/PDModelCalls.h"
#include "operations/framework/XAVChangeSteps.h"

class XAVRemovePageCommand : public XAVTarget, public XAVObjectChange {
 public:
  static constexpr int32_t kTypeCode = 2076;
  // The holding document stays the user's; it must outlive every clone.
  explicit XAVRemovePageCommand(PDDoc* holdingDocument = nullptr) : fHoldingDocument(holdingDocument) {
    SetTypeCode(kTypeCode);
  }
  XAVRemovePageCommand(const XAVRemovePageCommand& other) = default;
  XAVOperation* Clone() const override { return new XAVRemovePageCommand(*this); }

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
  uint32_t GetObjectMask() const override { return kPageKind; }

  void VisitPage(XANode& page) override { ExecuteOnPage(*this, *this, page); }
  void UndoPage(XANode& page) override { UndoPageChange(*this, page); }
  void RedoPage(XANode& page) override { RedoPageChange(*this, page); }
  // The page is gone, so undo works on the document, not on a page node.
  void UndoChange() override { PutBack(); }
  void RedoChange() override { RedoOnPage(*this); }

  void SaveOldValue(XANode& page) override;
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override {
    WriteTargetReportEntry(*this, report, page);
  }
  void RestoreOldValue(XANode&) override { PutBack(); }
  void ReapplyNewValue(XANode& page) override { ApplyNewValue(page); }

  // The index of the kept copy in the holding document; -1 when none.
  int32_t GetHoldingIndex() const { return fHoldingIndex; }

 private:
  void PutBack();

  PDDoc* fHoldingDocument;
  int32_t fHoldingIndex = -1;
};
