// The checks on spot colourants: by name, by colour-book suffix, and by
// alternate colour space. Each visits graphic elements and images and tests
// the stroke colour, then the fill colour (an image: its colour space).
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/checks/XAVCheckScope.h"

class XAColor;

inline constexpr int32_t kCheckSpotColorByNameCode = 3156;
inline constexpr int32_t kCheckSpotColorAlternativeCode = 3157;
inline constexpr int32_t kCheckSpotColorSuffixCode = 3158;
// The colour-book suffixes the suffix check knows.
inline constexpr int32_t kSpotSuffixCount = 10;

// Reports objects painted with a Separation or DeviceN colour that has a
// colourant of the given name (bytes, case-sensitive); one record per name.
class XAVCheckSpotColorByName : public XAVObjectCheckScope, public XAVImageCheckScope {
 public:
  explicit XAVCheckSpotColorByName(const GBytes& spotName);
  XAVCheckSpotColorByName(const XAVCheckSpotColorByName& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckSpotColorByName(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the name in a text field.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  // The elements' colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  const GBytes& GetSpotName() const { return fSpotName; }

 private:
  GBytes fSpotName;
};

// Reports spot colourants whose name ends on a known colour-book suffix
// other than the chosen one; one record per (name, suffix) pair.
class XAVCheckSpotColorSuffix : public XAVObjectCheckScope, public XAVImageCheckScope {
 public:
  // An index outside the table is taken as 0 ("CV").
  explicit XAVCheckSpotColorSuffix(int32_t suffixIndex);
  XAVCheckSpotColorSuffix(const XAVCheckSpotColorSuffix& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckSpotColorSuffix(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: a pop-up of the first eight suffixes of the table.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  // The elements' colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetSuffixIndex() const { return fSuffixIndex; }
  // True when the name ends on a table suffix after a space, hyphen,
  // underscore or digit, and on none of them the chosen one.
  bool HasOtherSuffix(const GBytes& name) const;

 private:
  void TestColor(const XAColor& color, XAElement& element, XARecordDatabase* report);

  int32_t fSuffixIndex;
};

// Reports Separation and DeviceN colours whose alternate space is neither
// DeviceGray nor DeviceCMYK; all hits share one record.
class XAVCheckSpotColorAlternative : public XAVObjectCheckScope, public XAVImageCheckScope {
 public:
  XAVCheckSpotColorAlternative();
  XAVCheckSpotColorAlternative(const XAVCheckSpotColorAlternative& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckSpotColorAlternative(*this); }
  void GetName(GText& out) const override;
  // The editor only states the rule; it has no setting.
  void GetEditorTable(const XAVEditorTable** out) const override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  // The elements' colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
};

// Entry i of the suffix table ("CV", "CVC", "CVU", "CVS", "CVP", "C", "U",
// "M", "EC", "PC"); an index outside it gives entry 0.
GBytes SpotSuffixAt(int32_t index);
