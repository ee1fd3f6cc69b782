// The drivetrain on a hand-built car with straight-line curves: invariants
// over many sub-steps, the engine's friction and braking, neutral, the
// differential splits and the wheel-speed feedback, two-wheel drive, the
// automatic clutch, a car driven from another machine, and trees or setups
// that would divide by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "CarPhysicsTestCar.h"
#include "DrivetrainTestCar.h"
#include "core/Controls.h"
#include "physics/Drivetrain.h"

using drivetest::V;

namespace {

constexpr float kScale = drivetest::kRadius * 11200000.0f;  // K of the tyre model

class Drivetrain : public ::testing::Test {
 protected:
  void SetUp() override {
    drivetest::DefaultTyreFactors();
    gMultiCar = 0;
    gStarter = 0;
    drivetest::BuildDriveCar(&car, folder);
  }
  void TearDown() override {
    gMultiCar = 0;
    gStarter = 0;
  }

  // n sub-steps with the same controls; `check` after each.
  void Run(CarPhysics* c, int n, float throttle, float brake, float clutchOpen,
           const std::function<void(int)>& check = {}) {
    for (int i = 0; i < n; ++i) {
      StepDrivetrain(c, 0.0f, throttle, brake, clutchOpen);
      if (check) check(i);
    }
  }

