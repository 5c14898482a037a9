// Reports the fonts of one font type that the text runs of a run use: Type 1,
// Type 3, composite, Multiple Master, TrueType, or composite with a Type 1 or
// TrueType descendant. One class serves seven type codes, one per font
// type. Every distinct font has one record, shared by every check of the same
// font type in the run, to which each text run in it adds a hit.
#pragma once

#include "operations/checks/XAVCheckScope.h"

// Font types 1 to 7 and their codes.
inline constexpr int32_t kFontTypeType1 = 1;
inline constexpr int32_t kFontTypeType3 = 2;
inline constexpr int32_t kFontTypeComposite = 3;
inline constexpr int32_t kFontTypeMultipleMaster = 4;
inline constexpr int32_t kFontTypeTrueType = 5;
inline constexpr int32_t kFontTypeCompositeType1 = 6;
inline constexpr int32_t kFontTypeCompositeTrueType = 7;
// The type code of a font type; 0 outside 1 to 7.
int32_t FontTypeCheckCode(int32_t fontType);

class XAVCheckFontType : public XAVTextCheckScope {
 public:
  // The runs' fonts.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // A font type outside 1 to 7 leaves the type code unset.
  XAVCheckFontType(int32_t fontType, bool simpleFontsOnly, bool skipEmbeddedOpenType);
  XAVCheckFontType(const XAVCheckFontType& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckFontType(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  // Only the composite variant is offered for new items.
  int32_t GetListCategory() const override { return GetTypeCode() == 1128 ? 4 : 1; }
  int32_t GetClassVersion() const override { return 2; }
  // The flags are stored (version 2) only where they differ from the
  // prototypes' or matter; otherwise version 1 with the font type alone.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kTextRunKind; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetFontType() const { return fFontType; }
  bool GetSimpleFontsOnly() const { return fSimpleFontsOnly; }
  bool GetSkipEmbeddedOpenType() const { return fSkipEmbeddedOpenType; }

 private:
  int32_t fFontType;
  bool fSimpleFontsOnly;
  bool fSkipEmbeddedOpenType;
};
