// The fix of the PDF/X output intent check: writes into the catalog the
// GTS_PDFX output intent that the output condition settings ask for. Each
// application keeps a copy of the catalog's "OutputIntents" in the Cos
// object repository, so undo puts back exactly what it found.
#pragma once

#include "operations/framework/XAVChangeSteps.h"
#include "operations/selections/XAVSelectPDFXOutputIntent.h"

inline constexpr int32_t kChangePDFXOutputIntentCode = 3173;

class XAVChangePDFXOutputIntent : public XAVTarget, public XAVDocumentChange {
 public:
  XAVChangePDFXOutputIntent();
  XAVChangePDFXOutputIntent(const XAVChangePDFXOutputIntent& other);
  XAVChangePDFXOutputIntent& operator=(const XAVChangePDFXOutputIntent&) = delete;
  ~XAVChangePDFXOutputIntent() override;
  // The clone alone owns the saved copy from then on.
  XAVOperation* Clone() const override;

  int32_t GetKind() const override { return kActionOperation; }
  int32_t GetListCategory() const override { return 3; }
  int32_t GetClassVersion() const override { return 3; }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Validate(GText& message) const override { return fSettings.Validate(message); }
  // The editor of the output condition settings, in this class's layout.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override { fSettings.ToEditor(dialog); }
  void FromEditor(UIDialog& dialog, int32_t control) override { fSettings.FromEditor(dialog, control); }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void VisitDocument(XANode& node) override { ExecuteOnDocument(*this, *this, node); }
  void UndoDocument(XANode& node) override { RestoreOldValue(node); }
  void RedoDocument(XANode& node) override { ReapplyNewValue(node); }
  void UndoChange() override { UndoOnDocument(*this); }
  void RedoChange() override { RedoOnDocument(*this); }

  void RestoreOldValue(XANode& document) override;
  void ReapplyNewValue(XANode& document) override;
  void SaveOldValue(XANode& document) override;
  // True, also when the chosen profile does not suit the PDF/X version (the
  // document is then left as it is and the report says so).
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;

  void SetCondition(bool pdfx1a, bool useCharacterization, bool useProfile, const GText& identifier,
                    const GText& registry, const GText& colorSpace, const XAColor& profileColor) {
    fSettings.SetCondition(pdfx1a, useCharacterization, useProfile, identifier, registry, colorSpace, profileColor);
  }
  void SetProfile(const GFile& file) { fSettings.SetProfile(file); }
  bool BrowseICCProfile(GICCProfileFile& out) const { return fSettings.BrowseICCProfile(out); }
  XAVSelectPDFXOutputIntent& Settings() { return fSettings; }
  const XAVSelectPDFXOutputIntent& Settings() const { return fSettings; }
  bool IsProfileUnusable() const { return fProfileUnusable; }

 private:
  void DropSavedIntents();
  bool ProfileSuits() const;
  void WriteIntent(CosDoc doc, CosObj catalog);

  XAVSelectPDFXOutputIntent fSettings;
  bool fProfileUnusable = false;
  int fSavedIntents = -1;
  bool fHadIntents = false;
};
