#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CarPhysicsTestCar.h"
#include "core/Controls.h"
#include "physics/CarPhysics.h"
#include "terrain/GroundMap.h"

using cartest::V;

namespace {

// A hand-built height grid installed as the ground map for one test.
class RigidBodyPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    heights.assign(GROUND_GRID_POINTS, 0);
    gGroundHeights = heights.data();
  }
  void TearDown() override { gGroundHeights = nullptr; }
  std::vector<uint8_t> heights;
};

void ExpectVec(const Vec3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void SetMass(CarPhysics& car) {
  car.mass = 2.0f;
  car.inertia = 8.0f;
  car.gyrationRadius = 2.0f;
  for (float& f : car.inertiaFactors) f = 1.0f;
}

TEST_F(RigidBodyPlacement, PlaceCarOnFlatGroundSetsPoseWheelsAndCopies) {
  for (uint8_t& h : heights) h = 32;  // 7.0 world units
  CarPhysics car;
  cartest::BuildCar(car);
  car.rigidHull = 0;
  car.bodyPoints[0] = V(1.0f, 0.0f, 0.0f);
  car.wheels[0].mount = V(0.0f, -1.0f, 2.0f);
  car.wheels[0].spin = 3.0f;
  car.wheels[1].mount = V(0.0f, -1.0f, -2.0f);  // the axle partner, on the other side
  car.gearbox.automatic = 1;
  car.gearbox.gear = 3;
  car.gearbox.shiftTimer = 9;
  car.gearbox.lowRange = 1;
  car.engine.rpm = 4000.0f;
  car.diffs[1].open = 1;
  gThrottle = 1000;
  gDriveSwitches = 3;
  car.PlaceCar(0.0f, 0.0f, 1.5f, 0.0f);
  ExpectVec(car.position, 384.0f, 8.5f, 384.0f);
  ExpectVec(car.placedPosition, 384.0f, 8.5f, 384.0f);
  ExpectVec(car.axisX, 1.0f, 0.0f, 0.0f);
  ExpectVec(car.angularVelocity, 1e-6f, 1e-6f, 0.0f);
  ExpectVec(car.drawPosition, 384.0f, 8.5f, 384.0f);
  ExpectVec(car.prevAxisZ, 0.0f, 0.0f, 1.0f);
  ExpectVec(car.wheels[0].position, 384.0f, 7.5f, 386.0f);
  ExpectVec(car.wheels[0].prevPosition, 384.0f, 7.5f, 386.0f);
  ExpectVec(car.wheels[0].axle, 0.0f, 0.0f, 1.0f);  // from the partner toward this wheel
  ExpectVec(car.wheels[0].prevAxle, 0.0f, 0.0f, 1.0f);
  ExpectVec(car.wheels[1].axle, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(car.wheels[0].spin, 0.0f);
  // The drivetrain starts afresh: first gear of the automatic, idle, nothing held.
  EXPECT_EQ(car.gearbox.gear, 1);
  EXPECT_EQ(car.gearbox.shiftTimer, 0);
  EXPECT_EQ(car.gearbox.lowRange, 0);
  EXPECT_EQ(car.engine.rpm, car.engine.idleRpm);
  EXPECT_EQ(car.diffs[1].open, 0);
  EXPECT_EQ(gThrottle, 0);
  EXPECT_EQ(gDriveSwitches, DRIVE_CENTRE) << "single-car race: the centre locked, the axles open";
  ExpectVec(car.worldPoints[0], 385.0f, 8.5f, 384.0f);
  ExpectVec(car.pointContacts[0].anchor, 385.0f, 8.5f, 384.0f);
  EXPECT_EQ(car.groundDistance, -1.0f);
}

TEST_F(RigidBodyPlacement, PlaceCarOnSlopeTakesTheGroundHeightAndHeading) {
  // Height rises one byte per column: 0.21875 / 3 world units per unit x.
  for (int j = 0; j < GROUND_GRID_SIZE; ++j) {
    for (int i = 0; i < GROUND_GRID_SIZE; ++i) heights[j * 256 + i] = static_cast<uint8_t>(i);
  }
  CarPhysics car;
  car.PlaceCar(0.5f, -10.0f, 2.0f, 1.5707964f);
  EXPECT_FLOAT_EQ(car.position.x, 385.5f);
  EXPECT_FLOAT_EQ(car.position.z, 354.0f);
  EXPECT_NEAR(car.position.y, 128.5f * 0.21875f + 2.0f, 1e-4f);
  // A quarter turn about up: axisX and axisZ swap up to sign, stay unit.
  EXPECT_NEAR(std::fabs(car.axisX.z), 1.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(car.axisZ.x), 1.0f, 1e-6f);
  EXPECT_NEAR(car.axisX.Dot(car.axisZ), 0.0f, 1e-6f);
  ExpectVec(car.axisY, 0.0f, 1.0f, 0.0f);
}

TEST(RigidBodyTransforms, TableAgainstHandValues) {
  CarPhysics car;
  car.axisX = V(0.0f, 0.0f, -1.0f);
  car.axisY = V(0.0f, 1.0f, 0.0f);
  car.axisZ = V(1.0f, 0.0f, 0.0f);
  car.position = V(10.0f, 2.0f, 5.0f);
  car.drawAxisX = V(0.0f, 1.0f, 0.0f);
  car.drawAxisY = V(-1.0f, 0.0f, 0.0f);
  car.drawAxisZ = V(0.0f, 0.0f, 1.0f);
  car.drawPosition = V(1.0f, 1.0f, 1.0f);
  Vec3 out;
  ExpectVec(*car.BodyToWorld(&out, V(1.0f, 2.0f, 3.0f)), 3.0f, 2.0f, -1.0f);
  ExpectVec(*car.WorldToBody(&out, V(13.0f, 4.0f, 4.0f)), 1.0f, 2.0f, 3.0f);
  ExpectVec(*car.WorldToLocal(&out, V(2.0f, 3.0f, 4.0f)), 2.0f, -1.0f, 3.0f);
  ExpectVec(*car.WorldToDrawFrame(&out, V(1.0f, 2.0f, 3.0f)), 2.0f, -1.0f, 3.0f);
  // out may alias the input
  out = V(1.0f, 2.0f, 3.0f);
  ExpectVec(*car.WorldToDrawFrame(&out, out), 2.0f, -1.0f, 3.0f);
}

TEST(RigidBodyTransforms, WorldMatrixIsDrawAxesTimesSway) {
  CarPhysics car;
  car.drawAxisX = V(1.0f, 0.0f, 0.0f);
  car.drawAxisY = V(0.0f, 1.0f, 0.0f);
  car.drawAxisZ = V(0.0f, 0.0f, 1.0f);
  car.ResetBodyMatrix();
  ExpectVec(car.swayUp, 0.0f, 1.0f, 0.0f);
  ExpectVec(car.swayAccel, 0.0f, 0.0f, 0.0f);
  float m[16];
  car.GetWorldMatrix(m);
  const float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], expected[k]) << k;
  // A sway that swaps the first two rows swaps the first two columns.
  const float swap[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(car.bodyMatrix, swap, sizeof swap);
  car.GetWorldMatrix(m);
  const float swapped[16] = {0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], swapped[k]) << k;
}

