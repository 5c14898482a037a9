// The selections that decide once per document, on a property of the
// document: PDF version, binding, trapped flag and document information.
// Each pushes its result on the document and keeps it for every node the
// edit visits afterwards, so a selected document has all its nodes selected.
#pragma once

#include <cstdint>

#include "binding/PDModelCalls.h"
#include "operations/selections/XAVSelectionBases.h"

// Whether the document's version (as the certification plug-in keeps it,
// else the host's) stands to the version choice 1-12 (Acrobat 2.1 to 7.0,
// PDF 1.1 to 1.6; any other value is PDF 1.3) as the comparison asks: 1 not
// less, 2 not less or equal, 3 not equal, 4 equal, 5 not more or equal, 6
// not more; another comparison answers true.
bool MapCompatibilityVersion(PDDoc doc, int32_t version, int32_t comparison);
// The minor version x of PDF 1.x that a version choice stands for.
int32_t MinorOfVersionChoice(int32_t version);
// The version choice of item 0-5 of the Acrobat or the PDF versions: Acrobat
// 1, 2, 3, 4, 10, 12; PDF 5, 6, 7, 8, 9, 11. Other items give isPDF back.
int32_t CompatibilityCodeFromChoice(bool isPDF, int32_t item);
// The text of an information operator 1-5 (0 for another operator).
uint32_t InfoOperatorText(int32_t op);

// The common part: the kept result, pushed on every node after the
// document.
class XAVKeptDocumentSelection : public XAVDocumentSelectionBase {
 public:
  void VisitDocument(XANode& document) override;
  void VisitItem(XANode& node) override { node.PushBit(fResult); }

 protected:
  virtual bool Test(XANode& document) = 0;
  bool fResult = false;
};

class XAVSelectByPDFVersion : public XAVKeptDocumentSelection {
 public:
  // The prototype is PDF 1.3, "is not less than or equal to".
  XAVSelectByPDFVersion(int32_t version = 7, int32_t comparison = 2);
  XAVSelectByPDFVersion(const XAVSelectByPDFVersion& other);
  XAVOperation* Clone() const override { return new XAVSelectByPDFVersion(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 3; }
  // Keys 1 version, 2 comparison; the version list names the oldest reader
  // that knows the chosen version.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 protected:
  bool Test(XANode& document) override;

 private:
  int32_t fVersion;
  int32_t fComparison;
};

class XAVSelectByBinding : public XAVKeptDocumentSelection {
 public:
  // 1 left, 2 right.
  explicit XAVSelectByBinding(int32_t binding = 1);
  XAVSelectByBinding(const XAVSelectByBinding& other);
  XAVOperation* Clone() const override { return new XAVSelectByBinding(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Key 1 binding.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 protected:
  bool Test(XANode& document) override;

 private:
  int32_t fBinding;
};

class XAVSelectByTrappedFlag : public XAVKeptDocumentSelection {
 public:
  // 1 unknown, 2 trapped, 3 not trapped.
  explicit XAVSelectByTrappedFlag(int32_t wanted = 1);
  XAVSelectByTrappedFlag(const XAVSelectByTrappedFlag& other);
  XAVOperation* Clone() const override { return new XAVSelectByTrappedFlag(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Key 1 the wanted state, key 2 the state read last.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  int32_t GetDocumentState() const { return fDocumentState; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 protected:
  bool Test(XANode& document) override;

 private:
  int32_t fDocumentState = -1;
  // The editor sets a wanted state out of range to unknown.
  mutable int32_t fWanted;
};

class XAVSelectByDocumentInfo : public XAVKeptDocumentSelection {
 public:
  // Field 1-6: "Title", "Subject", "Author", "Keywords", "Producer",
  // "Creator". Operator 1 equals, 2 does not equal, 3 is empty, 4 contains,
  // 5 does not contain.
  XAVSelectByDocumentInfo(int32_t field = 5, int32_t op = 1, const GText& compare = GText());
  XAVSelectByDocumentInfo(const XAVSelectByDocumentInfo& other);
  XAVOperation* Clone() const override { return new XAVSelectByDocumentInfo(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Keys 1 field, 2 the value read last, 3 operator, 4 compare text.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  const GText& GetValue() const { return fValue; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 protected:
  bool Test(XANode& document) override;

 private:
  // The editor forces the field and operator into range.
  mutable int32_t fField;
  GText fValue;
  mutable int32_t fOperator;
  GText fCompare;
};
