// Reports a document whose PDF/X output intent does not meet the output
// condition settings: the PDF/X version, optionally a standard output
// condition and optionally the destination ICC profile. The settings and
// the test are those of the output intent selection.
#pragma once

#include "operations/checks/XAVCheckScope.h"
#include "operations/selections/XAVSelectPDFXOutputIntent.h"

inline constexpr int32_t kCheckPDFXOutputIntentCode = 3174;

class XAVCheckPDFXOutputIntent : public XAVDocumentCheckScope {
 public:
  XAVCheckPDFXOutputIntent();
  XAVCheckPDFXOutputIntent(const XAVCheckPDFXOutputIntent& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPDFXOutputIntent(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 3; }
  // Hits of the PDF/X-1a test are read by report readers 1 and 2, the
  // others (PDF/X-3, profile, characterization) by reader 2 only.
  int32_t GetReportVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Validate(GText& message) const override { return fSettings.Validate(message); }
  // The editor of the output condition settings, in this class's layout.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override { fSettings.ToEditor(dialog); }
  void FromEditor(UIDialog& dialog, int32_t control) override { fSettings.FromEditor(dialog, control); }
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override { TestDocument(item, report); }
  void TestDocument(XANode& item, XARecordDatabase* report);

  void SetCondition(bool pdfx1a, bool useCharacterization, bool useProfile, const GText& identifier,
                    const GText& registry, const GText& colorSpace, const XAColor& profileColor) {
    fSettings.SetCondition(pdfx1a, useCharacterization, useProfile, identifier, registry, colorSpace, profileColor);
  }
  void SetProfile(const GFile& file) { fSettings.SetProfile(file); }
  bool BrowseICCProfile(GICCProfileFile& out) const { return fSettings.BrowseICCProfile(out); }
  XAVSelectPDFXOutputIntent& Settings() { return fSettings; }
  const XAVSelectPDFXOutputIntent& Settings() const { return fSettings; }

 private:
  XAVSelectPDFXOutputIntent fSettings;
};
