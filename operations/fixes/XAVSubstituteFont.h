// Substitute Font: every selected text run whose font name is in the
// substitution table gets the font the table names, made with the old
// font's creation attributes and widths (a font of that name the document
// already uses, else an installed one). A substitute that cannot be had is
// reported as an error and changes nothing. Report entries are grouped by
// (outcome, replaced name, substitute name).
#pragma once

#include "foundation/base/GBufferHashMap.h"
#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/resources/XAFont.h"

class XAVSubstituteFont : public XAVTextRunChange {
 public:
  // An empty table.
  XAVSubstituteFont();
  // An own copy of the table, with its slot count.
  explicit XAVSubstituteFont(const GBufferHashMap& table);
  XAVSubstituteFont(const XAVSubstituteFont& other);
  XAVOperation* Clone() const override { return new XAVSubstituteFont(*this); }

  void GetName(GText& out) const override;
  int32_t GetListCategory() const override { return 3; }
  uint32_t GetObjectMask() const override { return kTextRunKind; }
  // The table as a profile's conversion hands it over, in parameters
  // without a version list: the pair count under key 1, then each name and
  // its substitute under keys 10 and 11, 12 and 13... Stored settings (with
  // a version list) hold no table: an Action List's Substitute Font keeps
  // the empty one.
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  const GBufferHashMap& GetTable() const { return fTable; }
  bool IsNotFound() const { return fNotFound; }

  void SaveOldValue(XANode& element) override;
  bool ApplyNewValue(XANode& element) override;
  void WriteReportEntry(XANode& element, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& element) override;
  void ReapplyNewValue(XANode& element) override;

 private:
  static void CopyTable(const GBufferHashMap& from, GBufferHashMap& to);

  XAFont fOldFont;
  XAFont fNewFont;
  bool fNotFound = false;
  GBufferHashMap fTable;
};
