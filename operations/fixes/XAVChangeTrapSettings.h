// The job-ticket operation "Change trap settings": it visits the document
// and its pages and changes nothing in them, so it neither reports nor
// leaves anything to undo. It keeps the document node it visited last.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangeTrapSettingsCode = 3001;

class XAVChangeTrapSettings : public XAVDocumentLevelChange, public XAVPageChange {
 public:
  XAVChangeTrapSettings();
  XAVChangeTrapSettings(const XAVChangeTrapSettings& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeTrapSettings(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return kDocumentKind | kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Nothing to undo or redo at operation level.
  void UndoChange() override {}
  void RedoChange() override {}

  // One override serves the document part and the page part.
  void SaveOldValue(XANode&) override {}
  // Keeps the document node; never a change.
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode&) override {}
  void ReapplyNewValue(XANode&) override {}

  XANode* GetVisitedDocument() const { return fDocument; }

 private:
  XANode* fDocument = nullptr;
};
