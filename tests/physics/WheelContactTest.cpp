#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "WheeledCarFixture.h"
#include "physics/CarPhysics.h"
#include "physics/CarSetup.h"
#include "terrain/GroundMap.h"

using wheeltest::ExpectNear;
using wheeltest::Finite;
using wheeltest::GroundTest;
using wheeltest::kHalfWidth;
using wheeltest::kRadius;

namespace {

constexpr float kPi = 3.14159265f;

Vec3 V(float x, float y, float z) { return Vec3{x, y, z}; }

Vec3 Unit(const Vec3& v) {
  Vec3 u;
  v.NormalizedTo(&u);
  return u;
}

// Triangle a = origin, b along +z, c along +x, lying in y = 0; its normal
// points down (-y), toward the plane from above.
TriangleRecord FloorTriangle() {
  TriangleRecord t;
  t.Set(V(0.0f, 0.0f, 0.0f), V(0.0f, 0.0f, 4.0f), V(4.0f, 0.0f, 0.0f));
  return t;
}

// A post from (0, 0, 0) up to (0, 2, 0) of radius 0.1.
TriangleRecord Post() {
  TriangleRecord t;
  t.type = 2;
  t.a = V(0.0f, 0.0f, 0.0f);
  t.b = V(0.0f, 2.0f, 0.0f);
  t.dirAB = V(0.0f, 1.0f, 0.0f);
  t.lenAB = 2.0f;
  t.planeD = 0.1f;
  return t;
}

// A square-ish wall triangle in the plane x = x0 whose normal points +x,
// around (y, z).
TriangleRecord WallFacingPlusX(float x0, float y, float z) {
  TriangleRecord t;
  t.Set(V(x0, y - 5.0f, z - 5.0f), V(x0, y - 5.0f, z + 15.0f), V(x0, y + 15.0f, z - 5.0f));
  return t;
}

TriangleRecord FloorAt(float y0, float x, float z) {
  TriangleRecord t;
  t.Set(V(x - 5.0f, y0, z - 5.0f), V(x - 5.0f, y0, z + 15.0f), V(x + 15.0f, y0, z - 5.0f));
  return t;
}

// The wheel tests that need ground.
class WheelOnGround : public GroundTest {};

bool WheelFinite(const Wheel& w) {
  const WheelContact& c = w.contacts->current;
  return Finite(w.position) && Finite(w.velocity) && Finite(w.slideVelocity) &&
         Finite(w.rollDir) && Finite(w.springForce) && Finite(w.contactVelocity) &&
         Finite(w.normalLoss) && Finite(c.normal) && Finite(c.offset) &&
         std::isfinite(c.planeD) && std::isfinite(w.load) && std::isfinite(w.alignment);
}

TEST(TriangleRecordSet, FillsEdgesNormalAndPlane) {
  TriangleRecord t;
  t.Set(V(1.0f, 2.0f, 3.0f), V(1.0f, 2.0f, 7.0f), V(4.0f, 2.0f, 3.0f));
  EXPECT_EQ(t.type, 1);
  ExpectNear(t.dirAB, V(0.0f, 0.0f, 1.0f), 1e-7f);
  ExpectNear(t.dirAC, V(1.0f, 0.0f, 0.0f), 1e-7f);
  ExpectNear(t.dirBC, V(0.6f, 0.0f, -0.8f), 1e-7f);
  EXPECT_FLOAT_EQ(t.lenAB, 4.0f);
  EXPECT_FLOAT_EQ(t.lenAC, 3.0f);
  EXPECT_FLOAT_EQ(t.lenBC, 5.0f);
  ExpectNear(t.normal, V(0.0f, -1.0f, 0.0f), 1e-7f);
  EXPECT_FLOAT_EQ(t.planeD, -2.0f);
}

TEST(TriangleRecordSet, DegenerateTriangleStaysFinite) {
  TriangleRecord t;
  t.Set(V(1.0f, 1.0f, 1.0f), V(1.0f, 1.0f, 1.0f), V(1.0f, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(t.lenAB, 1e-10f);
  ExpectNear(t.normal, V(0.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_TRUE(Finite(t.dirAB) && Finite(t.dirBC) && std::isfinite(t.planeD));
}

struct PrimitiveCase {
  const char* name;
  bool capsule;
  int32_t passMask;
  Vec3 centre;
  float reach;
  int hit;
  Vec3 normal;
  float depth;
  Vec3 offset;
  float planeD;
};

TEST(TyreAgainstPrimitive, FacesEdgesCornersAndCapsules) {
  const float r2 = 0.70710677f;
  const Vec3 cornerDir = Unit(V(-0.3f, 0.2f, -0.2f));
  const Vec3 hypotenuseP = V(0.3f, 0.2f, 0.3f);
  const PrimitiveCase cases[] = {
      {"face under the centre", false, 1, V(1.0f, 0.3f, 1.0f), 0.5f, 1, V(0.0f, -1.0f, 0.0f), 0.2f,
       V(0.0f, -0.3f, 0.0f), 0.0f},
      {"face, centre below the plane", false, 1, V(1.0f, -0.3f, 1.0f), 0.5f, 1,
       V(0.0f, -1.0f, 0.0f), 0.2f, V(0.0f, 0.3f, 0.0f), 0.0f},
      {"face, foot outside the triangle", false, 1, V(3.0f, 0.3f, 3.0f), 0.5f, 0, {}, 0, {}, 0},
      {"face out of reach", false, 1, V(1.0f, 0.6f, 1.0f), 0.5f, 0, {}, 0, {}, 0},
      {"edge a-b beside the triangle", false, 2, V(-0.3f, 0.3f, 2.0f), 0.5f, 1,
       V(r2, -r2, 0.0f), 0.5f - std::sqrt(0.18f), V(0.3f, -0.3f, 0.0f), 0.0f},
      {"edge b-c measured from b", false, 2, V(2.3f, 0.2f, 2.3f), 0.5f, 1,
       Unit(V(-0.3f, -0.2f, -0.3f)), 0.5f - hypotenuseP.Length(), V(-0.3f, -0.2f, -0.3f),
       Unit(V(-0.3f, -0.2f, -0.3f)).Dot(V(0.0f, 0.0f, 4.0f))},
      {"corner a", false, 4, V(-0.3f, 0.2f, -0.2f), 0.5f, 1,
       V(-cornerDir.x, -cornerDir.y, -cornerDir.z), 0.5f - std::sqrt(0.17f),
       V(0.3f, -0.2f, 0.2f), 0.0f},
      {"corner seen by the edge pass only", false, 2, V(-0.3f, 0.2f, -0.2f), 0.5f, 0, {}, 0, {}, 0},
      {"capsule side, any mask", true, 4, V(0.5f, 1.0f, 0.0f), 0.45f, 1, V(-1.0f, 0.0f, 0.0f),
       0.05f, V(-0.4f, 0.0f, 0.0f), -0.1f},
      {"capsule side out of reach", true, 1, V(0.6f, 1.0f, 0.0f), 0.45f, 0, {}, 0, {}, 0},
      {"capsule cap past b", true, 1, V(0.0f, 2.5f, 0.0f), 0.45f, 1, V(0.0f, -1.0f, 0.0f), 0.05f,
       V(0.0f, -0.4f, 0.0f), -2.1f},
      {"capsule cap before a", true, 1, V(0.3f, -0.4f, 0.0f), 0.45f, 1,
       Unit(V(-0.3f, 0.4f, 0.0f)), 0.05f, V(-0.24f, 0.32f, 0.0f), -0.1f},
      {"capsule cap out of reach", true, 1, V(0.0f, 2.6f, 0.0f), 0.45f, 0, {}, 0, {}, 0},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TriangleRecord record = c.capsule ? Post() : FloorTriangle();
    ContactBuffer buffer;
    buffer.current.passMask = c.passMask;
    ASSERT_EQ(TyreAgainstPrimitive(&buffer, c.centre, c.reach, record), c.hit);
    if (c.hit == 0) continue;
    ExpectNear(buffer.current.normal, c.normal, 1e-6f);
    EXPECT_NEAR(buffer.current.depth, c.depth, 1e-6f);
    ExpectNear(buffer.current.offset, c.offset, 1e-6f);
    EXPECT_NEAR(buffer.current.planeD, c.planeD, 1e-5f);
  }
}

// A centre exactly on an edge line or a corner has no direction toward it:
// the face's normal stands in. On a capsule's axis the normal stays zero.
TEST(TyreAgainstPrimitive, CentreOnTheFeatureGivesAFiniteNormal) {
  const struct {
    const char* name;
    bool capsule;
    int32_t passMask;
    Vec3 centre;
    Vec3 normal;
  } cases[] = {
      {"on edge a-b", false, 2, V(0.0f, 0.0f, 2.0f), V(0.0f, -1.0f, 0.0f)},
      {"on corner b", false, 4, V(0.0f, 0.0f, 4.0f), V(0.0f, -1.0f, 0.0f)},
      {"on the capsule axis", true, 1, V(0.0f, 1.0f, 0.0f), V(0.0f, 0.0f, 0.0f)},
      {"on the capsule end", true, 1, V(0.0f, 2.0f, 0.0f), V(0.0f, 0.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContactBuffer buffer;
    buffer.current.passMask = c.passMask;
    ASSERT_EQ(TyreAgainstPrimitive(&buffer, c.centre, 0.5f, c.capsule ? Post() : FloorTriangle()), 1);
    ExpectNear(buffer.current.normal, c.normal, 0.0f);
    EXPECT_TRUE(Finite(buffer.current.offset) && std::isfinite(buffer.current.planeD));
    EXPECT_GT(buffer.current.depth, 0.0f);
  }
}

TEST(WheelContactResponse, CylinderPointRollDirectionAndPush) {
  const Vec3 tilted = Unit(V(0.0f, 0.6f, 0.8f));
  const struct {
    const char* name;
    Vec3 axle;
    Vec3 offset;
    Vec3 rollDir;
    float alignment;
  } cases[] = {
      {"axle across the normal", V(0.0f, 0.0f, 1.0f), V(0.0f, -kRadius, 0.0f), V(1.0f, 0.0f, 0.0f),
       1.0f},
      {"tilted axle", tilted,
       V(0.0f, -0.8f * kRadius - 0.6f * 0.6f * kHalfWidth, 0.6f * kRadius - 0.6f * 0.8f * kHalfWidth),
       V(1.0f, 0.0f, 0.0f), 0.8f},
      {"axle along the normal", V(0.0f, -1.0f, 0.0f), V(0.0f, -kHalfWidth, 0.0f),
       V(0.0f, 0.0f, 0.0f), 1e-10f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Wheel wheel;
    wheel.radius = kRadius;
    wheel.halfWidth = kHalfWidth;
    wheel.axle = c.axle;
    wheel.position = V(1.0f, 2.0f, 3.0f);
    wheel.contacts->current.normal = V(0.0f, -1.0f, 0.0f);
    wheel.contacts->current.depth = 0.125f;
    wheel.ContactResponse();
    ExpectNear(wheel.contacts->current.offset, c.offset, 1e-6f);
    ExpectNear(wheel.rollDir, c.rollDir, 1e-6f);
    EXPECT_NEAR(wheel.alignment, c.alignment, 1e-6f);
    ExpectNear(wheel.position, V(1.0f, 2.125f, 3.0f), 1e-6f);
  }
}

// The ground's flat cell triangles near a wheel high above them: its own
// cell always, a neighbour row or column when within r x 0.34 of that side.
TEST_F(WheelOnGround, WheelGathersTheCellsNearIt) {
  const struct {
    float fx, fz;
    int32_t records;
  } cases[] = {{0.5f, 0.5f, 2}, {0.1f, 0.5f, 4}, {0.9f, 0.5f, 4}, {0.5f, 0.1f, 4},
               {0.5f, 0.9f, 4}, {0.1f, 0.1f, 8}, {0.9f, 0.9f, 8}, {0.1f, 0.9f, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fx " << c.fx << " fz " << c.fz);
    CarPhysics car;
    wheeltest::BuildWheeledCar(car, 2, V(384.0f, 30.0f, 387.0f));
    Wheel& wheel = car.wheels[0];
    wheel.position = V(3.0f * (128.0f + c.fx), 20.0f, 3.0f * (129.0f + c.fz));
    WheelGroundContact(&wheel, &car, &car.throttle);
    EXPECT_EQ(wheel.contacts->count, c.records);
    EXPECT_EQ(gGroundCell.i, 128);
    EXPECT_EQ(gGroundCell.j, 129);
    EXPECT_EQ(wheel.flags & WHEEL_IN_CONTACT, 0);
    EXPECT_EQ(wheel.load, 0.0f);
  }
}

TEST_F(WheelOnGround, WheelStopsAddingAtTheRecordLimit) {
  CarPhysics car;
  wheeltest::BuildWheeledCar(car, 2, V(384.0f, 30.0f, 387.0f));
  Wheel& wheel = car.wheels[0];
  wheel.position = V(385.5f, 20.0f, 388.5f);
  wheel.contacts->count = CONTACT_RECORD_LIMIT - 1;
  WheelGroundContact(&wheel, &car, &car.throttle);
  EXPECT_EQ(wheel.contacts->count, CONTACT_RECORD_LIMIT);
}

// Flat ground at height 7: a wheel 0.05 into it, or below it, ends one
// reach above the ground with its velocity into the ground removed.
TEST_F(WheelOnGround, SunkWheelIsPushedOutOfFlatGround) {
  Fill(32);  // 7.0 world units
  const float reach = std::sqrt(1.001f) * kRadius;
  const struct {
    const char* name;
    Vec3 start;
    Vec3 velocity;
    Vec3 keptVelocity;
  } cases[] = {
      {"0.05 into the ground", V(385.5f, 7.45f, 388.2f), V(0.01f, -0.02f, 0.003f),
       V(0.01f, 0.0f, 0.003f)},
      {"centre below the ground", V(385.5f, 5.0f, 388.2f), V(0.1f, -0.3f, 0.2f),
       V(0.1f, 0.0f, 0.2f)},
      {"centre lifted onto a cell edge", V(387.0f, 5.0f, 388.5f), V(0.0f, -0.3f, 0.0f),
       V(0.0f, 0.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CarPhysics car;
    wheeltest::BuildWheeledCar(car, 2, V(c.start.x, 8.5f, c.start.z));
    Wheel& wheel = car.wheels[0];
    wheel.position = c.start;
    wheel.velocity = c.velocity;
    wheel.spin = 0.1f;
    WheelGroundContact(&wheel, &car, &car.throttle);
    const WheelContact& contact = wheel.contacts->current;
    EXPECT_NE(wheel.flags & WHEEL_IN_CONTACT, 0);
    EXPECT_NEAR(wheel.position.y, 7.0f + reach, 2e-6f);
    ExpectNear(contact.normal, V(0.0f, -1.0f, 0.0f), 1e-6f);
    ExpectNear(contact.offset, V(0.0f, -kRadius, 0.0f), 1e-6f);
    EXPECT_NEAR(contact.planeD, -(7.0f + reach - kRadius), 2e-6f);
    ExpectNear(wheel.velocity, c.keptVelocity, 1e-7f);
    // The rim turns the contact patch along +x: spin 0.1 x radius.
    ExpectNear(wheel.slideVelocity, V(c.keptVelocity.x + 0.05f, 0.0f, c.keptVelocity.z), 1e-6f);
    EXPECT_NEAR(wheel.alignment, 1.0f, 1e-6f);
  }
}

// Two faces met in one step, depths 0.02 (a wall) and 0.01 (a floor): the
// averaged contact weighs the wall 2:1 and keeps the wall's alignment.
TEST_F(WheelOnGround, ContactsAverageByDepth) {
  const Vec3 centre = V(1.5f, 20.0f, 1.2f);
  const Vec3 axle = V(0.6f, 0.0f, 0.8f);
  const float wallReach = std::sqrt(1.001f - 0.36f) * kRadius + 0.6f * kHalfWidth;
  const float floorReach = std::sqrt(1.001f) * kRadius;
  CarPhysics car;
  wheeltest::BuildWheeledCar(car, 2, V(1.5f, 21.0f, 1.2f));
  Wheel& wheel = car.wheels[0];
  wheel.position = centre;
  wheel.axle = axle;
  wheel.contacts->records[0] = WallFacingPlusX(centre.x + wallReach - 0.02f, centre.y, centre.z);
  wheel.contacts->records[1] = FloorAt(centre.y - floorReach + 0.01f, centre.x, centre.z);
  wheel.contacts->count = 2;
  WheelGroundContact(&wheel, &car, &car.throttle);

  const Vec3 wallOffset = V(0.8f * kRadius + 0.36f * kHalfWidth, 0.0f,
                            -0.6f * kRadius + 0.48f * kHalfWidth);
  const Vec3 floorOffset = V(0.0f, -kRadius, 0.0f);
  const Vec3 mean = V((2.0f * wallOffset.x + floorOffset.x) / 3.0f,
                      (2.0f * wallOffset.y + floorOffset.y) / 3.0f,
                      (2.0f * wallOffset.z + floorOffset.z) / 3.0f);
  const WheelContact& contact = wheel.contacts->current;
  EXPECT_NE(wheel.flags & WHEEL_IN_CONTACT, 0);
  ExpectNear(contact.offset, mean, 1e-4f);
  ExpectNear(contact.normal, Unit(V(2.0f, -1.0f, 0.0f)), 1e-4f);
  EXPECT_NEAR(contact.depth, 0.02f, 1e-5f);
  EXPECT_NEAR(wheel.alignment, 0.8f, 1e-6f);
  ExpectNear(wheel.position, V(centre.x - 0.02f, centre.y + 0.01f, centre.z), 1e-5f);
  Vec3 point = wheel.position;
  point.Add(contact.offset);
  EXPECT_FLOAT_EQ(contact.planeD, point.Dot(contact.normal));
}

// Degenerate contacts never produce NaN: a wheel at rest with its axle
// across, along or without a direction, and a post through the wheel's
// centre, whose contacts have no normal at all (their sum vanishes).
TEST_F(WheelOnGround, DegenerateContactsStayFinite) {
  Fill(32);
  const struct {
    const char* name;
    Vec3 axle;
    bool post;
  } cases[] = {
      {"wheel at rest", V(0.0f, 0.0f, 1.0f), false},
      {"axle along the ground normal", V(0.0f, -1.0f, 0.0f), false},
      {"zero axle", V(0.0f, 0.0f, 0.0f), false},
      {"post through the centre", V(0.0f, 0.0f, 1.0f), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CarPhysics car;
    wheeltest::BuildWheeledCar(car, 2, V(385.5f, 8.5f, 388.2f));
    Wheel& wheel = car.wheels[0];
    wheel.axle = c.axle;
    wheel.position = V(385.5f, 7.1f, 388.2f);
    wheel.spring = 0.01f;
    wheel.damper = 0.01f;
    if (c.post) {
      wheel.position.y = 12.0f;
      TriangleRecord post = Post();
      post.a = V(385.5f, 11.0f, 388.2f);
      post.b = V(385.5f, 13.0f, 388.2f);
      wheel.contacts->records[0] = post;
      wheel.contacts->count = 1;
      wheel.velocity = V(0.01f, 0.0f, 0.0f);
    }
    WheelGroundContact(&wheel, &car, &car.throttle);
    EXPECT_NE(wheel.flags & WHEEL_IN_CONTACT, 0);
    EXPECT_TRUE(WheelFinite(wheel));
    EXPECT_TRUE(Finite(car.linearImpulse) && Finite(car.angularImpulse) &&
                Finite(car.sharedLinearImpulse) && Finite(car.sharedAngularImpulse));
    if (c.post) {
      ExpectNear(wheel.contacts->current.normal, V(0.0f, 0.0f, 0.0f), 0.0f);
      ExpectNear(wheel.velocity, V(0.01f, 0.0f, 0.0f), 0.0f);
    }
  }
}

// A wheel in the air one unit under the body of a car with the world axes:
// travel 0.25, 0.125 one step ago.
struct SuspensionRig {
  CarPhysics car;
  Wheel* wheel = nullptr;
  explicit SuspensionRig(float wheelX) {
    wheeltest::BuildWheeledCar(car, 2, V(384.0f, 21.0f, 384.0f));
    wheel = &car.wheels[0];
    wheel->position = V(384.0f + wheelX, 20.0f, 384.0f);
    wheel->mount = V(0.0f, -1.0f, 0.0f);
    wheel->mountHeight = -1.25f;
    wheel->maxLift = 10.0f;
    wheel->prevTravel = 0.125f;
  }
};

TEST_F(WheelOnGround, SpringDamperAndStiffSuspension) {
  const struct {
    const char* name;
    float stiff, spring, damper, health, maxLift, moveForce, wheelX;
    Vec3 force;
  } cases[] = {
      {"spring", 0.0f, 0.04f, 0.0f, 1.0f, 10.0f, 0.0f, 0.0f, V(0.0f, 0.01f, 0.0f)},
      {"stiff spring 1.33 times", 1.0f, 0.04f, 0.0f, 1.0f, 10.0f, 0.0f, 0.0f, V(0.0f, 0.0133f, 0.0f)},
      {"damper", 0.0f, 0.0f, 0.2f, 1.0f, 10.0f, 0.0f, 0.0f, V(0.0f, 0.025f, 0.0f)},
      {"stiff damper 1.2 times", 1.0f, 0.0f, 0.2f, 1.0f, 10.0f, 0.0f, 0.0f, V(0.0f, 0.03f, 0.0f)},
      {"worn spring gives way at its limit", 0.0f, 0.04f, 0.0f, 0.5f, -1.0f, 0.0f, 0.0f,
       V(0.0f, 0.005f, 0.0f)},
      {"sound spring at its limit", 0.0f, 0.04f, 0.0f, 0.95f, -1.0f, 0.0f, 0.0f,
       V(0.0f, 0.01f, 0.0f)},
      {"worn spring below its limit", 0.0f, 0.04f, 0.0f, 0.5f, 10.0f, 0.0f, 0.0f,
       V(0.0f, 0.01f, 0.0f)},
      {"mount hold fore and aft", 0.0f, 0.0f, 0.0f, 1.0f, 10.0f, 0.2f, 0.25f,
       V(0.0625f, 0.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gStiffSuspension = c.stiff;
    SuspensionRig rig(c.wheelX);
    Wheel& wheel = *rig.wheel;
    wheel.spring = c.spring;
    wheel.damper = c.damper;
    wheel.health = c.health;
    wheel.maxLift = c.maxLift;
    wheel.moveForce = c.moveForce;
    wheel.moveDamping = 0.5f;
    wheel.prevForeAftOffset = 0.125f;
    WheelGroundContact(&wheel, &rig.car, &rig.car.throttle);
    EXPECT_FLOAT_EQ(wheel.travel, 0.25f);
    ExpectNear(wheel.springForce, c.force, 1e-7f);
    ExpectNear(wheel.acceleration,
               V(-c.force.x / 0.17f, -c.force.y / 0.17f, -c.force.z / 0.17f), 1e-6f);
    EXPECT_EQ(wheel.load, 0.0f);
  }
  gStiffSuspension = 0.0f;
}

// A travel change of more than r/8 in one step after the first 3000 ms of
// a car that dents wears spring and damper alike, never below 0.2.
TEST_F(WheelOnGround, HardHitsWearTheSuspension) {
  const float u = 0.023333f;
  const struct {
    const char* name;
    uint8_t denting;
    int32_t clock;
    float jump;
    float health;
  } cases[] = {
      {"hit of one radius", 1, 3001, 0.5f, 1.0f - 150.0f * u * u},
      {"before 3000 ms", 1, 3000, 0.5f, 1.0f},
      {"car that does not dent", 0, 5000, 0.5f, 1.0f},
      {"exactly r/8", 1, 5000, 0.0625f, 1.0f},
      {"very hard hit", 1, 5000, 2.5f, 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SuspensionRig rig(0.0f);
    rig.car.hullDenting = c.denting;
    rig.car.physicsClock = c.clock;
    rig.wheel->prevTravel = 0.25f - c.jump;
    WheelGroundContact(rig.wheel, &rig.car, &rig.car.throttle);
    EXPECT_NEAR(rig.wheel->health, c.health, 1e-6f);
    EXPECT_EQ(rig.wheel->damperHealth, rig.wheel->health);
    const float wear = 1.0f - c.health;
    EXPECT_NEAR(rig.wheel->damageDrag, wear * wear * 2000.0f, 1e-3f);
  }
}

TEST_F(WheelOnGround, LoadFollowsTheNormalForceWithinTheCarsWeight) {
  Fill(32);
  const float reach = std::sqrt(1.001f) * kRadius;
  const struct {
    const char* name;
    float previousLoad;
    float spring;
  } cases[] = {{"half the normal force", 0.0f, 0.01f}, {"capped at the weight", 0.01f, 0.01f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CarPhysics car;
    wheeltest::BuildWheeledCar(car, 2, V(385.5f, 8.5f, 388.2f));
    Wheel& wheel = car.wheels[0];
    wheel.position = V(385.5f, 7.45f, 388.2f);
    wheel.mount = V(0.0f, -1.0f, 0.0f);
    wheel.mountHeight = -1.1f;
    wheel.spring = c.spring;
    wheel.load = c.previousLoad;
    WheelGroundContact(&wheel, &car, &car.throttle);
    const float travel = (7.0f + reach - 8.5f) + 1.1f;
    const float expected = std::fmin((travel * c.spring + c.previousLoad) / 2.0f, gGravityStep * 2.0f);
    EXPECT_NEAR(wheel.load, expected, 1e-6f);
  }
}

TEST(WheelUpdateAxle, PairSharesOneAxleBentByWear) {
  const struct {
    const char* name;
    float steer, health, angle0, angle1;
    Vec3 axle0, axle1;
  } cases[] = {
      {"straight", 0.0f, 1.0f, 0.0f, 0.0f, V(0.0f, 0.0f, -1.0f), V(0.0f, 0.0f, -1.0f)},
      {"steered", 0.5f, 1.0f, 0.0f, 0.0f, Unit(V(-0.5f, 0.0f, -1.0f)), Unit(V(-0.5f, 0.0f, -1.0f))},
      {"bent, angles 0", 0.0f, 0.6f, 0.0f, 0.0f, Unit(V(0.0f, 0.1f, -1.0f)),
       Unit(V(0.0f, -0.1f, -1.0f))},
      {"bent, angles reduced into one turn", 0.0f, 0.6f, 2.5f * kPi, -1.5f * kPi,
       Unit(V(-0.1f, 0.0f, -1.0f)), Unit(V(0.1f, 0.0f, -1.0f))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Wheel wheels[2];
    LinkAxlePartners(wheels, 2);
    wheels[0].position = V(5.0f, 1.0f, 4.0f);
    wheels[1].position = V(5.0f, 1.0f, 6.0f);
    wheels[0].steerAngle = c.steer;
    wheels[0].health = c.health;
    wheels[0].angle = c.angle0;
    wheels[1].angle = c.angle1;
    wheels[0].UpdateAxle(V(1.0f, 0.0f, 0.0f));
    ExpectNear(wheels[0].axle, c.axle0, 2e-6f);
    ExpectNear(wheels[1].axle, c.axle1, 2e-6f);
  }
}

TEST(WheelUpdateAxle, DegeneratePairsStayFinite) {
  Wheel together[2];
  LinkAxlePartners(together, 2);
  together[0].health = 0.5f;
  together[0].UpdateAxle(V(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(Finite(together[0].axle) && Finite(together[1].axle));

  Wheel alone;  // the last wheel of an odd count
  alone.axle = V(0.0f, 0.0f, 1.0f);
  alone.UpdateAxle(V(1.0f, 0.0f, 0.0f));
  ExpectNear(alone.axle, V(0.0f, 0.0f, 1.0f), 0.0f);
}

TEST(WheelMatrix, ColumnsAreAxleAndTurnedSpokes) {
  CarPhysics car;
  wheeltest::BuildWheeledCar(car, 8, V(0.0f, 0.0f, 0.0f));
  for (int32_t i = 0; i < 8; ++i) car.wheels[i].drawAxle = V(0.0f, 0.0f, 1.0f);
  car.wheels[2].drawAngle = 0.5f * kPi;
  const struct {
    int32_t index;
    Vec3 col0, col1, col2;
  } cases[] = {
      {0, V(0.0f, 0.0f, 1.0f), V(0.0f, -1.0f, 0.0f), V(1.0f, 0.0f, 0.0f)},
      {1, V(0.0f, 0.0f, -1.0f), V(0.0f, -1.0f, 0.0f), V(1.0f, 0.0f, 0.0f)},
      {2, V(0.0f, 0.0f, 1.0f), V(1.0f, 0.0f, 0.0f), V(0.0f, 1.0f, 0.0f)},
      {4, V(0.0f, 0.0f, 1.0f), V(0.0f, -1.0f, 0.0f), V(1.0f, 0.0f, 0.0f)},
      {5, V(0.0f, 0.0f, -1.0f), V(0.0f, -1.0f, 0.0f), V(1.0f, 0.0f, 0.0f)},
      {6, V(0.0f, 0.0f, -1.0f), V(0.0f, -1.0f, 0.0f), V(1.0f, 0.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wheel " << c.index);
    float m[16];
    car.GetWheelMatrix(m, c.index);
    ExpectNear(V(m[0], m[4], m[8]), c.col0, 1e-6f);
    ExpectNear(V(m[1], m[5], m[9]), c.col1, 1e-6f);
    ExpectNear(V(m[2], m[6], m[10]), c.col2, 1e-6f);
    ExpectNear(V(m[3], m[7], m[11]), V(0.0f, 0.0f, 0.0f), 0.0f);
    ExpectNear(V(m[12], m[13], m[14]), V(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(m[15], 1.0f);
  }
  float m[16];
  car.GetWheelMatrix(m, 8);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], (k % 5 == 0) ? 1.0f : 0.0f) << k;
}

}  // namespace
