// The fix "Change PDF Version": sets the PDF version that a certified
// document records for itself (PDF 1.2 to 1.6) through the engine notifier.
// Documents that the certification plug-in does not take are left alone and
// get no report entry. Undo puts back the version the document had.
#pragma once

#include <cstdint>

#include "operations/framework/XAVChangeSteps.h"

class XAVChangePDFVersion : public XAVTarget, public XAVDocumentChange {
 public:
  static constexpr int32_t kTypeCode = 3207;
  XAVChangePDFVersion(int32_t major = 1, int32_t minor = 3) : fMajor(major), fMinor(minor) { SetTypeCode(kTypeCode); }
  XAVChangePDFVersion(const XAVChangePDFVersion& other) = default;
  XAVOperation* Clone() const override { return new XAVChangePDFVersion(*this); }

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0x4; }
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  void VisitDocument(XANode& node) override { ExecuteOnDocument(*this, *this, node); }
  void UndoDocument(XANode& node) override { RestoreOldValue(node); }
  void RedoDocument(XANode& node) override { ReapplyNewValue(node); }
  void UndoChange() override { UndoOnDocument(*this); }
  void RedoChange() override { RedoOnDocument(*this); }

  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override { ApplyNewValue(document); }
  void SaveOldValue(XANode& document) override;
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;

  int32_t GetMajor() const { return fMajor; }
  int32_t GetMinor() const { return fMinor; }
  // The editor's popup item: minor - 2, kept within the five versions.
  int32_t GetEditorItem() const;
  // Picking an item always sets the major number to 1.
  void SetEditorItem(int32_t item);

 private:
  int32_t fMajor;
  int32_t fMinor;
  // The version the document recorded before the change; none when the
  // certification plug-in did not tell it.
  bool fHasOld = false;
  int32_t fOldMajor = 0;
  int32_t fOldMinor = 0;
};
