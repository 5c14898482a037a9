// The records the native windows share, the drag pump and the modal loop's
// treatment of the windows around it.
#include "ui/win32/UINativeState.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/WinCommonControls.h"
#include "ui/win32/UIModalLoop.h"

namespace {

// Drives the drag pump, the shared message and window records and the modal loops with posted
// messages and top-level windows of one test class. The class's procedure passes mouse moves and
// button releases on to the tracking state, which is how a message dispatched by the pump becomes
// a position the test can read. For modal loops, idle procedures serve as probes: called while a
// loop runs, they note what holds at that moment and then leave the loop. The idle procedure and
// the message queue are shared, so the fixture resets both after each test.
LRESULT TrackingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (message == WM_MOUSEMOVE) TrackMouseMove(p);
  if (message == WM_LBUTTONUP) EndMouseTracking(p);
  return DefWindowProcA(window, message, wParam, lParam);
}

class UINativeStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StandInClearMessages();
    WNDCLASSA c{};
    c.lpfnWndProc = &TrackingProc;
    c.lpszClassName = "NativeStateTest";
    ASSERT_NE(RegisterClassA(&c), 0);
  }
  void TearDown() override {
    // Windows go first, because a class cannot be unregistered while a window of it exists.
    for (HWND w : made) DestroyWindow(w);
    UnregisterClassA("NativeStateTest", nullptr);
    SetModalIdleProcedure(nullptr, nullptr);
    StandInClearMessages();
  }
  HWND Make(HWND owner) {
    // Without WS_CHILD the parent argument names an owner, so these stay top-level windows that a
    // modal loop can disable one by one.
    HWND w = CreateWindowExA(0, "NativeStateTest", "", WS_CAPTION, 0, 0, 100, 100, owner, nullptr, nullptr, nullptr);
    made.push_back(w);
    return w;
  }
  std::vector<HWND> made;
};

TEST_F(UINativeStateTest, TheDragPumpFollowsThePointerUntilTheButtonGoesUp) {
  HWND window = Make(nullptr);
  HWND other = Make(nullptr);
  BeginMouseTracking(POINT{5, 5}, window);
  PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  PostMessageA(other, WM_MOUSEMOVE, 0, MAKELPARAM(99, 99));  // not the drag's window
  PostMessageA(window, WM_USER, 0, 0);                        // not a mouse message
  PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(20, 21));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(30, 31));
  POINT p{};
  // Each call consumes one mouse message of the tracked window: (10, 10), then (20, 21), both with
  // the button down. The release at (30, 31) gives false but still delivers its point.
  ASSERT_TRUE(PumpMessages(p));
  EXPECT_EQ(p.x, 10);
  ASSERT_TRUE(PumpMessages(p));
  EXPECT_EQ(p.y, 21);
  EXPECT_FALSE(PumpMessages(p));
  EXPECT_EQ(p.x, 30);
  EXPECT_FALSE(PumpMessages(p));  // ended stays ended
  EXPECT_EQ(p.y, 31);
  MSG msg{};
  // The pump took only its own window's mouse input, so the two skipped messages are still queued
  // in the order they were posted.
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);  // the others' messages wait
  EXPECT_EQ(msg.hwnd, other);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER);

  // With no more mouse input, the button counts as released where the
  // pointer was.
  BeginMouseTracking(POINT{7, 8}, window);
  // The queue is empty, so the pump gives up at once with the starting point instead of waiting.
  EXPECT_FALSE(PumpMessages(p));
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 8);
}

TEST_F(UINativeStateTest, RecordsHoldWhatWasSetUntilCleared) {
  SetCurrentNativeMessage(WM_NOTIFY, reinterpret_cast<HWND>(0x20), 3, 4);
  UINT message = 0;
  HWND control = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  GetCurrentNativeMessage(message, control, wParam, lParam);
  EXPECT_EQ(message, WM_NOTIFY);
  EXPECT_EQ(lParam, 4);
  ClearCurrentNativeMessage();
  GetCurrentNativeMessage(message, control, wParam, lParam);
  EXPECT_EQ(message, 0u);
  EXPECT_EQ(control, nullptr);

  HWND window = Make(nullptr);
  SetActiveWindowRecord(window, true);
  EXPECT_EQ(GetActiveWindowHandle(), window);
  EXPECT_TRUE(IsActiveWindowModal());
  // Drops the handle from the record before TearDown destroys the window.
  SetActiveWindowRecord(nullptr, false);

  const int starts = StandInCommonControlsStarts();
  EXPECT_TRUE(InitCommonControlsOnce());
  EXPECT_TRUE(InitCommonControlsOnce());
  // An earlier test may already have started the controls, so the count grows by one or not at
  // all; two calls never add two.
  EXPECT_LE(StandInCommonControlsStarts(), starts + 1);
  EXPECT_GE(StandInCommonControlsStarts(), 1);
}

