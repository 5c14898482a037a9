// Removes a page from the document, never the only one. Undo puts the very
// page object back into its place in the page tree, so that bookmarks and
// links that lead to it lead there again; the page is also copied to the end
// of a holding document that the user keeps, from which undo copies it back
// when its place in the tree is gone. In the certification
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

  // Puts the removed page object back under its page tree node; false when
  // the node no longer has its place.
  bool PutBackInTree();

  PDDoc* fHoldingDocument;
  int32_t fHoldingIndex = -1;
  // The removed page, the page tree node it stood in and its place there.
  CosObj fPageDict{};
  CosObj fParentNode{};
  int32_t fPlace = -1;
};
