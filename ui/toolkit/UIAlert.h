// The toolkit's standard alert: a title and a message from the string
// tables, an icon, up to three buttons and an answer that the user may have
// asked to be remembered in the preferences.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"

// Button codes: the standard buttons; any other non-zero code is the text id
// of the button's title. 0 is no button.
enum UIAlertButton : int32_t { kAlertOK = -1, kAlertCancel = -2, kAlertYes = -3, kAlertNo = -4 };
// What a press of a standard button answers.
enum UIAlertAnswer : int32_t { kAnswerOK = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

struct UIAlertButtons {
  int32_t first = kAlertOK, second = 0, third = 0;
};

// Shows the alert, title text over the message whose "%1" to "%3" are the
// given texts (null: none). With a remembered key (non-zero) and a non-zero
// answer stored under it in the preference section, nothing is shown and
// that answer is returned; otherwise the alert has the check box "Don't show
// this message again", and the answer is stored under the key when it is
// ticked. Otherwise answers the pressed button's code
// (kAnswerOK and so on, or the text id of a titled button); the cancel value
// when the host gave no usable answer. The first button is the default.
int32_t ShowAlert(int32_t titleId, int32_t messageId, int32_t icon, UIAlertButtons buttons,
                  const GBytes& prefSection, int32_t rememberedKey, const GText* arg1 = nullptr,
                  const GText* arg2 = nullptr, const GText* arg3 = nullptr, int32_t cancelValue = kAnswerCancel);
