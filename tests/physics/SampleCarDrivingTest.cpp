// The sample car driven on the sample ground under scripted controls: rest,
// acceleration through the gears, braking, steering, top speed, loose
// ground, and a roll followed by the recovery. Each case prints the figures
// it measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "SampleCar.h"

namespace {

using samplecar::Finite;

// The level plain of the sample terrain: grass at height step 58 from about
// x = 531 to x = 666 along z = 630 (world units).
constexpr float kPlainCellX = 72.0f;   // world x 600
constexpr float kPlainEastCellX = 92.0f;  // world x 660, facing west along the plain
constexpr float kPlainCellZ = 82.0f;   // world z 630
constexpr float kCarLength = 4.0f;     // world units, the hull's length at the design size

float Hud(const CarPhysics& car) { return 400.0f * car.wheelSpeed; }

// Where the car's front points, flat on the ground (the front is -axisX).
Vec3 Front(const CarPhysics& car) {
  Vec3 f{-car.axisX.x, 0.0f, -car.axisX.z};
  f.Normalize();
  return f;
}

// Heading change from `from` to `to` in degrees, positive to the left.
float TurnLeftDegrees(const Vec3& from, const Vec3& to) {
  Vec3 c;
  from.CrossTo(&c, to);
  return std::atan2(c.y, from.Dot(to)) * 57.29578f;
}

float Distance(const Vec3& a, const Vec3& b) {
  Vec3 d;
  a.Minus(&d, b);
  return d.Length();
}

class SampleCarDriving : public samplecar::SampleCarTest {
 protected:
  void Settle(CarPhysics& car, int32_t steps, int32_t brake = CONTROL_MAX) {
    for (int32_t i = 0; i < steps; ++i) Step(car, 0, 0, brake);
  }
  // Loaded, placed facing west at (cellX, cellZ) and settled on its wheels.
  void Start(CarPhysics& car, float cellX, float cellZ, int32_t settle) {
    Load(car);
    car.PlaceCar(cellX, cellZ, 1.0f, 0.0f);
    Settle(car, settle);
  }
  // Full throttle until the HUD shows `hud` (at most `limit` steps); returns
  // the steps taken.
  int32_t AccelerateTo(CarPhysics& car, float hud, int32_t limit) {
    int32_t steps = 0;
    while (Hud(car) < hud && steps < limit) {
      Step(car, 0, CONTROL_MAX, 0);
      ++steps;
    }
    return steps;
  }
  // Every ground cell one height and one material: a level field as large
  // as the map, for the figures that need a long run.
  static void LevelTheGround(uint8_t height, uint8_t material) {
    std::memset(gGroundHeights, height, 256 * 256);
    std::memset(gGroundMaterials, material, 256 * 256);
  }
};

TEST_F(SampleCarDriving, ComesToRestOnItsWheelsLevelAndStill) {
  CarPhysics car;
  Start(car, kPlainCellX, kPlainCellZ, 300);
  const Vec3 settled = car.position;
  float maxSpeed = 0.0f, maxTurn = 0.0f, low = 1e9f, high = -1e9f;
  for (int32_t i = 0; i < 200; ++i) {
    Settle(car, 1);
    maxSpeed = std::fmax(maxSpeed, car.velocity.Length());
    maxTurn = std::fmax(maxTurn, car.angularVelocity.Length());
    low = std::fmin(low, car.position.y);
    high = std::fmax(high, car.position.y);
  }
  std::printf("at rest: speed %.6f turn %.6f bounce %.6f drift %.6f up %.5f\n", maxSpeed, maxTurn,
              high - low, Distance(car.position, settled), car.axisY.y);
  EXPECT_GT(car.axisY.y, 0.999f) << "level";
  for (int32_t w = 0; w < car.wheelCount; ++w) {
    EXPECT_TRUE(car.wheels[w].flags & WHEEL_IN_CONTACT) << "wheel " << w << " on the ground";
  }
  // Braked tyres hold the car by their grip alone, which trims the last
  // thousandth of a unit a step back and forth: less than a two-thousandth of
  // the car's length, nothing anyone sees.
  EXPECT_LT(maxSpeed, 0.002f) << "no jitter";
  EXPECT_LT(maxTurn, 0.0005f) << "no rocking";
  EXPECT_LT(high - low, 0.002f) << "no bounce";
  EXPECT_LT(Distance(car.position, settled), 0.05f) << "no creep with the brake held";
  const float ground = GroundHeightAt(car.position.x, car.position.z);
  EXPECT_GT(car.position.y, ground) << "the hull stays above the ground";
}

TEST_F(SampleCarDriving, FullThrottleAcceleratesStraightThroughTheGears) {
  CarPhysics car;
  Start(car, kPlainEastCellX, kPlainCellZ, 150);
  const Vec3 start = car.position;
  const Vec3 heading = Front(car);
  int32_t topGear = car.gearbox.gear;
  for (int32_t i = 0; i < 420; ++i) {  // about six seconds
    Step(car, 0, CONTROL_MAX, 0);
    if (car.gearbox.gear > topGear && car.gearbox.gear <= car.gearbox.gearCount) topGear = car.gearbox.gear;
  }
  const float distance = Distance(car.position, start);
  const float turn = TurnLeftDegrees(heading, Front(car));
  std::printf("full throttle 6 s: %.1f units, HUD %.1f, gear %d (highest %d), heading %+.2f deg\n",
              distance, Hud(car), car.gearbox.gear, topGear, turn);
  Vec3 moved;
  car.position.Minus(&moved, start);
  EXPECT_GT(moved.Dot(heading), 0.0f) << "forward, not backward";
  EXPECT_GT(distance, 20.0f);
  EXPECT_LT(distance, 120.0f);
  EXPECT_GT(Hud(car), 50.0f);
  EXPECT_GE(topGear, 3) << "the automatic shifts up";
  EXPECT_LT(std::fabs(turn), 3.0f) << "straight without steering";
  EXPECT_GT(car.axisY.y, 0.98f);
}

TEST_F(SampleCarDriving, BrakingFromSixtyStopsWithinFourCarLengths) {
  CarPhysics car;
  Start(car, kPlainEastCellX, kPlainCellZ, 150);
  const int32_t accelerating = AccelerateTo(car, 60.0f, 1500);
  ASSERT_GE(Hud(car), 60.0f) << "reached 60 in " << accelerating << " steps";
  const Vec3 heading = Front(car);
  const Vec3 from = car.position;
  int32_t steps = 0;
  while (car.velocity.Length() > 0.002f && steps < 1000) {
    Step(car, 0, 0, CONTROL_MAX);
    ++steps;
  }
  const float distance = Distance(car.position, from);
  const float carLength = kCarLength * car.carSize;
  std::printf("60 reached in %d steps; stopped in %d steps over %.2f units (%.2f car lengths), heading %+.2f deg\n",
              accelerating, steps, distance, distance / carLength, TurnLeftDegrees(heading, Front(car)));
  EXPECT_LT(steps, 1000) << "stops";
  EXPECT_LT(distance, 4.0f * carLength);
  EXPECT_GT(distance, 1.0f * carLength) << "the tyres slide, they do not stop dead";
  EXPECT_LT(std::fabs(TurnLeftDegrees(heading, Front(car))), 10.0f) << "straight";
}

TEST_F(SampleCarDriving, SteeringTurnsTheCarTheWayItIsSteered) {
  struct Case {
    const char* what;
    int32_t steer;
  };
  const Case cases[] = {{"left", -CONTROL_MAX / 2}, {"right", CONTROL_MAX / 2}};
  for (const Case& c : cases) {
    CarPhysics car;
    Start(car, kPlainEastCellX, kPlainCellZ, 150);
    AccelerateTo(car, 30.0f, 1000);
    const Vec3 heading = Front(car);
    for (int32_t i = 0; i < 140; ++i) Step(car, c.steer, CONTROL_MAX / 3, 0);
    const float turn = TurnLeftDegrees(heading, Front(car));
    std::printf("steering %s for 2 s: heading %+.1f deg, HUD %.1f\n", c.what, turn, Hud(car));
    if (c.steer < 0) {
      EXPECT_GT(turn, 20.0f) << c.what;
    } else {
      EXPECT_LT(turn, -20.0f) << c.what;
    }
    EXPECT_GT(car.axisY.y, 0.9f) << c.what << ": stays on its wheels";
  }
}

TEST_F(SampleCarDriving, TopSpeedOnLevelGroundInTopGear) {
  CarPhysics car;
  LevelTheGround(58, 12);  // a dirt track as large as the map
  // From the east edge of the world toward the west one, 700 units away.
  Start(car, 116.0f, 0.0f, 150);
  float hud = 0.0f;
  int32_t steps = 0;
  for (; steps < 4000 && car.position.x > 40.0f; ++steps) {
    Step(car, 0, CONTROL_MAX, 0);
    hud = std::fmax(hud, Hud(car));
  }
  std::printf("top speed: HUD %.1f (%.4f units a step) in gear %d at %.0f rpm after %d steps\n", hud,
              car.velocity.Length(), car.gearbox.gear, car.engine.rpm, steps);
  EXPECT_EQ(car.gearbox.gear, car.gearbox.gearCount);
  EXPECT_GT(hud, 100.0f);
  EXPECT_LT(hud, 140.0f);
}

// The same steering at the same speed on a dirt track and on loose ground
// (grass in the rain): on loose ground the front tyres give up first and
// the car runs wide.
TEST_F(SampleCarDriving, UndersteersOnLooseGround) {
  struct Case {
    const char* what;
    uint8_t material;
    int weather;
    float turn = 0.0f;
  };
  Case cases[] = {{"dirt track, dry", 12, 0}, {"grass, heavy rain", 5, 5}};
  for (Case& c : cases) {
    CarPhysics car;
    LevelTheGround(58, c.material);
    gSurfaceWeather = c.weather;
    Start(car, 100.0f, 0.0f, 150);
    AccelerateTo(car, 45.0f, 1500);
    const Vec3 heading = Front(car);
    for (int32_t i = 0; i < 100; ++i) Step(car, -CONTROL_MAX, CONTROL_MAX / 4, 0);
    c.turn = TurnLeftDegrees(heading, Front(car));
    std::printf("full lock at 45 on %s: heading %+.1f deg\n", c.what, c.turn);
  }
  gSurfaceWeather = 0;
  EXPECT_GT(cases[0].turn, 0.0f);
  EXPECT_LT(cases[1].turn, cases[0].turn * 0.9f) << "runs wide on loose ground";
}

TEST_F(SampleCarDriving, ARollEndsOnTheRoofAndTheRecoveryPutsItBackOnItsWheels) {
  CarPhysics car;
  Start(car, kPlainCellX, kPlainCellZ, 150);
  // A blow from the side lifts the car and rolls it over its long axis.
  car.velocity.y += 0.03f;
  Vec3 roll;
  car.axisX.ScaledTo(&roll, 0.05f);
  car.angularVelocity.Add(roll);
  // The tall body tumbles for a while on its rack and mirrors: wait until it
  // lies still (at most half a minute).
  Settle(car, 400, 0);
  for (int32_t i = 0; i < 2000 && (car.velocity.Length() > 0.0003f || car.angularVelocity.Length() > 0.0003f); ++i) {
    Settle(car, 1, 0);
  }
  std::printf("after the roll: up %.3f, still %.5f\n", car.axisY.y, car.velocity.Length());
  EXPECT_LT(car.axisY.y, 0.5f) << "the car has rolled onto its side or roof";
  int32_t steps = 0;
  Step(car, 0, 0, 0, 1);  // the recovery key
  while (car.selfRightPending != 0 && steps < 400) {
    Step(car, 0, 0, 0);
    ++steps;
  }
  Settle(car, 250);
  std::printf("recovered in %d steps: up %.4f, selfRightCount %d\n", steps, car.axisY.y, car.selfRightCount);
  EXPECT_GE(car.selfRightCount, 1);
  EXPECT_LE(steps, 351);
  EXPECT_GT(car.axisY.y, 0.99f) << "upright";
  for (int32_t w = 0; w < car.wheelCount; ++w) {
    EXPECT_TRUE(car.wheels[w].flags & WHEEL_IN_CONTACT) << "wheel " << w;
  }
  EXPECT_TRUE(Finite(car.position));
}

}  // namespace
