// Reports image XObjects that list alternate images; with the flag set,
// only those with an alternate that is the default for printing. The hits
// of one flag value share one record, whichever object of the class found
// them.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckAlternateImagesCode = 3127;

class XAVCheckAlternateImages : public XAVImageCheckScope {
 public:
  explicit XAVCheckAlternateImages(bool defaultForPrinting) : fDefaultForPrinting(defaultForPrinting) {
    SetTypeCode(kCheckAlternateImagesCode);
  }
  XAVCheckAlternateImages(const XAVCheckAlternateImages& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckAlternateImages(*this); }
  // Version 2 added the choice of alternates for printing, to the stored
  // settings and to the report records.
  int32_t GetClassVersion() const override { return 2; }
  int32_t GetReportVersion() const override { return 2; }
  void GetName(GText& out) const override;
  // Key 1, read only from a store of version 2; version 1 clears the flag.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kImageKind; }
  // The image XObjects' own data, which a form's content names itself.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  bool IsDefaultForPrinting() const { return fDefaultForPrinting; }

 private:
  bool fDefaultForPrinting;
};
