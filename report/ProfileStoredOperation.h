// The place of a converted profile item whose operation class has no
// registered prototype: it keeps the type code, the kind and the stored
// parameters and writes them back unchanged. Nothing of the profile is lost,
// and a later version that knows the class can read the parameters as they
// were converted. It changes and reports nothing; standing for a selection
// it selects nothing, so the selection logic around it stays in step and
// the checks and fixes after it act on nothing it would have chosen.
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
  uint32_t GetObjectMask() const override { return GetKind() == kSelectionOperation ? 0xFFFFFFFFu : 0; }
  void VisitItem(XANode& node) override;

  const ProfileItem& Item() const { return fItem; }

 private:
  ProfileItem fItem;
  int32_t fSeverity;
};
