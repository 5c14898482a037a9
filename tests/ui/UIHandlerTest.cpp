// The handler tree: the active handler and the duty states of the chains.
#include "ui/toolkit/UIHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small trees of handlers whose hooks append to one shared log, then checks which hooks
// run, and in what order, as the active handler moves within a tree, to another tree or to
// nothing. Tests activate a handler first and clear the log, so that the comparison covers a
// single change. Both the log and the active handler are shared between tests, so the fixture
// empties the one before a test and resets the other after it. A separate handler class counts
// calls to check how a dispatch spreads.
std::vector<std::string> gEvents;

class Named : public UIHandler {
 public:
  Named(const char* name, UIHandler* parent) : UIHandler(parent), fName(name) {}
  bool refuse = false;
  // The flag adds a veto on top of the base class, whose own answer still counts when the flag is
  // clear.
  bool AllowTargetChange(UIHandler* h) override { return !refuse && UIHandler::AllowTargetChange(h); }
  bool IsTargetable() override { return targetable; }
  bool targetable = true;

 protected:
  void BecameTarget() override { gEvents.push_back(fName + " target"); }
  void LostTarget() override { gEvents.push_back(fName + " lost"); }
  void WentOnDuty() override { gEvents.push_back(fName + " on"); }
  void WentOffDuty() override { gEvents.push_back(fName + " off"); }

 private:
  std::string fName;
};

class UIHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents.clear(); }
  // Runs while the fixture's handlers still exist, so none of them is active when the members are
  // destroyed.
  void TearDown() override { ActivateHandler(nullptr); }
  // Two dialogs, each with two controls.
  Named a{"a", nullptr}, a1{"a1", &a}, a2{"a2", &a};
  Named b{"b", nullptr}, b1{"b1", &b};
};

TEST_F(UIHandlerTest, AChainInAnotherTreeGoesOffDutyToItsRoot) {
  ASSERT_TRUE(ActivateHandler(&a1));
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a on", "a1 on", "a1 target"}));
  gEvents.clear();
  ASSERT_TRUE(ActivateHandler(&b1));
  // The old chain is left from the leaf up to its root before the new one is entered from the root
  // down.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a1 lost", "a1 off", "a off", "b on", "b1 on", "b1 target"}));
  EXPECT_EQ(a.GetDutyState(), kOffDuty);
  // Latent, unlike off duty, marks the handler that a later restore of its parent comes back to.
  EXPECT_EQ(a1.GetDutyState(), kLatent);
  EXPECT_TRUE(b1.IsActive());
  // Back to a: its latent control is restored.
  a.RestoreTarget();
  EXPECT_TRUE(a1.IsActive());
}

TEST_F(UIHandlerTest, AnAncestorBecomesTheTargetWithoutGoingOnDutyAgain) {
  ActivateHandler(&a1);
  gEvents.clear();
  ActivateHandler(&a);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a1 lost", "a1 off", "a target"}));
  // Its parent stayed on duty, so a1 is plainly off duty rather than latent.
  EXPECT_EQ(a1.GetDutyState(), kOffDuty);
  EXPECT_TRUE(a.IsOnDuty());
}

TEST_F(UIHandlerTest, ARefusedChangeChangesNothing) {
  ActivateHandler(&a1);
  a.refuse = true;
  // Both controls would agree; the refusal comes from their common parent.
  EXPECT_FALSE(ActivateHandler(&a2));
  EXPECT_TRUE(a1.IsActive());
  EXPECT_EQ(a2.GetDutyState(), kOffDuty);
  a.refuse = false;
}

TEST_F(UIHandlerTest, TabCyclesThroughTheTargetableSubHandlers) {
  Named a3("a3", &a);
  a2.targetable = false;
  ActivateHandler(&a1);
  // Forward from a1 this skips a2 and lands on a3, the next step wraps to a1, and backward from a1
  // wraps to a3.
  a.CycleTarget(false);
  EXPECT_TRUE(a3.IsActive());
  a.CycleTarget(false);
  EXPECT_TRUE(a1.IsActive());
  a.CycleTarget(true);
  EXPECT_TRUE(a3.IsActive());
  // a3 is a local, so it must stop being active before it goes out of scope.
  ActivateHandler(nullptr);
}

TEST_F(UIHandlerTest, DeletingTheActiveHandlerActivatesItsParent) {
  auto* c = new Named("c", &b1);
  ActivateHandler(c);
  gEvents.clear();
  delete c;
  EXPECT_TRUE(b1.IsActive());
  EXPECT_EQ(b1.CountSubHandlers(), 0);
  // The deleted handler's own hooks are gone by then: only the parent hears.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"b1 target"}));
  EXPECT_TRUE(b1.IsOnDuty());
  EXPECT_TRUE(b.IsOnDuty());
}

class Counting : public UIHandler {
 public:
  explicit Counting(UIHandler* parent, bool answer) : UIHandler(parent), fAnswer(answer) {}
  bool HandleDispatched(int32_t) override {
    ++calls;
    return fAnswer;
  }
  int calls = 0;

 private:
  bool fAnswer;
};

TEST_F(UIHandlerTest, DispatchStopsAtTheFirstRefusal) {
  Counting root(nullptr, true);
  Counting first(&root, true), second(&root, false), third(&root, true);
  EXPECT_FALSE(root.Dispatch(7));
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(third.calls, 0);
  // The root's own hook comes after its sub-handlers, so the second one's refusal keeps it from
  // running.
  EXPECT_EQ(root.calls, 0);
}

}  // namespace

namespace {

TEST_F(UIHandlerTest, AMarkedLatentPathLeadsTheRestoreToItsEnd) {
  ActivateHandler(&a1);
  ActivateHandler(&b1);  // a's chain goes off duty, a1 latent
  EXPECT_EQ(a1.GetDutyState(), kLatent);
  a.MarkLatentPath(&a2);
  EXPECT_EQ(a1.GetDutyState(), kOffDuty);
  EXPECT_EQ(a2.GetDutyState(), kLatent);
  a.RestoreTarget();
  EXPECT_TRUE(a2.IsActive());
  // Nothing changes while the handler is on duty.
  a.MarkLatentPath(&a1);
  EXPECT_EQ(a1.GetDutyState(), kOffDuty);
  // A handler outside the tree marks none below.
  ActivateHandler(&b1);
  // a2 was latent after the switch to b1; a path that leads nowhere under a still clears that
  // mark.
  a.MarkLatentPath(&b1);
  EXPECT_EQ(a2.GetDutyState(), kOffDuty);
}

}  // namespace
