// The fix that takes the certification workflow data ("SealvantWF" of the
// private catalog dictionary "KWEL:Tarlemo") out of a document; undo puts
// the very same object back.
#pragma once

#include "binding/CosCalls.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveSealvantWorkflowInformationCode = 2101;

class XAVRemoveSealvantWorkflowInformation : public XAVDocumentLevelChange {
 public:
  XAVRemoveSealvantWorkflowInformation();
  XAVRemoveSealvantWorkflowInformation(const XAVRemoveSealvantWorkflowInformation& other) = default;
  XAVOperation* Clone() const override { return new XAVRemoveSealvantWorkflowInformation(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override { ApplyNewValue(document); }

 private:
  CosObj fRemoved{};
};
