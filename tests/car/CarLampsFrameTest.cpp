// The sample car's lamps and windows in the sample race, drawn by the OpenGL
// back end: at night the headlights and their glows light up seen from the
// front and not from behind, the brake lights redden the pixels round them
// while the car brakes seen from behind, and windows broken by a pushed
// corner vanish from the body. Every camera stands several metres from the
// car, and each check compares regions of two frames with a margin. Frames
// are kept when GROLVANE_TEST_ARTIFACTS names a folder. Runs in the data
// folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/GlTestSupport.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"
#include "terrain/TerrainManagger.h"

namespace {

using gl_test::Frame;
using gl_test::Rgb;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kFrameMs = 30;
// gFrameTimeFactor of a steady kFrameMs frame (units of 1/30 s).
constexpr float kFrameFactor = kFrameMs / (1000.0f / 30.0f);
constexpr uint8_t kNoon = 1;  // GameConfig::timeOfDay
constexpr uint8_t kNight = 3;
// The level grass plain east of the farm, the car facing north.
constexpr float kPlainX = 216.0f, kPlainZ = 204.0f, kPlainHeading = 1.5708f;

// Eyes and targets in the car's frame (draw units left, ahead, up; 24 draw
// units to a metre).
const Vec3 kFront = {90.0f, 420.0f, 60.0f};    // 17 m ahead, a little to the left
const Vec3 kBehind = {90.0f, -420.0f, 60.0f};  // the same behind
const Vec3 kRear = {-30.0f, -150.0f, 30.0f};   // 6 m behind, low
const Vec3 kQuarter = {-220.0f, -170.0f, 70.0f};  // 11 m off the right rear corner
const Vec3 kMiddle = {0.0f, 0.0f, 20.0f};

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

class CarLampsFrame : public gl_test::DisplayTest {
 protected:
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    ResetControls();
    gCameraView = 0;
    for (float& level : gCarLightLevels) level = 0.0f;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  // The sample race at the time of day with the car settled on the plain:
  // the start held until the settle has run, then a second braked.
  void Load(uint8_t timeOfDay) {
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    sample_race::Configure("yellow", kHeight, MODE_PRACTICE);
    gGameConfig.timeOfDay = timeOfDay;
    ResetControls();
    gCameraView = 0;
    for (float& level : gCarLightLevels) level = 0.0f;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gCarList.count, 1);
    car = gCarList.cars[0];
    car->PlaceAtStart(kPlainX, kPlainZ, kPlainHeading);
    gStartCountdown = -10;
    Simulate(1);
    car->StartRace();
    gBrake = CONTROL_MAX;
    Simulate(35);
    gBrake = 0;
  }

  void Simulate(int frames) {
    for (int i = 0; i < frames; ++i) sample_race::Step(car, &gFakeTick, kFrameMs, kFrameFactor);
  }

  // A point in the car's frame (draw units to its left, ahead and up from
  // its centre) in the world.
  Vec3 CarPoint(const Vec3& offset) const {
    const CarPhysics& p = car->physics;
    Vec3 at = PhysicsToDraw(p.drawPosition);
    at.Add(Scaled(p.drawAxisZ, offset.x));
    at.Add(Scaled(p.drawAxisX, -offset.y));
    at.Add(Scaled(p.drawAxisY, offset.z));
    return at;
  }

  // The frame from `eye` looking at `target`, both in the car's frame. The
  // terrain is lit by the headlights the car placed in the frame before, so
  // the scene is drawn twice and the second kept.
  Frame Draw(const std::string& name, const Vec3& eye, const Vec3& target) {
    gCameraView = 0;
    gl_test::Aim(&gCamera, CarPoint(eye), CarPoint(target));
    gCamera.drawPosition = gCamera.position;
    const Camera camera = gCamera;
    sample_race::DrawScene(car, false);
    gRasteriser.SetRenderMode(0);
    gCamera = camera;
    sample_race::DrawScene(car, false);
    const Frame frame = gl_test::KeepFrame(name, kWidth, kHeight);
    gRasteriser.SetRenderMode(0);
    return frame;
  }

  // Where a draw-space point lands on the screen, pixels from the top left.
  static void ScreenOf(const Vec3& point, int* x, int* y) {
    RasterVertex v;
    Vec3 p = point;
    p.TransformToFrame(gCamera.matrix, gCamera.drawPosition);
    v.x = p.x, v.y = p.y, v.z = p.z;
    v.Project();
    *x = static_cast<int>(kWidth / 2 + v.sx);
    *y = static_cast<int>(kHeight / 2 + v.sy);
  }

  CarManagger* car = nullptr;
  SampleDataCopy data_{"car_lamps_frame"};  // the unloads' autosaves stay in this copy
};

// Pixels whose brightness rose by more than `steps`.
int Brightened(const Frame& before, const Frame& after, int steps) {
  int count = 0;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x)
      count += gl_test::Brightness(after.At(x, y)) - gl_test::Brightness(before.At(x, y)) > steps;
  }
  return count;
}

