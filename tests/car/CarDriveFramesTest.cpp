// The sample car driven through the sample event as the game runs a race
// (Engine::Load as a trophy race, the fixed-step loop under a fake clock),
// drawn by the OpenGL back end in the order of the game's frame: the dust
// its wheels throw up on the dry track and the splash of the ford, each
// beside the same frame with the particle system emptied, and the barrels
// and gate post it knocked over, seen from one place before and after the
// drive. Frames are kept when GROLVANE_TEST_ARTIFACTS names a folder. Runs
// in the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../physics/SampleEventPath.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/GlTestSupport.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using gl_test::Frame;
using sample_race::kEvent;
using sampleevent::HudSpeed;
using sampleevent::PathDriver;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kFrameMs = 30;
// gFrameTimeFactor of a steady kFrameMs frame (units of 1/30 s).
constexpr float kFrameFactor = kFrameMs / (1000.0f / 30.0f);
constexpr int kSteps = 6;  // colour steps by which a pixel counts as changed
constexpr uint8_t kDirtTrack = 12;  // ground material of the track

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

int CountKind(const ParticleSystem& particles, int kind) {
  int n = 0;
  for (int i = 0; i < particles.count; ++i) n += particles.particles[i].kind == kind;
  return n;
}

class CarDriveFrames : public gl_test::DisplayTest {
 protected:
  // The sample race as a trophy race: the event's objects are on the course.
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    sample_race::Configure("yellow", kHeight, MODE_TROPHY);
    ResetControls();
    gCameraView = 0;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gCarList.count, 1);
    car = gCarList.cars[0];
    ASSERT_NE(car->particles, nullptr);
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    ResetControls();
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  void Simulate(int frames) {
    for (int i = 0; i < frames; ++i) sample_race::Step(car, &gFakeTick, kFrameMs, kFrameFactor);
  }

  // Places the car (map cells, and the heading PlaceAtStart takes), holds
  // the start until the settle has run, starts the race and lets the car
  // stand braked for a second.
  void PlaceAndSettle(float x, float z, float heading) {
    car->PlaceAtStart(x, z, heading);
    gStartCountdown = -10;
    Simulate(1);
    car->StartRace();
    gBrake = CONTROL_MAX;
    Simulate(35);
    gBrake = 0;
  }

  // The frame as Engine::Frame draws it: the world, then the local car's end
  // of frame, whose overlay pass draws what was queued translucent (the
  // car's particles), then Flush (900); read back before the swap.
  Frame Draw(const std::string& name, bool withCar) {
    sample_race::DrawWorld(withCar ? car : nullptr, false);
    car->EndFrame();
    gRasteriser.Flush(900);
    const Frame frame = gl_test::KeepFrame(name, kWidth, kHeight);
    gRasteriser.SetRenderMode(0);
    return frame;
  }

  // The frame with the car; without `particles` the particle system is
  // emptied for this frame only.
  Frame DrawParticles(const std::string& name, bool particles) {
    const int live = car->particles->count;
    if (!particles) car->particles->count = 0;
    const Frame frame = Draw(name, true);
    car->particles->count = live;
    return frame;
  }

  // A camera beside the car (world units: `side` to its right, `back`
  // behind its centre, `up` above it) looking at the ground `behind` units
  // behind the car's centre, where its rear wheels throw things up.
  Camera Beside(float side, float back, float up, float behind) const {
    const CarPhysics& p = car->physics;
    const Vec3 front = sampleevent::Front(p);
    const Vec3 right{-front.z, 0.0f, front.x};
    Vec3 eye = Sum(p.position, Scaled(right, side));
    eye.Sub(Scaled(front, back));
    eye.y += up;
    Vec3 target = Difference(p.position, Scaled(front, behind));
    target.y = GroundHeightAt(target.x, target.z);
    Camera camera;
    gl_test::Aim(&camera, PhysicsToDraw(eye), PhysicsToDraw(target));
    return camera;
  }

  CarManagger* car = nullptr;
  SampleDataCopy data_{"car_drive_frames"};  // the unloads' autosaves stay in this copy
};

// On the dry track, from a standstill at full throttle: the wheels spin up
// and throw dust behind them.
TEST_F(CarDriveFrames, DustBehindTheWheelsOnTheDryTrack) {
  ASSERT_EQ(gGroundMaterials[128 * 256 + 216], kDirtTrack);
  PlaceAndSettle(215.6f, 128.0f, -1.963f);
  gThrottle = CONTROL_MAX;
  int frames = 0;
  for (; frames < 60 && CountKind(*car->particles, PARTICLE_DUST) < 40; ++frames) Simulate(1);
  Simulate(8);  // the dust drifts out behind the car
  const int dust = CountKind(*car->particles, PARTICLE_DUST);
  std::printf("dust: %d dust particles after %d frames at full throttle, HUD %.0f\n", dust, frames + 8,
              HudSpeed(car->physics));
  EXPECT_GT(dust, 20);
  EXPECT_EQ(CountKind(*car->particles, PARTICLE_SPLASH), 0) << "dry ground";
  // Low behind the car and to its right, looking past the rear wheels: the
  // young puffs are small and thin, so they show against the ground close
  // to the camera.
  gCamera = Beside(3.0f, 6.0f, 0.6f, 2.0f);
  const Frame without = DrawParticles("drive_track_dust_none", false);
  const Frame with = DrawParticles("drive_track_dust", true);
  const float changed = gl_test::ShareDiffering(with, without, 0, kHeight - 1, kSteps);
  std::printf("dust: %.4f of the frame changed\n", changed);
  EXPECT_GT(changed, 0.001f) << "the dust shows behind the car";
}

