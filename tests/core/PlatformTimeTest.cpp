#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace {

uint32_t FixedTick() { return 0xFFFFFFF0u; }
uint32_t FixedWallClock() { return 77u; }

TEST(PlatformTime, InjectedSourcesReplaceTheClockUntilCleared) {
  PlatformSetTickSource(FixedTick);
  PlatformSetWallClockSource(FixedWallClock);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  EXPECT_EQ(PlatformWallClockMs(), 77u);
  PlatformSetTickSource(nullptr);
  PlatformSetWallClockSource(nullptr);
  EXPECT_GE(GetTickCount(), 0x10000000u);
  EXPECT_LT(PlatformWallClockMs(), 0x10000000u);
}

TEST(PlatformTime, TicksNeverGoBackwards) {
  uint32_t previous = GetTickCount();
  for (int i = 0; i < 1000; ++i) {
    const uint32_t now = GetTickCount();
    EXPECT_GE(TickDiff(now, previous), 0);
    previous = now;
  }
}

TEST(PlatformTime, TickDiffIsSignedAcrossTheWrap) {
  struct Case {
    uint32_t a, b;
    int32_t diff;
  };
  const Case cases[] = {
      {100u, 40u, 60},
      {40u, 100u, -60},
      {5u, 0xFFFFFFFBu, 10},
      {0xFFFFFFFBu, 5u, -10},
      {0x10000000u, 0x10000000u, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TickDiff(c.a, c.b), c.diff) << c.a << " - " << c.b;
  }
}

}  // namespace
