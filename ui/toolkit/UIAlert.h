// The toolkit's standard alert: the modal dialog of definition 1100 with a
// title and a message from the string tables, an icon, up to three buttons
// and an answer that the user may ask to have remembered in the
// preferences.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/system/GPrefs.h"

// Button codes: the standard buttons; any other non-zero code is the text id
// of the button's title. 0 hides the button.
enum UIAlertButton : int32_t { kAlertOK = -1, kAlertCancel = -2, kAlertYes = -3, kAlertNo = -4 };
// What the alert answers: the place of the button pressed, whatever it
// shows. kAnswerOK is the default button, where alerts put "OK".
// kAnswerNone: no alert could be shown, no button was pressed.
enum UIAlertAnswer : int32_t {
  kAnswerNone = 0,
  kAnswerDefault = 1,
  kAnswerCancel = 2,
  kAnswerThird = 3,
  kAnswerOK = kAnswerDefault
};

// The alert's window and its controls.
enum : int32_t {
  kAlertDefinitionId = 1100,
  kAlertIconControl = 1,
  kAlertMessageControl = 2,
  kAlertCancelButton = 3,   // in the middle
  kAlertThirdButton = 4,    // on the left
  kAlertDefaultButton = 5,  // on the right
  kAlertSeparator = 10,
  kAlertRememberBox = 11,
  kAlertRememberCaption = 12,
};

// Shows the alert: the title text over the message whose "%1" to "%3" take
// the given texts (null: empty) when it holds one to three placeholders.
// The icon is 1 note, 2 caution, 3 stop, or else a bitmap id. With a
// remembered key (non-zero), a non-zero answer stored under it in the
// preference section is returned without showing anything; otherwise the
// alert offers "Don't show this message again", and when that is ticked the
// answer is stored under the key in the store. Without a key the alert is
// shorter, without the box. Answers 1 for the default button, 2 for the
// cancel button, 3 for the third button. An alert whose three buttons are
// all hidden shows "OK" on the default button, so that it can be ended. An
// alert whose window cannot be built (the toolkit is not started) is
// reported as a layout error and answers kAnswerNone.
int32_t ShowAlert(int32_t titleId, int32_t messageId, int32_t icon, int32_t defaultButton, int32_t cancelButton,
                  int32_t thirdButton, const GBytes& prefsSection, int32_t prefsKey, const GText* text1 = nullptr,
                  const GText* text2 = nullptr, const GText* text3 = nullptr, bool beep = false,
                  int32_t storeKey = kUserPrefsStore);

// The standard error alert: a title over the reason, with the stop icon and
// "OK" only. Its two texts are registered on first use, once for every
// caller, so that no caller's wording replaces another's.
enum : int32_t { kErrorAlertTitleId = 3960, kErrorAlertMessageId = 3961 };
void RegisterErrorAlertTexts();
void ShowErrorAlert(const GText& reason);
