// Checks on the document as a whole: its PDF version against an Acrobat or
// PDF version, whether its streams are ASCII or binary, whether its page
// contents are Flate-compressed, and whether some stream uses none of the
// current compression filters.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckPDFCompatibilityCode = 1120;
inline constexpr int32_t kCheckDataFormatCode = 1167;
inline constexpr int32_t kCheckContentsCompressionCode = 2098;
inline constexpr int32_t kCheckModernCompressionCode = 1166;

// Version codes 1 to 12 (Acrobat 2.1 to 7.0 and PDF 1.1 to 1.6) and
// comparisons 1 to 6 (what the version must be: less than, less than or
// equal to, equal to, not equal to, more than or equal to, more than).
class XAVCheckPDFCompatibility : public XAVDocumentCheckScope {
 public:
  XAVCheckPDFCompatibility(int32_t setting, int32_t mode);
  XAVCheckPDFCompatibility(const XAVCheckPDFCompatibility& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPDFCompatibility(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 4; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // Whether a document of the version fails the setting.
  bool Fails(int32_t major, int32_t minor) const;

 private:
  int32_t fSetting;
  int32_t fMode;
};

// Mode 1: the data must be binary; 2: it must be ASCII.
class XAVCheckDataFormat : public XAVDocumentCheckScope {
 public:
  explicit XAVCheckDataFormat(int32_t mode) : fMode(mode) { SetTypeCode(kCheckDataFormatCode); }
  XAVCheckDataFormat(const XAVCheckDataFormat& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckDataFormat(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  int32_t fMode;
};

class XAVCheckContentsCompression : public XAVDocumentCheckScope {
 public:
  XAVCheckContentsCompression() { SetTypeCode(kCheckContentsCompressionCode); }
  XAVCheckContentsCompression(const XAVCheckContentsCompression& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckContentsCompression(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};

// A stream is old when its filter is none of CCITT fax, DCT, Flate, JBIG2
// and JPX (unfiltered streams pass when accepted). The walk from the
// catalog skips "Metadata" entries and visits each indirect object once.
class XAVCheckModernCompression : public XAVDocumentCheckScope {
 public:
  explicit XAVCheckModernCompression(bool acceptUnfiltered) : fAcceptUnfiltered(acceptUnfiltered) {
    SetTypeCode(kCheckModernCompressionCode);
  }
  XAVCheckModernCompression(const XAVCheckModernCompression& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckModernCompression(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  bool fAcceptUnfiltered;
};

