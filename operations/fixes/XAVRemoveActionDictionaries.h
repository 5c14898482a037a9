// Remove Action Dictionaries: cuts every reference to an action dictionary
// that can be reached from the document catalog, whatever the action does.
// Each cut reference is kept as a removal record, which undo puts back (last
// first, so that array elements return to their indices) and redo cuts
// again.
#pragma once

#include <vector>

#include "operations/framework/XAVActionWalker.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kRemoveActionDictionariesCode = 3212;

class XAVRemoveActionDictionaries : public XAVDocumentNodeChange, public XAVActionWalker {
 public:
  XAVRemoveActionDictionaries();
  XAVRemoveActionDictionaries(const XAVRemoveActionDictionaries& other);
  XAVRemoveActionDictionaries& operator=(const XAVRemoveActionDictionaries&) = delete;
  ~XAVRemoveActionDictionaries() override;
  XAVOperation* Clone() const override { return new XAVRemoveActionDictionaries(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void UndoChange() override;
  void RedoChange() override;

  // Walks the document's objects and cuts the action dictionaries; true
  // when there was one.
  bool ApplyNewValue(XANode& document) override;
  // A record of its own per change, with the number of actions removed.
  void WriteReportEntry(XANode& document, XARecordDatabase* report) override;

  int32_t Classify(CosObj value) override;
  void TakeRemoval(XAVCosEntryRemoval* removal) override { fRecords.push_back(removal); }

  // Distinct action dictionaries of the last walk; the records count cut
  // references.
  int32_t GetRemovedCount() const { return fCount; }
  int32_t GetRecordCount() const { return static_cast<int32_t>(fRecords.size()); }

 private:
  void DeleteRecords();

  int32_t fCount = 0;
  std::vector<ASAtom> fTypes;
  std::vector<XAVCosEntryRemoval*> fRecords;
};
