// Progress of an edit and the user's stop request: the reporter's positions
// over pages and items, the Escape key taken from the window system's queue
// while other keys are delivered, and the stop request kept after the batch.
#include <gtest/gtest.h>

#include "platform/win/WinWindows.h"
#include "session/ProgressReporter.h"
#include "session/XABatchState.h"

namespace {

class ProgressTest : public ::testing::Test {
 protected:
  void TearDown() override {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    ProgressReporter::DestroyInstance();
    XABatchState::Instance().End();
  }
};

TEST_F(ProgressTest, StepsMoveThePositionByItemsAndPages) {
  ProgressReporter& reporter = ProgressReporter::Instance();
  reporter.Configure(CreateProgress(kSilentProgress), 0, 3, 4, GText("Run"));
  EXPECT_EQ(reporter.GetRange(), 1200);
  ASSERT_NE(reporter.GetProgress(), nullptr);
  EXPECT_EQ(reporter.GetProgress()->Range(), 1200);
  EXPECT_EQ(reporter.GetProgress()->StatusText(), GText("Run"));
  reporter.Begin();
  std::vector<int32_t> positions;
  for (int page = 0; page < 3; ++page) {
    for (int item = 0; item < 4; ++item) {
      reporter.Step(0, 1);
      positions.push_back(reporter.GetProgress()->Position());
    }
    reporter.Step(1, 0);
    positions.push_back(reporter.GetProgress()->Position());
  }
  const std::vector<int32_t> expected = {100, 200, 300, 400, 400, 500, 600, 700, 800, 800,
                                         900, 1000, 1100, 1200, 1200};
  EXPECT_EQ(positions, expected);
  // A fraction of the current item adds its hundredths, never going back.
  reporter.Configure(CreateProgress(kSilentProgress), 0, 2, 2, GText());
  reporter.Step(0, 1);
  EXPECT_TRUE(reporter.SetFraction(0.5));
  EXPECT_EQ(reporter.GetPosition(), 150);
  EXPECT_EQ(CreateProgress(7), nullptr);
}

TEST_F(ProgressTest, EscapeStopsTheBatchAndOtherKeysAreDelivered) {
  XABatchState& batch = XABatchState::Instance();
  ProgressReporter& reporter = ProgressReporter::Instance();
  reporter.Configure(CreateProgress(kSilentProgress), 0, 1, 1, GText());
  reporter.AttachBatch(&batch);
  EXPECT_FALSE(batch.PollCancel());  // no batch runs
  reporter.Begin();
  EXPECT_TRUE(batch.IsRunning());
  EXPECT_FALSE(reporter.PollCancel());
  PostMessageA(nullptr, WM_KEYDOWN, 'A', 0);
  PostMessageA(nullptr, WM_KEYDOWN, 0x1B, 0);
  PostMessageA(nullptr, WM_KEYDOWN, 'B', 0);
  EXPECT_TRUE(reporter.PollCancel());
  MSG msg{};
  // 'A' went to its window; the Escape was taken; 'B' still waits.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('B'));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  // A second poll answers without reading the keyboard.
  PostMessageA(nullptr, WM_KEYDOWN, 'C', 0);
  EXPECT_TRUE(batch.PollCancel());
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  // The page model's callback hears the stop too.
  EXPECT_FALSE(reporter.SetFraction(0.5));
  EXPECT_TRUE(reporter.IsCancelled());
  reporter.Finish();
  EXPECT_FALSE(batch.IsRunning());
  EXPECT_TRUE(batch.IsCancelled());  // readable until the next begin
  batch.Begin();
  EXPECT_FALSE(batch.IsCancelled());
}

}  // namespace
