// The checks on the font names of text runs, compared byte for byte after
// the subset prefix: the classic screen fonts named after cities (all hits
// in one record), and a font of a given name (one record per name).
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckCityFontsCode = 3128;
inline constexpr int32_t kCheckFontByNameCode = 3126;

class XAVCheckCityFonts : public XAVTextCheckScope {
 public:
  // The runs' fonts.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  XAVCheckCityFonts() { SetTypeCode(kCheckCityFontsCode); }
  XAVCheckCityFonts(const XAVCheckCityFonts& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckCityFonts(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kTextRunKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  static bool IsCityFont(const GBytes& name);
};

class XAVCheckFontByName : public XAVTextCheckScope {
 public:
  // The runs' fonts.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  explicit XAVCheckFontByName(const GBytes& fontName);
  XAVCheckFontByName(const XAVCheckFontByName& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckFontByName(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the font name field.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kTextRunKind; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  const GBytes& GetFontName() const { return fFontName; }

 private:
  GBytes fFontName;
};

// The name of a text run's font without its subset prefix, as bytes; false
// for an element that is not a text run.
bool RunFontName(XANode& item, GBytes& out);
