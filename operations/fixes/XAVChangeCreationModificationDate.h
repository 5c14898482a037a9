// The fix that adds the Info dates a document lacks: a missing (or empty)
// "ModDate" and "CreationDate" get the date and time at which the fix runs;
// dates that are present stay. Undo removes only the entries it added.
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangeCreationModificationDateCode = 3111;

class XAVChangeCreationModificationDate : public XAVDocumentLevelChange {
 public:
  XAVChangeCreationModificationDate();
  XAVChangeCreationModificationDate(const XAVChangeCreationModificationDate& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeCreationModificationDate(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Finds out which dates are missing and takes the date text from the
  // clock now, so that every run writes the time it ran at; the clone that
  // the edit keeps writes the same text again on redo.
  void SaveOldValue(XANode& document) override;
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override { ApplyNewValue(document); }

  const GBytes& GetDateText() const { return fDateText; }

 private:
  GBytes fDateText;
  bool fModificationMissing = false;
  bool fCreationMissing = false;
  // Whether the document had an Info dictionary before the change: undo
  // takes away one the change made.
  bool fHadInfo = true;
};
