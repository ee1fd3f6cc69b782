// What the computer drivers' course tests share: a display test in its own
// copy of the sample data on a fake clock (the race is loaded and run by the
// test without drawing), each car's gate passes as the race clock saw them,
// and the check that no gate took longer than a limit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../render/GlTestSupport.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "platform/Platform.h"
#include "race/AiDriver.h"
#include "support/SampleDataCopy.h"

namespace ai_course_run {

inline constexpr int32_t kFrameMs = 20;
// A bot never goes longer without passing its next gate.
inline constexpr int32_t kGateLimitMs = 10000;

inline uint32_t gTick = 0;
inline uint32_t Tick() { return gTick; }

// One car's run: the target after each gate passed and the race clock then.
struct Lap {
  std::vector<int32_t> targets;
  std::vector<int32_t> gateClock;  // ms
  int32_t startClock = -1;         // race clock when driving began, ms
  int32_t finish = -1;             // race clock when the run was complete, ms; -1 = never
};

// Prints the race time from the start to each pass and expects each below
// limitMs.
inline void ExpectPassesWithin(const Lap& lap, int32_t limitMs) {
  int32_t last = lap.startClock;
  std::printf("race time between passes (ms):");
  for (size_t i = 0; i < lap.gateClock.size(); ++i) {
    std::printf(" %d", lap.gateClock[i] - last);
    EXPECT_LT(lap.gateClock[i] - last, limitMs) << "to the pass " << i;
    last = lap.gateClock[i];
  }
  std::printf("\n");
}

class CourseRun : public gl_test::DisplayTest {
 protected:
  explicit CourseRun(const char* folder) : folder_(folder) {}

  void SetUp() override {
    DisplayTest::SetUp();
    data_ = std::make_unique<SampleDataCopy>(folder_);
    gTick = 1000000;
    PlatformSetTickSource(Tick);
    PlatformForgetDirectories();
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    AiDriver::Configure(AiConfig());
    PlatformSetTickSource(nullptr);
    gSteering = gThrottle = gBrake = 0;
    data_.reset();
    DisplayTest::TearDown();
  }

 private:
  std::string folder_;
  std::unique_ptr<SampleDataCopy> data_;
};

}  // namespace ai_course_run
