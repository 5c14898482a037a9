/*
 * Loads a list's actions into a sequence and decides, with the user's answers, whether the run may
 * start. Load problems are handled before the conditions are validated, and the first refusal ends
 * the checks. PrepareActionListRun then clears the sequence, because the operations were appended
 * before anything was checked.
 */
#include "profiles/ActionListRunChecks.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVActionSequence.h"
#include "profiles/ActionList.h"
#include "profiles/DatabaseItem.h"
#include "ui/toolkit/UIAlert.h"

namespace {
constexpr int32_t kStopIcon = 3;
constexpr int32_t kCautionIcon = 2;

// The "unknown actions" alert with its reason; answers the button pressed.
int32_t AskIncomplete(int32_t reason, int32_t icon, int32_t defaultButton, int32_t cancelButton) {
  const GText detail = GetLocalizedText(static_cast<uint32_t>(reason));
  return ShowAlert(14810, 14811, icon, defaultButton, cancelButton, 0, GBytes(), 0, &detail);
}

// The "newer version" question with its reason: true for "Yes", which sits
// on the second place ("No" is the default).
bool AskNewer(int32_t reason) {
  const GText detail = GetLocalizedText(static_cast<uint32_t>(reason));
  return ShowAlert(14820, 14821, kCautionIcon, kAlertNo, kAlertYes, 0, GBytes(), 0, &detail) == kAnswerCancel;
}

bool MayRun(ActionList& list, XAVActionSequence& sequence) {
  const int32_t problems = list.AppendToSequence(sequence);
  // Several bits can be set together and each is asked about on its own: a result of 5 asks first
  // about the unknown change, then about the newer version, and both need agreement.
  if (problems & kActionUnknownSelection) {
    AskIncomplete(14813, kStopIcon, kAlertOK, 0);
    return false;
  }
  if ((problems & kActionUnknownChange) &&
      AskIncomplete(14812, kCautionIcon, kAlertOK, kAlertCancel) != kAnswerOK)
    return false;
  if ((problems & kActionUnreadable) && !AskNewer(14823)) return false;
  if ((problems & kActionNewerVersion) && !AskNewer(14822)) return false;
  GText message;
  const int32_t logic = sequence.ValidateConditions(message, nullptr);
  // This check has no question to answer: faulty items and other condition errors differ only in
  // the alert text, and both refuse the run.
  if (logic != kConditionsCorrect) {
    ShowAlert(14800, logic == kItemFaulty ? 14802 : 14801, kStopIcon, kAlertOK, 0, 0, GBytes(), 0,
              &message);
    return false;
  }
  return true;
}
}  // namespace

bool PrepareActionListRun(ActionList& list, XAVActionSequence& sequence) {
  if (MayRun(list, sequence)) return true;
  sequence.Clear();
  return false;
}

bool ConfirmProfileRun(const DatabaseItem& profile) {
  if (profile.IsBeforeVersion2_6()) return true;
  return ShowAlert(4082, 4083, kCautionIcon, kAlertOK, kAlertCancel, 0, GBytes(), 0) == kAnswerOK;
}
