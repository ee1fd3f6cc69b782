#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "WheeledCarFixture.h"
#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "terrain/GroundMap.h"

using wheeltest::ExpectNear;
using wheeltest::Finite;
using wheeltest::GroundTest;

namespace {

Vec3 V(float x, float y, float z) { return Vec3{x, y, z}; }

Vec3 Row(const CarPhysics& car, int row) {
  return V(car.bodyMatrix[3 * row], car.bodyMatrix[3 * row + 1], car.bodyMatrix[3 * row + 2]);
}

// A car with the world axes for its live and drawn pose, sway reset.
void BuildSwayCar(CarPhysics& car) {
  wheeltest::BuildWheeledCar(car, 2, V(100.0f, 5.0f, 100.0f));
  car.drawAxisX = car.axisX;
  car.drawAxisY = car.axisY;
  car.drawAxisZ = car.axisZ;
  car.ResetBodyMatrix();
}

void ExpectRotation(const CarPhysics& car) {
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      EXPECT_NEAR(Row(car, a).Dot(Row(car, b)), a == b ? 1.0f : 0.0f, 1e-5f) << a << " " << b;
    }
  }
  Vec3 cross;
  Row(car, 0).CrossTo(&cross, Row(car, 1));
  EXPECT_NEAR(cross.Dot(Row(car, 2)), 1.0f, 1e-5f);  // no mirror
}

TEST(CameraSway, ResetStartsUprightAndStill) {
  CarPhysics car;
  BuildSwayCar(car);
  ExpectNear(car.swayUp, V(0.0f, 1.0f, 0.0f), 0.0f);
  ExpectNear(car.swayRest, V(0.0f, 1.0f, 0.0f), 0.0f);
  ExpectNear(car.swayVelocity, V(0.0f, 0.0f, 0.0f), 0.0f);
  ExpectNear(car.swayAccel, V(0.0f, 0.0f, 0.0f), 0.0f);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(car.bodyMatrix[k], (k % 4 == 0) ? 1.0f : 0.0f);
}

// The lift only lengthens swayUp, which the normalisation takes back.
TEST(CameraSway, LevelCarAtRestStaysUpright) {
  CarPhysics car;
  BuildSwayCar(car);
  for (int step = 0; step < 200; ++step) car.UpdateCameraSway();
  ExpectNear(car.swayUp, V(0.0f, 1.0f, 0.0f), 1e-6f);
  ExpectNear(car.swayVelocity, V(0.0f, 0.0f, 0.0f), 1e-6f);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(car.bodyMatrix[k], (k % 4 == 0) ? 1.0f : 0.0f, 1e-6f);
}

