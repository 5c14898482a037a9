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
