/*
 * Answers the state check for one document by combining result bits, and publishes that function
 * to the check. Certification is tested first, since without it there is neither a profile nor a
 * session to judge; the profile and the preflight tests then add their bits independently.
 */
#include "certification/shell/SVStateCheck.h"

#include "binding/HostFrame.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVProfileComparison.h"
#include "operations/checks/XAVCheckSealvantState.h"
#include "pdfmodel/elements/XADocument.h"
#include "profiles/JobProfile.h"

int32_t EvaluateSealvantState(const XAVCheckSealvantState& check, XANode& document) {
  auto* model = dynamic_cast<XADocument*>(&document);
  SVCertData* data = model ? GetCertDataOf(GetDocumentRecordOf(model->GetHostDocument())) : nullptr;
  if (!data || !IsCertificationDictionary(data->GetCertInfo())) return kStateNotCertified;
  if (!check.GetCheckProfile() && !check.GetCheckPreflight()) return 0;
  int32_t flags = 0;
  if (check.GetCheckProfile()) {
    // The reference is the profile the check's parameters name; without
    // one there is nothing to differ from.
    const JobProfile* current = data->CurrentProfile();
    const int32_t version = check.GetStoredProfileVersion();
    if (version > 0) {
      if (!current) {
        // A certified document without a profile counts as different from the named one.
        flags |= kStateOtherProfile;
      } else {
        bool equal = false;
        // The reference profile and the comparison live inside the host frame; only the result
        // leaves it.
        RunInHostFrame([&] {
          const JobProfile reference(check.GetStoredProfile(), version, false, 0);
          SVProfileComparison comparison(*current, reference);
          comparison.Compare();
          equal = comparison.equal;
        });
        if (!equal) flags |= kStateOtherProfile;
      }
    }
  }
  if (check.GetCheckPreflight()) {
    const SVSession* session = data->GetActiveSession();
    const int32_t kind = session ? session->GetKind() : 0;
    // Errors are accepted in this case: a session of kind kSessionPreflightErrors sets no bit here
    // but sets kStateNotPreflightedWithoutErrors in the other branch.
    if (check.GetPreflightedOnly()) {
      if (kind != kSessionPreflightErrors && kind != kSessionPreflightOK) flags |= kStateNotPreflighted;
    } else if (kind != kSessionPreflightOK) {
      flags |= kStateNotPreflightedWithoutErrors;
    }
  }
  return flags;
}

void InstallSealvantStateEvaluation(bool install) {
  SetSealvantStateEvaluator(install ? &EvaluateSealvantState : nullptr);
}
