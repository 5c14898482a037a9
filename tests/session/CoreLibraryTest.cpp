// The core library's start and stop bring the program-wide broadcaster up
// afresh and take it down with its values and listeners.
#include "session/CoreLibrary.h"

#include <gtest/gtest.h>

#include "session/XABroadcaster.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {
class Recorder : public XABroadcastListener {
 public:
  Recorder() { ListenNow(5); }
  void OnEvent(int32_t, intptr_t value) override { last = value; }
  intptr_t last = 0;
};

class CoreLibraryTest : public StartedFoundation {};

TEST_F(CoreLibraryTest, TheBroadcasterLivesFromTheFirstStartToTheLastStop) {
  ASSERT_TRUE(CoreLibrary::Start());
  XABroadcaster::Post(5, 42);
  ASSERT_TRUE(CoreLibrary::Start());  // counted only
  CoreLibrary::Stop();
  EXPECT_EQ(XABroadcaster::GetLastValue(5), 42);
  {
    // A listener that outlives the library leaves nothing to tell.
    Recorder recorder;
    XABroadcaster::Post(5, 7);
    EXPECT_EQ(recorder.last, 7);
    CoreLibrary::Stop();
  }
  ASSERT_TRUE(CoreLibrary::Start());
  EXPECT_EQ(XABroadcaster::GetLastValue(5), 0);
  Recorder fresh;
  XABroadcaster::Post(5, 9);
  EXPECT_EQ(fresh.last, 9);
  CoreLibrary::Stop();
}
}  // namespace
