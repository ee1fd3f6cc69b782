// The pace of every sample vehicle (the sample car and the second vehicle
// with each of its engines, with the tyres of each race mode) at full throttle on a level dirt track as large as the map: the
// HUD's speed against the body's own speed, the time to 100 on the HUD, the
// top speed and the engine speed through the gears; and what the time to
// 100 follows (the grip, not the engine's torque; the torque only behind a
// flywheel far heavier than the sample engines').
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SampleCar.h"
#include "physics/Curve.h"

namespace {

using samplecar::kVehicles;
using samplecar::Vehicle;

constexpr int32_t kStepsPerSecond = 1000 / PHYSICS_STEP_MS;
// The HUD shows 400 x the front axle's rolling speed, which counts the
// spin of both front wheels at 0.65 of their radius: 520 x the ground speed
// in world units a step while the tyres roll without slipping.
constexpr float kHudPerUnitAStep = 520.0f;

float Hud(const CarPhysics& car) { return 400.0f * car.wheelSpeed; }
float GroundSpeed(const CarPhysics& car) { return std::hypot(car.velocity.x, car.velocity.z); }

// One gear's stretch of the run: the engine's lowest speed in it (where
// it settled after the shift) and its speed leaving it.
struct GearSpan {
  int32_t gear;
  int32_t steps;
  float rpmLow;
  float rpmOut;
  float shaftOut;  // the gearbox input speed in engine rpm as the gear ends
};

struct PaceRun {
  float secondsTo100 = -1.0f;  // -1: never reached
  float topHud = 0.0f;
  float topGround = 0.0f;  // ground speed at the top, on the HUD's scale
  float worstHudOver = 0.0f;  // HUD over the ground speed, worst of the run past 30
  float lowestUp = 1.0f;      // the body's up axis, lowest of the run
  int32_t topGear = 0;
  std::vector<GearSpan> gears;
};

class SampleCarPace : public samplecar::SampleCarTest {
 protected:
  // Full throttle from rest along the level dirt field, east to west. A
  // torque scale other than 1 scales the engine's torque curve alone (the
  // clutch keeps the capacity it was loaded with); an engine inertia above 0
  // replaces the setup's.
  void Run(const Vehicle& vehicle, PaceRun* run, float torqueScale = 1.0f, float engineInertia = 0.0f) {
    std::memset(gGroundHeights, 58, 256 * 256);
    std::memset(gGroundMaterials, 12, 256 * 256);  // dirt track
    CarPhysics car;
    ASSERT_NO_FATAL_FAILURE(LoadVehicle(car, vehicle));
    car.torqueCurve->yMax *= torqueScale;
    if (engineInertia > 0.0f) car.engine.engineInertia = engineInertia;
    car.PlaceCar(116.0f, 0.0f, 1.0f, 0.0f);  // at the east edge, facing west
    for (int32_t i = 0; i < 150; ++i) Step(car, 0, 0, CONTROL_MAX);
    GearSpan span{car.gearbox.gear, 0, car.engine.rpm, car.engine.rpm, 0.0f};
    for (int32_t step = 1; step <= 60 * kStepsPerSecond && car.position.x > 40.0f; ++step) {
      Step(car, 0, CONTROL_MAX, 0);
      const float hud = Hud(car);
      const float ground = kHudPerUnitAStep * GroundSpeed(car);
      if (run->secondsTo100 < 0.0f && hud >= 100.0f) run->secondsTo100 = float(step) / kStepsPerSecond;
      if (hud > run->topHud) {
        run->topHud = hud;
        run->topGround = ground;
      }
      if (ground > 30.0f) run->worstHudOver = std::max(run->worstHudOver, hud / ground - 1.0f);
      run->lowestUp = std::min(run->lowestUp, car.axisY.y);
      const int32_t gear = car.gearbox.gear;
      if (gear != span.gear) {
        run->gears.push_back(span);
        span = GearSpan{gear, 0, car.engine.rpm, car.engine.rpm, 0.0f};
      }
      ++span.steps;
      span.rpmLow = std::min(span.rpmLow, car.engine.rpm);
      span.rpmOut = car.engine.rpm;
      span.shaftOut = car.clutchState.shaftRpm;
      if (gear >= 1 && gear <= car.gearbox.gearCount) run->topGear = std::max(run->topGear, gear);
    }
    run->gears.push_back(span);
    std::printf("%s (torque x%.2f, engine inertia %.1f): 0-100 on the HUD %.1f s, top HUD %.1f (ground %.1f), "
                "HUD over ground at most %+.1f %%, top gear %d, lowest up %.3f\n"
                "  gears (gear: s, rpm lowest -> out, shaft at the end):",
                vehicle.Name().c_str(), torqueScale, car.engine.engineInertia, run->secondsTo100, run->topHud,
                run->topGround, 100.0f * run->worstHudOver, run->topGear, run->lowestUp);
    for (const GearSpan& g : run->gears) {
      std::printf(" %d: %.1f s %.0f -> %.0f, %.0f;", g.gear, float(g.steps) / kStepsPerSecond, g.rpmLow, g.rpmOut,
                  g.shaftOut);
    }
    std::printf("\n");
  }
};

TEST_F(SampleCarPace, TheHudShowsTheSpeedOfTheBodyAndTheTopSpeedStaysWithin150) {
  for (const Vehicle& vehicle : kVehicles) {
    SCOPED_TRACE(vehicle.Name());
    PaceRun run;
    ASSERT_NO_FATAL_FAILURE(Run(vehicle, &run));
    // The HUD counts the front wheels' spin: the tyres roll, they do not
    // spin the readout above the body's own speed.
    EXPECT_LT(run.worstHudOver, 0.05f);
    EXPECT_NEAR(run.topHud, run.topGround, 0.05f * run.topGround);
    EXPECT_LE(run.topHud, 150.0f);
    EXPECT_GT(run.topHud, 110.0f) << "still a car on a good track";
    EXPECT_GT(run.secondsTo100, 3.0f);
    EXPECT_GT(run.lowestUp, 0.98f) << "on its wheels, level";
    EXPECT_EQ(run.topGear, 5) << "through all five gears";
  }
}

TEST_F(SampleCarPace, TheEngineNoteFollowsTheGears) {
  for (const Vehicle& vehicle : kVehicles) {
    SCOPED_TRACE(vehicle.Name());
    PaceRun run;
    ASSERT_NO_FATAL_FAILURE(Run(vehicle, &run));
    // Every forward gear left by an upshift: the engine rose through it, and
    // settled in the next gear well below where this one ended (a clutch
    // that slips under full throttle holds the engine near one speed).
    for (size_t i = 0; i + 1 < run.gears.size(); ++i) {
      const GearSpan& g = run.gears[i];
      const GearSpan& next = run.gears[i + 1];
      if (g.gear < 1 || next.gear != g.gear + 1) continue;
      SCOPED_TRACE(g.gear);
      if (g.gear > 1) {
        EXPECT_GT(g.rpmOut, g.rpmLow + 250.0f) << "the engine rises through the gear";
      }
      EXPECT_LT(next.rpmLow, g.rpmOut - 300.0f) << "and drops at the upshift";
    }
  }
}

// Why the time to 100 stays near 4.3 s for every vehicle. The tyre pushes
// the body with up to its traction limit in proportion to how fast its
// patch slides, and takes back from the wheel's spin only spin inertia /
// (2 x radius) of that push: a drive torque of about 3 a wheel and sub-step
// already pushes the body at the limit, while the sample engine gives 100 to
// 300. The body's mass never reaches the wheels or the engine, so while the
// clutch passes any torque the car gathers speed as fast as the grip allows.
// The engine can hold it back only by its own speed: the engine rises by
// twice its torque over its inertia a sub-step, and with the sample engines'
// inertia (3 and 3.5 at the design size, written times the car's size)
// that is faster than the grip lets the shaft follow in every gear.
// The run compares the sample engine's own torque with less than a third of
// it. A stronger engine than the shipped ones proves no more about the
// sample vehicles and spins the tyres at the first upshift, where the engine
// has risen by its torque over its inertia while the clutch was open (at
// 1.5 x torque the HUD read 5.8 % over the body at 34 km/h for a few steps).
TEST_F(SampleCarPace, TheTimeTo100FollowsTheGripNotTheEngineTorque) {
  const Vehicle& vehicle = kVehicles[0];
  PaceRun weak, shipped;
  ASSERT_NO_FATAL_FAILURE(Run(vehicle, &weak, 0.3f));
  ASSERT_NO_FATAL_FAILURE(Run(vehicle, &shipped, 1.0f));
  ASSERT_GT(weak.secondsTo100, 0.0f);
  ASSERT_GT(shipped.secondsTo100, 0.0f);
  // Over three times the torque gains less than half a second (4.5 s and
  // 4.3 s).
  EXPECT_NEAR(weak.secondsTo100, shipped.secondsTo100, 0.5f);
  EXPECT_LT(weak.worstHudOver, 0.05f) << "the tyres roll";
  EXPECT_LT(shipped.worstHudOver, 0.05f) << "the tyres roll";
}

// A flywheel fifteen times the sample engine's makes the engine's own rise
// the limit: the time to 100 then follows the torque. It is no tuning for
// the sample vehicles: at each upshift the flywheel, far ahead of the
// shaft, passes the clutch's whole capacity to the wheels, which spin half
// again as fast as the car goes (the HUD, which counts the front wheels,
// runs 50-60 % over the car's speed), and the first gear takes most of the
// time (6 s to 33 on the HUD at the sample torque).
TEST_F(SampleCarPace, AHeavyFlywheelMakesTheTimeFollowTheTorqueAndSpinsTheTyresAtTheUpshifts) {
  const Vehicle& vehicle = kVehicles[0];
  constexpr float kHeavyFlywheel = 45.0f;
  PaceRun weak, strong;
  ASSERT_NO_FATAL_FAILURE(Run(vehicle, &weak, 0.3f, kHeavyFlywheel));
  ASSERT_NO_FATAL_FAILURE(Run(vehicle, &strong, 1.5f, kHeavyFlywheel));
  ASSERT_GT(weak.secondsTo100, 0.0f);
  ASSERT_GT(strong.secondsTo100, 0.0f);
  EXPECT_GT(weak.secondsTo100, 3.0f * strong.secondsTo100) << "30 s against 6.7 s";
  EXPECT_GT(strong.worstHudOver, 0.3f) << "the tyres spin after the upshifts";
}

}  // namespace
