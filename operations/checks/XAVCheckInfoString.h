// Checks a text entry of the document's information dictionary. Code 1159
// compares an entry with a list of texts (equals, does not equal, contains,
// does not contain); code 1160 reports documents whose "Producer" contains
// "PDFWriter". Settings of the first version keep their own form: a field
// index, a search text and an exact-match flag.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckInfoStringCode = 1159;
inline constexpr int32_t kCheckPDFWriterCode = 1160;

class XAVCheckInfoString : public XAVDocumentCheckScope {
 public:
  // The first form: variant 0 gives 1159, 1 gives 1160.
  XAVCheckInfoString(int32_t variant, int32_t fieldIndex, const GText& searchText, bool matchCase);
  // The current form (1159): info key 1 to 6 (Title, Subject, Author,
  // Keywords, Producer, Creator), operator 1 to 4.
  XAVCheckInfoString(int32_t infoKey, int32_t op, bool matchCase, const GText& compareWith);
  XAVCheckInfoString(const XAVCheckInfoString& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckInfoString(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // Whether the value breaks the current form's rule.
  bool CurrentFormHits(const GText& value) const;
  bool IsFirstForm() const { return fOperator == 0; }

 private:
  int32_t fFieldIndex = -1;
  GText fSearchText;
  bool fMatchCase = false;
  int32_t fInfoKey = -1;
  GText fFoundValue;
  int32_t fOperator = 0;
  GText fCompareWith;
};
