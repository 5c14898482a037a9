// The fix that repairs Info dates written with the five-digit year of the
// old two-digit year bug ("19100" for 2000): "CreationDate" and "ModDate"
// get their four-digit form; undo writes the old texts back.
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeSteps.h"

inline constexpr int32_t kMakeInfoDateY2KCompliantCode = 2072;

class XAVMakeInfoDateY2KCompliant : public XAVTarget, public XAVDocumentChange {
 public:
  XAVMakeInfoDateY2KCompliant();
  XAVMakeInfoDateY2KCompliant(const XAVMakeInfoDateY2KCompliant& other) = default;
  XAVOperation* Clone() const override { return new XAVMakeInfoDateY2KCompliant(*this); }

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void VisitDocument(XANode& node) override { ExecuteOnDocument(*this, *this, node); }
  void UndoDocument(XANode& node) override { RestoreOldValue(node); }
  void RedoDocument(XANode& node) override { ReapplyNewValue(node); }
  void UndoChange() override { UndoOnDocument(*this); }
  void RedoChange() override { RedoOnDocument(*this); }

  // Reads both dates and works out the four-digit form of those in the
  // five-digit form.
  void SaveOldValue(XANode& document) override;
  // True when a date was rewritten.
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override { ApplyNewValue(document); }

  bool CreationFixed() const { return fCreationFixed; }
  bool ModificationFixed() const { return fModificationFixed; }

 private:
  GBytes fNewCreation, fNewModification, fOldCreation, fOldModification;
  bool fCreationFixed = false;
  bool fModificationFixed = false;
};
