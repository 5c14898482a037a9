// Remove Halftone: takes the halftone ("HT") out of the extended graphics
// state of graphic elements. Each changed element gets its own copy of its
// ExtGState without the entry; elements met later in the run with the same
// ExtGState take the same replacement.
#pragma once

#include "operations/framework/XAVChangeBases.h"

class XAVExtGStateCache;

inline constexpr int32_t kRemoveHalftoneCode = 3189;

class XAVRemoveHalftone : public XAVGraphicChange {
 public:
  XAVRemoveHalftone();
  XAVRemoveHalftone(const XAVRemoveHalftone& other);
  XAVOperation* Clone() const override { return new XAVRemoveHalftone(*this); }

  // The ExtGStates this fix processed in the running edit, each with the
  // replacement its element got.
  static XAVExtGStateCache& Memo();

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
