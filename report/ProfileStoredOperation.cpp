#include "report/ProfileStoredOperation.h"

#include "operations/framework/XAVPropertyDictionary.h"

ProfileStoredOperation::ProfileStoredOperation(const ProfileItem& item) : fItem(item), fSeverity(item.GetSeverity()) {
  SetTypeCode(item.TypeCode());
  if (fSeverity != -1)
    XAVOperation::SetEnabled(fSeverity != 1);
  else
    XAVOperation::SetEnabled(item.GetLogFlag() == 1);
}

void ProfileStoredOperation::SetSeverity(int32_t level) {
  fSeverity = level;
  SetEnabled(level != 1);
}

void ProfileStoredOperation::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  fItem.WriteTo(dict);
  // The current state wins over the converted one.
  dict.SetBool(kEnabledKey, IsEnabled());
  if (fSeverity != -1) dict.SetInt(kSeverityKey, fSeverity);
}

void ProfileStoredOperation::VisitItem(XANode& node) {
  if (GetKind() == kSelectionOperation) node.PushBit(false);
}
