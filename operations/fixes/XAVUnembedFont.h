// Unembed Font: the selected text runs get a copy of their embedded font
// without its font program (and without the subset prefix of its name).
// Type 1035 is the listed fix; 1037 does the same for fonts that can be
// emulated and only differs in its report line. Report entries are grouped
// by font: one record, and one line, per font.
#pragma once

#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/resources/XAFont.h"

class XAVUnembedFont : public XAVTextRunChange {
 public:
  // 1035 or 1037.
  explicit XAVUnembedFont(int32_t typeCode = 1035);
  XAVUnembedFont(const XAVUnembedFont& other);
  XAVOperation* Clone() const override { return new XAVUnembedFont(*this); }

  void GetName(GText& out) const override;
  int32_t GetListCategory() const override { return GetTypeCode() == 1035 ? 3 : 1; }
  uint32_t GetObjectMask() const override { return 0x4002; }
  void BeginRun() override;
  void EndRun() override;
  // One line per font named in the records.
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  XAFont fOldFont;
  XAFont fNewFont;
};
