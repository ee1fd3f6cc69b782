// The sample car's moving parts in the sample race, drawn by the OpenGL back
// end: the steering wheel and the driver's hands at full lock either way from
// inside and from outside, the wipers in heavy rain at two points of their
// sweep, the driver's head turned while the car backs up, and the figures in
// two outfits. Frames are kept when GROLVANE_TEST_ARTIFACTS names a folder.
// Runs in the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/GlTestSupport.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using gl_test::Frame;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kFrameMs = 30;
// gFrameTimeFactor of a steady kFrameMs frame (units of 1/30 s).
constexpr float kFrameFactor = kFrameMs / (1000.0f / 30.0f);
constexpr int kInCarView = 4;
constexpr int kSteps = 6;
constexpr uint8_t kHeavyRain = 5;
// The level grass plain east of the farm, facing north.
constexpr float kPlainX = 216.0f, kPlainZ = 204.0f, kPlainHeading = 1.5708f;

// Eyes and targets in the car's frame (draw units left, ahead, up).
const Vec3 kBeside = {70.0f, 20.0f, 22.0f};
const Vec3 kMiddle = {0.0f, 4.0f, 12.0f};
const Vec3 kDriverDoor = {45.0f, 8.0f, 18.0f};  // outside the driver's door
const Vec3 kDriver = {9.6f, -4.0f, 14.0f};      // the driver's head and hands
const Vec3 kAhead = {8.0f, 80.0f, 26.0f};       // ahead of the bonnet
const Vec3 kWindscreen = {0.0f, 6.0f, 14.0f};

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

struct RaceSetup {
  uint8_t weather;
  uint8_t driverFemale, coDriverFemale;
  const char* driverCloth;
  const char* coDriverCloth;
};

class CarPartsFrame : public gl_test::DisplayTest {
 protected:
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    ResetControls();
    gCameraView = 0;
    gLookAngle = 0;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  // Loads the race with the set-up and settles the car on the plain.
  void Load(const RaceSetup& setup) {
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    sample_race::Configure("yellow", kHeight, MODE_PRACTICE);
    CopyName(gGameConfig.driverCloth, setup.driverCloth);
    CopyName(gGameConfig.coDriverCloth, setup.coDriverCloth);
    gGameConfig.driverFemale = setup.driverFemale;
    gGameConfig.coDriverFemale = setup.coDriverFemale;
    gGameConfig.weather = setup.weather;
    ResetControls();
    gCameraView = 0;
    gCameraDistance = 2.5f;
    gLookAngle = 0;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gCarList.count, 1);
    car = gCarList.cars[0];
    // Settled on the plain: the start held until the settle has run, then a
    // second and a half braked.
    car->PlaceAtStart(kPlainX, kPlainZ, kPlainHeading);
    gStartCountdown = -10;
    Simulate(1);
    car->StartRace();
    gBrake = CONTROL_MAX;
    Simulate(50);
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

  // The frame as the engine draws it, from the car camera or, given
  // offsets, from beside the car.
  Frame Draw(const std::string& name) {
    sample_race::DrawScene(car, gCameraView == kInCarView);
    const Frame frame = gl_test::KeepFrame(name, kWidth, kHeight);
    gRasteriser.SetRenderMode(0);
    return frame;
  }
  // The same from `eye` looking at `target`, both in the car's frame.
  Frame Draw(const std::string& name, const Vec3& eye, const Vec3& target) {
    gCameraView = 0;
    gl_test::Aim(&gCamera, CarPoint(eye), CarPoint(target));
    gCamera.drawPosition = gCamera.position;
    return Draw(name);
  }

  // The in-car view after one frame outside, so that the in-car image set
  // is the one uploaded.
  Frame DrawInCar(const std::string& name) {
    Draw(name + "_outside", kBeside, kMiddle);
    gCameraView = kInCarView;
    car->UpdateCamera();
    return Draw(name);
  }

  // Holds the steering at one lock until the wheels have turned.
  void Steer(int32_t steering) {
    gSteering = steering;
    Simulate(15);
  }

