// Remove Halftone: takes the halftone ("HT") out of the extended graphics
// state of graphic elements. Each changed element gets its own copy of its
// ExtGState without the entry; elements met later in the run with the same
// ExtGState take the same replacement.
#pragma once

#include <vector>

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveHalftoneCode = 3189;

// The ExtGStates a removal fix has processed in the running edit, newest
// first, each with the ExtGState its element got.
struct XAVHalftoneRecord {
  // The most pairs kept; -1 for no limit.
  explicit XAVHalftoneRecord(int32_t limit) : limit(limit) {}
  // The replacement of an ExtGState processed before, or the null object.
  CosObj Find(CosObj processed) const;
  void Add(CosObj processed, CosObj replacement);
  void Clear();

  int32_t limit;
  std::vector<CosObj> processedStates;
  std::vector<CosObj> replacements;
};

class XAVRemoveHalftone : public XAVGraphicChange {
 public:
  XAVRemoveHalftone();
  XAVRemoveHalftone(const XAVRemoveHalftone& other);
  XAVOperation* Clone() const override { return new XAVRemoveHalftone(*this); }

  // The record of this fix, for the running edit.
  static XAVHalftoneRecord& Memo();

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0x4FFC00; }
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override { ApplyNewValue(element); }

 private:
  // The halftone removed from the element; the null object until then.
  CosObj fSaved;
};
