// The tyre model on single wheels of a hand-built car: a wheel in the air,
// drive against the gear, the brake limiter, grip and the friction ellipse,
// the rolling speed, and wheels whose setup left a value at 0.
#include <gtest/gtest.h>

#include <cmath>

#include "DrivetrainTestCar.h"
#include "physics/Drivetrain.h"

using drivetest::V;

namespace {

constexpr float kScale = drivetest::kRadius * 11200000.0f;  // K
constexpr float kLeastLimit = 1e-14f / 6.0f;

class Tyre : public ::testing::Test {
 protected:
  void SetUp() override {
    drivetest::BuildDriveCar(&car, folder);
    drivetest::DefaultTyreFactors();
    gDriveTorqueFactor = 1.0f;  // drive torques below are spin changes x K x inertia
  }
  void TearDown() override { drivetest::DefaultTyreFactors(); }

  // Both passes of one sub-step on a freshly prepared wheel.
  void SubStep(Wheel* w, float drive, float brake, float drag = 0.0f) {
    w->spinPending = 0.0f;
    w->flags &= ~WHEEL_PREPARED;
    w->PrepareTraction(brake);
    w->BrakePass(drive, brake, drag, &car);
    w->TractionPass(drive, brake, drag, &car);
  }

  TempFolder folder{"tyre", TempFolder::ENTER};
  drivetest::FlatGround ground;
  CarPhysics car;
};

TEST_F(Tyre, AirborneWheelHasNoGripAndPreparesOnce) {
  Wheel& w = car.wheels[2];
  drivetest::LiftIntoAir(&w);
  w.flags |= WHEEL_GOOD_GRIP;
  w.slipInput = 3.0f;
  EXPECT_EQ(w.PrepareTraction(840.0f), kLeastLimit);
  EXPECT_EQ(w.tractionLimit, kLeastLimit);
  EXPECT_EQ(w.tractionWeight, 840.0f / kScale + kLeastLimit);
  EXPECT_EQ(w.brakeTorque, 840.0f);
  EXPECT_EQ(w.skidAmount, 1.0f);
  EXPECT_EQ(w.slipInput, 0.0f);
  EXPECT_EQ(w.flags & WHEEL_GOOD_GRIP, 0);
  EXPECT_NE(w.flags & WHEEL_PREPARED, 0);
  EXPECT_EQ(w.trailing[5], 1.0f);
  EXPECT_EQ(w.PrepareTraction(0.0f), 0.0f) << "a prepared wheel returns at once";
  EXPECT_EQ(w.brakeTorque, 840.0f);
}

// In the air the spin follows the drive alone and a brake moves it toward
// 0, stopping there rather than turning the wheel back.
struct AirCase {
  const char* what;
  float spin;
  float drive;
  float brake;
  float expected;
};

const AirCase kAirCases[] = {
    {"drive alone", 0.0f, 840.0f, 0.0f, 0.05f},
    {"backward drive in reverse", 0.0f, -840.0f, 0.0f, -0.05f},
    {"brake slows", 0.2f, 0.0f, 1680.0f, 0.1f},
    {"brake slows backward spin", -0.2f, 0.0f, 1680.0f, -0.1f},
    {"hard brake stops at 0", 0.2f, 0.0f, 16800.0f, 0.0f},
    {"hard brake stops backward spin at 0", -0.2f, 0.0f, 16800.0f, 0.0f},
    {"drive then hard brake", 0.2f, 840.0f, 16800.0f, 0.0f},
    {"brake at rest does nothing", 0.0f, 0.0f, 16800.0f, 0.0f},
};

TEST_F(Tyre, AirborneSpinFollowsDriveAndBrakesWithoutReversing) {
  for (const AirCase& c : kAirCases) {
    Wheel& w = car.wheels[2];
    drivetest::LiftIntoAir(&w);
    car.gearbox.gear = c.drive < 0.0f ? GEAR_REVERSE : 1;
    w.spin = c.spin;
    SubStep(&w, c.drive, c.brake);
    EXPECT_FLOAT_EQ(w.spin, c.expected) << c.what;
    if (c.expected == 0.0f) {
      EXPECT_EQ(w.spin, 0.0f) << c.what << ": exactly 0";
    }
    EXPECT_EQ(w.spinPending, 0.0f) << c.what;
  }
}

// Drive against the gear (forward torque in reverse, backward torque in a
// forward gear or neutral) brakes: it joins the holding torque with the drag
// and no drive reaches the spin.
struct GearCase {
  const char* what;
  int32_t gear;
  float drive;
  bool converted;
};

const GearCase kGearCases[] = {
    {"forward torque in reverse", GEAR_REVERSE, 840.0f, true},
    {"backward torque in reverse", GEAR_REVERSE, -840.0f, false},
    {"forward torque in first", 1, 840.0f, false},
    {"backward torque in first", 1, -840.0f, true},
    {"backward torque in neutral", GEAR_NEUTRAL, -840.0f, true},
};

TEST_F(Tyre, DriveAgainstTheGearBrakesInstead) {
  const float drag = 50.0f;
  for (const GearCase& c : kGearCases) {
    car.gearbox.gear = c.gear;
    const float holdWhenConverted = 0.0f + gEngineBrakeFactor * drag + 840.0f;
    // In the air: the spin of a wheel at rest.
    Wheel& air = car.wheels[2];
    drivetest::LiftIntoAir(&air);
    air.spin = 0.0f;
    SubStep(&air, c.drive, 0.0f, drag);
    EXPECT_EQ(air.tyreWork[Wheel::TYRE_HOLD_TORQUE], c.converted ? holdWhenConverted : 0.0f)
        << c.what;
    EXPECT_FLOAT_EQ(air.spin, c.converted ? 0.0f : c.drive / (kScale * drivetest::kInertia))
        << c.what;
    // On the ground: the drive step holds only the handbrake step.
    Wheel& ground = car.wheels[3];
    ground.spin = ground.spinTarget = 0.1f;
    ground.velocity = V(-0.015f, 0.0f, 0.0f);  // rolling at the wheel's spin
    ground.flags &= ~WHEEL_PREPARED;
    ground.PrepareTraction(0.0f);
    ground.BrakePass(c.drive, 0.0f, drag, &car);
    const float handbrakeStep = ground.tyreWork[Wheel::TYRE_HANDBRAKE_STEP];
    EXPECT_EQ(ground.tyreWork[Wheel::TYRE_DRIVE_SPIN_STEP] == 0.0f, c.converted) << c.what;
    if (c.converted) {
      EXPECT_EQ(ground.tyreWork[Wheel::TYRE_DRIVE_STEP], handbrakeStep) << c.what;
      EXPECT_FLOAT_EQ(handbrakeStep, -holdWhenConverted / kScale) << c.what << ": against the spin";
    }
  }
}

// The brake-limiter option byte of the setup is the option + 128; bits 0
// and 7 together limit a grounded wheel's brake and damage step to 0.95 of
// its traction limit.
struct LimiterCase {
  uint8_t limiter;
  bool limited;
};

const LimiterCase kLimiterCases[] = {{0, false}, {129, true}, {130, false}, {1, false}};

TEST_F(Tyre, BrakeLimiterHoldsTheBrakeStepBelowTheTractionLimit) {
  for (const LimiterCase& c : kLimiterCases) {
    car.brakeLimiter = c.limiter;
    Wheel& w = car.wheels[2];
    w.spin = w.spinTarget = 0.2f;
    w.damageDrag = 300.0f;
    w.flags &= ~WHEEL_PREPARED;
    w.PrepareTraction(1e6f);
    w.BrakePass(0.0f, 1e6f, 0.0f, &car);
    const float unlimited = (300.0f + -1.0f * 1e6f) / kScale;
    const float resist = w.tyreWork[Wheel::TYRE_RESIST_STEP];
    if (c.limited) {
      EXPECT_FLOAT_EQ(resist, -0.95f * w.tractionLimit) << int(c.limiter);
    } else {
      EXPECT_FLOAT_EQ(resist, unlimited) << int(c.limiter);
    }
  }
}

// Grip: the slip curve picks between the ground's low and high grip, never
// above 1; a leaning wheel passes next to nothing.
struct GripCase {
  const char* what;
  float tyreGrip;
  Vec3 contactVelocity;
  float alignment;
  float mu;
  bool goodGrip;
};

const GripCase kGripCases[] = {
    {"no slip: high grip", 1.0f, V(0.0f, 0.0f, 0.0f), 1.0f, 0.985f, true},
    // 9 x slip = 18 gives the curve's last value 0.45.
    {"sliding: toward low grip", 1.0f, V(0.0f, 0.0f, 2.0f), 1.0f, 0.685f + 0.3f * 0.45f, false},
    {"grip factor capped at 1", 5.0f, V(0.0f, 0.0f, 0.0f), 1.0f, 1.0f, true},
    {"leaning wheel", 1.0f, V(0.0f, 0.0f, 0.0f), 0.0f, 0.985f, true},
};

TEST_F(Tyre, GripComesFromSlipAndGroundAndNeverExceedsOne) {
  for (const GripCase& c : kGripCases) {
    gTyreGrip = c.tyreGrip;
    Wheel& w = car.wheels[1];
    w.spin = 0.0f;
    w.contactVelocity = c.contactVelocity;
    w.alignment = c.alignment;
    w.flags &= ~WHEEL_PREPARED;
    const float limit = w.PrepareTraction(0.0f);
    EXPECT_FLOAT_EQ(w.skidAmount, c.mu) << c.what;
    EXPECT_LE(w.skidAmount, 1.0f) << c.what;
    EXPECT_EQ((w.flags & WHEEL_GOOD_GRIP) != 0, c.goodGrip) << c.what;
    const float expected = c.alignment == 0.0f ? kLeastLimit : c.mu * drivetest::kLoad / 6.0f;
    EXPECT_FLOAT_EQ(limit, expected) << c.what;
    EXPECT_EQ(w.tractionWeight, limit) << c.what << ": no brake";
  }
}

TEST_F(Tyre, SideForceOpposesTheSidewaysSlideUpToTheLimit) {
  Wheel& w = car.wheels[0];
  w.contactVelocity = V(0.0f, 0.0f, 0.5f);
  w.sideForce = Vec3{};
  w.PrepareTraction(0.0f);
  // load / 6 is above the limit (mu < 1), so the force is held at the limit.
  EXPECT_LT(w.sideForce.z, 0.0f);
  EXPECT_FLOAT_EQ(w.sideForce.Length(), w.tractionLimit);
  EXPECT_EQ(w.sideForce.x, 0.0f);
  EXPECT_EQ(w.sideForce.y, 0.0f);
}

// The friction ellipse: the limit is tractionLimit along the rolling
// direction and (1 + sideGrip / 4) x tractionLimit along the axle.
struct EllipseCase {
  const char* what;
  Vec3 carVelocity;
  float sideGrip;
  Vec3 expected;
};

constexpr float kLimit = 0.001f;
const float kDiagonal = kLimit * 0.9486833f;  // (1, 1/3) scaled to the limit, x (1, 3)

const EllipseCase kEllipseCases[] = {
    {"along the rolling direction", V(1.0f, 0.0f, 0.0f), 4.0f, V(kLimit, 0.0f, 0.0f)},
    {"across, side grip 4: twice the limit", V(0.0f, 0.0f, 1.0f), 4.0f,
     V(0.0f, 0.0f, 2.0f * kLimit)},
    {"across, side grip 0: the limit", V(0.0f, 0.0f, -1.0f), 0.0f, V(0.0f, 0.0f, -kLimit)},
    {"diagonal, side grip 8", V(1.0f, 0.0f, 1.0f), 8.0f, V(kDiagonal, 0.0f, kDiagonal)},
    {"inside the ellipse: unchanged", V(0.0002f, 0.0f, 0.0003f), 4.0f, V(0.0002f, 0.0f, 0.0003f)},
    {"along the normal: removed", V(0.0f, 5.0f, 0.0f), 4.0f, V(0.0f, 0.0f, 0.0f)},
};

TEST_F(Tyre, GripForceIsCappedByTheFrictionEllipse) {
  for (const EllipseCase& c : kEllipseCases) {
    Wheel& w = car.wheels[1];
    w.spin = w.spinTarget = 0.0f;
    w.velocity = Vec3{};
    w.tyreForce = Vec3{};
    w.flags &= ~WHEEL_PREPARED;
    w.PrepareTraction(0.0f);
    w.BrakePass(0.0f, 0.0f, 0.0f, &car);
    w.tractionLimit = kLimit;
    w.sideGrip = c.sideGrip;
    car.velocity = c.carVelocity;
    w.TractionPass(0.0f, 0.0f, 0.0f, &car);
    EXPECT_NEAR(w.gripForce.x, c.expected.x, 1e-9f) << c.what;
    EXPECT_NEAR(w.gripForce.y, c.expected.y, 1e-9f) << c.what;
    EXPECT_NEAR(w.gripForce.z, c.expected.z, 1e-9f) << c.what;
    const float k2 = 1.0f + 0.25f * c.sideGrip;
    const float ellipse = std::hypot(w.gripForce.x / kLimit, w.gripForce.z / (k2 * kLimit));
    EXPECT_LE(ellipse, 1.0f + 1e-5f) << c.what;
    EXPECT_EQ(w.tyreForce.x, w.gripForce.x) << c.what << ": no rolling resistance at rest";
  }
}

// The rolling speed: the ground speed along rollDir over the radius,
// negative when the wheel moves along rollDir; motion along the contact
// normal does not count.
struct RollCase {
  const char* what;
  Vec3 velocity;
  float radius;
  float expected;
};

const RollCase kRollCases[] = {
    {"along rollDir", V(0.03f, 0.0f, 0.0f), drivetest::kRadius, -0.2f},
    {"against rollDir", V(-0.03f, 0.0f, 0.0f), drivetest::kRadius, 0.2f},
    {"normal motion ignored", V(-0.03f, 0.5f, 0.0f), drivetest::kRadius, 0.2f},
    {"sideways", V(0.0f, 0.0f, 0.03f), drivetest::kRadius, 0.0f},
    {"no radius", V(0.03f, 0.0f, 0.0f), 0.0f, 0.0f},
};

TEST_F(Tyre, RollSpeedTable) {
  for (const RollCase& c : kRollCases) {
    Wheel& w = car.wheels[0];
    w.velocity = c.velocity;
    w.radius = c.radius;
    w.UpdateRollSpeed();
    EXPECT_FLOAT_EQ(w.rollSpeed, c.expected) << c.what;
  }
}

TEST_F(Tyre, GroundedBrakeStopsTheWheelAtZero) {
  for (float spin : {0.05f, -0.05f, 0.3f, -0.3f, 1e-7f}) {
    Wheel& w = car.wheels[2];
    w.spin = w.spinTarget = spin;
    w.velocity = V(-spin * drivetest::kRadius, 0.0f, 0.0f);  // rolling
    SubStep(&w, 0.0f, 1e6f);
    EXPECT_EQ(w.spin, 0.0f) << spin;
  }
}

// In contact the spin becomes spinTarget plus the drive's change plus the
// traction's, which pulls it toward the rolling speed by at most the limit.
TEST_F(Tyre, GroundedDriveIsHeldBackByTraction) {
  Wheel& w = car.wheels[2];
  w.spin = w.spinTarget = 0.1f;
  w.velocity = V(-0.1f * drivetest::kRadius, 0.0f, 0.0f);  // rolling with the ground
  SubStep(&w, 840.0f, 0.0f);
  EXPECT_NEAR(w.driveForce, 0.0f, 1e-9f);
  EXPECT_NEAR(w.spin, 0.1f + 840.0f / (kScale * drivetest::kInertia), 1e-6f);
  w.spin = w.spinTarget = 0.5f;
  w.velocity = Vec3{};  // spinning on the spot
  SubStep(&w, 0.0f, 0.0f);
  EXPECT_EQ(w.driveForce, -w.tractionLimit);
  EXPECT_FLOAT_EQ(w.spin, 0.5f - w.tractionLimit / drivetest::kInertia);
}

// Values a setup may leave at 0 never turn into infinity or NaN.
struct DegenerateCase {
  const char* what;
  void (*change)(Wheel*);
};

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

const DegenerateCase kDegenerateCases[] = {
    {"no radius", [](Wheel* w) { w->radius = 0.0f; }},
    {"no spin inertia", [](Wheel* w) { w->spinInertia = 0.0f; }},
    {"no load", [](Wheel* w) { w->load = 0.0f; }},
    {"no rolling direction", [](Wheel* w) { w->rollDir = Vec3{}; }},
    {"no axle", [](Wheel* w) { w->axle = Vec3{}; }},
    {"no slip curves", [](Wheel* w) {
       delete w->slipCurve;
       delete w->sideSlipCurve;
       w->slipCurve = w->sideSlipCurve = nullptr;
     }},
};

TEST_F(Tyre, DegenerateWheelsStayFinite) {
  for (const DegenerateCase& c : kDegenerateCases) {
    for (bool grounded : {true, false}) {
      Wheel& w = car.wheels[3];
      drivetest::SetUpWheel(&w, folder, 3);
      c.change(&w);
      if (grounded) {
        drivetest::StandOnGround(&w);
      } else {
        drivetest::LiftIntoAir(&w);
      }
      w.spin = w.spinTarget = 0.1f;
      car.velocity = V(0.02f, 0.0f, 0.01f);
      for (int i = 0; i < 6; ++i) SubStep(&w, 840.0f, 500.0f, 20.0f);
      const bool finite = std::isfinite(w.spin) && std::isfinite(w.tractionLimit) &&
                          std::isfinite(w.tractionWeight) && std::isfinite(w.rollSpeed) &&
                          Finite(w.tyreForce) && Finite(w.sideForce) && Finite(w.gripForce);
      EXPECT_TRUE(finite) << c.what << (grounded ? " on the ground" : " in the air");
      for (float v : w.tyreWork) EXPECT_TRUE(std::isfinite(v)) << c.what;
    }
  }
}

}  // namespace
