#include "ui/toolkit/UIAlert.h"

#include <string>

#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GPathText.h"
#include "foundation/system/GPrefs.h"

namespace {
const char kRememberText[] = "Don't show this message again";

// The title of a button and what pressing it answers.
bool ButtonOf(int32_t code, std::string& title, int32_t& answer) {
  switch (code) {
    case 0: return false;
    case kAlertOK: title = "OK", answer = kAnswerOK; return true;
    case kAlertCancel: title = "Cancel", answer = kAnswerCancel; return true;
    case kAlertYes: title = "Yes", answer = kAnswerYes; return true;
    case kAlertNo: title = "No", answer = kAnswerNo; return true;
    default: title = gpath::Ansi(GetLocalizedText(static_cast<uint32_t>(code))), answer = code; return true;
  }
}
}  // namespace

int32_t ShowAlert(int32_t titleId, int32_t messageId, int32_t icon, UIAlertButtons buttons,
                  const GBytes& prefSection, int32_t rememberedKey, const GText* arg1, const GText* arg2,
                  const GText* arg3, int32_t cancelValue) {
  if (rememberedKey != 0) {
    if (const long stored = GPrefs::Get(prefSection, rememberedKey).ToInteger(); stored != 0)
      return static_cast<int32_t>(stored);
  }
  GText message = GetLocalizedText(static_cast<uint32_t>(messageId));
  if (message.CountPlaceholders() > 0) {
    const GText empty;
    message.Format3(arg1 ? *arg1 : empty, arg2 ? *arg2 : empty, arg3 ? *arg3 : empty);
  }
  // The host's alert carries one text: the title, then the message.
  const std::string text =
      gpath::Ansi(GetLocalizedText(static_cast<uint32_t>(titleId))) + "\n\n" + gpath::Ansi(message);
  std::string titles[3];
  int32_t answers[3] = {};
  int count = 0;
  for (int32_t code : {buttons.first, buttons.second, buttons.third})
    if (ButtonOf(code, titles[count], answers[count])) ++count;
  const char* first = count > 0 ? titles[0].c_str() : nullptr;
  const char* second = count > 1 ? titles[1].c_str() : nullptr;
  const char* third = count > 2 ? titles[2].c_str() : nullptr;
  auto answerOf = [&](ASInt32 pressed) -> int32_t {
    if (count == 0) return pressed == 1 ? kAnswerOK : cancelValue;
    return pressed >= 1 && pressed <= count ? answers[pressed - 1] : cancelValue;
  };
  if (rememberedKey == 0) return answerOf(AVAlert(icon, text.c_str(), first, second, third, false));
  // A remembered alert offers to keep the answer, which later alerts of the
  // key then give without asking.
  ASBool remember = false;
  const int32_t answer =
      answerOf(AVAlertWithCheckBox(icon, text.c_str(), first, second, third, kRememberText, &remember));
  if (remember && answer != 0) GPrefs::Set(kUserPrefsStore, prefSection, rememberedKey, GText(answer));
  return answer;
}
