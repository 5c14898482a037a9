// The fix that writes the PDF/X version entries of the document information
// ("GTS_PDFXVersion", and "GTS_PDFXConformance" for PDF/X-1a; a change to
// PDF/X-3 removes the conformance entry). Each application remembers the
// entries it replaced, so undo puts back exactly those.
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/framework/XAVChangeSteps.h"

#include "platform/hostapi/PDModel.h"

inline constexpr int32_t kChangePDFXVersionKeyCode = 3168;

class XAVChangePDFXVersionKey : public XAVTarget, public XAVDocumentChange {
 public:
  explicit XAVChangePDFXVersionKey(int32_t version);
  XAVChangePDFXVersionKey(const XAVChangePDFXVersionKey& other) = default;
  XAVOperation* Clone() const override { return new XAVChangePDFXVersionKey(*this); }

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the version pop-up.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void VisitDocument(XANode& node) override { ExecuteOnDocument(*this, *this, node); }
  void UndoDocument(XANode& node) override { RestoreOldValue(node); }
  void RedoDocument(XANode& node) override { ReapplyNewValue(node); }
  void UndoChange() override { UndoOnDocument(*this); }
  void RedoChange() override { RedoOnDocument(*this); }

  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override { ApplyNewValue(document); }
  // Nothing: the old values are taken while applying.
  void SaveOldValue(XANode&) override {}
  // True when an entry changed.
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;

  int32_t GetVersion() const { return fVersion; }
  void SetVersion(int32_t version) { fVersion = version; }

 private:
  // Reads the entry into had and old; when it differs from the wanted value
  // sets it (or removes it for an empty value) and answers true.
  static bool SetInfoEntryIfDifferent(PDDoc doc, const char* entry, const GBytes& wanted, bool& had, GBytes& old);
  static bool ReadEntry(PDDoc doc, const char* entry, bool& had, GBytes& old);
  static void PutBack(PDDoc doc, const char* entry, bool had, const GBytes& old);

  int32_t fVersion;
  bool fHadVersion = false;
  GBytes fOldVersion;
  bool fHadConformance = false;
  GBytes fOldConformance;
  // Whether the document had an Info dictionary before the change: undo
  // takes away one the change made.
  bool fHadInfo = true;
};
