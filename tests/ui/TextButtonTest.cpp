// Push buttons: the messages of a click, and a dialog ended by them.
#include "ui/toolkit/TextButton.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/win/WinDialogs.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIViewBuilder.h"

namespace {

class ButtonRecorder : public UIListenerList {
 public:
  void ListenToMessage(int32_t message, void* data) override {
    messages.push_back({message, data ? *static_cast<int32_t*>(data) : 0});
  }
  std::vector<std::pair<int32_t, int32_t>> messages;
};

class TextButtonTest : public StartedToolkit {
 protected:
  std::unique_ptr<UIViewObject> Window() {
    Parse(
        "View 970 GUIEnglish\nSubPanes\n"
        "TextButton 1\nEndTextButton\n"
        "TextButton 2\nAttributes atSetOn | atSetOff\nValueMessage 77\nEndTextButton\n"
        "IconButton 3\nAttributes atSetOff\nValue 5\nEndIconButton\n"
        "TextButton 4\nState stDisabled\nEndTextButton\n"
        "EndView\n");
    std::string error;
    std::unique_ptr<UIViewObject> root(CreateViewTreeFromDefinition(970, nullptr, &recorder, error));
    if (root) {
      root->ShowInEffect();
      root->EnableInEffect();
    }
    return root;
  }
  ButtonRecorder recorder;
};

TEST_F(TextButtonTest, ClicksSendTheValueMessageAndPlainButtonsMinusTen) {
  auto root = Window();
  ASSERT_TRUE(root);
  using Sent = std::vector<std::pair<int32_t, int32_t>>;
  const struct {
    int32_t id;
    Sent sent;
    int32_t valueAfter;
  } cases[] = {
      {1, {{1, 1}, {-10, 1}}, 0},  // plain: value 1, then -10 with the id, back to 0
      {2, {{77, 1}}, 1},           // both bits: toggles on
      {2, {{77, 0}}, 0},           // and off
      {3, {{3, 0}}, 0},            // set-off only: turns off
      {3, {}, 0},                  // and stays off
      {4, {}, 0},                  // disabled: nothing
  };
  for (const auto& c : cases) {
    recorder.messages.clear();
    root->FindById(c.id)->HandleClick();
    EXPECT_EQ(recorder.messages, c.sent) << c.id;
    EXPECT_EQ(root->FindById(c.id)->GetValue(), c.valueAfter) << c.id;
  }
}

class ConfirmDialog : public UIModalDialog {
 public:
  ConfirmDialog() : UIModalDialog(975, 0, 30, 31) {}
  bool accept = true;

 protected:
  bool CanAccept() override { return accept; }
};

TEST_F(TextButtonTest, AModalDialogEndsWithTheMessageOfItsButtons) {
  InstallStandInModalDriver();
  StandInClearDialogs();
  // The OK button's message is that of the default button, under another id.
  Parse(
      "DialogWindow 975 GUIEnglish\nSubPanes\n"
      "TextButton 35\nValueMessage 30\nEndTextButton\n"
      "TextButton 31\nEndTextButton\n"
      "EndDialogWindow\n");
  ConfirmDialog dialog;
  ASSERT_TRUE(StandInScriptDialogAnswer("35"));
  EXPECT_EQ(dialog.Run(0, false), 30);
  // A dialog that does not accept yet stays open: the next step cancels.
  dialog.accept = false;
  ASSERT_TRUE(StandInScriptDialogAnswer("35,31"));
  EXPECT_EQ(dialog.Run(0, false), 31);
}

}  // namespace
