// Collects the named destinations of a document that nothing refers to:
// after a walk the user's two sets hold the unused names of the catalog's
// "Dests" dictionary and the unused strings of the "Dests" name tree. It
// changes nothing, so it never records an undo entry.
#pragma once

#include "operations/framework/XAVChangeSteps.h"
#include "pdfmodel/elements/XANameTreeKeys.h"

class XAVDestinationCollector : public XAVTarget, public XAVDocumentChange {
 public:
  // The sets stay the user's; either may be null (nothing is collected).
  XAVDestinationCollector(XANameSet* dictNames, XANameSet* treeNames) : fDictNames(dictNames), fTreeNames(treeNames) {}
  XAVDestinationCollector(const XAVDestinationCollector& other) = default;
  XAVOperation* Clone() const override { return new XAVDestinationCollector(*this); }

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
  uint32_t GetObjectMask() const override { return kDocumentKind; }

  // The document's own search already strikes what page actions and
  // annotations (their "Dest", "A" and "AA") refer to, so the page and
  // annotation visits add nothing of their own.
  void VisitDocument(XANode& node) override;
  void UndoDocument(XANode& node) override { RestoreOldValue(node); }
  void RedoDocument(XANode& node) override { ReapplyNewValue(node); }
  void UndoChange() override { UndoOnDocument(*this); }
  void RedoChange() override { RedoOnDocument(*this); }

  void RestoreOldValue(XANode&) override {}
  void ReapplyNewValue(XANode&) override {}
  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode&) override { return false; }
  void WriteReportEntry(XANode&, XARecordDatabase*) override {}

 private:
  XANameSet* fDictNames;
  XANameSet* fTreeNames;
};