struct ImpulseCase {
  Vec3 r;
  Vec3 j;
  Vec3 linear;
  Vec3 angular;
};

TEST(RigidBodyImpulses, ApplyImpulseTable) {
  // mass 2, inertia 8, gyration radius 2.
  const ImpulseCase cases[] = {
      {V(0, 0, 0), V(1, 2, 3), V(0.5f, 1.0f, 1.5f), V(0, 0, 0)},       // through the centre
      {V(2, 0, 0), V(2, 0, 0), V(0.5f, 0, 0), V(0, 0, 0)},             // along the lever: a = 1/2, no turn
      {V(2, 0, 0), V(0, 4, 0), V(0, 1.0f, 0), V(0, 0, -0.5f)},         // (0,4,0)x(2,0,0) = (0,0,-8)
      {V(0, 0, 6), V(4, 0, 0), V(0.5f, 0, 0), V(0, 3.0f * 0.75f, 0)},  // a = 3/4, (4,0,0)x(0,0,6) = (0,-24,0)
  };
  for (const ImpulseCase& c : cases) {
    CarPhysics car;
    SetMass(car);
    car.ApplyImpulse(c.r, c.j);
    ExpectVec(car.linearImpulse, c.linear.x, c.linear.y, c.linear.z);
    // (0,-24,0) x 3/4 / 8 = (0,-2.25,0)
    const float sign = (c.r.z == 6.0f) ? -1.0f : 1.0f;
    ExpectVec(car.angularImpulse, c.angular.x, sign * c.angular.y, c.angular.z);
  }
}

