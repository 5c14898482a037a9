// Reports a document whose information entries do not name the chosen
// PDF/X version: "GTS_PDFXVersion" "PDF/X-1:2001" with "GTS_PDFXConformance"
// "PDF/X-1a:2001" for PDF/X-1a (version 0), "GTS_PDFXVersion"
// "PDF/X-3:2002" for PDF/X-3 (version 1). Values compare as ASCII bytes.
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckPDFXVersionKeyCode = 3167;
inline constexpr int32_t kPDFX1aVersion = 0;
inline constexpr int32_t kPDFX3Version = 1;

// The information entries and their values for a version; empty values for
// a version other than 0 and 1.
inline constexpr char kPDFXVersionEntry[] = "GTS_PDFXVersion";
inline constexpr char kPDFXConformanceEntry[] = "GTS_PDFXConformance";
GBytes PDFXVersionValue(int32_t version);
GBytes PDFXConformanceValue(int32_t version);
// The text of a version from the list at textBase ("PDF/X-1a", "PDF/X-3")
// in ASCII; empty for a version outside the list.
GBytes PDFXVersionName(uint32_t textBase, int32_t version);

class XAVCheckPDFXVersionKey : public XAVDocumentCheckScope {
 public:
  explicit XAVCheckPDFXVersionKey(int32_t version);
  XAVCheckPDFXVersionKey(const XAVCheckPDFXVersionKey& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPDFXVersionKey(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the version pop-up.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetVersion() const { return fVersion; }
  void SetVersion(int32_t version) { fVersion = version; }

 private:
  int32_t fVersion;
};
