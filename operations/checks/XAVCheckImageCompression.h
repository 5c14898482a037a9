// Reports images compressed with a chosen filter whose compression ratio
// (decoded size over stored size, measured over the whole stream) breaks a
// comparison with a limit. All hits share one record, which keeps the limit
// and comparison of the last hit.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckImageCompressionCode = 3147;
// The filter kind of JPEG2000, the one that needs the newer settings.
inline constexpr int32_t kJPXFilterKind = 256;

class XAVCheckImageCompression : public XAVImageCheckScope {
 public:
  // compareMode: 1 "less than", 2 "less than or equal to", 3 "equal to",
  // 4 "not equal to", 5 "more than or equal to", 6 "more than".
  XAVCheckImageCompression(int32_t filterMask, int32_t compareMode, double ratioLimit);
  XAVCheckImageCompression(const XAVCheckImageCompression& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckImageCompression(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the filter, the comparison and the ratio limit; a limit of
  // 0 is shown and taken as 4.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kImageKind; }
  // The image XObjects' own data, which a form's content names itself.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // Whether a stored size of `percent` of the decoded size breaks the mode.
  bool Breaks(double percent) const;
  double GetPercentLimit() const { return fPercentLimit; }

 private:
  // The editor's limit: 0 becomes 4; the percentage follows.
  void SetRatioLimit(double ratio);

  int32_t fFilterMask;
  int32_t fCompareMode;
  double fRatioLimit;
  double fPercentLimit;
};
