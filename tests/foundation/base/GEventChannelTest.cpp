/*
 * Checks event channels: listeners subscribe to a numeric id, and a broadcast on that id calls
 * them in the order they joined. Channels are made at first use and live in a table shared by the
 * whole process, so the tests draw fresh ids from NextId. Recorder logs each call and can change
 * subscriptions, throw or delete itself from inside it, which puts the walk over the listeners
 * under test. CountingWatcher covers the second route, where a broadcast marks a channel as
 * pending and a later flush notifies its watchers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/base/GEventChannel.h"
#include "foundation/base/GException.h"
#include "foundation/base/GModule.h"

namespace {
// Every test uses channel ids of its own, so the process-wide table can be
// shared by the tests of one program.
int32_t NextId() {
  // The first id handed out is 5001, well away from the idle channels 100 and 101.
  static int32_t id = 5000;
  return ++id;
}

// A listener that logs its calls and runs an optional action inside OnEvent.
class Recorder : public GEventListener {
 public:
  Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  // The call is logged before the action runs, so a listener that throws still shows up in the
  // log. Deleting itself has to come last, because no member may be touched after it.
  void OnEvent(int32_t id, const void* record) override {
    log_->push_back(name_);
    lastId = id;
    lastRecord = record;
    if (action) action();
    if (deleteSelf) delete this;
  }
  std::function<void()> action;
  // Set this just for a Recorder made with new; the tests' other recorders are local objects.
  bool deleteSelf = false;
  int32_t lastId = 0;
  const void* lastRecord = nullptr;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

class CountingWatcher : public GKeyedWatcher {
 public:
  void OnDeferredNotify() override { ++calls; }
  int calls = 0;
};
}  // namespace

TEST(GEventChannelTest, FirstTouchMakesTheChannelAndLaterOnesFindIt) {
  const int32_t a = NextId(), b = NextId();
  // Looking up an id does not create its channel, while Subscribe, Unsubscribe and GetOrCreate do.
  EXPECT_EQ(FindKeyedObject(a), nullptr);
  std::vector<std::string> log;
  Recorder r("r", &log);
  r.Subscribe(a);
  GEventChannel* channel = GEventChannel::GetOrCreate(a);
  EXPECT_EQ(FindKeyedObject(a), channel);
  EXPECT_EQ(channel->Id(), a);
  EXPECT_EQ(channel->ListenerCount(), 1);

  const int value = 7;
  // Broadcasting on a channel without listeners is allowed, and r, which joined another id, must
  // not hear it.
  GEventChannel::GetOrCreate(b)->Broadcast(&value);
  EXPECT_NE(FindKeyedObject(b), nullptr);
  EXPECT_EQ(GEventChannel::GetOrCreate(b), FindKeyedObject(b));
  channel->Broadcast(&value);
  EXPECT_EQ(log, std::vector<std::string>{"r"});
  EXPECT_EQ(r.lastId, a);
  EXPECT_EQ(r.lastRecord, &value);
}

TEST(GEventChannelTest, ListenersAreCalledInSubscriptionOrderAndTwiceWhenJoinedTwice) {
  const int32_t id = NextId();
  std::vector<std::string> log;
  Recorder a("a", &log), b("b", &log);
  a.Subscribe(id);
  b.Subscribe(id);
  a.Subscribe(id);
  GEventChannel::GetOrCreate(id)->Broadcast(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
  // Each Subscribe adds an entry of its own and Unsubscribe takes away one, the earliest: a, b, a
  // becomes b, a.
  a.Unsubscribe(id);
  log.clear();
  GEventChannel::GetOrCreate(id)->Broadcast(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(a.SubscribedIds().Count(), 1);
}

TEST(GEventChannelTest, ChangesDuringABroadcast) {
  const int32_t id = NextId();
  std::vector<std::string> log;
  // The setup installs actions that run during the first broadcast. The second list shows which
  // subscriptions are left afterwards.
  struct Case {
    const char* name;
    std::function<void(Recorder& a, Recorder& b, Recorder& c, Recorder& late)> setup;
    std::vector<std::string> first, second;
  };
  const Case cases[] = {
      {"a leaves inside its call; b after it is still called",
       [id](Recorder& a, Recorder&, Recorder&, Recorder&) {
         // The entry being visited disappears during its own call, and the walk must still go on
         // to b and not skip it.
         a.action = [&a, id] { a.Unsubscribe(id); };
       },
       {"a", "b", "c"},
       {"b", "c"}},
      {"b removes c before c's turn",
       [id](Recorder&, Recorder& b, Recorder& c, Recorder&) {
         b.action = [&c, id] { c.Unsubscribe(id); };
       },
       {"a", "b"},
       {"a", "b"}},
      {"a subscribes a latecomer, which gets the same broadcast",
       [id](Recorder& a, Recorder&, Recorder&, Recorder& late) {
         // The new entry goes to the end of the list the walk is still on, so late is reached in
         // the same broadcast. The action clears itself as its last step; otherwise the second
         // broadcast would subscribe late again.
         a.action = [&a, &late, id] {
           late.Subscribe(id);
           a.action = nullptr;
         };
       },
       {"a", "b", "c", "late"},
       {"a", "b", "c", "late"}},
      {"b broadcasts again on the same channel once",
       [id](Recorder&, Recorder& b, Recorder&, Recorder&) {
         b.action = [&b, id] {
           b.action = nullptr;
           GEventChannel::GetOrCreate(id)->Broadcast(nullptr);
         };
       },
       {"a", "b", "a", "b", "c", "c"},
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // The recorders are made anew for each case and leave the channel when they are destroyed at
    // the end of the pass. All cases share one id, so an entry left behind would be called in the
    // next case.
    Recorder ra("a", &log), rb("b", &log), rc("c", &log), late("late", &log);
    for (Recorder* r : {&ra, &rb, &rc}) r->Subscribe(id);
    c.setup(ra, rb, rc, late);
    GEventChannel::GetOrCreate(id)->Broadcast(nullptr);
    EXPECT_EQ(log, c.first);
    log.clear();
    GEventChannel::GetOrCreate(id)->Broadcast(nullptr);
    EXPECT_EQ(log, c.second);
  }
  EXPECT_EQ(GEventChannel::GetOrCreate(id)->ListenerCount(), 0) << "destroyed listeners left";
}

TEST(GEventChannelTest, AListenerDestroyedInsideItsCallIsNotCalledAgain) {
  const int32_t id = NextId();
  std::vector<std::string> log;
  Recorder a("a", &log), c("c", &log);
  // This one is made with new because it deletes itself inside OnEvent; the test must not delete
  // it or use it after the broadcast.
  Recorder* b = new Recorder("b", &log);
  a.Subscribe(id);
  b->Subscribe(id);
  // The second entry is the point of the test: b is gone after its first call, so the walk must
  // not reach this entry and call a destroyed object.
  b->Subscribe(id);
  c.Subscribe(id);
  b->deleteSelf = true;
  GEventChannel::GetOrCreate(id)->Broadcast(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(GEventChannelTest, DestroyingAListenerLeavesEveryChannel) {
  const int32_t idle = NextId(), current = NextId();
  std::vector<std::string> log;
  {
    // The block ends the listener's life while it is still on two channels, and its destructor has
    // to remove it from both.
    Recorder r("r", &log);
    r.Subscribe(idle);
    r.Subscribe(current);
  }
  GEventChannel::GetOrCreate(idle)->Broadcast(nullptr);
  GEventChannel::GetOrCreate(current)->Broadcast(nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(GEventChannel::GetOrCreate(idle)->ListenerCount(), 0);
  EXPECT_EQ(GEventChannel::GetOrCreate(current)->ListenerCount(), 0);
}

TEST(GEventChannelTest, UnsubscribingAnIdNeverJoinedChangesNothing) {
  const int32_t joined = NextId(), other = NextId();
  std::vector<std::string> log;
  Recorder r("r", &log);
  r.Subscribe(joined);
  r.Unsubscribe(other);
  EXPECT_NE(FindKeyedObject(other), nullptr) << "the channel is made all the same";
  GEventChannel::GetOrCreate(joined)->Broadcast(nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"r"});
}

TEST(GEventChannelTest, ListenerExceptionsPassTheBroadcastButStopAtTheHostBoundary) {
  const int32_t id = NextId();
  std::vector<std::string> log;
  Recorder a("a", &log), b("b", &log);
  a.Subscribe(id);
  b.Subscribe(id);
  // a comes first in the order, so its exception ends the walk before b is called.
  a.action = [] { throw GSimpleException(kMsgGeneralException); };
  GEventChannel* channel = GEventChannel::GetOrCreate(id);
  EXPECT_THROW(channel->Broadcast(nullptr), GSimpleException);
  EXPECT_EQ(log, std::vector<std::string>{"a"}) << "the remaining listeners are not called";

  log.clear();
  // At this boundary the exception is caught and reported as false. The walk still stops at the
  // listener that threw.
  EXPECT_FALSE(GEventChannel::BroadcastFromHost(id, nullptr));
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  // An exception outside the library's own classes, here a plain int, must be held back as well.
  a.action = [] { throw 42; };
  EXPECT_FALSE(GEventChannel::BroadcastFromHost(id, nullptr));

  // The walks ended cleanly: later broadcasts reach everybody.
  a.action = nullptr;
  log.clear();
  EXPECT_TRUE(GEventChannel::BroadcastFromHost(id, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(GEventChannelTest, BroadcastMarksOnlyWatchedChannelsPending) {
  const int32_t watched = NextId(), plain = NextId();
  CountingWatcher w;
  // Having a watcher is what makes the difference: both channels get a broadcast, but just the
  // watched one becomes pending.
  w.Watch(GEventChannel::GetOrCreate(watched));
  GEventChannel::GetOrCreate(watched)->Broadcast(nullptr);
  GEventChannel::GetOrCreate(plain)->Broadcast(nullptr);
  EXPECT_TRUE(GEventChannel::GetOrCreate(watched)->IsPending());
  EXPECT_FALSE(GEventChannel::GetOrCreate(plain)->IsPending());
  FlushDeferredNotifications();
  // The flush delivers one notification for the one broadcast and clears the pending mark.
  EXPECT_EQ(w.calls, 1);
  EXPECT_FALSE(GEventChannel::GetOrCreate(watched)->IsPending());
}

TEST(GEventChannelTest, IdleBroadcastsTickChannels100And101) {
  std::vector<std::string> log;
  Recorder idle("idle", &log), late("late", &log);
  idle.Subscribe(kIdleChannel);
  late.Subscribe(kIdleLateChannel);
  BroadcastIdle();
  BroadcastIdleLate();
  EXPECT_EQ(log, (std::vector<std::string>{"idle", "late"}));
  EXPECT_EQ(idle.lastId, 100);
  EXPECT_EQ(late.lastId, 101);

  // An exception from an idle listener must not leave BroadcastIdle, nor keep the late tick from
  // reaching its own listener.
  idle.action = [] { throw GMemoryException(); };
  log.clear();
  EXPECT_NO_THROW(BroadcastIdle());
  EXPECT_NO_THROW(BroadcastIdleLate());
  EXPECT_EQ(log, (std::vector<std::string>{"idle", "late"}));
}
