// The fix that makes the saved file ASCII or binary. It does no work of its
// own: it brings an Optimize Document Structure operation with the matching
// settings into the sequence, run before it, and reports whether that one
// changed anything. Undo is the Optimize Document Structure operation's.
#pragma once

#include <memory>
#include <vector>

#include "operations/fixes/XAVOptimizeDocumentStructure.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangeDocumentEncodingCode = 3137;
inline constexpr int32_t kEncodingASCII = 111;
inline constexpr int32_t kEncodingBinary = 112;

class XAVChangeDocumentEncoding : public XAVDocumentLevelChange {
 public:
  explicit XAVChangeDocumentEncoding(int32_t encoding);
  // The copy brings no dependency of its own.
  XAVChangeDocumentEncoding(const XAVChangeDocumentEncoding& other);
  XAVOperation* Clone() const override { return new XAVChangeDocumentEncoding(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  // A new Optimize Document Structure operation (ASCII: keep and always
  // ASCII; binary: neither), then this one; this one alone for any other
  // encoding. The fix owns the operations it made.
  GPtrArray* GetDependencies() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // True when the dependency counted a change.
  bool ApplyNewValue(XANode& document) override;
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;

  int32_t GetEncoding() const { return fEncoding; }
  XAVOptimizeDocumentStructure* GetDependency() const { return fDependency; }

 private:
  int32_t fEncoding;
  XAVOptimizeDocumentStructure* fDependency = nullptr;
  std::vector<std::unique_ptr<XAVOptimizeDocumentStructure>> fMade;
  bool fChanged = false;
};
