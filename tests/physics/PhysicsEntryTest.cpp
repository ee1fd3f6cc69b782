#include <gtest/gtest.h>

#include <cstring>

#include "CarPhysicsTestCar.h"
#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "platform/Platform.h"

using cartest::V;

namespace {

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

class PhysicsEntry : public ::testing::Test {
 protected:
  void SetUp() override { PlatformSetTickSource(FakeTick); }
  void TearDown() override {
    PlatformSetTickSource(nullptr);
    gMultiCar = 0;
  }
};

uint32_t Tick(int32_t v) { return static_cast<uint32_t>(v); }

// One frame of the catch-up loop; the clock advance stands in for PostStep.
int RunFrame(CarPhysics& car) {
  car.StampTime();
  int steps = 0;
  while (car.IsStepDue() != 0 && steps < 100000) {
    car.physicsClock = static_cast<int32_t>(Tick(car.physicsClock) + Tick(car.stepMs));
    ++steps;
  }
  return steps;
}

struct CatchUpCase {
  const char* name;
  uint32_t nowTick;
  int32_t lag;  // now - physicsClock at the frame start
  int multiCar;
  int steps;
};

TEST_F(PhysicsEntry, CatchUpRunsTheStepsTheLagCalls) {
  const CatchUpCase cases[] = {
      {"clock ahead by one", 5000, -1, 0, 0},
      {"clock equal", 5000, 0, 0, 1},
      {"one step short of two", 5000, 13, 0, 1},
      {"two steps", 5000, 14, 0, 2},
      {"98 ms", 5000, 98, 0, 8},
      {"111 ms", 5000, 111, 0, 8},
      {"112 ms", 5000, 112, 0, 9},
      {"start burst", 5000, 1800, 0, 129},
      {"at the live bound", 5000, CarPhysics::CATCH_UP_LIMIT_MS, 0, 151},
      {"a stall keeps every step", 5000000, 40000, 0, 2858},
      {"across the tick wrap", 5, 20, 0, 2},
      {"stall across the wrap", 100, 30000, 0, 2143},
      {"network race keeps the lag", 500000, 100000, 1, 7143},
  };
  for (const CatchUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    gMultiCar = c.multiCar;
    CarPhysics car;
    gFakeTick = c.nowTick;
    car.physicsClock = static_cast<int32_t>(c.nowTick - Tick(c.lag));
    EXPECT_EQ(RunFrame(car), c.steps);
    EXPECT_EQ(car.now, static_cast<int32_t>(c.nowTick));
    // Afterwards the next step lies within one step ahead of now.
    const int32_t ahead = TickDiff(Tick(car.physicsClock), c.nowTick);
    EXPECT_GE(ahead, 1);
    EXPECT_LE(ahead, PHYSICS_STEP_MS);
  }
}

TEST_F(PhysicsEntry, SetRaceTimePutsTheClockBehindNow) {
  CarPhysics car;
  gFakeTick = 10;
  EXPECT_EQ(car.SetRaceTime(1800), static_cast<int32_t>(Tick(10) - 1800u));
  EXPECT_EQ(car.now, 10);
  EXPECT_EQ(TickDiff(Tick(car.now), Tick(car.physicsClock)), 1800);
}

float HoldThrottle() {
  float f;
  std::memcpy(&f, &THROTTLE_START_HOLD_BITS, sizeof f);
  return f;
}

struct ControlsCase {
  const char* name;
  int16_t isLocal;
  uint8_t isBot;
  bool held;  // throttle still at the start-hold value
  int32_t steer, throttle, bits, brake, clutchPedal;
  float wantSteer, wantThrottle, wantBrake, wantClutch;
  int32_t wantGearBits, wantHandbrake;
};

TEST_F(PhysicsEntry, SetControlsTable) {
  const float hold = HoldThrottle();
  const ControlsCase cases[] = {
      {"hold keeps full brake at 1999", 1, 0, true, 0, 1999, 0, 0, 0,
       0.0f, hold, 32767.0f / 32768.0f, 32767.0f / 32768.0f, 0, 0},
      {"2000 releases the hold", 1, 0, true, 16384, 2000, 0, 100, 0x7fff,
       0.5f, 2000.0f / 32768.0f, 100.0f / 32768.0f, 0.0f, 0, 0},
      {"released: low throttle passes", 1, 0, false, -32768, 10, 1, 0, 0,
       -1.0f, 10.0f / 32768.0f, 0.0f, 32767.0f / 32768.0f, 1, 0},
      {"bits 5: low range and recovery", 1, 0, false, 0, 0, 5, 0, 0,
       0.0f, 0.0f, 0.0f, 32767.0f / 32768.0f, 1, 0},
      {"bits 6: low range and handbrake", 1, 0, false, 0, 0, 6, 0, 0,
       0.0f, 0.0f, 0.0f, 32767.0f / 32768.0f, 2, 1},
      {"bits 2: handbrake only", 1, 0, false, 0, 0, 2, 0, 0,
       0.0f, 0.0f, 0.0f, 32767.0f / 32768.0f, 0, 1},
      {"bits 3 without low range", 1, 0, false, 0, 0, 3, 0, 0,
       0.0f, 0.0f, 0.0f, 32767.0f / 32768.0f, 1, 1},
      {"computer-driven car", 0, 1, false, 32767, 32767, 1, 32767, 16384,
       32767.0f / 32768.0f, 32767.0f / 32768.0f, 32767.0f / 32768.0f, 16383.0f / 32768.0f, 1, 0},
  };
  for (const ControlsCase& c : cases) {
    SCOPED_TRACE(c.name);
    CarPhysics car;
    car.isLocal = c.isLocal;
    car.isBot = c.isBot;
    if (!c.held) car.throttle = 0.0f;
    car.SetControls(c.steer, c.throttle, c.bits, c.brake, c.clutchPedal);
    EXPECT_EQ(car.steer, c.wantSteer);
    EXPECT_EQ(car.throttle, c.wantThrottle);
    EXPECT_EQ(car.brake, c.wantBrake);
    EXPECT_EQ(car.clutch, c.wantClutch);
    EXPECT_EQ(car.gearBits, c.wantGearBits);
    EXPECT_EQ(car.handbrake, c.wantHandbrake);
  }
}

TEST_F(PhysicsEntry, ReleasedHoldStaysReleased) {
  CarPhysics car;
  car.isLocal = 1;
  car.SetControls(0, 2000, 0, 0, 0);
  car.SetControls(0, 0, 0, 0, 0);
  EXPECT_EQ(car.throttle, 0.0f);
  EXPECT_EQ(car.brake, 0.0f);
}

TEST_F(PhysicsEntry, NetworkDrivenCarIgnoresControls) {
  CarPhysics car;
  car.steer = 0.25f;
  car.brake = 0.5f;
  car.gearBits = 2;
  car.SetControls(32767, 32767, 7, 0, 0);
  EXPECT_EQ(car.steer, 0.25f);
  EXPECT_EQ(car.brake, 0.5f);
  EXPECT_EQ(car.gearBits, 2);
  uint32_t bits;
  std::memcpy(&bits, &car.throttle, sizeof bits);
  EXPECT_EQ(bits, THROTTLE_START_HOLD_BITS);
}

TEST_F(PhysicsEntry, StartRaceClearsTheCollisionHold) {
  CarPhysics car;
  car.collisionHold = 500;
  car.StartRace();
  EXPECT_EQ(car.collisionHold, -1);
}

struct PoseCase {
  const char* name;
  int32_t sinceStep;  // now + 14 - physicsClock
  float t;
};

TEST_F(PhysicsEntry, InterpolateDrawPoseTable) {
  const PoseCase cases[] = {
      {"before the last step", -3, 0.0f}, {"just stepped", 0, 0.0f},
      {"half way", 7, 0.5f},              {"due", 14, 1.0f},
      {"late", 40, 1.0f},
  };
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.name);
    CarPhysics car;
    cartest::BuildCar(car);
    car.now = -5;  // the difference is taken wrap-safe
    car.physicsClock = static_cast<int32_t>(Tick(car.now) + 14u - Tick(c.sinceStep));
    car.prevPosition = V(0.0f, 0.0f, 0.0f);
    car.position = V(2.0f, -4.0f, 8.0f);
    car.prevAxisX = V(1.0f, 0.0f, 0.0f);
    car.axisX = V(0.0f, 0.0f, 1.0f);
    car.prevAxisY = V(0.0f, 1.0f, 0.0f);
    car.axisY = V(0.0f, -1.0f, 0.0f);  // half way the blend is zero
    Wheel& wheel = car.wheels[0];
    wheel.prevDrawPosition = V(1.0f, 1.0f, 1.0f);
    wheel.position = V(3.0f, 1.0f, -1.0f);
    wheel.prevAngle = 1.0f;
    wheel.angle = 3.0f;
    wheel.prevAxle = V(0.0f, 0.0f, 0.0f);
    wheel.axle = V(2.0f, 0.0f, 0.0f);
    car.InterpolateDrawPose();
    EXPECT_EQ(car.drawPosition.x, 2.0f * c.t);
    EXPECT_EQ(car.drawPosition.y, -4.0f * c.t);
    EXPECT_EQ(car.drawPosition.z, 8.0f * c.t);
    const float axisLength = car.drawAxisX.Length();
    EXPECT_NEAR(axisLength, 1.0f, 1e-6f);
    if (c.t == 0.5f) {
      EXPECT_EQ(car.drawAxisY.LengthSquared(), 0.0f);  // no NaN from a zero blend
    } else {
      EXPECT_EQ(car.drawAxisY.y, c.t == 0.0f ? 1.0f : -1.0f);
    }
    EXPECT_EQ(wheel.drawPosition.x, 1.0f + 2.0f * c.t);
    EXPECT_EQ(wheel.drawPosition.z, 1.0f - 2.0f * c.t);
    EXPECT_EQ(wheel.drawAngle, 1.0f + 2.0f * c.t);
    EXPECT_EQ(wheel.drawAxle.x, 2.0f * c.t);
    EXPECT_EQ(wheel.axle.x, 1.0f);  // the live axle is renormalised
  }
}

}  // namespace
