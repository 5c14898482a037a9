#include "certification/shell/SVMenuCommands.h"

#include "binding/HostFrame.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVPersonalInfoDialog.h"

SVSessionRecord* CurrentOrdinaryRecord() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  if (!record || record->GetKind() != kOrdinaryDocument) return nullptr;
  return dynamic_cast<SVSessionRecord*>(record);
}

SVCertData* CurrentOrdinaryCertData() {
  SVSessionRecord* record = CurrentOrdinaryRecord();
  return record ? &record->GetCertData() : nullptr;
}

ASBool IsStartEnabled(void*) {
  return AtHost(ASBool(false), []() -> ASBool {
    SVCertData* data = CurrentOrdinaryCertData();
    return data && !IsCertificationDictionary(data->GetCertInfo()) && CurrentOrdinaryRecord()->CanModify();
  });
}

ASBool IsCertifiedCommandEnabled(void*) {
  return AtHost(ASBool(false), []() -> ASBool {
    SVCertData* data = CurrentOrdinaryCertData();
    return data && IsCertificationDictionary(data->GetCertInfo());
  });
}

ASBool IsAlwaysEnabled(void*) { return true; }

void DoShowJobInfo(void*) {
  AtHost([] { JobInfoDialog(); });
}

void DoShowPersonalInfo(void*) {
  AtHost([] { ShowPersonalInfoDialog(); });
}
