// Reports the embedded fonts of a document's text that are OpenType (or
// those that are not), one record and result line per font and level, with
// every further run of that font counted in its record.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckEmbeddedFontOpenTypeCode = 3301;

class XAVCheckEmbeddedFontOpenType : public XAVTextCheckScope {
 public:
  XAVCheckEmbeddedFontOpenType() { SetTypeCode(kCheckEmbeddedFontOpenTypeCode); }
  XAVCheckEmbeddedFontOpenType(const XAVCheckEmbeddedFontOpenType& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckEmbeddedFontOpenType(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kTextRunKind; }
  // The runs' fonts, which a form's content names itself: a use in the
  // state of an earlier one counts the hits that one counted.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // Forgets the fonts of earlier runs.
  void BeginRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  // true: fonts that are not OpenType are reported; false: OpenType fonts.
  bool fReportNotOpenType = true;
};
