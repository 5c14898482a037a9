// Progress objects and the nested-step tracker.
#include "foundation/system/GProgress.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/base/GException.h"
#include "tests/support/EncodingEnvironment.h"

namespace {

// Records its notifications.
class RecordingProgress : public GProgressBase {
 public:
  // The log belongs to the test and is only borrowed here, so it must outlive the recorder.
  explicit RecordingProgress(std::vector<int>* log) : fLog(log) {}
  void OnPositionChanged() override { fLog->push_back(Position()); }
  // Ranges are logged as -100 minus the range to keep them apart from positions and from the -1 of
  // a status change: a range of 200 appears as -300.
  void OnRangeChanged() override { fLog->push_back(-100 - Range()); }
  void OnStatusTextChanged() override { fLog->push_back(-1); }

 private:
  std::vector<int>* fLog;
};

TEST(GProgressTest, BaseNotifiesOnlyOnChange) {
  std::vector<int> log;
  RecordingProgress p(&log);
  EXPECT_EQ(p.Position(), -1);
  EXPECT_EQ(p.Range(), -1);
  p.SetRange(200);
  p.SetRange(200);
  p.Advance(10);
  p.Advance(10);
  p.Advance(5);
  p.SetStatusText(GText(u"copying"));
  p.SetStatusText(GText(u"copying"));
  // Repeating the same range or text adds no entry. Advance takes an absolute position and ignores
  // one that is not larger: 10, 10 and 5 leave a single 10, where relative steps would have logged
  // 10, 20 and 25.
  EXPECT_EQ(log, (std::vector<int>{-300, 10, -1}));
  p.ResetPosition();
  EXPECT_EQ(p.Position(), -1);
  // Going back to -1 is a silent change: the log still holds the three entries from before.
  EXPECT_EQ(log.size(), 3u);
}

TEST(GProgressTest, NestedStepsMakeOneFraction) {
  struct Case {
    std::vector<double> inner;
    std::vector<double> fractions;
    std::vector<int> positions;
  };
  const Case cases[] = {
      {{0.25, 0.5}, {0.25, 0.75}, {50, 150}},
      {{0.75, 0.75}, {0.75, 1.0}, {150, 200}},  // the done share stops at 1
      {{0.0, 0.0}, {0.0, 0.0}, {0, 0}},
  };
  for (const Case& c : cases) {
    GNestedProgress tracker;
    EXPECT_DOUBLE_EQ(tracker.CurrentFraction(), 1.0);
    std::vector<int> log;
    auto* progress = new RecordingProgress(&log);
    progress->SetRange(200);
    log.clear();
    tracker.SetProgress(progress);
    tracker.BeginStep(1.0);
    for (size_t i = 0; i < c.inner.size(); ++i) {
      tracker.BeginStep(c.inner[i]);
      // Beginning an inner step does not move the fraction. It still shows what the finished steps
      // add up to, which is 0 before the first one ends.
      EXPECT_DOUBLE_EQ(tracker.CurrentFraction(), i == 0 ? 0.0 : c.fractions[i - 1]);
      tracker.EndStep();
      EXPECT_DOUBLE_EQ(tracker.CurrentFraction(), c.fractions[i]);
      // The position is the fraction times the range of 200, so 0.25 gives 50 and 0.75 gives 150.
      // Shares of 0.75 and 0.75 are cut to 1.0 and give 200.
      EXPECT_EQ(progress->Position(), c.positions[i]);
    }
    tracker.EndStep();
    EXPECT_EQ(tracker.StepCount(), 0);
    tracker.ResetProgress();
    EXPECT_EQ(progress->Position(), -1);
  }
}

TEST(GProgressTest, AbortStopsTheNextStepOnce) {
  GNestedProgress tracker;
  tracker.BeginStep(1.0);
  tracker.RequestAbort();
  // The abort is raised before the new step is opened, so the count stays at 1 and the caller has
  // no step to end. Throwing also uses up the request, which is why the next begin succeeds and
  // raises the count to 2.
  EXPECT_THROW(tracker.BeginStep(0.5), GAbortException);
  EXPECT_EQ(tracker.StepCount(), 1);
  EXPECT_NO_THROW(tracker.BeginStep(0.5));
  EXPECT_EQ(tracker.StepCount(), 2);
}

TEST(GProgressTest, ProcessWideTrackerSlot) {
  EXPECT_EQ(GetProgressTracker(), nullptr);
  auto* tracker = new GNestedProgress;
  SetProgressTracker(tracker);
  EXPECT_EQ(GetProgressTracker(), tracker);
  SetProgressTracker(new GNestedProgress);
  EXPECT_NE(GetProgressTracker(), nullptr);
  SetProgressTracker(nullptr);
  EXPECT_EQ(GetProgressTracker(), nullptr);
}

}  // namespace

TEST(GProgressTest, AbortCheckOfThePublishedTrackerThrowsOnceThenAnswersFalse) {
  EXPECT_FALSE(CheckAbortRequested());  // no tracker published
  auto* tracker = new GNestedProgress;
  SetProgressTracker(tracker);
  EXPECT_FALSE(CheckAbortRequested());
  tracker->RequestAbort();
  // A pending abort is reported by the exception and not by a true result.
  EXPECT_THROW(CheckAbortRequested(), GAbortException);
  EXPECT_FALSE(CheckAbortRequested());  // the request was cleared
  SetProgressTracker(nullptr);
}