TEST(RigidBodyImpulses, SharedImpulsesCountHalfWithFourContacts) {
  CarPhysics car;
  SetMass(car);
  for (int k = 0; k < 4; ++k) car.ApplySharedImpulse(V(0, 0, 0), V(0, 2.0f, 0));
  EXPECT_EQ(car.sharedImpulseCount, 4);
  ExpectVec(car.sharedLinearImpulse, 0, 4.0f, 0);
  car.IntegrateBody();
  ExpectVec(car.velocity, 0, 2.0f, 0);
}

TEST(RigidBodyImpulses, ImpulseResponseTable) {
  CarPhysics car;
  SetMass(car);
  float lin = 0, ang = 0;
  car.ImpulseResponse(V(0, 0, 0), V(0, 1, 0), &lin, &ang);
  EXPECT_FLOAT_EQ(lin, 0.5f);
  EXPECT_FLOAT_EQ(ang, 0.0f);
  // r = (2,0,0), d = (0,1,0): a = 1/2, w = (0,0,-2) / 16, r x w = (0, 0.25, 0).
  car.ImpulseResponse(V(2, 0, 0), V(0, 1, 0), &lin, &ang);
  EXPECT_FLOAT_EQ(lin, 0.25f);
  EXPECT_FLOAT_EQ(ang, 0.25f);
}

TEST(RigidBodyWorld, KeepInsideWorldTable) {
  struct Case { float x; float vx; float push; };
  const Case cases[] = {{12.0f, -1.0f, 0.0f}, {753.0f, 1.0f, 0.0f}, {11.0f, -0.1f, 0.0168f},
                        {11.0f, 0.1f, 0.0024f}, {754.0f, 0.1f, -0.0168f}, {400.0f, 5.0f, 0.0f}};
  for (const Case& c : cases) {
    CarPhysics car;
    car.position = V(c.x, 0.0f, c.x);
    car.velocity = V(c.vx, 0.0f, c.vx);
    car.KeepInsideWorld();
    EXPECT_NEAR(car.linearImpulse.x, c.push, 1e-6f) << c.x;
    EXPECT_NEAR(car.linearImpulse.z, c.push, 1e-6f) << c.x;
  }
}

TEST(RigidBodyIntegrate, RestDampingRemovesSmallSideDriftOnly) {
  CarPhysics car;
  SetMass(car);
  car.velocity = V(0.0005f, 0.0f, 0.0005f);
  car.IntegrateBody();
  EXPECT_FLOAT_EQ(car.velocity.x, 0.0005f);
  EXPECT_EQ(car.velocity.z, 0.0f);
}

TEST(RigidBodyIntegrate, TinyRotationLeavesAxesUntouched) {
  CarPhysics car;
  SetMass(car);
  car.speedAverage = 1.0f;  // no damping
  car.yawRateAverage = 1.0f;
  car.angularVelocity = V(1e-11f, 0.0f, 0.0f);
  car.IntegrateBody();
  ExpectVec(car.axisX, 1, 0, 0);
  ExpectVec(car.axisY, 0, 1, 0);
  ExpectVec(car.axisZ, 0, 0, 1);
}

TEST(RigidBodyIntegrate, ZeroVectorsAndZeroRadiusNeverGiveNaN) {
  CarPhysics car;
  car.mass = 1.0f;
  car.inertia = 1.0f;  // gyration radius left 0
  car.ApplyImpulse(V(0, 0, 0), V(0, 0, 0));
  car.ApplySharedImpulse(V(0, 0, 0), V(0, 1, 0));
  float lin = 0, ang = 0;
  car.ImpulseResponse(V(0, 0, 0), V(0, 0, 0), &lin, &ang);
  EXPECT_TRUE(std::isfinite(lin) && std::isfinite(ang));
  for (int k = 0; k < 100; ++k) car.IntegrateBody();
  EXPECT_TRUE(Finite(car.position) && Finite(car.velocity) && Finite(car.angularVelocity));
  EXPECT_TRUE(Finite(car.axisX) && Finite(car.axisY) && Finite(car.axisZ));
}

