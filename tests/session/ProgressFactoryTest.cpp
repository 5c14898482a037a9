// The progress-factory slot: the edit commands take their visible progress
// objects from the installed factory, by the one-shot edit mode and the
// scope; replacing the factory deletes the one before, and with the slot
// empty again the framework makes its progress objects itself.
#include "session/ProgressFactorySlot.h"
#include "session/ProgressReporter.h"
#include "tests/session/EditFixture.h"

namespace edit_test {
namespace {

struct Tally {
  int monitors = 0, waitCursors = 0;
  int deleted = 0;
  int rangeChanges = 0;
  int factoriesDeleted = 0;
};

class CountingProgress : public GProgressBase {
 public:
  explicit CountingProgress(Tally& tally) : fTally(tally) {}
  ~CountingProgress() override { ++fTally.deleted; }
  void OnRangeChanged() override { ++fTally.rangeChanges; }

 private:
  Tally& fTally;
};

class CountingFactory : public ProgressFactoryInterface {
 public:
  explicit CountingFactory(Tally& tally) : fTally(tally) {}
  ~CountingFactory() override { ++fTally.factoriesDeleted; }
  GProgressBase* CreateMonitorProgress() override {
    ++fTally.monitors;
    return new CountingProgress(fTally);
  }
  GProgressBase* CreateWaitCursorProgress() override {
    ++fTally.waitCursors;
    return new CountingProgress(fTally);
  }

 private:
  Tally& fTally;
};

class ProgressFactoryTest : public EditTest {
 protected:
  void TearDown() override {
    SetProgressFactory(nullptr);
    EditTest::TearDown();
  }
  // Outlive the factories, which the slot deletes at the latest in TearDown.
  Tally tally, second;
};

// The one-shot mode and the scope of a run, and the kind of progress object
// the factory is asked for.
struct ModeCase {
  const char* name;
  int32_t mode, scope;
  int monitors, waitCursors;
};

class ProgressKindTest : public ProgressFactoryTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ProgressKindTest, TheFactoryMakesTheVisibleKinds) {
  const ModeCase& c = GetParam();
  Open(2, 0);
  ASSERT_EQ(GetProgressFactory(), nullptr);
  SetProgressFactory(new CountingFactory(tally));
  SetNextEditMode(c.mode);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, c.scope, -1, -1), 0);
  EXPECT_EQ(tally.monitors, c.monitors);
  EXPECT_EQ(tally.waitCursors, c.waitCursors);
  // Whatever the factory made was used and given back.
  if (c.monitors + c.waitCursors > 0) {
    EXPECT_GT(tally.rangeChanges, 0);
  }
  EXPECT_EQ(tally.deleted, tally.monitors + tally.waitCursors);
  // The mode was taken by that run.
  EXPECT_EQ(GetNextEditMode(), 0);
  EXPECT_EQ(tally.factoriesDeleted, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ProgressKindTest,
                         ::testing::Values(ModeCase{"AutomaticRange", 0, 0, 1, 0},
                                           ModeCase{"AutomaticShownPage", 0, 1, 0, 1},
                                           ModeCase{"ProgressBar", 1, 1, 1, 0},
                                           ModeCase{"WaitCursor", 2, 0, 0, 1},
                                           ModeCase{"Silent", 3, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_F(ProgressFactoryTest, UndoAndRedoAskTheFactoryAsTheRunDid) {
  Open(2, 0);
  SetProgressFactory(new CountingFactory(tally));
  SetNextEditMode(1);
  ASSERT_EQ(RunLightActionAsEdit(new LineWeightFix(5), 0, 0, -1, -1), 0);
  ASSERT_EQ(tally.monitors, 1);
  History().Undo();
  EXPECT_EQ(tally.monitors, 2);
  History().Redo();
  EXPECT_EQ(tally.monitors, 3);
  EXPECT_EQ(tally.deleted, 3);
}

TEST_F(ProgressFactoryTest, ReplacingTheFactoryDeletesTheOneBeforeAndAnEmptySlotStillGivesProgress) {
  Tally& first = tally;
  auto* a = new CountingFactory(first);
  SetProgressFactory(a);
  EXPECT_EQ(GetProgressFactory(), a);
  // Setting the same factory again keeps it.
  SetProgressFactory(a);
  EXPECT_EQ(first.factoriesDeleted, 0);
  auto* b = new CountingFactory(second);
  SetProgressFactory(b);
  EXPECT_EQ(first.factoriesDeleted, 1);
  EXPECT_EQ(GetProgressFactory(), b);
  std::unique_ptr<GProgressBase> made(CreateProgress(kMonitorProgress));
  EXPECT_NE(dynamic_cast<CountingProgress*>(made.get()), nullptr);
  EXPECT_EQ(second.monitors, 1);
  made.reset();

  // Back to the empty slot: the framework's own objects.
  SetProgressFactory(nullptr);
  EXPECT_EQ(second.factoriesDeleted, 1);
  EXPECT_EQ(GetProgressFactory(), nullptr);
  std::unique_ptr<GProgressBase> own(CreateProgress(kWaitCursorProgress));
  EXPECT_NE(dynamic_cast<WaitCursorProgress*>(own.get()), nullptr);
  std::unique_ptr<GProgressBase> silent(CreateProgress(kSilentProgress));
  EXPECT_NE(dynamic_cast<SilentProgress*>(silent.get()), nullptr);
  EXPECT_EQ(CreateProgress(3), nullptr);
  EXPECT_EQ(second.monitors, 1);
}

}  // namespace
}  // namespace edit_test
