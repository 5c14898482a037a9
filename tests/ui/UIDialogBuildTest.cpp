// Dialogs built from real layout files, driven through the steps a user
// takes, recorded for the host program and drawn to a picture.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/win/WinDialogs.h"
#include "platform/win/WinWindows.h"
#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIModalDriver.h"
#include "ui/toolkit/UIViewObject.h"

namespace {

constexpr const char* kLayout =
    "// the test's dialog\n"
    "DialogWindow 4800 GUIEnglish\n"
    "  Frame 100 100 300 200\n"
    "  Text 11\n"
    "  WindowLayer wlModal\n"
    "  SubPanes\n"
    "    EditField 20\n"
    "      Frame 10 10 200 20\n"
    "    EndEditField\n"
    "    PopupMenu 21\n"
    "      Frame 10 40 200 20\n"
    "      MinValue 10\n"
    "    EndPopupMenu\n"
    "    CheckBox 22\n"
    "      Frame 10 70 200 16\n"
    "      Text 16\n"
    "      State stDisabled\n"
    "    EndCheckBox\n"
    "    TextButton 31\n"
    "      Frame 100 160 90 22\n"
    "      Text 12\n"
    "    EndTextButton\n"
    "    TextButton 30\n"
    "      Frame 200 160 90 22\n"
    "      Text 11\n"
    "    EndTextButton\n"
    "EndDialogWindow\n";

class TestDialog : public UIModalDialog {
 public:
  TestDialog() : UIModalDialog(4800, 0, 30, 31) {}
  std::vector<int32_t> fired, messages;

 protected:
  void OnControl(int32_t id) override { fired.push_back(id); }
  void OnMessage(int32_t message, void*) override { messages.push_back(message); }
};

class UIDialogBuildTest : public StartedToolkit {
 protected:
  void SetUp() override {
    StartedToolkit::SetUp();
    InstallStandInModalDriver();
    StandInClearDialogs();
    StandInClearMessages();
  }
  void Load(const std::string& text) {
    Write(root_ / "lng" / "DX5000.bob", text);
    LoadBobFolder(Native(root_ / "lng" / ""), GText("DX"), 5000, 6530, 4, GTextArray());
  }
};

TEST_F(UIDialogBuildTest, ADialogOfALayoutFileIsDrivenAndRecorded) {
  Load(kLayout);
  TestDialog dialog;
  const std::string picture = (root_ / "dialog.png").string();
  ASSERT_TRUE(StandInScriptDialogAnswer("20:Hello there,21=1,draw:" + picture + ",30"));
  EXPECT_EQ(dialog.Run(0, false), 30);
  EXPECT_EQ(dialog.fired, (std::vector<int32_t>{20, 21}));
  const std::vector<StandInDialog> shown = StandInDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "OK");
  EXPECT_NE(shown[0].contents.find("20: Hello there\n"), std::string::npos) << shown[0].contents;
  const std::string& controls = shown[0].controls;
  EXPECT_NE(controls.find("4800 DialogWindow 0,0 300x200 value=0 \"OK\"\n"), std::string::npos) << controls;
  EXPECT_NE(controls.find("  20 EditField 10,10 200x20 value=0 \"Hello there\"\n"), std::string::npos) << controls;
  EXPECT_NE(controls.find("  21 PopupMenu 10,40 200x20 value=1 \"Cancel\"\n"), std::string::npos) << controls;
  EXPECT_NE(controls.find("  22 CheckBox 10,70 200x16 value=0 disabled \"No\"\n"), std::string::npos) << controls;
  // The picture: a PNG of the window with its title bar.
  std::ifstream png(picture, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  auto word = [&](size_t at) {
    return static_cast<uint8_t>(bytes[at]) << 24 | static_cast<uint8_t>(bytes[at + 1]) << 16 |
           static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]);
  };
  EXPECT_EQ(word(16), 300);
  EXPECT_EQ(word(20), 222);

  // A step the user could not have taken ends the answer there: the dialog
  // is closed as by its window, the later steps are not taken.
  ASSERT_TRUE(StandInScriptDialogAnswer("22=1,99,20:Not taken,30"));
  TestDialog refused;
  EXPECT_EQ(refused.Run(0, false), 31);
  EXPECT_TRUE(refused.fired.empty());
  const std::string& steps = StandInDialogs().back().controls;
  EXPECT_NE(steps.find("step 22=1: the control is disabled\n"), std::string::npos) << steps;
  EXPECT_EQ(steps.find("step 99"), std::string::npos) << steps;
  EXPECT_EQ(StandInDialogs().back().contents.find("Not taken"), std::string::npos);
}

