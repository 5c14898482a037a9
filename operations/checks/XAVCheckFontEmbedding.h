// Reports fonts that are not embedded, or fonts that are embedded (Type 3
// fonts count as embedded). Four codes: 1180 and 1181, and 1182 and 1183,
// which test as those two and only speak of emulation. Every font name has
// one record per code, shared by all checks of that code in the run.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckFontNotEmbeddedCode = 1180;
inline constexpr int32_t kCheckFontEmbeddedCode = 1181;
inline constexpr int32_t kCheckFontNotEmulatedNotEmbeddedCode = 1182;
inline constexpr int32_t kCheckFontEmulatedEmbeddedCode = 1183;

class XAVCheckFontEmbedding : public XAVTextCheckScope {
 public:
  // (true, false) 1180, (false, true) 1181, (true, true) 1182, (false,
  // false) 1183.
  XAVCheckFontEmbedding(bool mustBeEmbedded, bool wording);
  XAVCheckFontEmbedding(const XAVCheckFontEmbedding& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckFontEmbedding(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetListCategory() const override { return GetTypeCode() == kCheckFontNotEmbeddedCode ? 4 : 1; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kTextRunKind | 0x2; }
  void BeginRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
  // The runs' fonts.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }

  bool GetMustBeEmbedded() const { return fMustBeEmbedded; }

 private:
  bool fMustBeEmbedded;
};

// Reports fonts that are not subsets (1184; a font that is not embedded is
// no subset) or embedded subsets (1185). Type 3 fonts never count. Every
// font name has one record per code and check level.
inline constexpr int32_t kCheckFontNotSubsetCode = 1184;
inline constexpr int32_t kCheckFontSubsetCode = 1185;

class XAVCheckFontSubsetting : public XAVTextCheckScope {
 public:
  explicit XAVCheckFontSubsetting(bool mustBeSubset);
  XAVCheckFontSubsetting(const XAVCheckFontSubsetting& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckFontSubsetting(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetListCategory() const override { return GetTypeCode() == kCheckFontNotSubsetCode ? 4 : 1; }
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
  // The runs' fonts.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }

 private:
  bool fMustBeSubset;
};
