// The object stage of the step against small object sets built in memory:
// each physics type, gate posts by game mode, the proximity push, cushions,
// fences, dents, the search of both collision trees, shaped solids and water.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "ObjectStageFixture.h"
#include "core/Engine.h"
#include "race/GameLogic.h"

namespace {

using objectset::IsFinite;
using objectset::ObjectSpec;
using objectstage::Face;
using objectstage::ObjectStage;

// The car's centre: an arm at map (100, y, 120) stands 0.6 ahead of it and
// 0.3 to its side, clear of the diagonals of the box's top and bottom.
const Vec3 kCarAt{299.4f, 12.0f, 359.7f};
const Vec3 kForward{0.2f, 0.0f, 0.0f};

ObjectSpec OfType(int32_t type, bool event = false) {
  ObjectSpec spec;
  spec.physType = type;
  spec.event = event;
  return spec;
}

bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

bool OnActiveList(const TerrainObjectManagger& objects, int32_t index) {
  for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && objects.activeList[i] != ACTIVE_LIST_END; ++i) {
    if (objects.activeList[i] == index) return true;
  }
  return false;
}

TEST_F(ObjectStage, EachTypeMeetsTheCarInItsOwnWay) {
  enum Effect { NOTHING, ARM, ARM_NO_PUSH, WHEEL_POST };
  const struct {
    int32_t type;
    float mass;
    Effect effect;
  } cases[] = {
      {OBJECT_PHYS_MARKER, 1.0f, NOTHING},    {OBJECT_PHYS_SPRING, 1.0f, ARM},
      {OBJECT_PHYS_SWING, 1.0f, ARM},         {OBJECT_PHYS_MOVABLE, 1.0f, ARM},
      {OBJECT_PHYS_GATE_MARK, 0.0f, ARM_NO_PUSH}, {OBJECT_PHYS_POLE, 0.0f, WHEEL_POST},
      {OBJECT_PHYS_GATE_POST, 1.0f, ARM},     {OBJECT_PHYS_GATE_POST_B, 1.0f, ARM},
      {33, 1.0f, NOTHING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TearDown();
    SetUp();
    ObjectSpec spec = OfType(c.type, c.type >= OBJECT_PHYS_GATE_POST);
    spec.mass = c.mass;
    const int32_t index = Add(spec);
    Index();
    Pose(kCarAt, kForward);
    Collide();
    ASSERT_EQ(car.objectHitCount, 1);
    EXPECT_EQ(car.objectHits[0], index);
    TerrainPhysObject& phys = Phys(index);
    switch (c.effect) {
      case NOTHING:
        EXPECT_TRUE(IsZero(car.linearImpulse));
        EXPECT_EQ(phys.touched, 0);
        EXPECT_EQ(phys.active, 0);
        break;
      case ARM:
        EXPECT_EQ(phys.pushCount, 2) << "through the roof and the floor";
        EXPECT_EQ(phys.active, 1);
        EXPECT_EQ(phys.touched, 1);
        EXPECT_TRUE(OnActiveList(objects, index));
        EXPECT_LT(car.linearImpulse.x, 0.0f) << "the object holds the car back";
        EXPECT_FALSE(IsZero(phys.velocity) && IsZero(phys.force)) << "the object takes the hit";
        break;
      case ARM_NO_PUSH:
        EXPECT_EQ(phys.pushCount, 2);
        EXPECT_TRUE(IsZero(phys.pushVector)) << "no mass, no response";
        EXPECT_TRUE(IsZero(car.linearImpulse));
        EXPECT_FALSE(OnActiveList(objects, index)) << "a marker never moves";
        break;
      case WHEEL_POST:
        EXPECT_TRUE(IsZero(car.linearImpulse));
        for (int32_t w = 0; w < car.wheelCount; ++w) {
          const ContactBuffer& buffer = *car.wheels[w].contacts;
          ASSERT_EQ(buffer.count, 1);
          EXPECT_EQ(buffer.records[0].type, 2);
          EXPECT_EQ(buffer.records[0].a.x, spec.pivot.x * 3.0f);
          EXPECT_EQ(buffer.records[0].b.y, spec.head.y * 3.0f);
          EXPECT_FLOAT_EQ(buffer.records[0].lenAB, 3.0f);
          EXPECT_EQ(buffer.records[0].planeD, spec.clearance * 3.0f) << "the radius";
        }
        break;
    }
    EXPECT_TRUE(IsFinite(car.linearImpulse));
    EXPECT_TRUE(IsFinite(car.angularImpulse));
  }
}

TEST_F(ObjectStage, AFullWheelBufferIgnoresAPost) {
  Add(OfType(OBJECT_PHYS_POLE));
  Index();
  Pose(kCarAt, kForward);
  for (int32_t w = 0; w < car.wheelCount; ++w) car.wheels[w].contacts->count = CONTACT_RECORD_LIMIT - (w & 1);
  car.objectHitCount = 0;
  car.GatherObjectHits();
  car.HandleObjectHits();
  for (int32_t w = 0; w < car.wheelCount; ++w) {
    EXPECT_EQ(car.wheels[w].contacts->count, CONTACT_RECORD_LIMIT) << w;
  }
}

TEST_F(ObjectStage, ABushSpringsBackAndSoundsAtMostEvery300Ms) {
  const int32_t index = Add(OfType(OBJECT_PHYS_SPRING));
  Index();
  std::vector<int32_t> soundTimes;
  for (int step = 0; step < 50; ++step) {
    Pose(kCarAt, kForward);
    Collide();
    if (Phys(index).lastHitSound == car.physicsClock) soundTimes.push_back(car.physicsClock);
    car.physicsClock += PHYSICS_STEP_MS;
  }
  EXPECT_EQ(soundTimes, (std::vector<int32_t>{10000, 10308, 10616}));
  const Vec3 head = ObjectSpec{}.head;
  ASSERT_TRUE(Settle(index, 3000));
  objectset::ExpectNear(Phys(index).head, head, 0.05f, "upright again");
}

TEST_F(ObjectStage, ABarrelKnockedAsideRestsWhereItFell) {
  ObjectSpec barrel = OfType(OBJECT_PHYS_MOVABLE, true);
  barrel.clearance = 0.2f;
  const int32_t index = Add(barrel);
  Index();
  // The car drives through it at 0.3 units per step.
  for (int step = 0; step < 30; ++step) {
    Pose(Sum(kCarAt, Vec3{0.3f * static_cast<float>(step) - 4.5f, 0.0f, 0.0f}), Vec3{0.3f, 0.0f, 0.0f});
    Collide();
    Settle(index, 1);
  }
  const TerrainPhysObject& phys = Phys(index);
  ASSERT_TRUE(Settle(index, 3000));
  EXPECT_FALSE(OnActiveList(objects, index));
  EXPECT_LT(phys.head.y - phys.pivot.y, 0.9f * phys.armLength) << "tipped, not standing";
  EXPECT_GT(phys.head.x, barrel.head.x) << "toward the car's motion";
  const Vec3 rest = phys.head;
  for (int step = 0; step < 100; ++step) StepAwake();
  objectset::ExpectVec(Phys(index).head, rest, "stays fallen");
}

TEST_F(ObjectStage, AMarkerActsOnlyByTheProximityPush) {
  ObjectSpec spec = OfType(OBJECT_PHYS_GATE_MARK);
  spec.mass = 0.0f;
  spec.clearance = 0.5f;  // hull corners within three clearances of its foot
  spec.pivot = Vec3{100.5f, 3.9f, 120.2f};
  spec.head = Vec3{100.5f, 4.9f, 120.2f};
  const int32_t index = Add(spec);
  Index();
  Pose(kCarAt, kForward);
  Collide();
  EXPECT_GT(gPushCount, 0);
  EXPECT_LT(car.linearImpulse.x, 0.0f);
  EXPECT_EQ(Phys(index).touched, 1);
}

TEST_F(ObjectStage, TheProximityPushEndsExactlyAtThreeClearances) {
  // Hull corner 7 lies at (303, 12, 360); the arm's foot 1.5 further on x.
  for (const float clearance : {0.5f, 0.51f}) {
    SCOPED_TRACE(clearance);
    TearDown();
    SetUp();
    ObjectSpec spec = OfType(OBJECT_PHYS_SWING);
    spec.clearance = clearance;
    spec.pivot = Vec3{101.5f, 4.0f, 120.0f};
    spec.head = Vec3{101.5f, 5.0f, 120.0f};
    const int32_t index = Add(spec);
    Phys(index).hitFraction = 0.0f;
    Phys(index).radius = 1.0f;  // found by the search
    Index();
    Pose(Vec3{301.0f, 11.5f, 359.0f}, kForward);
    Collide();
    EXPECT_EQ(gPushCount, clearance > 0.5f ? 1 : 0);
    EXPECT_EQ(IsZero(car.linearImpulse), clearance == 0.5f);
  }
}

TEST_F(ObjectStage, GatePostsCountByGameMode) {
  struct Case {
    const char* what;
    int32_t requested;
    int32_t mode;
    int multiCar;
    bool terrainPost;
    int32_t target;
    int16_t alreadyActive;
    int16_t pickups;   // expected objectPickups (from 5)
    int16_t last;      // expected lastPickup (from -7)
    bool woken;
  } const cases[] = {
      {"practice", MODE_PRACTICE, MODE_TROPHY, 0, false, 0, 0, 5, -7, false},
      {"ordinary", MODE_TROPHY, MODE_TROPHY, 0, false, 0, 0, 6, 1, true},
      {"ordinary, awake", MODE_TROPHY, MODE_TROPHY, 0, false, 0, 1, 5, -7, true},
      {"multi-car, awake: every hit", MODE_TROPHY, MODE_TROPHY, 1, false, 0, 1, 7, 1, true},
      {"terrain post", MODE_TROPHY, MODE_TROPHY, 0, true, 0, 0, 6, -7, true},
      {"first to point, target", MODE_FIRST_TO_POINT, MODE_FIRST_TO_POINT, 0, false, 1, 0, 1, -7,
       false},
      {"first to point, other", MODE_FIRST_TO_POINT, MODE_FIRST_TO_POINT, 0, false, 0, 0, 5, -7,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    gGameLogic.requestedMode = c.requested;
    gGameLogic.gameMode = c.mode;
    gGameLogic.targetPoint = c.target;
    gMultiCar = c.multiCar;
    ObjectSpec far = OfType(OBJECT_PHYS_MOVABLE, !c.terrainPost);
    far.pivot = Vec3{140.0f, 3.5f, 140.0f};
    far.head = Vec3{140.0f, 4.5f, 140.0f};
    Add(far);  // event object 0 (or terrain object 0), far away
    ObjectSpec post = OfType(OBJECT_PHYS_GATE_POST, !c.terrainPost);
    const int32_t index = Add(post);
    Index();
    if (c.alreadyActive) {
      objects.WakeObject(index);
      ASSERT_EQ(Phys(index).active, 1);
    }
    car.objectPickups = 5;
    car.lastPickup = -7;
    Pose(kCarAt, kForward);
    Collide();
    EXPECT_EQ(car.objectPickups, c.pickups);
    EXPECT_EQ(car.lastPickup, c.last);
    EXPECT_EQ(OnActiveList(objects, index), c.woken);
    if (c.mode == MODE_FIRST_TO_POINT) {
      EXPECT_TRUE(IsZero(car.linearImpulse)) << "a target post gives no push";
      objectset::ExpectVec(Phys(index).head, post.head, "at its start");
    }
  }
}

TEST_F(ObjectStage, ATakenTargetPostLeavesTheActiveListAtOnce) {
  gGameLogic.requestedMode = MODE_FIRST_TO_POINT;
  gGameLogic.gameMode = MODE_FIRST_TO_POINT;
  const int32_t index = Add(OfType(OBJECT_PHYS_GATE_POST, true));
  Index();
  objects.WakeObject(index);
  Phys(index).head = Vec3{100.5f, 4.2f, 120.0f};  // leaning
  ASSERT_TRUE(OnActiveList(objects, index));
  Pose(kCarAt, kForward);
  Collide();
  EXPECT_EQ(car.objectPickups, 1);
  EXPECT_FALSE(OnActiveList(objects, index));
  EXPECT_EQ(objects.activeList[0], ACTIVE_LIST_HOLE);
  objectset::ExpectVec(Phys(index).head, ObjectSpec{}.head, "back at its start");
  EXPECT_EQ(Phys(index).pushCount, 0);
  gGameLogic.requestedMode = MODE_TROPHY;
}

TEST_F(ObjectStage, AFenceStopsTheCarOnceForEachBarItMeets) {
  std::vector<Vec3> impulses;
  for (const bool bothBars : {false, true}) {
    TearDown();
    SetUp();
    const int32_t index = Add(OfType(OBJECT_PHYS_FENCE));
    TerrainPhysObject& fence = Phys(index);
    fence.mass = 0.0f;  // a fence file has no mass
    fence.quad = new ObjectQuad{};
    // Bars across the car's side faces at the height of its middle.
    fence.quad->corners[0] = Vec3{100.1f, 4.0f, 118.0f};
    fence.quad->corners[1] = Vec3{100.1f, 4.0f, 122.0f};
    fence.quad->corners[2] = Vec3{100.1f, bothBars ? 4.0f : 9.0f, 118.0f};
    fence.quad->corners[3] = Vec3{100.1f, bothBars ? 4.0f : 9.0f, 122.0f};
    Index();
    Pose(kCarAt, kForward);
    Collide();
    EXPECT_LT(car.linearImpulse.x, 0.0f);
    EXPECT_EQ(fence.touched, 1);
    EXPECT_EQ(fence.pushCount, 0) << "a fence keeps its push record";
    EXPECT_FALSE(OnActiveList(objects, index));
    impulses.push_back(car.linearImpulse);
  }
  EXPECT_EQ(impulses[1].x, 2.0f * impulses[0].x) << "two bars, two equal responses";
}

TEST_F(ObjectStage, AFenceSoundsAtMostEvery500Ms) {
  const int32_t index = Add(OfType(OBJECT_PHYS_FENCE));
  Phys(index).quad = new ObjectQuad{};
  Phys(index).quad->corners[0] = Vec3{100.1f, 4.0f, 118.0f};
  Phys(index).quad->corners[1] = Vec3{100.1f, 4.0f, 122.0f};
  Index();
  std::vector<int32_t> soundTimes;
  for (int step = 0; step < 80; ++step) {
    Pose(kCarAt, kForward);
    Collide();
    if (Phys(index).lastHitSound == car.physicsClock) soundTimes.push_back(car.physicsClock);
    car.physicsClock += PHYSICS_STEP_MS;
  }
  EXPECT_EQ(soundTimes, (std::vector<int32_t>{10000, 10504, 11008}));
}

TEST_F(ObjectStage, HitSoundTimesCompareAcrossTheClockWrap) {
  const int32_t index = Add(OfType(OBJECT_PHYS_SPRING));
  Index();
  Phys(index).lastHitSound = 0x7fffff00;
  car.physicsClock = static_cast<int32_t>(0x80000100u);  // 512 ms later, past the wrap
  Pose(kCarAt, kForward);
  Collide();
  EXPECT_EQ(Phys(index).lastHitSound, car.physicsClock);
}

TEST_F(ObjectStage, ACushionDampsAndPushesAwayFromItsCentre) {
  for (const float start : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(start);
    TearDown();
    SetUp();
    ObjectSpec spec = OfType(OBJECT_PHYS_CUSHION);
    spec.pivot = Vec3{101.5f, 4.0f, 120.0f};
    const int32_t index = Add(spec);
    Phys(index).radius = 2.0f;
    Phys(index).armLength = start;
    Index();
    Pose(Vec3{300.0f, 12.0f, 360.0f}, kForward);
    Collide();
    EXPECT_LT(car.linearImpulse.x, 0.0f) << "toward the centre is damped and pushed back";
    EXPECT_TRUE(IsFinite(car.linearImpulse));
    EXPECT_TRUE(IsFinite(car.angularImpulse));
    EXPECT_TRUE(IsZero(Phys(index).velocity));
    EXPECT_TRUE(IsZero(Phys(index).force)) << "the cushion itself never moves";
    Pose(Vec3{300.0f, 12.0f, 360.0f}, Vec3{-0.2f, 0.0f, 0.0f});
    Collide();
    EXPECT_TRUE(IsZero(car.linearImpulse)) << "moving away: nothing";
  }
}

TEST_F(ObjectStage, ACushionCentredOnTheCarGivesNoDirection) {
  ObjectSpec spec = OfType(OBJECT_PHYS_CUSHION);
  spec.pivot = Vec3{100.0f, 4.0f, 120.0f};
  const int32_t index = Add(spec);
  Phys(index).radius = 2.0f;
  Phys(index).armLength = 0.5f;
  Index();
  // Every hull point moving straight in toward the centre: the offsets
  // cancel, M is zero.
  Pose(Vec3{300.0f, 12.0f, 360.0f}, Vec3{});
  for (int32_t i = 0; i < car.pointCount; ++i) {
    car.worldPoints[i] = Sum(car.position, Scaled(car.rotatedPoints[i], 1.1f));
  }
  Collide();
  EXPECT_TRUE(IsFinite(car.linearImpulse));
  EXPECT_TRUE(IsFinite(car.angularImpulse));
}

TEST_F(ObjectStage, DentsOnlyWithDentingAndNeverAlongThePointsNormal) {
  for (const uint8_t denting : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(denting));
    TearDown();
    SetUp();
    car.hullDenting = denting;
    for (int32_t i = 0; i < car.pointCount; ++i) {
      car.pointInfo[i].dentThreshold = 0.0f;
      car.pointInfo[i].dentOffset = 0.0f;
      car.pointInfo[i].dentGain = 50.0f;
    }
    Add(OfType(OBJECT_PHYS_MOVABLE));
    ObjectSpec fence = OfType(OBJECT_PHYS_FENCE);
    const int32_t fenceIndex = Add(fence);
    Phys(fenceIndex).quad = new ObjectQuad{};
    Phys(fenceIndex).quad->corners[0] = Vec3{100.1f, 4.0f, 118.0f};
    Phys(fenceIndex).quad->corners[1] = Vec3{100.1f, 4.0f, 122.0f};
    Index();
    Pose(kCarAt, Vec3{0.4f, 0.0f, 0.0f});
    Collide();
    int moved = 0;
    for (int32_t i = 0; i < car.pointCount; ++i) {
      const Vec3 delta = Difference(car.bodyPoints[i], car.loadedPoints[i]);
      if (!IsZero(delta)) ++moved;
      EXPECT_NEAR(delta.Dot(car.pointInfo[i].normal), 0.0f, 1e-5f) << i;
      objectset::ExpectNear(car.pointInfo[i].displacement, delta, 1e-5f, "displacement follows");
    }
    if (denting) {
      EXPECT_GE(moved, 2);
    } else {
      EXPECT_EQ(moved, 0);
    }
  }
}

// ---- The search.

TEST_F(ObjectStage, AnObjectExactlyAtTheSearchReachIsNotFound) {
  for (const float x : {101.5f, 101.49f}) {
    SCOPED_TRACE(x);
    TearDown();
    SetUp();
    ObjectSpec spec = OfType(OBJECT_PHYS_MARKER);
    spec.pivot = Vec3{x, 4.0f, 120.0f};
    const int32_t index = Add(spec);
    Phys(index).radius = 0.5f;
    Index();
    Pose(Vec3{300.0f, 12.0f, 360.0f}, kForward);
    car.pointsRadius = 3.0f;  // reach 1 map unit + radius 0.5
    Collide();
    EXPECT_EQ(car.objectHitCount, x < 101.5f ? 1 : 0);
  }
}

TEST_F(ObjectStage, AnObjectInTwoLeavesIsStoredOnce) {
  const int32_t index = Add(OfType(OBJECT_PHYS_MARKER));
  IndexList* lists[2] = {Keep(objectstage::NewIndexList({index})),
                         Keep(objectstage::NewIndexList({index}))};
  CollisionTreeNode back{};
  back.tag = 0;
  CollisionTreeNode front{};
  front.tag = 1;
  CollisionTreeNode root{};
  root.tag = COLLISION_PLANE_TAG;
  root.normal = Vec3{1.0f, 0.0f, 0.0f};
  root.d = 100.0f;  // the car's centre lies on the plane: both sides searched
  root.backChild = &back;
  root.frontChild = &front;
  objects.collisionTree = &root;
  objects.collisionLists = lists;
  Pose(Vec3{300.0f, 12.0f, 360.0f}, kForward);
  Collide();
  EXPECT_EQ(car.objectHitCount, 1);
  EXPECT_EQ(car.objectHits[0], index);
}

TEST_F(ObjectStage, APlaneAwayFromTheCarPrunesItsFarSide) {
  const int32_t index = Add(OfType(OBJECT_PHYS_MARKER));
  IndexList* lists[1] = {Keep(objectstage::NewIndexList({index}))};
  CollisionTreeNode leaf{};
  leaf.tag = 0;
  CollisionTreeNode root{};
  root.tag = COLLISION_PLANE_TAG;
  root.normal = Vec3{1.0f, 0.0f, 0.0f};
  root.d = 90.0f;  // the car is 10 map units in front
  root.backChild = &leaf;
  objects.collisionTree = &root;
  objects.collisionLists = lists;
  Pose(Vec3{300.0f, 12.0f, 360.0f}, kForward);
  Collide();
  EXPECT_EQ(car.objectHitCount, 0);
  leaf.tag = static_cast<int32_t>(0x80000000u) | index;  // a leaf naming one object
  root.frontChild = &leaf;
  root.backChild = nullptr;
  Collide();
  EXPECT_EQ(car.objectHitCount, 1);
}

TEST_F(ObjectStage, TheSearchStopsAt1024Objects) {
  constexpr int32_t kMany = 1100;
  for (int32_t i = 0; i < kMany; ++i) Add(OfType(OBJECT_PHYS_MARKER));
  Index();
  Pose(kCarAt, kForward);
  Collide();
  ASSERT_EQ(car.objectHitCount, CAR_OBJECT_HIT_LIMIT);
  std::set<int32_t> distinct(car.objectHits, car.objectHits + car.objectHitCount);
  EXPECT_EQ(distinct.size(), static_cast<size_t>(CAR_OBJECT_HIT_LIMIT));
  EXPECT_EQ(*distinct.rbegin(), CAR_OBJECT_HIT_LIMIT - 1) << "the first ones found";
}

TEST_F(ObjectStage, TheNearestGatePostIsKeptEvenWhenFar) {
  Add(OfType(OBJECT_PHYS_MARKER));  // a terrain object, so the event set has its offset
  ObjectSpec near = OfType(OBJECT_PHYS_MOVABLE, true);
  Add(near);
  ObjectSpec far = OfType(OBJECT_PHYS_GATE_POST_B, true);
  far.pivot = Vec3{130.0f, 3.5f, 120.0f};
  Add(far);
  ObjectSpec farther = OfType(OBJECT_PHYS_GATE_POST, true);
  farther.pivot = Vec3{60.0f, 3.5f, 120.0f};
  Add(farther);
  Index();
  Pose(kCarAt, kForward);
  Collide();
  EXPECT_EQ(car.nearestGatePost, 1) << "event number, without the offset";
  EXPECT_NEAR(car.nearestGatePostDistance, 30.2f, 0.01f);
  EXPECT_EQ(car.objectHitCount, 2) << "the terrain marker and the barrel";
}

TEST_F(ObjectStage, WithoutTerrainObjectsTheEventSetIsSearchedLikeTheTerrainSet) {
  for (const bool withTerrain : {false, true}) {
    SCOPED_TRACE(withTerrain);
    TearDown();
    SetUp();
    if (withTerrain) {
      ObjectSpec away = OfType(OBJECT_PHYS_MARKER);
      away.pivot = Vec3{10.0f, 3.5f, 10.0f};
      Add(away);
    }
    ObjectSpec post = OfType(OBJECT_PHYS_GATE_POST, true);
    post.pivot = Vec3{102.0f, 3.5f, 120.0f};  // beyond one reach, within four
    Add(post);
    Index();
    Pose(Vec3{300.0f, 12.0f, 360.0f}, kForward);
    Collide();
    EXPECT_EQ(car.objectHitCount, withTerrain ? 1 : 0);
    EXPECT_EQ(car.nearestGatePost, withTerrain ? 0 : -1);
  }
}

TEST_F(ObjectStage, AnEmptyObjectSetFindsNothing) {
  Pose(kCarAt, kForward);
  Collide();
  EXPECT_EQ(car.objectHitCount, 0);
  EXPECT_EQ(car.nearestGatePost, -1);
  EXPECT_TRUE(IsZero(car.linearImpulse));
}

TEST_F(ObjectStage, GatheringClearsThePendingForceOfAwakeObjects) {
  ObjectSpec spec = OfType(OBJECT_PHYS_SWING);
  spec.pivot = Vec3{20.0f, 3.5f, 20.0f};
  const int32_t index = Add(spec);
  objects.WakeObject(index);
  objects.activeList[1] = ACTIVE_LIST_HOLE;
  objects.activeList[2] = ACTIVE_LIST_END;
  Phys(index).force = Vec3{1.0f, 2.0f, 3.0f};
  Phys(index).touched = 1;
  Index();
  Pose(kCarAt, kForward);
  Collide();
  EXPECT_TRUE(IsZero(Phys(index).force));
  EXPECT_EQ(Phys(index).touched, 0);
}

// ---- Shaped solids and water.

class ShapedObject : public ObjectStage {
 protected:
  // A type-6 or type-7 object whose faces are `faces` (a list along the
  // first links), reaching far enough to be found.
  int32_t AddShape(int32_t type, std::vector<ShapeNode> faces) {
    nodes_ = std::move(faces);
    for (size_t i = 0; i + 1 < nodes_.size(); ++i) nodes_[i].first = &nodes_[i + 1];
    ObjectSpec spec = OfType(type);
    spec.pivot = Vec3{10.0f, 4.0f, 10.0f};
    const int32_t index = Add(spec);
    TerrainPhysObject& phys = Phys(index);
    phys.radius = 10.0f;
    phys.shapeTree = nodes_.data();
    phys.shapeBytes = static_cast<uint16_t>(nodes_.size());
    phys.shapeData = new uint8_t[nodes_.size()];
    Index();
    return index;
  }

  std::vector<ShapeNode> nodes_;
};

// A wall at world x = 36 whose solid lies beyond it, over y 6..18 and
// z 18..42 (two faces, projection code 1: tested in y and z).
std::vector<ShapeNode> Wall(int32_t flags) {
  const Vec3 n{1.0f, 0.0f, 0.0f};
  return {Face(Vec3{12.0f, 2.0f, 6.0f}, Vec3{12.0f, 6.0f, 6.0f}, Vec3{12.0f, 2.0f, 14.0f}, n, flags | 1, 0),
          Face(Vec3{12.0f, 6.0f, 6.0f}, Vec3{12.0f, 6.0f, 14.0f}, Vec3{12.0f, 2.0f, 14.0f}, n, flags | 1, 1)};
}

TEST_F(ShapedObject, AHullPointCrossingAWallIsPushedBackAndParkedOutside) {
  AddShape(OBJECT_PHYS_SOLID, Wall(0));
  Pose(Vec3{34.1f, 12.0f, 33.0f}, kForward);  // the front corners at 36.1, before at 35.9
  Collide();
  EXPECT_EQ(car.groundPointCount, 4);
  EXPECT_GT(car.sharedImpulseCount, 0);
  EXPECT_LT(car.sharedLinearImpulse.x, 0.0f);
  for (int32_t i = 4; i < 8; ++i) {
    EXPECT_EQ(car.pointContacts[i].inContact, 1) << i;
    EXPECT_NEAR(car.pointContacts[i].anchor.x, 36.0f - 0.04f, 1e-4f) << "parked outside";
  }
  // Still inside a step later: found crossing again from the parked place.
  ClearImpulses();
  for (int32_t i = 0; i < car.pointCount; ++i) car.pointContacts[i].inContact = 0;
  Collide();
  EXPECT_EQ(car.groundPointCount, 4);
}

TEST_F(ShapedObject, APointRestingOnTheWallOrBehindANoBodyFaceHasNotCrossed) {
  for (const int32_t flags : {0, 0x20000}) {
    SCOPED_TRACE(flags);
    TearDown();
    SetUp();
    AddShape(OBJECT_PHYS_SOLID, Wall(flags));
    const bool resting = flags == 0;
    Pose(Vec3{resting ? 34.0f : 34.1f, 12.0f, 33.0f}, kForward);  // corners exactly on the wall: c = 0
    Collide();
    EXPECT_EQ(car.groundPointCount, 0);
    EXPECT_EQ(car.sharedImpulseCount, 0);
  }
}

TEST_F(ShapedObject, ACrossingJustOutsideAFaceEdgeStillCounts) {
  // The wall's upper edge at world y = 18 (the two faces share it along
  // z 18..42). The car's top corners reach y = 18 + gap; seen in y and z,
  // the cross product at the edge is its length (24) times the gap.
  for (const float gap : {0.0001f, 0.0003f}) {
    SCOPED_TRACE(gap);
    TearDown();
    SetUp();
    AddShape(OBJECT_PHYS_SOLID, Wall(0));
    Pose(Vec3{34.1f, 17.5f + gap, 33.0f}, kForward);
    Collide();
    const int expectedTop = gap * 24.0f < 0.005f ? 2 : 0;
    int top = 0;
    for (const int32_t i : {6, 7}) top += car.pointContacts[i].inContact;
    EXPECT_EQ(top, expectedTop);
  }
}

TEST_F(ShapedObject, WheelsGatherOnlyTheWheelFacesNearThem) {
  std::vector<ShapeNode> faces = Wall(0x10000);
  faces[1].flags = 1;  // the second face is for the body only
  AddShape(OBJECT_PHYS_SOLID, faces);
  Pose(Vec3{34.1f, 12.0f, 30.0f}, kForward);
  car.wheels[0].position = Vec3{35.8f, 12.0f, 30.0f};  // 0.2 before the wall
  car.wheels[1].position = Vec3{30.0f, 12.0f, 30.0f};  // far
  car.wheels[2].position = Vec3{36.3f, 12.0f, 30.0f};  // inside
  car.wheels[3].position = Vec3{34.0f, 12.0f, 30.0f};
  for (int32_t w = 0; w < car.wheelCount; ++w) car.wheels[w].contacts->count = 0;
  Collide();
  EXPECT_EQ(car.wheels[0].contacts->count, 1);
  EXPECT_EQ(car.wheels[1].contacts->count, 0);
  EXPECT_EQ(car.wheels[2].contacts->count, 1);
  EXPECT_EQ(car.wheels[3].contacts->count, 0) << "2 units before: beyond 1.2 radii";
  const TriangleRecord& record = car.wheels[0].contacts->records[0];
  EXPECT_EQ(record.type, 1);
  objectset::ExpectVec(record.a, Scaled(faces[0].cornerA, 3.0f), "first corner");
  objectset::ExpectVec(record.b, Scaled(faces[0].cornerC, 3.0f), "third corner second");
  objectset::ExpectVec(record.c, Scaled(faces[0].cornerB, 3.0f), "second corner third");
  objectset::ExpectVec(record.normal, faces[0].normal, "the record's normal from the winding is the face's");
}

// A water surface at world y = 15 over x, z 12..48, faces pointing down into
// the water.
std::vector<ShapeNode> Pool() {
  const Vec3 down{0.0f, -1.0f, 0.0f};
  return {Face(Vec3{4.0f, 5.0f, 4.0f}, Vec3{16.0f, 5.0f, 4.0f}, Vec3{4.0f, 5.0f, 16.0f}, down, 0, 0),
          Face(Vec3{16.0f, 5.0f, 4.0f}, Vec3{16.0f, 5.0f, 16.0f}, Vec3{4.0f, 5.0f, 16.0f}, down, 0, 1)};
}

TEST_F(ShapedObject, TheHullInWaterIsLiftedAndDraggedAndMarksTheContact) {
  const int32_t index = AddShape(OBJECT_PHYS_VOLUME, Pool());
  Phys(index).armLength = 0.6f;
  Phys(index).groundClearance = 0.2f;
  Pose(Vec3{30.0f, 14.0f, 30.0f}, kForward);  // body under the surface, wheels far above
  Collide();
  EXPECT_EQ(car.waterContact, 2);
  EXPECT_GT(car.linearImpulse.y, 0.0f) << "buoyancy";
  EXPECT_LT(car.linearImpulse.x, 0.0f) << "drag against the motion";
  EXPECT_EQ(gSplashCount, 0) << "no wheel in the water";
}

TEST_F(ShapedObject, WheelsAloneInWaterGiveAPurelyLinearImpulseAndASplash) {
  const int32_t index = AddShape(OBJECT_PHYS_VOLUME, Pool());
  Phys(index).armLength = 0.6f;
  Phys(index).groundClearance = 0.2f;
  Pose(Vec3{30.0f, 30.0f, 30.0f}, kForward);  // body far above the surface
  const float heights[4] = {-0.4f, 0.2f, 0.0f, 1.0f};  // centre above the surface
  for (int32_t w = 0; w < car.wheelCount; ++w) {
    car.wheels[w].position = Vec3{20.0f + 4.0f * w, 15.0f + heights[w], 30.0f};
    car.wheels[w].spin = 1.0f;
  }
  Collide();
  EXPECT_EQ(car.waterContact, 1);
  EXPECT_TRUE(IsZero(car.angularImpulse));
  EXPECT_LT(car.linearImpulse.x, 0.0f);
  EXPECT_EQ(gSplashCount, 1);
  EXPECT_GT(gSplashIntensity, 0.0f);
  EXPECT_FLOAT_EQ(car.wheels[0].spin, 1.0f - 0.04f) << "under the surface: fully in";
  EXPECT_FLOAT_EQ(car.wheels[1].spin, 1.0f - 0.5f * 0.04f) << "half a radius above";
  EXPECT_FLOAT_EQ(car.wheels[2].spin, 1.0f - 0.04f) << "centre on the surface";
  EXPECT_EQ(car.wheels[3].spin, 1.0f) << "more than a radius above";
  objectset::ExpectVec(gSplashPoint, car.position, "no offset");
}

TEST_F(ShapedObject, AWheelOutsideTheWaterFaceIsDry) {
  AddShape(OBJECT_PHYS_VOLUME, Pool());
  Wheel& wheel = car.wheels[0];
  wheel.radius = 0.4f;
  wheel.position = Vec3{60.0f, 14.0f, 30.0f};  // under the surface's plane, beside the pool
  EXPECT_EQ(wheel.VolumeImmersion(nodes_.data()), 0.0f);
  wheel.position = Vec3{30.0f, 15.5f, 30.0f};  // above it by more than the radius
  EXPECT_EQ(wheel.VolumeImmersion(nodes_.data()), 0.0f);
  wheel.position = Vec3{27.0f, 15.2f, 30.0f};
  EXPECT_NEAR(wheel.VolumeImmersion(nodes_.data()), 0.5f, 1e-5f);
}

}  // namespace