TEST(RigidBodyIntegrate, WheelSpinLossAndGravity) {
  CarPhysics car;
  cartest::BuildCar(car);
  SetMass(car);
  car.wheels[0].spin = 0.01f;
  car.wheels[1].spin = -0.0004f;
  car.wheels[0].velocity = V(0, 0, 0);
  car.wheels[0].acceleration = V(0, 0, 0);
  car.wheels[0].position = V(1, 1, 1);
  car.IntegrateBody();
  EXPECT_FLOAT_EQ(car.wheels[0].spin, 0.0095f);
  EXPECT_FLOAT_EQ(car.wheels[0].lastSpin, 0.01f);
  EXPECT_EQ(car.wheels[1].spin, 0.0f);
  EXPECT_FLOAT_EQ(car.wheels[0].velocity.y, -gGravityStep);
  ExpectVec(car.wheels[0].prevPosition, 1, 1, 1);
  EXPECT_NEAR(gGravityStep, 0.00114188f, 1e-8f);
}

std::vector<uint8_t> RunSpinningBody() {
  CarPhysics car;
  SetMass(car);
  car.inertiaFactors[1] = 0.5f;
  car.angularVelocity = V(0.01f, 0.02f, 0.03f);
  car.velocity = V(0.1f, 0.0f, 0.05f);
  for (int k = 0; k < 500; ++k) {
    car.ApplyImpulse(V(1.0f, -0.5f, 0.25f), V(0.0f, 0.001f, 0.0f));
    car.ApplySharedImpulse(V(-1.0f, 0.5f, 0.0f), V(0.0005f, 0.0f, 0.0f));
    car.KeepInsideWorld();
    car.IntegrateBody();
    car.linearImpulse = car.angularImpulse = Vec3{};
    car.sharedLinearImpulse = car.sharedAngularImpulse = Vec3{};
    car.sharedImpulseCount = 0;
  }
  std::vector<uint8_t> bytes(sizeof(Vec3) * 5);
  const Vec3 state[5] = {car.position, car.velocity, car.angularVelocity, car.axisX, car.axisY};
  std::memcpy(bytes.data(), state, bytes.size());
  return bytes;
}

TEST(RigidBodyIntegrate, RepeatsAreBitIdentical) {
  const std::vector<uint8_t> first = RunSpinningBody();
  EXPECT_EQ(first, RunSpinningBody());
}

struct SegmentCase {
  Vec3 p0;
  Vec3 p1;
  int hit;
};

TEST(RigidBodySegment, SegmentHitsTriangleTable) {
  // Triangle in the plane y = 0, normal up.
  const Vec3 a = V(0, 0, 0), b = V(4, 0, 0), c = V(0, 0, 4), n = V(0, 1, 0);
  const SegmentCase cases[] = {
      {V(1, 1, 1), V(1, -1, 1), 1},   // straight through the inside
      {V(1, 1, 1), V(1, 0, 1), 0},    // ends on the plane (t = 1)
      {V(1, 0, 1), V(1, -1, 1), 0},   // starts on the plane (t = 0)
      {V(2, 1, 0), V(2, -1, 0), 0},   // through an edge
      {V(5, 1, 5), V(5, -1, 5), 0},   // outside
      {V(1, 1, 1), V(1, 2, 1), 0},    // one side only
  };
  for (const SegmentCase& s : cases) {
    Vec3 hit;
    float t = -1.0f;
    EXPECT_EQ(SegmentHitsTriangle(s.p0, s.p1, n, a, b, c, &hit, &t), s.hit);
    if (s.hit) {
      EXPECT_FLOAT_EQ(t, 0.5f);
      ExpectVec(hit, 1, 0, 1);
    }
  }
  Vec3 hit;
  float t;
  const Vec3 nan = V(NAN, 0, 0);
  EXPECT_EQ(SegmentHitsTriangle(nan, V(1, -1, 1), n, a, b, c, &hit, &t), 0);
}

}  // namespace
