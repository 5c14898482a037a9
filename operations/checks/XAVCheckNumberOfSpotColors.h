// Collects the distinct spot colourant names that the visited graphic
// objects paint with and, once the run is over, reports when their number
// differs from the expected number (0 in the prototype). Objects painted
// with a coloured tiling pattern add nothing. The list starts empty at every
// run.
#pragma once

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/XAVSpotColorList.h"

inline constexpr int32_t kCheckNumberOfSpotColorsCode = 1145;

class XAVCheckNumberOfSpotColors : public XAVObjectCheckScope {
 public:
  explicit XAVCheckNumberOfSpotColors(int32_t expectedSpotCount) : fExpectedSpotCount(expectedSpotCount) {
    SetTypeCode(kCheckNumberOfSpotColorsCode);
  }
  XAVCheckNumberOfSpotColors(const XAVCheckNumberOfSpotColors& other);

  XAVOperation* Clone() const override { return new XAVCheckNumberOfSpotColors(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the expected count in a spin field; a negative value taken
  // from it becomes 0.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  bool TakePathWhole(XAElement&) const override { return true; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  int32_t GetFoundCount() const { return fSpotColors.DistinctCount(); }
  int32_t GetExpectedCount() const { return fExpectedSpotCount; }

 private:
  int32_t fExpectedSpotCount;
  XAVSpotColorList fSpotColors;
};
