// The pending event of an event channel and its second list of listeners.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/base/GEventChannel.h"

namespace {
// GetOrCreate returns the same channel whenever an id is repeated, so each test takes a new id to
// get one without listeners. The first is 7001.
int32_t NextId() {
  static int32_t id = 7000;
  return ++id;
}

// The record is read as a C string, so the size given to SetPendingEvent has to include the
// terminating zero: 4 for "two", 5 for "next".
class Recorder : public GEventListener {
 public:
  Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void OnEvent(int32_t, const void* record) override {
    log_->push_back(name_ + ":" + static_cast<const char*>(record));
    // Runs after the entry is logged, so whatever the action changes comes after this listener's
    // own line.
    if (action) action();
  }
  std::function<void()> action;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};
}  // namespace

TEST(ListenerEventChannelTest, GetOrCreateGivesOneChannelPerId) {
  const int32_t id = NextId();
  GEventChannel* channel = GEventChannel::GetOrCreate(id);
  EXPECT_EQ(GEventChannel::GetOrCreate(id), channel);
  EXPECT_EQ(channel->ListenerCount(), 0);
  EXPECT_EQ(channel->PendingListenerCount(), 0);
  EXPECT_FALSE(channel->HasPendingEvent());
}

TEST(ListenerEventChannelTest, DeliverPendingTellsTheSecondListOnceAndFreesTheEvent) {
  const int32_t id = NextId();
  std::vector<std::string> log;
  Recorder subscriber("sub", &log), a("a", &log), b("b", &log);
  subscriber.Subscribe(id);  // the first list is not told of pending events
  a.JoinPending(id);
  b.JoinPending(id);
  GEventChannel* channel = GEventChannel::GetOrCreate(id);

  channel->DeliverPending();  // nothing pending: nobody is called
  EXPECT_TRUE(log.empty());

  char text[] = "one";
  channel->SetPendingEvent(text, sizeof text);
  text[0] = 'X';  // the channel keeps its own copy
  channel->SetPendingEvent("two", 4);  // replaces the first
  EXPECT_TRUE(channel->HasPendingEvent());
  // Poke delivers the pending event to the second list too; the subscriber of the first list stays
  // silent.
  channel->Poke();
  EXPECT_EQ(log, (std::vector<std::string>{"a:two", "b:two"}));
  EXPECT_FALSE(channel->HasPendingEvent());
  // The event was used up by the first delivery, so the log stays at two lines.
  channel->DeliverPending();
  EXPECT_EQ(log.size(), 2u);
}

TEST(ListenerEventChannelTest, ListenersMayJoinAndLeaveWhileThePendingEventIsDelivered) {
  const int32_t id = NextId();
  std::vector<std::string> log;
  Recorder a("a", &log), b("b", &log), c("c", &log), late("late", &log);
  a.JoinPending(id);
  b.JoinPending(id);
  c.JoinPending(id);
  GEventChannel* channel = GEventChannel::GetOrCreate(id);
  // a removes b before b is reached and brings in a latecomer; c sets the next
  // event, which stays pending for the next delivery.
  a.action = [&] {
    // Leaving takes effect at once, so b hears nothing. The latecomer is added at the end and
    // still hears the event being delivered.
    b.LeavePending(id);
    late.JoinPending(id);
  };
  // "late" comes after c and still gets "ev", so a delivery keeps to the record it began with even
  // when a new one is set meanwhile.
  c.action = [&] { channel->SetPendingEvent("next", 5); };
  channel->SetPendingEvent("ev", 3);
  channel->DeliverPending();
  EXPECT_EQ(log, (std::vector<std::string>{"a:ev", "c:ev", "late:ev"}));
  EXPECT_TRUE(channel->HasPendingEvent());
  // Without this, the second round would join and leave again, and c would set yet another event.
  a.action = nullptr;
  c.action = nullptr;
  log.clear();
  channel->DeliverPending();
  EXPECT_EQ(log, (std::vector<std::string>{"a:next", "c:next", "late:next"}));
}

TEST(ListenerEventChannelTest, ADestroyedListenerLeavesTheSecondList) {
  const int32_t id = NextId();
  std::vector<std::string> log;
  Recorder kept("kept", &log);
  {
    // Leaves the scope without calling LeavePending. Its destruction must take it off the list, or
    // the delivery below would call an object that no longer exists.
    Recorder gone("gone", &log);
    gone.JoinPending(id);
    kept.JoinPending(id);
    EXPECT_EQ(GEventChannel::GetOrCreate(id)->PendingListenerCount(), 2);
  }
  GEventChannel* channel = GEventChannel::GetOrCreate(id);
  EXPECT_EQ(channel->PendingListenerCount(), 1);
  channel->SetPendingEvent("e", 2);
  channel->DeliverPending();
  EXPECT_EQ(log, std::vector<std::string>{"kept:e"});
}
