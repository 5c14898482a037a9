// The stand-in's windows: classes, procedures, texts, states, the message
// queue and the standard controls.
#include "platform/win/WinWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each message that reaches the frame is kept as a pair, in order of arrival. For WM_COMMAND the
// second value is the id of the reporting control and not wParam, so a test can name the control
// without unpacking the notification code.
std::vector<std::pair<UINT, WPARAM>> gSeen;

LRESULT Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gSeen.push_back({message, wParam});
  // For WM_COMMAND from a control, lParam is the control's window, from which the id is taken.
  if (message == WM_COMMAND) gSeen.back().second = static_cast<WPARAM>(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
  return DefWindowProcA(window, message, wParam, lParam);
}

class WinWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before the frame is made and not after, so that the first test finds the creation
    // messages at the start of the record.
    gSeen.clear();
    StandInClearMessages();
    WNDCLASSA c{};
    c.lpfnWndProc = &Recording;
    c.lpszClassName = "TestFrame";
    ASSERT_NE(RegisterClassA(&c), 0);
    EXPECT_EQ(RegisterClassA(&c), 0);  // taken
    // The frame is made without WS_VISIBLE, so it stays hidden until a test shows it.
    frame = CreateWindowExA(0, "TestFrame", "Frame", 0, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    DestroyWindow(frame);
    UnregisterClassA("TestFrame", nullptr);
    StandInClearMessages();
  }
  HWND Child(const char* cls, int id, DWORD style = 0) {
    return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 20, frame,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  HWND frame = nullptr;
};

TEST_F(WinWindowsTest, WindowsKeepTextsStatesAndChildren) {
  ASSERT_GE(gSeen.size(), 2u);
  // Both messages arrive while CreateWindowExA is still running, before frame has its value; the
  // procedure must work with the window it is given.
  EXPECT_EQ(gSeen[0].first, WM_NCCREATE);
  EXPECT_EQ(gSeen[1].first, WM_CREATE);
  char text[16];
  // The result counts the copied characters without the terminator. A buffer of 5 therefore holds
  // 4 of them, "A lo".
  EXPECT_EQ(GetWindowTextA(frame, text, sizeof text), 5);
  EXPECT_STREQ(text, "Frame");
  SetWindowTextA(frame, "A longer title");
  EXPECT_EQ(GetWindowTextA(frame, text, 5), 4);  // cut to the buffer
  EXPECT_STREQ(text, "A lo");
  HWND button = Child("BUTTON", 7);
  EXPECT_EQ(GetParent(button), frame);
  EXPECT_EQ(GetDlgItem(frame, 7), button);
  EXPECT_FALSE(IsWindowVisible(button));  // the frame is not shown
  ShowWindow(frame, SW_SHOWNORMAL);
  EXPECT_TRUE(IsWindowVisible(button));
  // EnableWindow answers whether the window was disabled before; FALSE means that it was enabled.
  EXPECT_FALSE(EnableWindow(button, FALSE));
  EXPECT_FALSE(IsWindowEnabled(button));
  const int live = StandInLiveWindows();
  DestroyWindow(frame);
  EXPECT_FALSE(IsWindow(button));
  // Two fewer: the frame, and the button that went with it.
  EXPECT_EQ(StandInLiveWindows(), live - 2);
  // Keeps TearDown from destroying the same handle a second time.
  frame = nullptr;
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WinWindowsTest, ControlsTellTheirParentWhatTheUserDid) {
  HWND button = Child("BUTTON", 7, BS_AUTOCHECKBOX);
  HWND disabled = Child("BUTTON", 8);
  EnableWindow(disabled, FALSE);
  // Drops what making and disabling the buttons sent, so that the single entry below can only come
  // from the clicks.
  gSeen.clear();
  SendMessageA(button, BM_CLICK, 0, 0);
  SendMessageA(disabled, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);
  ASSERT_EQ(gSeen.size(), 1u);
  // The disabled button, id 8, neither reports nor changes; the frame hears of id 7 alone,
  // although it is hidden.
  EXPECT_EQ(gSeen[0], (std::pair<UINT, WPARAM>{WM_COMMAND, 7}));

  HWND edit = Child("EDIT", 9);
  SendMessageA(edit, EM_LIMITTEXT, 4, 0);
  for (char c : std::string("abcdef")) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
  char text[16];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "abcd");
  // The range 1 to 3 of "abcd" is "bc", so the replacement gives "aXd".
  SendMessageA(edit, EM_SETSEL, 1, 3);
  SendMessageA(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("X"));
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "aXd");

  HWND list = Child("LISTBOX", 10);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
  // With two items, 5 is out of range and is refused.
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 5, 0), LB_ERR);
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  // LB_GETTEXT is not told the buffer's size, so the buffer must have room for the item and its
  // terminator.
  SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "two");
  HWND combo = Child("COMBOBOX", 11);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("A4"));
  // Adding an item selects nothing; there is no selection until CB_SETCURSEL.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 0, 0), 2);
}

TEST_F(WinWindowsTest, PostedMessagesWaitInTheQueueUntilTaken) {
  HWND button = Child("BUTTON", 7);
  PostMessageA(button, BM_CLICK, 0, 0);
  PostQuitMessage(3);
  MSG msg{};
  // PM_NOREMOVE leaves the click in the queue for GetMessageA to take. The click also comes out
  // ahead of the quit request.
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  gSeen.clear();
  DispatchMessageA(&msg);
  ASSERT_EQ(gSeen.size(), 1u);  // the click's notification to the frame
  // The quit message makes GetMessageA answer 0, with the exit code given to PostQuitMessage in
  // wParam.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
  // A window's messages go with it.
  PostMessageA(button, BM_CLICK, 0, 0);
  // The click is still queued when its window goes. It is removed with the window, so no message
  // is left for a dead handle, and a later post to that handle is refused.
  DestroyWindow(button);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_FALSE(PostMessageA(button, BM_CLICK, 0, 0));
}

}  // namespace
