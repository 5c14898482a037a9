// Native dialog windows: notifications reach the objects of their own
// children only, and the modal loop ends on its window's hiding or a quit.
#include "ui/win32/UINativeDialog.h"

#include <gtest/gtest.h>

#include "ui/win32/UIModalLoop.h"

namespace {

class Target : public UINativeChildTarget {
 public:
  void OnNotify(WPARAM parameter) override {
    ++notified;
    last = parameter;
    if (hideOnNotify) LeaveModalLoop(hideOnNotify);
  }
  int notified = 0;
  WPARAM last = 0;
  HWND hideOnNotify = nullptr;
};

class UINativeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInClearMessages();
    ASSERT_TRUE(UINativeDialog::RegisterWindowClass());
    ASSERT_TRUE(dialog.Create("Test", 100, 100, 300, 200));
    ok = dialog.AddChild("BUTTON", "OK", WS_VISIBLE, 1, RECT{200, 160, 290, 182}, &okTarget);
  }
  void TearDown() override {
    dialog.Destroy();
    UINativeDialog::UnregisterWindowClass();
    SetModalIdleProcedure(nullptr, nullptr);
    StandInClearMessages();
  }
  UINativeDialog dialog;
  Target okTarget;
  HWND ok = nullptr;
};

TEST_F(UINativeDialogTest, NotificationsReachTheObjectsOfTheWindowsOwnChildrenOnly) {
  SendMessageA(ok, BM_CLICK, 0, 0);
  EXPECT_EQ(okTarget.notified, 1);
  EXPECT_EQ(okTarget.last, MAKEWPARAM(1, BN_CLICKED));
  // A child of another window, and a sender that is no window at all: both
  // ignored.
  UINativeDialog other;
  ASSERT_TRUE(other.Create("Other", 0, 0, 10, 10));
  Target otherTarget;
  HWND foreign = other.AddChild("BUTTON", "", WS_VISIBLE, 1, RECT{0, 0, 5, 5}, &otherTarget);
  SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(foreign));
  SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(&okTarget));
  SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0x1234);
  EXPECT_EQ(okTarget.notified, 1);
  EXPECT_EQ(otherTarget.notified, 0);
  dialog.RemoveChild(ok);
  EXPECT_FALSE(IsWindow(ok));
  EXPECT_EQ(dialog.TargetOf(ok), nullptr);
}

TEST_F(UINativeDialogTest, TheModalLoopRunsUntilItsWindowIsHidden) {
  okTarget.hideOnNotify = dialog.Handle();
  PostMessageA(ok, BM_CLICK, 0, 0);
  bool quit = true;
  RunModalMessageLoop(dialog.Handle(), quit);
  EXPECT_FALSE(quit);
  EXPECT_EQ(okTarget.notified, 1);
  EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
  EXPECT_EQ(GetModalDepth(), 0);
}

TEST_F(UINativeDialogTest, AQuitMessageEndsTheLoopAndIsPostedAgain) {
  PostQuitMessage(7);
  PostMessageA(ok, BM_CLICK, 0, 0);  // after the quit: not dispatched by this loop
  bool quit = false;
  EXPECT_EQ(RunModalMessageLoop(dialog.Handle(), quit), 7);
  EXPECT_TRUE(quit);
  EXPECT_EQ(okTarget.notified, 0);
  EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
  EXPECT_EQ(GetModalDepth(), 0);
  // The quit waits for the loop outside.
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

bool ClickOnce(HWND, void* data) {
  auto* count = static_cast<int*>(data);
  if ((*count)++ > 0) return false;
  PostMessageA(nullptr, WM_USER, 0, 0);
  return true;
}

TEST_F(UINativeDialogTest, AnIdleLoopWithNothingToDoHidesItsWindow) {
  int calls = 0;
  SetModalIdleProcedure(&ClickOnce, &calls);
  bool quit = true;
  RunModalMessageLoop(dialog.Handle(), quit);
  EXPECT_FALSE(quit);
  EXPECT_EQ(calls, 2);  // asked again after its message, then nothing more
  EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
}

}  // namespace