class CarDriveThroughObjects : public CarDriveFrames {
 protected:
  void SetUp() override {
    CarDriveFrames::SetUp();
    if (HasFatalFailure()) return;
    driver.path = sampleevent::ThroughTheObjects(gTerrainObjectManagger, sampleevent::Route(kEvent));
    ASSERT_GT(driver.path.size(), 6u);
    const Vec3 d = Difference(driver.path[1], driver.path[0]);
    PlaceAndSettle(driver.path[0].x / 3.0f, driver.path[0].z / 3.0f, std::atan2(-d.z, -d.x));
  }
  // One frame with the path driver's controls.
  void DriveFrame() {
    int32_t steer = 0, throttle = 0, brake = 0;
    driver.Controls(car->physics, &steer, &throttle, &brake);
    gSteering = steer;
    gThrottle = throttle;
    gBrake = brake;
    Simulate(1);
  }
  PathDriver driver;
};

// Wading the ford: the wheels in the water throw one splash each on their
// dust timers; the frame with the particles differs from the one without.
TEST_F(CarDriveThroughObjects, SplashWadingTheFord) {
  int frames = 0;
  int wetFrames = 0;
  for (; frames < 1500 && wetFrames < 20; ++frames) {
    DriveFrame();
    wetFrames += car->physics.waterContact != 0;
  }
  const int splashes = CountKind(*car->particles, PARTICLE_SPLASH);
  std::printf("ford: %d frames, %d in the water, %d splash particles, HUD %.0f\n", frames, wetFrames, splashes,
              HudSpeed(car->physics));
  ASSERT_EQ(wetFrames, 20) << "reached the ford";
  EXPECT_GT(splashes, 5);
  gCamera = Beside(7.0f, 3.0f, 2.5f, 2.0f);
  const Frame without = DrawParticles("drive_ford_splash_none", false);
  const Frame with = DrawParticles("drive_ford_splash", true);
  const float changed = gl_test::ShareDiffering(with, without, 0, kHeight - 1, kSteps);
  std::printf("ford: %.4f of the frame changed\n", changed);
  // The splash changes 0.0042 of the frame on the software renderer, which
  // filters without anisotropy.
  EXPECT_GT(changed, 0.0035f) << "the splash shows at the car";
}

// The barrels, cones and gate post on the path, seen from above the path's
// start before the drive and again once the car has passed them: objects
// the car knocked over have moved in the picture.
TEST_F(CarDriveThroughObjects, BarrelsAndAGatePostKnockedOver) {
  TerrainObjectManagger& objects = gTerrainObjectManagger;
  const int32_t total = objects.physObjectCount + objects.eventPhysObjectCount;
  std::vector<Vec3> heads;
  for (int32_t i = 0; i < total; ++i) heads.push_back(objects.PhysObject(i)->head);
  // Looking from behind and above the start along the path at the ford's
  // blue post (the path's point after the barrels).
  const size_t post = driver.path.size() - 4;
  Vec3 start = driver.path[0];
  start.y = GroundHeightAt(start.x, start.z);
  Vec3 back = Difference(driver.path[0], driver.path[1]);
  back.y = 0.0f;
  back.Normalize();
  Vec3 eye = Sum(start, Scaled(back, 12.0f));
  eye.y = start.y + 14.0f;
  Vec3 target = Scaled(Sum(driver.path[1], driver.path[post]), 0.5f);
  target.y = GroundHeightAt(target.x, target.z);
  Camera view;
  gl_test::Aim(&view, PhysicsToDraw(eye), PhysicsToDraw(target));
  gCamera = view;
  const int32_t waterClock = gWaterClock;
  const Frame before = Draw("drive_objects_before", false);

  int frames = 0;
  for (; frames < 1500 && driver.leg < post; ++frames) DriveFrame();
  for (int i = 0; i < 60; ++i) DriveFrame();  // on into the ford, out of the way
  int32_t barrels = 0, posts = 0;
  for (int32_t i = 0; i < total; ++i) {
    const TerrainPhysObject& o = *objects.PhysObject(i);
    if (Difference(o.head, heads[static_cast<size_t>(i)]).Length() * 3.0f < 0.3f) continue;
    barrels += o.type == OBJECT_PHYS_MOVABLE;
    posts += o.type == OBJECT_PHYS_GATE_POST || o.type == OBJECT_PHYS_GATE_POST_B;
  }
  std::printf("objects: %d frames, %d barrels and cones and %d gate posts moved, %d posts counted\n", frames,
              barrels, posts, car->physics.objectPickups);
  EXPECT_GE(barrels, 2);
  EXPECT_GE(posts, 1);
  gCamera = view;
  gWaterClock = waterClock;  // the river's ripples as before: only objects differ
  const Frame after = Draw("drive_objects_after", false);
  const float changed = gl_test::ShareDiffering(before, after, 0, kHeight - 1, kSteps);
  std::printf("objects: %.4f of the frame changed\n", changed);
  EXPECT_GT(changed, 0.001f) << "the fallen objects show";
}

}  // namespace
