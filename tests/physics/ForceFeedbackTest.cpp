// The steering force and rumble from the steered axle: the edge cases of the
// centring, lag, imbalance and rumble terms as one table.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/CarPhysics.h"

namespace {

TEST(ForceFeedback, TheSteeredAxleGivesForceAndRumble) {
  const struct {
    const char* what;
    float steer, lagged;         // a, and ffbOutputs[0] before the step
    float load0, load1;          // front wheel loads
    float roll0, roll1;          // rolling speeds along rollDir
    float force, rumble, after;  // ffbOutputs[3], [4], [0] after the step
  } cases[] = {
      {"in the air: nothing whatever the steering", 1.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.0f, 0.0f, 0.7f},
      {"centred with equal loads: no force at speed", 0.0f, 0.0f, 5e-4f, 5e-4f, 0.2f, 0.2f, 0.0f, 3.0f, 0.0f},
      // s jumps to within 0.3 of a: lag term 2.3 x 0.44 x 0.3 = 0.3036,
      // centring -100 x 0.0005 = -0.05.
      {"a steering step at standstill lags at most 0.3", 1.0f, 0.0f, 5e-4f, 5e-4f, 0.0f, 0.0f, 0.2536f, 0.0f, 0.7f},
      // s += 0.98 x (1 - 0.99) x 0.3.
      {"at standstill s follows 0.98 % of the way", 1.0f, 0.7f, 5e-4f, 5e-4f, 0.0f, 0.0f, 0.250625f, 0.0f, 0.70294f},
      // Full lock at speed: (20000 - 55000) x 0.3 x 0.01 = -105 against the steering.
      {"never below -1", 1.0f, 1.0f, 0.01f, 0.01f, 0.3f, 0.3f, -1.0f, 90.0f, 1.0f},
      {"never beyond 1", -1.0f, -1.0f, 0.01f, 0.01f, 0.3f, 0.3f, 1.0f, 90.0f, -1.0f},
      // E = 0.5, D = 0.0005 - load0 = 0.0003.
      {"rolling forwards: imbalance from wheel 0", 0.0f, 0.0f, 2e-4f, 8e-4f, 0.01f, 0.01f, 0.15f, 0.15f, 0.0f},
      // E = 0.5, D = 0.0005 - load1 = -0.0003.
      {"rolling backwards: imbalance from wheel 1", 0.0f, 0.0f, 2e-4f, 8e-4f, -0.01f, -0.01f, -0.15f, 0.15f, 0.0f},
      {"at rest: no imbalance term", 0.0f, 0.0f, 2e-4f, 8e-4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      // V = 0.02 > 0: -100 L a + 20000 V L a - 55000 V L |a| a with L = 5e-4,
      // a = 0.5: -0.025 + 0.1 - 0.1375; the lag term -2.3 x 0.44 x (s - a).
      {"rolling forwards the centring grows", 0.5f, 0.5f, 5e-4f, 5e-4f, 0.02f, 0.02f, -0.0625f, 0.3f, 0.5f},
      // V = -0.02: -0.025 + 15000 x 0.02 x 5e-4 x 0.5 = -0.025 + 0.075.
      {"rolling backwards it turns the other way", 0.5f, 0.5f, 5e-4f, 5e-4f, -0.02f, -0.02f, 0.05f, 0.3f, 0.5f},
  };
  for (const auto& c : cases) {
    CarPhysics car;
    car.wheelCount = 2;
    car.wheels = new Wheel[2];
    car.steer = c.steer;
    car.ffbOutputs[0] = c.lagged;
    const float loads[2] = {c.load0, c.load1};
    const float rolls[2] = {c.roll0, c.roll1};
    for (int w = 0; w < 2; ++w) {
      car.wheels[w].load = loads[w];
      car.wheels[w].rollDir.Set(0.0f, 0.0f, 1.0f);
      car.wheels[w].velocity.Set(0.3f, -0.1f, rolls[w]);  // only the part along rollDir counts
    }
    car.UpdateForceFeedback();
    EXPECT_NEAR(car.ffbOutputs[3], c.force, 1e-5f) << c.what;
    EXPECT_NEAR(car.ffbOutputs[4], c.rumble, 1e-4f) << c.what;
    EXPECT_NEAR(car.ffbOutputs[0], c.after, 1e-6f) << c.what;
    EXPECT_GE(car.ffbOutputs[4], 0.0f) << c.what;
    EXPECT_LE(std::fabs(car.ffbOutputs[3]), 1.0f) << c.what;
  }
}

TEST(ForceFeedback, ACarWithoutASteeredAxleAsksForNothing) {
  CarPhysics car;
  car.steer = 1.0f;
  car.ffbOutputs[3] = 0.5f;
  car.ffbOutputs[4] = 2.0f;
  car.UpdateForceFeedback();
  EXPECT_EQ(car.ffbOutputs[3], 0.0f);
  EXPECT_EQ(car.ffbOutputs[4], 0.0f);
}

}  // namespace
