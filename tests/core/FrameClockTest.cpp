// The frame clock against a scripted wall clock.
#include <gtest/gtest.h>

#include <vector>

#include "core/FrameClock.h"
#include "platform/Platform.h"

namespace {

uint32_t gFakeNowMs = 0;
uint32_t FakeWallClock() { return gFakeNowMs; }

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override { PlatformSetWallClockSource(FakeWallClock); }
  void TearDown() override { PlatformSetWallClockSource(nullptr); }
};

TEST_F(FrameClockTest, MovingSumOfTheLastSixteenFrames) {
  struct Case {
    const char* name;
    uint32_t resetAtMs;
    std::vector<uint32_t> frameMs;  // wall-clock advance before each tick
    int sum;                        // ring sum after the last tick
  };
  const Case cases[] = {
      {"one 30 ms frame", 1000, {30}, 180},
      {"steady 33 ms", 5, std::vector<uint32_t>(16, 33), 528},
      {"a 300 ms stall counts as 44", 77, {300}, 194},
      {"a clock that did not move", 400, {0}, 150},
      {"low byte wraps", 250, {10}, 160},
      {"17th frame replaces the first", 0, {33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33,
                                            33, 33, 33, 1}, 496},
      {"whole clock wraps", 0xFFFFFFF0u, {20, 20}, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gFakeNowMs = c.resetAtMs;
    FrameClock::Reset();
    EXPECT_EQ(gFrameTimeFactor, 0.0f);
    for (uint32_t ms : c.frameMs) {
      gFakeNowMs += ms;
      FrameClock::Tick();
    }
    EXPECT_EQ(gFrameTimeFactor, float(c.sum) * 0.001875f);
  }
}

TEST_F(FrameClockTest, ThirtyMsThenSteadyThirtyThreeMs) {
  gFakeNowMs = 0;
  FrameClock::Reset();
  gFakeNowMs = 30;
  FrameClock::Tick();
  EXPECT_FLOAT_EQ(gFrameTimeFactor, 0.3375f);
  for (int i = 0; i < 16; ++i) {
    gFakeNowMs += 33;
    FrameClock::Tick();
  }
  EXPECT_FLOAT_EQ(gFrameTimeFactor, 0.99f);
}

}  // namespace
