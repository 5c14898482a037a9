// Reports images whose streams use a filter from a forbidden set, one
// record per filter kind shared by every check of the class in a run; with
// an empty set, images without any filter.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckImageFiltersCode = 2088;

class XAVCheckImageFilters : public XAVImageCheckScope {
 public:
  // A set of filter kind bits (1 ASCIIHex to 256 JPX, 512 any other name).
  explicit XAVCheckImageFilters(int32_t forbiddenFilters);
  XAVCheckImageFilters(const XAVCheckImageFilters& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckImageFilters(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kImageKind; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetForbiddenFilters() const { return fForbiddenFilters; }

 private:
  int32_t fForbiddenFilters;
};