std::string gSeen;

// Plays the user on the native window: reads the OK button and clicks it.
int32_t ClickNativeOK(UIModalDialog& dialog, void*) {
  HWND ok = GetDlgItem(dialog.GetNativeWindow(), 30);
  char text[32] = "";
  GetWindowTextA(ok, text, sizeof text);
  gSeen = std::string(text) + (IsWindowEnabled(GetDlgItem(dialog.GetNativeWindow(), 31)) ? " cancel" : "");
  SendMessageA(ok, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  SendMessageA(ok, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  return dialog.GetEndingButton();
}

TEST_F(UIDialogBuildTest, ItsPushButtonsAreNativeButtonsWhileItRuns) {
  Load(kLayout);
  TestDialog dialog;
  const int before = StandInLiveWindows();
  UIModalDialog::SetDriver(&ClickNativeOK, nullptr);
  EXPECT_EQ(dialog.Run(0, false), 30);  // ended by the OK button's message
  EXPECT_EQ(gSeen, "OK cancel");
  EXPECT_EQ(dialog.GetNativeWindow(), nullptr);
  EXPECT_EQ(StandInLiveWindows(), before);
}

TEST_F(UIDialogBuildTest, AQuitMessageEndsTheRunAsCancelledAndStaysForTheLoopsOutside) {
  Load(kLayout);
  TestDialog dialog;
  ASSERT_TRUE(StandInScriptDialogAnswer("30"));
  PostQuitMessage(4);
  EXPECT_EQ(dialog.Run(0, false), 31);
  EXPECT_EQ(StandInPendingDialogAnswers(), 1u);  // the user never came to act
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 4u);
  // Without the quit the next run plays its answer.
  EXPECT_EQ(dialog.Run(0, false), 30);
  EXPECT_EQ(StandInPendingDialogAnswers(), 0u);
}

TEST_F(UIDialogBuildTest, ClosingTheWindowIsTheCancelButton) {
  Load(kLayout);
  TestDialog dialog;
  ASSERT_TRUE(StandInScriptDialogAnswer("close,30"));
  EXPECT_EQ(dialog.Run(0, false), 31);
  ASSERT_TRUE(StandInScriptDialogAnswer("31"));
  EXPECT_EQ(dialog.Run(0, false), 31);
  EXPECT_EQ(dialog.Run(0, false), 30);  // unanswered: the default button
}

TEST_F(UIDialogBuildTest, ControlsBroadcastToTheirDialog) {
  Load(kLayout);
  TestDialog dialog;
  dialog.Show();
  ASSERT_TRUE(dialog.HasWindow());
  int32_t value = 1;
  dialog.GetControl(21)->BroadcastMessage(21, &value);
  dialog.GetControl(30)->BroadcastMessage(-10, &value);
  EXPECT_EQ(dialog.messages, (std::vector<int32_t>{21, -10}));
}

TEST_F(UIDialogBuildTest, ADamagedLayoutIsReportedAndTheDialogIsNotShown) {
  // The file breaks off inside the dialog's child list: the reader files
  // nothing, so the dialog is not found; a definition whose entry runs past
  // its end is found but refused.
  Load(std::string(kLayout).substr(0, std::string(kLayout).find("    TextButton 31")));
  TestDialog dialog;
  ASSERT_TRUE(StandInScriptDialogAnswer("30"));
  EXPECT_EQ(dialog.Run(0, false), 31);
  EXPECT_FALSE(dialog.HasWindow());
  EXPECT_NE(dialog.GetBuildError().find("no layout definition 4800"), std::string::npos) << dialog.GetBuildError();
  EXPECT_TRUE(StandInDialogs().empty());
  EXPECT_EQ(StandInPendingDialogAnswers(), 1u);  // the answer waits for a dialog that is shown

  static const int32_t broken[] = {kClassDialogWindow, 4801, 0x656E5553, 30, 4, 1, 1, 0};
  RegisterDefinition(broken, nullptr);
  UIDialog second(4801, 0);
  second.Show();
  EXPECT_FALSE(second.HasWindow());
  EXPECT_NE(second.GetBuildError().find("damaged"), std::string::npos) << second.GetBuildError();
}

}  // namespace
