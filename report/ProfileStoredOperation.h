// The place of a converted profile item whose operation class has no
// registered prototype: it keeps the type code, the kind and the stored
// parameters and writes them back unchanged. Nothing of the profile is lost,
// and a later version that knows the class can read the parameters as they
// were converted. It changes nothing; standing for a selection it selects
// nothing, so the selection logic around it stays in step and the checks
// and fixes after it act on nothing it would have chosen. A run that holds
// it cannot do all the profile asks, so it leaves a record under its type
// code in the run's report (unless it is a check switched off): the report
// finds no operation of that type and says so with an error, where it would
// otherwise show no errors.
#pragma once

#include "operations/framework/XAVOperation.h"
#include "report/ProfileItem.h"

class ProfileStoredOperation : public XAVOperation {
 public:
  explicit ProfileStoredOperation(const ProfileItem& item);
  ProfileStoredOperation(const ProfileStoredOperation& other) = default;

  XAVOperation* Clone() const override { return new ProfileStoredOperation(*this); }
  int32_t GetKind() const override { return fItem.Kind(); }
  int32_t GetSeverity() const override { return fSeverity; }
  void SetSeverity(int32_t level) override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  // A selection meets every item; the others meet the pages, so that a run
  // over pages notes them too.
  uint32_t GetObjectMask() const override { return GetKind() == kSelectionOperation ? 0xFFFFFFFFu : kPageKind; }
  void VisitItem(XANode& node) override;
  void BeginRun() override { fNoted = false; }

  const ProfileItem& Item() const { return fItem; }

 private:
  // The record of the run, once per run.
  void NoteInReport();

  ProfileItem fItem;
  int32_t fSeverity;
  bool fNoted = false;
};
