#include <gtest/gtest.h>

#include <stdexcept>

#include "binding/HostFrame.h"
#include "tests/plugin/TestPlugin.h"

class HostFrameTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadTestPlugin(host_).loaded); }
  Host host_;
};

TEST_F(HostFrameTest, BodyThatRunsThroughAnswersZeroAndPopsItsFrame) {
  bool ran = false;
  EXPECT_EQ(RunInHostFrame([&] { ran = true; }), 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(host_.Exceptions().Depth(), 0);
}

TEST_F(HostFrameTest, HostRaiseEndsTheBodyWithItsCode) {
  bool after = false;
  EXPECT_EQ(RunInHostFrame([&] {
              ASRaise(kErrNoMemory);
              after = true;
            }),
            kErrNoMemory);
  EXPECT_FALSE(after);
  EXPECT_EQ(host_.Exceptions().Depth(), 0);
}

TEST_F(HostFrameTest, InnerFrameCatchesAndMayRaiseAgainToTheOuter) {
  ASInt32 inner = 0;
  ASInt32 outer = RunInHostFrame([&] {
    inner = RunInHostFrame([] { ASRaise(kErrGeneral); });
    EXPECT_EQ(host_.Exceptions().Depth(), 1);
    ASRaise(inner);
  });
  EXPECT_EQ(inner, kErrGeneral);
  EXPECT_EQ(outer, kErrGeneral);
  EXPECT_EQ(host_.Exceptions().Depth(), 0);
}

TEST_F(HostFrameTest, PlugInExceptionPassesThroughAfterThePop) {
  EXPECT_THROW(RunInHostFrame([] { throw std::runtime_error("plug-in failure"); }), std::runtime_error);
  EXPECT_EQ(host_.Exceptions().Depth(), 0);
}

// A body ended by one error may meet others while it unwinds (a document
// closed on the way, whose notifications fail and are caught by their
// handlers): the answer stays the error that ended the body, so that the
// user is told what went wrong and not what failed afterwards.
TEST_F(HostFrameTest, ErrorsCaughtWhileTheBodyUnwindsDoNotReplaceItsCode) {
  struct CloserThatMeetsAnError {
    ~CloserThatMeetsAnError() {
      try {
        ASRaise(kErrGeneral);
      } catch (const HostError&) {
      }
    }
  };
  const ASInt32 code = RunInHostFrame([] {
    CloserThatMeetsAnError closer;
    ASRaise(kErrNoMemory);
  });
  EXPECT_EQ(code, kErrNoMemory);
  EXPECT_EQ(host_.Exceptions().Depth(), 0);
}
