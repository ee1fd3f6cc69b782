// A race frame allocates nothing once the race is under way: the sample car
// drives a circle on the plain (dust, tyre tracks, engine sounds) in the
// chase view with the HUD up, one Engine::Frame per 16 ms of a fake clock,
// and once the first frames have sized every buffer (and the GL driver has
// built the shaders of each new state) the next 100 frames make no heap
// allocation. Built once per back end from this source: with the OpenGL
// program's libraries, and with the Glide program's over our Glide 2.x; the
// test's name says which. Runs in the data folder under the display.
#include <gtest/gtest.h>

#include <cmath>

#include "bench/AllocationCounter.h"
#include "bench/BenchSampleRace.h"
#include "render/Rasteriser.h"

namespace {

constexpr int kWarmUpFrames = 100;
constexpr int kCountedFrames = 100;

void RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    bench::gFakeTick += bench::kFrameMs;
    gEngine.Frame();
  }
}

// The parameter is the build the program links, gGlideBuild.
class FrameAllocations : public ::testing::TestWithParam<bool> {};

TEST_P(FrameAllocations, NoneOnceTheRaceIsUnderWay) {
  CarManagger* car = bench::LoadSettledSampleRace(1);
  ASSERT_NE(car, nullptr);
  gBrake = 0;
  gThrottle = CONTROL_MAX / 2;
  gSteering = CONTROL_MAX / 3;
  RunFrames(kWarmUpFrames);
  const Vec3 start = car->physics.position;
  const size_t before = gAllocations;
  RunFrames(kCountedFrames);
  const size_t allocations = gAllocations - before;
  const Vec3 end = car->physics.position;
  // A car standing still would leave the dust and the tracks out. It drives
  // a circle on a third of the lock, tighter the smaller the car, so where
  // it ends lies closer to where it began: half a unit at its size shows it
  // moved.
  EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 0.5f * car->physics.carSize);
  EXPECT_EQ(allocations, 0u);
  gEngine.Unload();
  gRasteriser.Kill(1);
  PlatformSetTickSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ThisProgram, FrameAllocations, ::testing::Values(gGlideBuild),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Glide" : "OpenGL";
                         });

}  // namespace