TEST(CameraSway, RemoteCarOfAMultiCarRaceOnlyKeepsItsImpulses) {
  CarPhysics car;
  BuildSwayCar(car);
  car.isLocal = 0;
  car.linearImpulse = V(0.01f, 0.02f, 0.03f);
  car.angularImpulse = V(0.4f, 0.5f, 0.6f);
  gMultiCar = 1;
  car.UpdateCameraSway();
  gMultiCar = 0;
  ExpectNear(car.prevLinearImpulse, car.linearImpulse, 0.0f);
  ExpectNear(car.prevAngularImpulse, car.angularImpulse, 0.0f);
  ExpectNear(car.swayUp, V(0.0f, 1.0f, 0.0f), 0.0f);
  ExpectNear(car.swayAccel, V(0.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(car.bodyMatrix[0], 1.0f);
}

// A push across the car leans swayUp against it; the sway matrix stays a
// rotation with swayUp as its second row, and the lean springs back once
// the push ends.
TEST(CameraSway, SidePushLeansAndSpringsBack) {
  CarPhysics car;
  BuildSwayCar(car);
  car.linearImpulse = V(0.0f, 0.0f, 0.01f);
  car.UpdateCameraSway();
  // Mean of this and the previous impulse, 20 parts old value to 1 new.
  ExpectNear(car.swayAccel, V(0.0f, 0.0f, -0.005f / 21.0f), 1e-9f);
  for (int step = 0; step < 20; ++step) car.UpdateCameraSway();
  EXPECT_LT(car.swayUp.x, -0.01f);
  EXPECT_NEAR(car.swayUp.Length(), 1.0f, 1e-6f);
  ExpectNear(Row(car, 1), car.swayUp, 0.0f);
  ExpectRotation(car);

  car.linearImpulse = V(0.0f, 0.0f, 0.0f);
  for (int step = 0; step < 600; ++step) car.UpdateCameraSway();
  ExpectNear(car.swayUp, V(0.0f, 1.0f, 0.0f), 1e-4f);
  ExpectRotation(car);
}

// The self-righting tests read the ground under the wheels.
class SelfRighting : public GroundTest {};

// Four wheels at the corners of a 2 x 1.6 rectangle around (90, 2, 90).
void BuildRightingCar(CarPhysics& car, int32_t wheelCount) {
  wheeltest::BuildWheeledCar(car, wheelCount, V(90.0f, 2.0f, 90.0f));
  const Vec3 corners[4] = {V(89.0f, 1.5f, 89.2f), V(89.0f, 1.5f, 90.8f), V(91.0f, 1.5f, 89.2f),
                           V(91.0f, 1.5f, 90.8f)};
  for (int32_t i = 0; i < wheelCount && i < 4; ++i) car.wheels[i].position = corners[i];
  car.selfRightPending = 1;
}

void TurnBody(CarPhysics& car, const Vec3& axis, float angle) {
  car.axisX.RotateAroundAxis(axis, angle);
  car.axisY.RotateAroundAxis(axis, angle);
  car.axisZ.RotateAroundAxis(axis, angle);
}

void TurnOntoRoof(CarPhysics& car) { TurnBody(car, V(1.0f, 0.0f, 0.0f), 3.14159265f); }

// Recovery steps with the body integrated in between, as the step and the
// post-step run them; the number of steps until it reports finished.
int RunRecovery(CarPhysics& car) {
  int steps = 1;
  while (car.SelfRightStep() == 0) {
    car.IntegrateBody();
    ++steps;
    if (steps > 400) break;
  }
  return steps;
}

TEST_F(SelfRighting, CarOnItsRoofIsRightedWithinTheStepLimit) {
  const struct {
    const char* name;
    float extraRoll;
  } cases[] = {{"exactly on its roof", 0.0f}, {"on its roof, a little rolled", 0.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CarPhysics car;
    BuildRightingCar(car, 4);
    car.axisX.Set(1.0f, 0.0f, 0.0f);
    car.axisY.Set(0.0f, -1.0f, 0.0f);
    car.axisZ.Set(0.0f, 0.0f, -1.0f);
    TurnBody(car, V(1.0f, 0.0f, 0.0f), c.extraRoll);
    const int steps = RunRecovery(car);
    EXPECT_LT(steps, 350);
    EXPECT_LE(car.selfRightPending, 350);
    EXPECT_GT(car.axisY.y, 0.99f);
    EXPECT_TRUE(Finite(car.axisX) && Finite(car.axisY) && Finite(car.axisZ));
    ExpectNear(car.angularVelocity, V(0.0f, 0.0f, 0.0f), 0.0f);
  }
}

// One recovery step from rest: on the roof the spin is about the car's long
// axis only (unit axis); on its side about N x up, not normalised.
TEST_F(SelfRighting, RecoveryTurnsAboutTheRightAxis) {
  const float gain = (0.024f + 0.0001f) * 0.86f;
  {
    SCOPED_TRACE("on its roof, turned");
    CarPhysics car;
    BuildRightingCar(car, 4);
    TurnOntoRoof(car);
    TurnBody(car, V(0.0f, 0.0f, 1.0f), 0.3f);
    TurnBody(car, V(1.0f, 0.0f, 0.0f), 0.2f);
    ASSERT_LT(car.axisY.y, 0.0f);
    EXPECT_EQ(car.SelfRightStep(), 0);
    Vec3 across;
    car.angularVelocity.CrossTo(&across, car.axisX);
    EXPECT_NEAR(across.Length(), 0.0f, 1e-7f);
    EXPECT_NEAR(car.angularVelocity.Length(), gain, 1e-7f);
  }
  {
    SCOPED_TRACE("on its side");
    CarPhysics car;
    BuildRightingCar(car, 4);
    TurnBody(car, V(1.0f, 0.0f, 0.0f), 1.2f);
    car.velocity = V(0.01f, 0.0f, 0.0f);
    EXPECT_EQ(car.SelfRightStep(), 0);
    Vec3 axis;
    V(0.0f, 1.0f, 0.0f).CrossTo(&axis, car.axisY);
    ExpectNear(car.angularVelocity, V(axis.x * gain, axis.y * gain, axis.z * gain), 1e-7f);
    ExpectNear(car.velocity, V(0.008f, 0.001f, 0.0f), 1e-8f);
    EXPECT_EQ(car.selfRightPending, 2);
  }
}

// A car that cannot turn gives up after 350 steps: motion and impulses
// cleared, the wheels' motion cut to 0.3.
TEST_F(SelfRighting, RecoveryEndsAtItsStepLimit) {
  CarPhysics car;
  BuildRightingCar(car, 4);
  TurnOntoRoof(car);
  for (int call = 1; call < 350; ++call) ASSERT_EQ(car.SelfRightStep(), 0) << call;
  car.linearImpulse = V(1.0f, 2.0f, 3.0f);
  car.angularImpulse = V(1.0f, 2.0f, 3.0f);
  car.wheels[1].velocity = V(1.0f, 0.0f, -2.0f);
  car.wheels[1].acceleration = V(0.0f, 0.5f, 0.0f);
  EXPECT_EQ(car.SelfRightStep(), 1);
  EXPECT_EQ(car.selfRightPending, 351);
  ExpectNear(car.velocity, V(0.0f, 0.0f, 0.0f), 0.0f);
  ExpectNear(car.angularVelocity, V(0.0f, 0.0f, 0.0f), 0.0f);
  ExpectNear(car.linearImpulse, V(0.0f, 0.0f, 0.0f), 0.0f);
  ExpectNear(car.angularImpulse, V(0.0f, 0.0f, 0.0f), 0.0f);
  ExpectNear(car.wheels[1].velocity, V(0.3f, 0.0f, -0.6f), 1e-7f);
  ExpectNear(car.wheels[1].acceleration, V(0.0f, 0.15f, 0.0f), 1e-7f);
}

// The ground normal comes from the four first wheels' ground points; with
// fewer wheels, or wheels on one point, it is world up. An upright car on
// a 16 degree slope is not yet "righted" to it.
TEST_F(SelfRighting, RecoveryTargetsTheGroundUnderTheWheels) {
  const struct {
    const char* name;
    int32_t wheels;
    bool slope;
    bool stacked;
    int finished;
  } cases[] = {
      {"four wheels on flat ground", 4, false, false, 1},
      {"four wheels on a slope", 4, true, false, 0},
      {"two wheels on a slope", 2, true, false, 1},
      {"four wheels on one point of a slope", 4, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int j = 0; j < GROUND_GRID_SIZE; ++j) {
      for (int i = 0; i < GROUND_GRID_SIZE; ++i) {
        heights[j * GROUND_GRID_SIZE + i] = c.slope && i < 64 ? static_cast<uint8_t>(4 * i) : 0;
      }
    }
    CarPhysics car;
    BuildRightingCar(car, c.wheels);
    if (c.stacked) {
      for (int32_t i = 0; i < c.wheels; ++i) car.wheels[i].position = V(90.0f, 1.0f, 90.0f);
    }
    EXPECT_EQ(car.SelfRightStep(), c.finished);
    EXPECT_TRUE(Finite(car.angularVelocity) && Finite(car.velocity));
  }
}

}  // namespace