  TempFolder folder{"drivetrain", TempFolder::ENTER};
  drivetest::FlatGround ground;
  CarPhysics car;
};

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every value the sub-step writes is a number.
bool AllFinite(const CarPhysics& c) {
  const EngineState& e = c.engine;
  const Clutch& k = c.clutchState;
  const Gearbox& g = c.gearbox;
  bool ok = std::isfinite(e.rpm) && std::isfinite(e.torque) && std::isfinite(e.temperature) &&
            std::isfinite(e.demand) && std::isfinite(k.couplingTorque) &&
            std::isfinite(k.capacity) && std::isfinite(k.slipFactor) && std::isfinite(k.pedal) &&
            std::isfinite(g.driveTorque) && std::isfinite(g.dragTorque);
  for (const Differential& d : c.diffs) {
    ok = ok && std::isfinite(d.speed) && std::isfinite(d.tractionSum) && std::isfinite(d.weightSum);
  }
  for (int32_t i = 0; i < c.wheelCount; ++i) {
    const Wheel& w = c.wheels[i];
    ok = ok && std::isfinite(w.spin) && std::isfinite(w.spinTarget) &&
         std::isfinite(w.tractionWeight) && Finite(w.tyreForce) && Finite(w.sideForce) &&
         Finite(w.gripForce);
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Engine

struct BoundsCase {
  const char* what;
  int32_t gear;
  float throttle;
  float brake;
  float clutchOpen;
  bool airborne;
  int32_t starter;
  float startRpm;
};

const BoundsCase kBoundsCases[] = {
    {"idle in neutral", GEAR_NEUTRAL, 0.0f, 0.0f, 1.0f, false, 0, 800.0f},
    {"full throttle in neutral", GEAR_NEUTRAL, 1.0f, 0.0f, 1.0f, false, 0, 800.0f},
    {"full throttle in first on the ground", 1, 1.0f, 0.0f, 0.0f, false, 0, 800.0f},
    {"full throttle in first in the air", 1, 1.0f, 0.0f, 0.0f, true, 0, 800.0f},
    {"full throttle in top gear in the air", 5, 1.0f, 0.0f, 0.0f, true, 0, 5000.0f},
    {"stalling against the brakes", 2, 0.0f, 1.0f, 0.0f, false, 0, 800.0f},
    {"automatic clutch in first", 1, 0.6f, 0.0f, 2.0f, false, 0, 800.0f},
    {"reverse in the air", GEAR_REVERSE, 1.0f, 0.0f, 0.0f, true, 0, 800.0f},
    {"starter from rest", GEAR_NEUTRAL, 0.0f, 0.0f, 1.0f, false, 1, 0.0f},
    {"over-revved engine", GEAR_NEUTRAL, 0.0f, 0.0f, 1.0f, false, 0, 9000.0f},
};

TEST_F(Drivetrain, RpmStaysWithinBoundsOverManySubSteps) {
  for (const BoundsCase& c : kBoundsCases) {
    CarPhysics test;
    drivetest::BuildDriveCar(&test, folder);
    test.gearbox.gear = c.gear;
    test.engine.rpm = c.startRpm;
    gStarter = c.starter;
    for (int32_t i = 0; i < test.wheelCount; ++i) {
      if (c.airborne) drivetest::LiftIntoAir(&test.wheels[i]);
    }
    const float ceiling = 1.5f * test.engine.maxRpm;
    int failures = 0;
    Run(&test, 3000, c.throttle, c.brake, c.clutchOpen, [&](int step) {
      const bool inside = test.engine.rpm >= 0.0f && test.engine.rpm <= ceiling;
      const bool pedal = test.clutchState.pedal >= 0.0f && test.clutchState.pedal <= 1.0f;
      if ((!inside || !pedal || !AllFinite(test)) && failures++ == 0) {
        ADD_FAILURE() << c.what << ": sub-step " << step << " rpm " << test.engine.rpm
                      << " pedal " << test.clutchState.pedal;
      }
    });
  }
}

struct FrictionCase {
  float rpm;
  float friction;
};

const FrictionCase kFrictionCases[] = {
    {399.0f, -0.8333333f - 25.0f},  // below the stall speed (400)
    {400.0f, -0.8333333f},
    {2500.0f, -0.8333333f},
};

TEST_F(Drivetrain, StallFrictionAndSpeedLimits) {
  for (const FrictionCase& c : kFrictionCases) {
    car.engine.rpm = c.rpm;
    car.engine.Update(0.5f, 0, car);
    EXPECT_EQ(car.engine.frictionTorque, c.friction) << c.rpm;
  }
  car.engine.rpm = 5.0f;
  car.engine.frictionTorque = -25.8333333f;
  car.engine.Finish(0.0f);
  EXPECT_EQ(car.engine.rpm, 0.0f) << "never below 0";
  car.engine.rpm = 7000.0f;
  car.engine.ApplyTorque(10000.0f);
  EXPECT_EQ(car.engine.rpm, 1.5f * car.engine.maxRpm) << "never above 1.5 x maxRpm";
}

TEST_F(Drivetrain, IdlingWithoutThrottleBrakesTheEngine) {
  car.engine.rpm = car.engine.idleRpm;  // gap 0
  car.engine.Update(0.0f, 0, car);
  EXPECT_EQ(car.engine.torque, -car.engineBrakeCurve->Eval(800.0f) / 6.0f);
  EXPECT_EQ(car.engine.demand, 0.0f);
  car.engine.rpm = car.engine.idleRpm;
  car.engine.Update(1.0f, 0, car);
  EXPECT_EQ(car.engine.torque, car.torqueCurve->Eval(800.0f) / 6.0f);
  EXPECT_EQ(car.engine.demand, 1.0f) << "clamped";
}

TEST_F(Drivetrain, NeutralDeliversNothingToTheWheels) {
  car.gearbox.gear = GEAR_NEUTRAL;
  for (int32_t i = 0; i < car.wheelCount; ++i) drivetest::LiftIntoAir(&car.wheels[i]);
  // Pedal open, as the step hands it in neutral: nothing passes.
  Run(&car, 600, 1.0f, 0.0f, 1.0f);
  EXPECT_EQ(car.gearbox.driveTorque, 0.0f);
  for (int32_t i = 0; i < car.wheelCount; ++i) EXPECT_EQ(car.wheels[i].spin, 0.0f) << i;
  // Pedal engaged: the neutral ratio leaves next to nothing (in first gear
  // one sub-step moves a wheel in the air by about 0.01).
  Run(&car, 600, 1.0f, 0.0f, 0.0f);
  EXPECT_LE(std::fabs(car.gearbox.driveTorque), car.clutchState.capacity * 1e-8f);
  for (int32_t i = 0; i < car.wheelCount; ++i) EXPECT_LT(std::fabs(car.wheels[i].spin), 1e-7f) << i;
}

// ---------------------------------------------------------------------------
// Differential splits. A grounded wheel's drive step after pass 0 is its
// share of the drive over K (no handbrake, drive factor 1).

struct SplitCase {
  const char* what;
  int32_t layout;        // "difimurendszer"
  uint16_t open;
  uint16_t limitedSlip;
  float drive;
  float loads[4];        // rear node's wheels; 0 lifts the wheel
  float shares[4];
};

const SplitCase kSplitCases[] = {
    {"open, both take it: even", 1, 1, 0, 100.0f, {1, 3}, {0.5f, 0.5f}},
    {"open, too much: the lighter side gets more", 1, 1, 0, 1e5f, {1, 3}, {0.75f, 0.25f}},
    {"locked: by weight", 1, 0, 0, 1e5f, {1, 3}, {0.25f, 0.75f}},
    {"open, limited slip: first at least 0.4285", 1, 1, 1, 1e5f, {3, 1}, {0.4285f, 0.5715f}},
    {"open four, all take it: even", 2, 1, 0, 100.0f, {1, 2, 3, 4}, {0.25f, 0.25f, 0.25f, 0.25f}},
    {"open four, too much: inverse weights", 2, 1, 0, 1e5f, {1, 2, 3, 4},
     {12.0f / 25.0f, 6.0f / 25.0f, 4.0f / 25.0f, 3.0f / 25.0f}},
    {"locked four: by weight over all four", 2, 0, 0, 1e5f, {1, 2, 3, 4},
     {0.1f, 0.2f, 0.3f, 0.4f}},
};

TEST_F(Drivetrain, NodeSplitsTable) {
  gDriveTorqueFactor = 1.0f;
  for (const SplitCase& c : kSplitCases) {
    CarPhysics test;
    drivetest::BuildDriveCar(&test, folder, c.layout == 2 ? 6 : 4, c.layout);
    Differential& rear = test.diffs[2];
    rear.open = c.open;
    rear.limitedSlip = c.limitedSlip;
    const int32_t count = c.layout == 2 ? 4 : 2;
    for (int32_t i = 0; i < count; ++i) {
      rear.links[i].wheel->load = drivetest::kLoad * c.loads[i];
    }
    rear.SumTraction(0.0f, 0.0f);
    rear.Distribute(c.drive, 0.0f, 0.0f, &test, 0);
    for (int32_t i = 0; i < count; ++i) {
      const float share = rear.links[i].wheel->tyreWork[Wheel::TYRE_DRIVE_STEP] * kScale / c.drive;
      EXPECT_NEAR(share, c.shares[i], 1e-5f) << c.what << ", wheel " << i;
    }
  }
}

TEST_F(Drivetrain, OpenAxleFavoursTheFreeWheel) {
  gDriveTorqueFactor = 1.0f;
  Differential& rear = car.diffs[2];
  Wheel& lifted = car.wheels[2];
  drivetest::LiftIntoAir(&lifted);
  rear.SumTraction(0.0f, 0.0f);
  rear.Distribute(1e5f, 0.0f, 0.0f, &car, 0);
  const float liftedShare = lifted.tyreWork[Wheel::TYRE_DRIVE_STEP] * kScale / 1e5f;
  const float groundShare = car.wheels[3].tyreWork[Wheel::TYRE_DRIVE_STEP] * kScale / 1e5f;
  EXPECT_GT(liftedShare, 0.999f);
  EXPECT_LT(groundShare, 0.001f);
  EXPECT_NEAR(liftedShare + groundShare, 1.0f, 1e-6f);
}

// ---------------------------------------------------------------------------
// Wheel-speed feedback: a locked node leaves the sub-step turning as one.

struct LockCase {
  const char* what;
  int32_t layout;
  uint16_t rootOpen, frontOpen, rearOpen;
  int32_t groups[6];  // wheels of one group share a number; -1 free to differ
};

const LockCase kLockCases[] = {
    {"locked axles", 1, 1, 0, 0, {0, 0, 1, 1, -1, -1}},
    {"locked centre and axles", 1, 0, 0, 0, {0, 0, 0, 0, -1, -1}},
    {"locked four-wheel node", 2, 1, 1, 0, {-1, -1, 1, 1, 1, 1}},
};

TEST_F(Drivetrain, LockedNodesGiveEqualSpins) {
  for (const LockCase& c : kLockCases) {
    CarPhysics test;
    drivetest::BuildDriveCar(&test, folder, c.layout == 2 ? 6 : 4, c.layout);
    test.diffs[0].open = c.rootOpen;
    test.diffs[1].open = c.frontOpen;
    test.diffs[2].open = c.rearOpen;
    // Rolling over uneven ground: every other wheel in the air, the others
    // loaded unevenly.
    for (int32_t i = 0; i < test.wheelCount; ++i) {
      if (i % 2 == 0) drivetest::LiftIntoAir(&test.wheels[i]);
      test.wheels[i].load = drivetest::kLoad * float(i + 1);
      test.wheels[i].velocity = V(-0.02f, 0.0f, 0.0f);
    }
    int failures = 0;
    Run(&test, 300, 1.0f, 0.0f, 0.0f, [&](int step) {
      for (int32_t a = 0; a < test.wheelCount; ++a) {
        for (int32_t b = a + 1; b < test.wheelCount; ++b) {
          if (c.groups[a] < 0 || c.groups[a] != c.groups[b]) continue;
          if (test.wheels[a].spin != test.wheels[b].spin && failures++ == 0) {
            ADD_FAILURE() << c.what << ": sub-step " << step << " wheels " << a << ", " << b
                          << ": " << test.wheels[a].spin << " / " << test.wheels[b].spin;
          }
        }
      }
    });
    EXPECT_GT(test.wheels[2].spin, 0.0f) << c.what << ": driven";
  }
}

TEST_F(Drivetrain, OpenAxleLetsItsWheelsDiffer) {
  drivetest::LiftIntoAir(&car.wheels[2]);
  Run(&car, 300, 1.0f, 0.0f, 0.0f);
  EXPECT_GT(car.wheels[2].spin, 2.0f * car.wheels[3].spin) << "the lifted wheel spins up";
}

TEST_F(Drivetrain, TwoWheelDriveFrontWheelsOnlyBrake) {
  car.diffs[0].driveMode = 1;
  Wheel& left = car.wheels[0];
  Wheel& right = car.wheels[1];
  drivetest::LiftIntoAir(&left);
  drivetest::LiftIntoAir(&right);
  left.spin = 0.1f;
  right.spin = -0.05f;
  car.wheels[2].velocity = car.wheels[3].velocity = V(-0.02f, 0.0f, 0.0f);
  Run(&car, 200, 1.0f, 0.0f, 0.0f, [&](int) {
    EXPECT_EQ(left.tyreWork[Wheel::TYRE_DRIVE_STEP], 0.0f);
    EXPECT_EQ(right.tyreWork[Wheel::TYRE_DRIVE_STEP], 0.0f);
  });
  EXPECT_EQ(left.spin, 0.1f) << "an open undriven axle keeps its wheels' speeds";
  EXPECT_EQ(right.spin, -0.05f);
  EXPECT_GT(car.wheels[2].spin, 0.0f) << "the rear axle is driven";
  // The brake slows them toward 0 and stops there.
  float lastLeft = left.spin;
  Run(&car, 400, 1.0f, 0.3f, 0.0f, [&](int) {
    EXPECT_LE(left.spin, lastLeft);
    EXPECT_GE(left.spin, 0.0f);
    EXPECT_LE(right.spin, 0.0f);
    lastLeft = left.spin;
  });
  EXPECT_EQ(left.spin, 0.0f);
  EXPECT_EQ(right.spin, 0.0f);
  // A locked front node is still held to one speed.
  left.spin = 0.2f;
  car.diffs[1].open = 0;
  Run(&car, 1, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(left.spin, right.spin);
  EXPECT_NE(left.spin, 0.0f);
}

// ---------------------------------------------------------------------------
// Automatic clutch

struct PedalCase {
  const char* what;
  float engineRpm;
  float shaftRpm;
  float pedal;
};

const PedalCase kPedalCases[] = {
    {"shaft ahead of the engine", 1000.0f, 1005.0f, 0.5f},
    {"shaft far ahead", 1000.0f, 1050.0f, 0.0f},
    {"below idle", 700.0f, 0.0f, 1.0f},
    {"well above idle", 900.0f, 0.0f, 0.0f},
    {"just above idle", 825.0f, 0.0f, 0.5f},
};

TEST_F(Drivetrain, AutomaticClutchPedalTable) {
  car.gearbox.gear = 2;  // no closing limit
  for (const PedalCase& c : kPedalCases) {
    Clutch& clutch = car.clutchState;
    clutch.pedal = 0.0f;
    clutch.engineRpm = c.engineRpm;
    clutch.shaftRpm = c.shaftRpm;
    float p = 2.0f;
    clutch.Update(&p, 0.8f, car);
    EXPECT_FLOAT_EQ(p, c.pedal) << c.what;
    EXPECT_EQ(clutch.pedal, p) << c.what;
  }
}

TEST_F(Drivetrain, AutomaticClutchClosesSlowlyInFirstGear) {
  Clutch& clutch = car.clutchState;
  for (int32_t gear : {1, 2}) {
    car.gearbox.gear = gear;
    clutch.pedal = 1.0f;
    int subSteps = 0;
    while (clutch.pedal > 0.0f && subSteps < 2000) {
      clutch.engineRpm = 2000.0f;
      clutch.shaftRpm = 0.0f;
      const float before = clutch.pedal;
      float p = 2.0f;
      clutch.Update(&p, 0.8f, car);
      if (gear == 1) {
        ASSERT_LE(before - clutch.pedal, 0.0015f + 1e-6f);
      }
      ++subSteps;
    }
    if (gear == 1) {
      EXPECT_GE(subSteps, 667);
      EXPECT_LE(subSteps, 670);
    } else {
      EXPECT_EQ(subSteps, 1) << "closes at once";
    }
  }
}

TEST_F(Drivetrain, AutomaticClutchInTheSubStepClosesNoFasterThanTheLimit) {
  car.clutchState.pedal = 1.0f;
  float last = 1.0f;
  Run(&car, 2000, 0.6f, 0.0f, 2.0f, [&](int step) {
    ASSERT_LE(last - car.clutchState.pedal, 0.0015f + 1e-6f) << step;
    last = car.clutchState.pedal;
  });
  EXPECT_LT(car.clutchState.pedal, 1.0f) << "it did close";
}

// ---------------------------------------------------------------------------
// Network races

struct RemoteCase {
  float netDrive;
  int32_t gear;
  float spinSign;
};

const RemoteCase kRemoteCases[] = {
    {-2000.0f, GEAR_REVERSE, -1.0f},
    {2000.0f, GEAR_NEUTRAL, 1.0f},
    {0.0f, GEAR_NEUTRAL, 0.0f},
};

TEST_F(Drivetrain, RemoteCarRunsOnReceivedTorques) {
  gMultiCar = 1;
  for (const RemoteCase& c : kRemoteCases) {
    CarPhysics remote;
    drivetest::BuildDriveCar(&remote, folder);
    remote.isPlayerCar = 0;
    remote.gearbox.gear = 3;
    remote.netDriveTorque = c.netDrive;
    remote.netDragTorque = 0.0f;
    remote.netBrakeTorque = 100.0f;
    for (int32_t i = 0; i < remote.wheelCount; ++i) drivetest::LiftIntoAir(&remote.wheels[i]);
    const float rpm = remote.engine.rpm;
    StepDrivetrain(&remote, 0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(remote.gearbox.gear, c.gear) << c.netDrive;
    EXPECT_EQ(remote.gearbox.driveTorque, c.netDrive);
    EXPECT_EQ(remote.engine.rpm, rpm) << "no engine runs";
    EXPECT_EQ(remote.wheels[0].brakeTorque, 100.0f * 0.7f * 0.5f);
    EXPECT_EQ(remote.wheels[2].brakeTorque, (1.0f - 0.7f) * 100.0f * 0.5f);
    const float spin = remote.wheels[2].spin;
    EXPECT_EQ(spin > 0.0f ? 1.0f : (spin < 0.0f ? -1.0f : 0.0f), c.spinSign) << c.netDrive;
  }
}

TEST_F(Drivetrain, PlayerCarPublishesItsTorquesInANetworkRace) {
  gMultiCar = 1;
  StepDrivetrain(&car, 0.0f, 1.0f, 0.25f, 0.0f);
  EXPECT_EQ(car.netDriveTorque, car.gearbox.driveTorque);
  EXPECT_EQ(car.netDragTorque, car.gearbox.dragTorque);
  EXPECT_EQ(car.netBrakeTorque, 0.25f * car.maxBrakeForce);
  car.isBot = 1;
  car.netDriveTorque = 12345.0f;
  StepDrivetrain(&car, 0.0f, 1.0f, 0.25f, 0.0f);
  EXPECT_EQ(car.netDriveTorque, 12345.0f) << "a computer-driven car sends nothing";
}

// ---------------------------------------------------------------------------
// Repeatability and cars the setup would not build

TEST_F(Drivetrain, IdenticalInputsGiveBitIdenticalResults) {
  CarPhysics a;
  CarPhysics b;
  for (CarPhysics* c : {&a, &b}) {
    drivetest::BuildDriveCar(c, folder);
    drivetest::LiftIntoAir(&c->wheels[3]);
    c->wheels[0].velocity = V(-0.01f, 0.0f, 0.002f);
    c->wheels[0].contactVelocity = V(0.003f, 0.0f, -0.001f);
    c->diffs[2].open = 0;
    c->physicsClock = 5000;
    c->frontDamage = 0.3f;
  }
  for (int i = 0; i < 600; ++i) {
    const float throttle = float(i % 7) / 6.0f;
    StepDrivetrain(&a, 0.0f, throttle, 0.1f, 2.0f);
    StepDrivetrain(&b, 0.0f, throttle, 0.1f, 2.0f);
  }
  EXPECT_EQ(std::memcmp(&a.engine, &b.engine, sizeof a.engine), 0);
  EXPECT_EQ(std::memcmp(&a.clutchState, &b.clutchState, sizeof a.clutchState), 0);
  EXPECT_EQ(std::memcmp(&a.gearbox, &b.gearbox, sizeof a.gearbox), 0);
  for (int32_t i = 0; i < a.wheelCount; ++i) {
    EXPECT_EQ(cartest::WheelImage(a.wheels[i]), cartest::WheelImage(b.wheels[i])) << i;
  }
}

TEST_F(Drivetrain, CarWithoutATreeBrakesEveryWheelAsAFreeWheel) {
  CarPhysics bare;
  cartest::BuildCar(bare);  // two wheels, the root unlinked, no curves
  bare.isPlayerCar = 1;
  bare.maxBrakeForce = 1200.0f;
  bare.frontBrakeShare = 0.7f;
  for (int32_t i = 0; i < bare.wheelCount; ++i) {
    bare.wheels[i].radius = drivetest::kRadius;
    bare.wheels[i].spin = 0.2f;
  }
  drivetest::LiftIntoAir(&bare.wheels[1]);
  Run(&bare, 50, 1.0f, 1.0f, 0.0f);
  EXPECT_TRUE(AllFinite(bare));
  EXPECT_EQ(bare.wheels[1].spin, 0.0f) << "braked to a stop";
}

// Six wheels with a layout that names no free wheel: the third axle is
// outside the tree and still brakes like a free wheel.
TEST_F(Drivetrain, WheelsBeyondTheTreeStillBrake) {
  for (int32_t layout : {0, 1, 2}) {
    CarPhysics six;
    drivetest::BuildDriveCar(&six, folder, 6, layout);
    for (int32_t i = 0; i < 6; ++i) {
      drivetest::LiftIntoAir(&six.wheels[i]);
      six.wheels[i].spin = 0.2f;
    }
    Run(&six, 1, 0.0f, 0.5f, 1.0f);
    for (int32_t i = 4; i < 6; ++i) {
      EXPECT_LT(six.wheels[i].spin, 0.2f) << "layout " << layout << ", wheel " << i;
      EXPECT_EQ(six.wheels[i].brakeTorque, (1.0f - 0.7f) * 1200.0f * 0.5f * 0.5f);
    }
  }
}

// Values a setup may leave at 0 (or that cancel to 0) never turn into
// infinity or NaN.
struct GuardCase {
  const char* what;
  void (*change)(CarPhysics*);
};

const GuardCase kGuardCases[] = {
    {"no engine inertia", [](CarPhysics* c) { c->engine.engineInertia = 0.0f; }},
    {"no maximum rpm", [](CarPhysics* c) { c->engine.maxRpm = 0.0f; }},
    {"low range cancels the ratio", [](CarPhysics* c) {
       c->gearbox.lowRange = 1;
       c->gearbox.lowRangeExtra = -1.0f;
     }},
    {"gear outside the table", [](CarPhysics* c) { c->gearbox.gear = 40; }},
    {"no wheel inertia", [](CarPhysics* c) {
       for (int32_t i = 0; i < c->wheelCount; ++i) c->wheels[i].spinInertia = 0.0f;
     }},
    {"no wheel radius", [](CarPhysics* c) {
       for (int32_t i = 0; i < c->wheelCount; ++i) c->wheels[i].radius = 0.0f;
     }},
    {"every wheel in the air, no brake: tiny weights", [](CarPhysics* c) {
       for (int32_t i = 0; i < c->wheelCount; ++i) drivetest::LiftIntoAir(&c->wheels[i]);
     }},
    {"no load anywhere", [](CarPhysics* c) {
       for (int32_t i = 0; i < c->wheelCount; ++i) c->wheels[i].load = 0.0f;
       for (Differential& d : c->diffs) d.open = 0;
     }},
    {"no curves", [](CarPhysics* c) {
       delete c->torqueCurve;
       delete c->clutchCurve;
       c->torqueCurve = c->clutchCurve = nullptr;
     }},
};

TEST_F(Drivetrain, DegenerateSetupsStayFinite) {
  for (const GuardCase& c : kGuardCases) {
    for (float brake : {0.0f, 0.5f}) {
      CarPhysics test;
      drivetest::BuildDriveCar(&test, folder);
      c.change(&test);
      Run(&test, 120, 1.0f, brake, 0.0f);
      Run(&test, 120, 0.0f, brake, 2.0f);
      EXPECT_TRUE(AllFinite(test)) << c.what << ", brake " << brake;
    }
  }
}

}  // namespace