  CarManagger* car = nullptr;
  SampleDataCopy data_{"car_parts_frame"};  // the unloads' autosaves stay in this copy
};

float Changed(const Frame& a, const Frame& b, int first, int last) {
  return gl_test::ShareDiffering(a, b, first, last, kSteps);
}

TEST_F(CarPartsFrame, WheelAndHandsAtFullLockBothWays) {
  Load({0, 0, 0, "0\\blue", "0\\red"});
  ASSERT_EQ(car->twoSeater, 1);
  Steer(-CONTROL_MAX);
  const float leftAngle = car->physics.wheels[0].steerAngle;
  const Frame outLeft = Draw("parts_outside_left_lock", kDriverDoor, kDriver);
  const Frame inLeft = DrawInCar("parts_incar_left_lock");
  Steer(CONTROL_MAX);
  EXPECT_LT(leftAngle * car->physics.wheels[0].steerAngle, 0.0f) << "opposite locks";
  const Frame outRight = Draw("parts_outside_right_lock", kDriverDoor, kDriver);
  const Frame inRight = DrawInCar("parts_incar_right_lock");
  EXPECT_GT(Changed(inLeft, inRight, kHeight / 2, kHeight - 1), 0.02f) << "the wheel turned";
  EXPECT_GT(Changed(outLeft, outRight, 0, kHeight - 1), 0.002f) << "the arms and the wheel moved";
  gSteering = 0;
}

TEST_F(CarPartsFrame, WipersSweepInHeavyRain) {
  Load({kHeavyRain, 0, 1, "0\\white", "1\\green"});
  ASSERT_NE(gWiperState, 0);
  Simulate(3);
  DrawInCar("parts_rain_start");
  // Two points of the sweep half a second apart: parked low, then high.
  Frame phases[2];
  float angles[2];
  const float wanted[2] = {0.15f, 1.4f};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 200 && std::fabs(car->wiperAngle - wanted[k]) > 0.12f; ++i) {
      Simulate(1);
      car->AnimateCarParts();
      car->AnimateCoDriver();
    }
    angles[k] = car->wiperAngle;
    phases[k] = Draw("parts_rain_wipers_" + std::to_string(k));
    Draw("parts_rain_outside_" + std::to_string(k), kAhead, kWindscreen);
    gCameraView = kInCarView;
    car->UpdateCamera();
  }
  EXPECT_NEAR(angles[0], wanted[0], 0.15f);
  EXPECT_NEAR(angles[1], wanted[1], 0.15f);
  EXPECT_GT(Changed(phases[0], phases[1], 0, kHeight / 2), 0.005f) << "the blades moved on the glass";
}

TEST_F(CarPartsFrame, HeadTurnsWhileReversingAndOutfitsShow) {
  Load({0, 1, 0, "1\\yellow", "0\\red"});
  const Frame ahead = Draw("parts_head_ahead", kDriverDoor, kDriver);
  // Reverse gear at part throttle until the head has turned round.
  for (int i = 0; i < 60 && car->headState != 2; ++i) {
    car->physics.gearbox.gear = GEAR_REVERSE;
    gThrottle = CONTROL_MAX / 3;
    Simulate(1);
    car->AnimateCarParts();
    car->AnimateCoDriver();
  }
  EXPECT_GT(car->physics.axisX.Dot(car->physics.velocity), 0.0f) << "backing up";
  EXPECT_EQ(car->headState, 2);
  const Frame turned = Draw("parts_head_reversing", kDriverDoor, kDriver);
  EXPECT_GT(Changed(ahead, turned, 0, kHeight - 1), 0.001f);
  gThrottle = 0;
  Draw("parts_outfit_yellow_woman_front", kAhead, kWindscreen);
}

TEST_F(CarPartsFrame, TheOtherOutfitShowsInItsColour) {
  Load({0, 0, 1, "0\\blue", "1\\green"});
  Simulate(10);
  Draw("parts_outfit_blue_man_front", kAhead, kWindscreen);
  Draw("parts_outfit_blue_man_side", kDriverDoor, kDriver);
}

}  // namespace