// Pixels whose red rose by more than `steps` over green and blue.
int Reddened(const Frame& before, const Frame& after, int steps) {
  const auto redness = [](const Rgb& c) { return 2 * c.r - c.g - c.b; };
  int count = 0;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) count += redness(after.At(x, y)) - redness(before.At(x, y)) > steps;
  }
  return count;
}

TEST_F(CarLampsFrame, AtNightTheHeadlightsShineTowardTheFront) {
  Load(kNight);
  ASSERT_GT(car->lightCount[0], 0);
  ASSERT_GT(car->lightCount[1], 0);
  EXPECT_FLOAT_EQ(gCarLightLevels[0], 0.9f) << "the lamps go on for the night";
  for (float& level : gCarLightLevels) level = 0.0f;
  const Frame off = Draw("lamps_night_front_off", kFront, kMiddle);
  for (float& level : gCarLightLevels) level = 0.9f;
  const Frame on = Draw("lamps_night_front_on", kFront, kMiddle);
  const int brighter = Brightened(off, on, 60);
  std::printf("lamps on at night seen from the front: %d pixels brighter\n", brighter);
  EXPECT_GT(brighter, 400);
  for (int k = 0; k < 2; ++k) {
    int x = 0, y = 0;
    ScreenOf(gHeadlightPosition[k], &x, &y);
    ASSERT_TRUE(x >= 4 && x < kWidth - 4 && y >= 4 && y < kHeight - 4) << x << ", " << y;
    const int rise = gl_test::Brightness(gl_test::Mean(on, x - 4, y - 4, 9, 9)) -
                     gl_test::Brightness(gl_test::Mean(off, x - 4, y - 4, 9, 9));
    std::printf("lamp %d at (%d, %d): %d brighter\n", k, x, y, rise);
    EXPECT_GT(rise, 150) << "lamp " << k << " at " << x << ", " << y;
  }
  for (float& level : gCarLightLevels) level = 0.0f;
  const Frame behindOff = Draw("lamps_night_behind_off", kBehind, kMiddle);
  for (float& level : gCarLightLevels) level = 0.9f;
  const Frame behindOn = Draw("lamps_night_behind_on", kBehind, kMiddle);
  const int brighterBehind = Brightened(behindOff, behindOn, 60);
  std::printf("lamps on at night seen from behind: %d pixels brighter\n", brighterBehind);
  EXPECT_LT(brighterBehind, brighter / 4) << "no headlight glow from behind";
}

TEST_F(CarLampsFrame, BrakingShowsRedFromBehind) {
  Load(kNight);
  ASSERT_GT(car->lightCount[2], 0);
  ASSERT_GT(car->lightCount[3], 0);
  for (float& level : gCarLightLevels) level = 0.0f;  // the lamps off: only the brakes light up
  // A standing car is held on its brakes until the throttle is first
  // pressed: a touch of throttle, then rolling with the pedals up.
  gThrottle = CONTROL_MAX / 3;
  Simulate(10);
  gThrottle = 0;
  Simulate(2);
  ASSERT_LT(car->physics.brake, 0.3f);
  const Frame rolling = Draw("brakes_night_behind_off", kRear, kMiddle);
  gBrake = CONTROL_MAX;
  for (int i = 0; i < 30 && car->physics.brake <= 0.3f; ++i) Simulate(1);
  ASSERT_GT(car->physics.brake, 0.3f);
  const Frame braking = Draw("brakes_night_behind_on", kRear, kMiddle);
  const int redder = Reddened(rolling, braking, 20);
  std::printf("braking at night seen from behind (brake %.2f): %d pixels redder\n", car->physics.brake,
              redder);
  EXPECT_GT(redder, 200);
  gBrake = 0;
}

TEST_F(CarLampsFrame, BrokenWindowsVanish) {
  Load(kNoon);
  ASSERT_GT(car->bodyGlassCount, 0);
  const Frame before = Draw("glass_before_break", kQuarter, kMiddle);
  // Every pane loses its shape as a dent would push it: one corner of its
  // first face moves down by a mesh unit.
  for (int p = 0; p < car->bodyGlassCount; ++p) {
    const GlassPane& pane = car->bodyGlass[p];
    car->body.vertices[car->body.faces[pane.faces[0]].vertex[0]].y -= 1.0f;
  }
  const Frame breaking = Draw("glass_breaking", kQuarter, kMiddle);
  for (int p = 0; p < car->bodyGlassCount; ++p) {
    EXPECT_EQ(car->bodyGlass[p].state, GLASS_BREAKING) << p;
    for (uint32_t f = 0; f < car->bodyGlass[p].faceCount; ++f)
      EXPECT_NE(car->body.faces[car->bodyGlass[p].faces[f]].texture & MESH_TEXTURE_HIDDEN, 0);
  }
  Simulate(40);
  const Frame after = Draw("glass_after_break", kQuarter, kMiddle);
  for (int p = 0; p < car->bodyGlassCount; ++p) EXPECT_EQ(car->bodyGlass[p].state, GLASS_BROKEN) << p;
  const float changed = gl_test::ShareDiffering(before, after, 0, kHeight - 1, 6);
  std::printf("windows broken: %.4f of the frame changed\n", changed);
  EXPECT_GT(changed, 0.001f) << "the windows are gone";
}

}  // namespace
