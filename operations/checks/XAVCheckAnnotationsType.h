// Reports the annotations whose subtype is among the chosen ones: one record
// (and one result line) per subtype, counting its annotations. Subtypes
// outside the known table count as "Custom".
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckAnnotationsTypeCode = 2022;
// The bit of the subtypes outside the table.
inline constexpr uint32_t kCustomAnnotationBit = 0x40000000;

class XAVCheckAnnotationsType : public XAVAnnotationCheckScope {
 public:
  explicit XAVCheckAnnotationsType(uint32_t mask);
  XAVCheckAnnotationsType(const XAVCheckAnnotationsType& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckAnnotationsType(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 3; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kAnnotationKind; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  uint32_t GetMask() const { return fMask; }

 private:
  uint32_t fMask;
};
