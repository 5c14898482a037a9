// "Check for Action Dictionaries": counts the action dictionaries reachable
// from the document's catalog (each once, however often it is referred to)
// and records one hit for the document with that number.
#pragma once

#include <vector>

#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/XAVActionWalker.h"

inline constexpr int32_t kCheckActionDictionariesCode = 3211;

// Whether a Cos value is an action dictionary: a "Type" of "Action", or no
// "Type" and an "S" naming one of the fourteen classic action types.
bool IsActionDictionary(CosObj value, const std::vector<ASAtom>& actionTypes);
// The host atoms of the fourteen classic action type names.
std::vector<ASAtom> ActionTypeNames();

// Counts the action dictionaries it is asked about; keeps every entry.
class XAVActionCounter : public XAVActionWalker {
 public:
  int32_t Classify(CosObj value) override;
  void TakeRemoval(XAVCosEntryRemoval* removal) override { delete removal; }
  void Reset() {
    count = 0;
    fTypes = ActionTypeNames();
  }

  int32_t count = 0;

 private:
  std::vector<ASAtom> fTypes;
};

class XAVCheckActionDictionaries : public XAVDocumentCheckScope {
 public:
  XAVCheckActionDictionaries() { SetTypeCode(kCheckActionDictionariesCode); }
  XAVCheckActionDictionaries(const XAVCheckActionDictionaries& other)
      : XAVOperation(other), XAVCheck(other), XAVDocumentCheckScope(other) {}

  XAVOperation* Clone() const override { return new XAVCheckActionDictionaries(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  // The document's test comes after the pages of the run.
  bool TopDown() const override { return false; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

 private:
  XAVActionCounter fCounter;
};
