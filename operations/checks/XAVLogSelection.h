// Reports every selected item with a message the user writes in up to five
// languages: the result of a selection turned into report lines. Outside
// report data mode the hits of one message share one record, across every
// Log Selection of the run.
#pragma once

#include <vector>

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kLogSelectionCode = 2079;
inline constexpr int32_t kLogLanguageCount = 5;

// 0 "enUS", 1 "frFR", 2 "deDE", 3 "esES", 4 "jaJA"; -1 for any other code.
int32_t LanguageIndexOf(const GText& code);
// The popup text of a language code; empty for an unknown code.
void LanguageDisplayName(const GText& code, GText& out);

class XAVLogSelection : public XAVItemCheckScope {
 public:
  XAVLogSelection();
  XAVLogSelection(const XAVLogSelection& other) = default;

  XAVOperation* Clone() const override { return new XAVLogSelection(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // Every kind except whole texts and whole paths: their runs and sub-paths
  // are visited instead.
  uint32_t GetObjectMask() const override { return 0xFFFFDBFF; }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // The record's message (key 17).
  void GetReportName(XACosDict& record, GText& out) const override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  const GText& GetMessage(int32_t index) const { return fMessages[index]; }
  // Indexes outside 0 to 4 are ignored.
  void SetMessage(int32_t index, const GText& message);
  // The language indexes that have text tables, in the order of the known
  // languages.
  const std::vector<int32_t>& GetAvailableIndexes() const { return fAvailable; }
  // The editor's language: an entry of the available indexes.
  int32_t GetSelectedEntry() const { return fSelectedEntry; }

 private:
  // The message of the current interface language, else the English one.
  const GText& CurrentMessage() const;
  // The language index of the editor's entry; -1 when there is none.
  int32_t SelectedLanguageIndex() const;

  GText fMessages[kLogLanguageCount];
  std::vector<int32_t> fAvailable;
  int32_t fSelectedEntry = 0;
};