// What the idle procedure saw while a modal loop ran.
struct Seen {
  // The flags start as the opposite of what the test expects, so it fails if the idle procedure
  // never runs.
  HWND owner, sibling, stranger, modal;
  bool ownerEnabled = true, siblingEnabled = true, strangerEnabled = false, modalEnabled = false;
  HWND current = nullptr;
  int depth = 0;
};

bool LookAndLeave(HWND window, void* data) {
  auto* seen = static_cast<Seen*>(data);
  seen->ownerEnabled = IsWindowEnabled(seen->owner);
  seen->siblingEnabled = IsWindowEnabled(seen->sibling);
  seen->strangerEnabled = IsWindowEnabled(seen->stranger);
  seen->modalEnabled = IsWindowEnabled(seen->modal);
  seen->current = GetCurrentModalWindow();
  seen->depth = GetModalDepth();
  // Returning true alone would keep the loop going; this call is what ends it.
  LeaveModalLoop(window);
  return true;
}

TEST_F(UINativeStateTest, AModalLoopDisablesItsOwnersWindowsWhileItRuns) {
  Seen seen{};
  seen.owner = Make(nullptr);
  seen.sibling = Make(seen.owner);
  seen.stranger = Make(nullptr);
  // The modal window and the sibling share an owner, yet only the sibling is disabled; the
  // stranger, owned by neither, is left alone.
  seen.modal = Make(seen.owner);
  SetModalIdleProcedure(&LookAndLeave, &seen);
  // Starts as true so that the false read afterwards must have been written by the loop.
  bool quit = true;
  RunModalMessageLoop(seen.modal, quit);
  EXPECT_FALSE(quit);
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_FALSE(seen.siblingEnabled);
  EXPECT_TRUE(seen.strangerEnabled);
  EXPECT_TRUE(seen.modalEnabled);
  EXPECT_EQ(seen.current, seen.modal);
  EXPECT_EQ(seen.depth, 1);
  // Afterwards all is as before, and the owner is in front.
  EXPECT_TRUE(IsWindowEnabled(seen.owner));
  EXPECT_TRUE(IsWindowEnabled(seen.sibling));
  EXPECT_EQ(GetForegroundWindow(), seen.owner);
  EXPECT_EQ(GetCurrentModalWindow(), nullptr);
  EXPECT_EQ(GetModalDepth(), 0);
  EXPECT_FALSE(IsWindowVisible(seen.modal));
}

struct Nesting {
  HWND outer, inner;
  std::vector<int> depths;
};
bool InnerIdle(HWND window, void* data) {
  auto* n = static_cast<Nesting*>(data);
  n->depths.push_back(GetModalDepth());
  LeaveModalLoop(window);
  return true;
}
bool OuterIdle(HWND window, void* data) {
  auto* n = static_cast<Nesting*>(data);
  n->depths.push_back(GetModalDepth());
  // Only the first call finds a single entry. It runs the inner loop, and by the outer loop's next
  // idle call there are four, so that call leaves.
  if (n->depths.size() == 1) {
    // One idle procedure is set at a time, so it is swapped for the nested loop and put back for
    // the outer one.
    SetModalIdleProcedure(&InnerIdle, n);
    bool quit = false;
    RunModalMessageLoop(n->inner, quit);
    SetModalIdleProcedure(&OuterIdle, n);
    n->depths.push_back(GetModalDepth());
    return true;  // the outer loop goes on
  }
  LeaveModalLoop(window);
  return true;
}

TEST_F(UINativeStateTest, ALoopEnteredInsideAnotherEndsFirst) {
  Nesting n{Make(nullptr), Make(nullptr), {}};
  SetModalIdleProcedure(&OuterIdle, &n);
  bool quit = false;
  RunModalMessageLoop(n.outer, quit);
  // Outer idle at 1, inner idle at 2, back in the outer at 1, outer idle
  // again at 1 before it leaves.
  EXPECT_EQ(n.depths, (std::vector<int>{1, 2, 1, 1}));
  EXPECT_EQ(GetModalDepth(), 0);
}

TEST_F(UINativeStateTest, ModalOwnersAndCentredPlaces) {
  // The host of this test has no main window: the desktop owns dialogs.
  EXPECT_EQ(GetModalOwnerWindow(), GetDesktopWindow());
  POINT p{};
  CenterInWorkArea(400, 300, p);
  EXPECT_EQ(p.x, (1024 - 400) / 2);
  // Across, the free space is halved: 312 on each side. Down, only a third goes above the window:
  // 438 / 3 = 146, leaving 292 below.
  EXPECT_EQ(p.y, (738 - 300) / 3);
}

}  // namespace
