#include "ui/toolkit/UIAlert.h"

#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/TextButton.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIViewObject.h"
#include "ui/toolkit/Window.h"

namespace {
// The picture kind of the icon control: 'ICN#'.
constexpr int32_t kIconKind = 0x49434E23;

int32_t IconImage(int32_t icon) {
  switch (icon) {
    case 1: return 1002;
    case 2: return 1003;
    case 3: return 1001;
    default: return icon;
  }
}

// The text a button shows for its code; 0 for a hidden button.
uint32_t ButtonText(int32_t code) {
  switch (code) {
    case kAlertOK: return 11;
    case kAlertCancel: return 12;
    case kAlertYes: return 15;
    case kAlertNo: return 16;
    default: return code > 0 ? static_cast<uint32_t>(code) : 0;
  }
}

// Any push button ends the alert with the answer of its place; other
// messages (the check box's) change nothing.
class AlertDialog : public UIModalDialog {
 public:
  AlertDialog() : UIModalDialog(kAlertDefinitionId, 0, 0, 0) { SetRememberPlacement(false); }

  void ListenToMessage(int32_t message, void* data) override {
    if (message != kMessageButtonPressed || data == nullptr) return;
    const int32_t id = *static_cast<const int32_t*>(data);
    result = AnswerOf(id);
    EndWith(id);
  }
  static int32_t AnswerOf(int32_t button) {
    return button == kAlertDefaultButton ? kAnswerDefault : button == kAlertCancelButton ? kAnswerCancel : kAnswerThird;
  }

  int32_t result = 0;
  bool remember = false;

 protected:
  // The box is read before the window goes.
  void OnClosing() override { remember = IsControlChecked(kAlertRememberBox); }
};

GText MessageText(int32_t messageId, const GText* text1, const GText* text2, const GText* text3) {
  GText message = GetLocalizedText(static_cast<uint32_t>(messageId));
  const GText empty;
  const GText& a = text1 ? *text1 : empty;
  const GText& b = text2 ? *text2 : empty;
  const GText& c = text3 ? *text3 : empty;
  switch (message.CountPlaceholders()) {
    case 1: message.Format1(a); break;
    case 2: message.Format2(a, b); break;
    case 3: message.Format3(a, b, c); break;
    default: break;
  }
  return message;
}
}  // namespace

int32_t ShowAlert(int32_t titleId, int32_t messageId, int32_t icon, int32_t defaultButton, int32_t cancelButton,
                  int32_t thirdButton, const GBytes& prefsSection, int32_t prefsKey, const GText* text1,
                  const GText* text2, const GText* text3, bool beep, int32_t storeKey) {
  if (prefsKey != 0) {
    if (const long stored = GPrefs::Get(prefsSection, prefsKey).ToInteger(); stored != 0)
      return static_cast<int32_t>(stored);
  }
  AlertDialog dialog;
  dialog.Show();
  // Without the toolkit's layout (the toolkit not started) the window cannot
  // be built: that was reported as a layout error, and the alert answers
  // that no button was pressed, so that no caller takes it for a yes.
  if (!dialog.HasWindow()) return kAnswerNone;
  dialog.SetTitle(GetLocalizedText(static_cast<uint32_t>(titleId)));
  dialog.SetControlTextAlways(kAlertMessageControl, MessageText(messageId, text1, text2, text3));
  if (auto* iconButton = dynamic_cast<IconButton*>(dialog.GetControl(kAlertIconControl))) {
    const int32_t image = IconImage(icon);
    iconButton->SetImages(kIconKind, image, image);
  }
  if (defaultButton == 0 && cancelButton == 0 && thirdButton == 0) defaultButton = kAlertOK;
  const struct {
    int32_t id, code;
  } buttons[] = {{kAlertDefaultButton, defaultButton}, {kAlertCancelButton, cancelButton},
                 {kAlertThirdButton, thirdButton}};
  for (const auto& b : buttons) {
    const uint32_t text = ButtonText(b.code);
    dialog.ShowControl(b.id, text != 0);
    if (text != 0) dialog.SetControlTextAlways(b.id, GetLocalizedText(text));
  }
  if (prefsKey == 0) {
    // No memory: the box, its caption and the line above them go, and the
    // window ends 2 pixels above the line.
    for (int32_t id : {kAlertRememberBox, kAlertRememberCaption, kAlertSeparator}) dialog.ShowControl(id, false);
    UIViewObject* separator = dialog.GetControl(kAlertSeparator);
    if (auto* window = dynamic_cast<Window*>(dialog.GetRootView()); window && separator) {
      const UIRect16 frame{0, 0, static_cast<int16_t>(window->GetWidth()), static_cast<int16_t>(separator->GetY() - 2)};
      window->SetScreenFrame(window->LocalToScreenRect(frame));
    }
  }
  const int32_t ended = dialog.Run(0, beep);
  // A run that no button ended (the window closed) counts as its button.
  const int32_t answer = dialog.result != 0 ? dialog.result : AlertDialog::AnswerOf(ended);
  if (prefsKey != 0 && dialog.remember)
    GPrefs::Set(storeKey, prefsSection, prefsKey, GText(answer));
  return answer;
}

void RegisterErrorAlertTexts() {
  if (&GetLocalizedText(kErrorAlertTitleId) != &gEmptyText) return;
  static const GStringTableEntry kTexts[] = {{kErrorAlertTitleId, "Error"}, {kErrorAlertMessageId, "%1"}};
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, 2);
}

void ShowErrorAlert(const GText& reason) {
  RegisterErrorAlertTexts();
  ShowAlert(kErrorAlertTitleId, kErrorAlertMessageId, 3, kAlertOK, 0, 0, GBytes(), 0, &reason);
}
