// Reports images with a given number of bits per colour component (16 in
// the prototype); all hits share one record.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckImages16BitsCode = 3240;

class XAVCheckImages16Bits : public XAVImageCheckScope {
 public:
  explicit XAVCheckImages16Bits(int32_t bitsPerComponent) : fBitsPerComponent(bitsPerComponent) {
    SetTypeCode(kCheckImages16BitsCode);
  }
  XAVCheckImages16Bits(const XAVCheckImages16Bits& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckImages16Bits(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  uint32_t GetObjectMask() const override { return kImageKind; }
  // The image XObjects' own data, which a form's content names itself.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  int32_t fBitsPerComponent;
};
