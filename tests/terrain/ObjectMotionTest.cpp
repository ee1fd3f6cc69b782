// Movable terrain objects on a flat ground: which types wake, how each type
// rests in each mode, pushes, one step's factors, a barrel knocked over and
// a bush springing back, and the bounds of the active list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "ObjectSetFixture.h"

namespace {

using objectset::ExpectNear;
using objectset::ExpectVec;
using objectset::IsFinite;
using objectset::kGroundMapY;
using objectset::kOriginLift;
using objectset::ObjectSet;
using objectset::ObjectSpec;

ObjectSpec OfType(int32_t type) {
  ObjectSpec spec;
  spec.physType = type;
  return spec;
}

// Active-list entries before the end marker.
std::vector<int32_t> ActiveEntries(const TerrainObjectManagger& objects) {
  std::vector<int32_t> entries;
  for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && objects.activeList[i] != ACTIVE_LIST_END; ++i) {
    entries.push_back(objects.activeList[i]);
  }
  return entries;
}

TEST_F(ObjectSet, OnlyMovableTypesWakeAndTakeTheirPartnersPose) {
  const struct {
    int32_t type;
    bool wakes;
  } cases[] = {{0, false}, {1, true},  {2, true},  {3, true},   {4, false}, {5, false},
               {6, false}, {7, false}, {8, false}, {16, false}, {50, true}, {51, true}};
  std::vector<int32_t> woken;
  for (const auto& c : cases) {
    const int32_t index = Add(OfType(c.type));
    TerrainDrawObject& draw = Draw(index);
    draw.axisX.Set(0.0f, 0.0f, -1.0f);
    draw.axisZ.Set(1.0f, 0.0f, 0.0f);
    TerrainPhysObject& phys = Phys(index);
    phys.touched = 1;
    phys.velocity.Set(1.0f, 2.0f, 3.0f);
    phys.force.Set(4.0f, 5.0f, 6.0f);
    phys.pushVector.Set(7.0f, 8.0f, 9.0f);
    phys.pushCount = 5;
    phys.restPoint.Set(1.0f, 1.0f, 1.0f);

    EXPECT_EQ(objects.WakeObject(index), 0) << "type " << c.type;
    EXPECT_EQ(phys.active, c.wakes ? 1 : 0) << "type " << c.type;
    if (!c.wakes) {
      EXPECT_EQ(phys.touched, 1) << "type " << c.type << " is left alone";
      continue;
    }
    woken.push_back(index);
    EXPECT_EQ(phys.touched, 0);
    ExpectVec(phys.restPoint, phys.head, "rest point is the head");
    EXPECT_EQ(phys.vertexCount, objectset::kBlockVertices);
    ExpectVec(phys.axisX, draw.axisX, "axisX");
    ExpectVec(phys.axisZ, draw.axisZ, "axisZ");
    ExpectVec(phys.restAxisX, draw.axisX, "restAxisX");
    ExpectVec(phys.restAxisY, draw.axisY, "restAxisY");
    ExpectVec(phys.restAxisZ, draw.axisZ, "restAxisZ");
    ExpectVec(phys.velocity, Vec3{}, "velocity");
    ExpectVec(phys.force, Vec3{}, "force");
    ExpectVec(phys.pushVector, Vec3{}, "pushVector");
    EXPECT_EQ(phys.pushCount, 0);
  }
  EXPECT_EQ(ActiveEntries(objects), woken);
}

TEST_F(ObjectSet, WakingAnAwakeObjectChangesNothing) {
  const int32_t index = Add(OfType(OBJECT_PHYS_MOVABLE));
  objects.WakeObject(index);
  Phys(index).restPoint.Set(5.0f, 5.0f, 5.0f);
  EXPECT_EQ(objects.WakeObject(index), 0);
  ExpectVec(Phys(index).restPoint, Vec3{5.0f, 5.0f, 5.0f}, "rest point kept");
  EXPECT_EQ(ActiveEntries(objects), std::vector<int32_t>{index});
}

TEST_F(ObjectSet, WakingFillsTheFirstHole) {
  const int32_t first = Add(OfType(OBJECT_PHYS_SPRING));
  const int32_t second = Add(OfType(OBJECT_PHYS_SPRING));
  objects.activeList[0] = 77;
  objects.activeList[1] = ACTIVE_LIST_HOLE;
  objects.activeList[2] = 78;
  objects.activeList[3] = ACTIVE_LIST_END;
  objects.WakeObject(first);
  objects.WakeObject(second);
  EXPECT_EQ(ActiveEntries(objects), (std::vector<int32_t>{77, first, 78, second}));
}

TEST_F(ObjectSet, AFullActiveListLeavesTheObjectAtRest) {
  const int32_t index = Add(OfType(OBJECT_PHYS_GATE_POST));
  // 999 awake objects and the end marker in the last slot.
  for (int i = 0; i < TERRAIN_ACTIVE_LIMIT - 1; ++i) objects.activeList[i] = 5000 + i;
  objects.activeList[TERRAIN_ACTIVE_LIMIT - 1] = ACTIVE_LIST_END;
  Phys(index).touched = 1;
  EXPECT_EQ(objects.WakeObject(index), 0);
  EXPECT_EQ(Phys(index).active, 0);
  EXPECT_EQ(Phys(index).touched, 1);
  EXPECT_EQ(objects.activeList[TERRAIN_ACTIVE_LIMIT - 2], 5000 + TERRAIN_ACTIVE_LIMIT - 2);
  EXPECT_EQ(objects.activeList[TERRAIN_ACTIVE_LIMIT - 1], ACTIVE_LIST_END);

  // Room for one more: it becomes the 999th and the end marker moves last.
  objects.activeList[TERRAIN_ACTIVE_LIMIT - 2] = ACTIVE_LIST_END;
  objects.WakeObject(index);
  EXPECT_EQ(Phys(index).active, 1);
  EXPECT_EQ(objects.activeList[TERRAIN_ACTIVE_LIMIT - 2], index);
  EXPECT_EQ(objects.activeList[TERRAIN_ACTIVE_LIMIT - 1], ACTIVE_LIST_END);
}

TEST_F(ObjectSet, IndicesOutsideTheSetsDoNothing) {
  EXPECT_EQ(objects.IsObjectType(0, OBJECT_DRAW_LIT), 0) << "nothing loaded";
  EXPECT_EQ(objects.StepObject(0), 255) << "nothing loaded: the caller rests the slot";
  EXPECT_EQ(objects.RestObject(0, 2), 0);
  EXPECT_EQ(objects.WakeObject(0), 0);

  const int32_t terrain = Add(OfType(OBJECT_PHYS_SPRING));
  ObjectSpec flag = OfType(OBJECT_PHYS_SPRING);
  flag.event = true;
  flag.drawType = OBJECT_DRAW_PICTURE;
  const int32_t event = Add(flag);
  EXPECT_EQ(objects.IsObjectType(terrain, OBJECT_DRAW_LIT), 1);
  EXPECT_EQ(objects.IsObjectType(event, OBJECT_DRAW_PICTURE), 1);
  EXPECT_EQ(objects.IsObjectType(event, OBJECT_DRAW_LIT), 0);
  for (const int32_t bad : {-1, event + 1, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(objects.IsObjectType(bad, OBJECT_DRAW_LIT), 0) << bad;
    EXPECT_EQ(objects.StepObject(bad), 255) << bad;
    EXPECT_EQ(objects.RestObject(bad, 0), 0) << bad;
    EXPECT_EQ(objects.WakeObject(bad), 0) << bad;
  }
  EXPECT_EQ(objects.activeList[0], ACTIVE_LIST_END);
}

enum RestPose {
  FALLEN,  // the head stays, the partner takes the object's axes
  LOADED,  // the loaded head, the partner's start pose
  SPRUNG,  // the head at its rest point, the partner's pose at load
};

TEST_F(ObjectSet, RestingPerTypeModeAndGameMode) {
  const struct {
    const char* what;
    int32_t type;
    int mode;
    int32_t gameMode;
    RestPose pose;
  } cases[] = {
      {"barrel at rest stays fallen", 3, 0, MODE_TROPHY, FALLEN},
      {"post emptied for a replay block stays fallen", 50, 1, MODE_TROPHY, FALLEN},
      {"post B in a rally stays fallen", 51, 0, MODE_OFF_ROAD_RALLY, FALLEN},
      {"barrel in Catchup goes back", 3, 0, MODE_CATCHUP, SPRUNG},
      {"post in Catchup, replay block", 50, 1, MODE_CATCHUP, SPRUNG},
      {"barrel unloaded", 3, 2, MODE_TROPHY, LOADED},
      {"post B reset in Catchup", 51, 3, MODE_CATCHUP, LOADED},
      {"bush at rest", 1, 0, MODE_TROPHY, SPRUNG},
      {"heavy bush unloaded", 2, 2, MODE_TROPHY, SPRUNG},
      {"bush in Catchup", 1, 1, MODE_CATCHUP, SPRUNG},
  };
  const Vec3 tiltedX{0.0f, -1.0f, 0.0f}, tiltedY{1.0f, 0.0f, 0.0f}, tiltedZ{0.0f, 0.0f, 1.0f};
  const Vec3 movedHead{101.0f, 3.6f, 120.0f}, restPoint{100.5f, 3.9f, 120.0f};
  const Vec3 movedOrigin{100.2f, 3.5f, 120.0f};
  for (const auto& c : cases) {
    gGameLogic.gameMode = c.gameMode;
    const int32_t index = Add(OfType(c.type));
    TerrainPhysObject& phys = Phys(index);
    TerrainDrawObject& draw = Draw(index);
    const Vec3 loadedHead = phys.head;
    const Vec3 loadedOrigin = draw.position;
    objects.WakeObject(index);
    phys.head = movedHead;
    phys.restPoint = restPoint;
    phys.axisX = tiltedX;
    phys.axisY = tiltedY;
    phys.axisZ = tiltedZ;
    draw.position = movedOrigin;

    EXPECT_EQ(objects.RestObject(index, c.mode), 1) << c.what;
    EXPECT_EQ(phys.active, 0) << c.what;
    switch (c.pose) {
      case FALLEN:
        ExpectVec(phys.head, movedHead, c.what);
        ExpectVec(draw.axisX, tiltedX, c.what);
        ExpectVec(draw.axisY, tiltedY, c.what);
        ExpectVec(draw.axisZ, tiltedZ, c.what);
        ExpectVec(draw.position, movedOrigin, c.what);
        break;
      case LOADED:
      case SPRUNG:
        ExpectVec(phys.head, c.pose == LOADED ? loadedHead : restPoint, c.what);
        ExpectVec(draw.axisX, Vec3{1.0f, 0.0f, 0.0f}, c.what);
        ExpectVec(draw.axisY, Vec3{0.0f, 1.0f, 0.0f}, c.what);
        ExpectVec(draw.axisZ, Vec3{0.0f, 0.0f, 1.0f}, c.what);
        ExpectVec(draw.position, loadedOrigin, c.what);
        break;
    }
    EXPECT_EQ(objects.RestObject(index, c.mode), 0) << c.what << ": already at rest";
  }
}

TEST_F(ObjectSet, PushesReachOnlyMovableTypes) {
  enum Push { IMPULSE, HIT };
  const Vec3 j{2.0f, 4.0f, 6.0f}, v{1.0f, -1.0f, 0.5f}, force0{0.1f, 0.0f, 0.0f},
      velocity0{0.5f, 0.5f, 0.5f};
  const struct {
    const char* what;
    int32_t type;
    float mass, arm;
    Push push;
    Vec3 force, velocity;
  } cases[] = {
      {"bush impulse x 0.5", 1, 1.0f, 1.0f, IMPULSE, Sum(force0, Scaled(j, 0.5f)), velocity0},
      {"barrel impulse / (mass arm)", 3, 4.0f, 0.5f, IMPULSE, Sum(force0, Scaled(j, 1.0f / 2.0f)),
       velocity0},
      {"post impulse / (mass arm)", 50, 1.0f, 2.0f, IMPULSE, Sum(force0, Scaled(j, 1.0f / 2.0f)),
       velocity0},
      {"solid ignores an impulse", 6, 1.0f, 1.0f, IMPULSE, force0, velocity0},
      {"marker ignores an impulse", 0, 0.0f, 1.0f, IMPULSE, force0, velocity0},
      {"fence ignores an impulse", 16, 0.0f, 1.0f, IMPULSE, force0, velocity0},
      {"bush hit x 0.04", 1, 1.0f, 1.0f, HIT, Sum(force0, Scaled(j, 0.04f)), velocity0},
      {"light bush hit, mass raised to 0.3", 2, 0.1f, 1.0f, HIT,
       Sum(force0, Scaled(j, 0.4f / (0.3f * 1.0f))), Scaled(v, 0.7f)},
      {"post B hit", 51, 2.0f, 0.5f, HIT, Sum(force0, Scaled(j, 0.4f / (2.0f * 0.5f))),
       Scaled(v, 0.7f)},
      {"cushion ignores a hit", 8, 1.0f, 1.0f, HIT, force0, velocity0},
      {"water ignores a hit", 7, 0.0f, 1.0f, HIT, force0, velocity0},
  };
  for (const auto& c : cases) {
    ObjectSpec spec = OfType(c.type);
    spec.mass = c.mass;
    spec.head = Sum(spec.pivot, Vec3{0.0f, c.arm, 0.0f});
    TerrainPhysObject& phys = Phys(Add(spec));
    phys.force = force0;
    phys.velocity = velocity0;
    if (c.push == IMPULSE) {
      phys.ApplyImpulse(j.x, j.y, j.z);
    } else {
      phys.ApplyHit(j, v);
    }
    ExpectNear(phys.force, c.force, 1e-5f, c.what);
    ExpectNear(phys.velocity, c.velocity, 1e-6f, c.what);
  }
}

TEST_F(ObjectSet, ClearingThePendingForceKeepsTheVelocity) {
  TerrainPhysObject& phys = Phys(Add(OfType(OBJECT_PHYS_MOVABLE)));
  phys.touched = 1;
  phys.force.Set(1.0f, 2.0f, 3.0f);
  phys.velocity.Set(4.0f, 5.0f, 6.0f);
  phys.ClearPendingForce();
  EXPECT_EQ(phys.touched, 0);
  ExpectVec(phys.force, Vec3{}, "force");
  ExpectVec(phys.velocity, Vec3{4.0f, 5.0f, 6.0f}, "velocity");
}

// One step from upright with a push or a spring pull along x: the bush has
// its own force, spring and damping factors.
TEST_F(ObjectSet, OneStepUsesTheFactorsOfItsType) {
  const float damping = 0.9f;
  const struct {
    int32_t type;
    Vec3 force, pull;  // pull = rest point - head
    float velocityX;
  } cases[] = {
      {1, {0.1f, 0, 0}, {}, 0.1f * 4.0f * ((damping + 3.0f) * 0.25f)},
      {2, {0.1f, 0, 0}, {}, 0.1f * 0.02f * damping},
      {3, {0.1f, 0, 0}, {}, 0.1f * 0.02f * damping},
      {1, {}, {0.125f, 0, 0}, 0.125f * 0.004f * ((damping + 3.0f) * 0.25f)},
      {50, {}, {0.125f, 0, 0}, 0.125f * 0.01f * damping},
  };
  for (const auto& c : cases) {
    ObjectSpec spec = OfType(c.type);
    spec.damping = damping;
    const int32_t index = Add(spec);
    TerrainPhysObject& phys = Phys(index);
    objects.WakeObject(index);
    phys.force = c.force;
    phys.restPoint = Sum(phys.head, c.pull);
    EXPECT_EQ(objects.StepObject(index), 0) << "type " << c.type;
    EXPECT_FLOAT_EQ(phys.velocity.x, c.velocityX) << "type " << c.type;
    EXPECT_NEAR(Difference(phys.head, phys.pivot).Length(), phys.armLength, 1e-5f);
  }
}

// Draw axes from a file need not be unit length: a stretched up axis tipped
// flat gives a tilt sine of 2, which is taken as 1.
TEST_F(ObjectSet, AStretchedUpAxisTippedFlatKeepsFiniteAxes) {
  for (const int32_t type : {OBJECT_PHYS_SWING, OBJECT_PHYS_MOVABLE}) {
    const int32_t index = Add(OfType(type));
    Draw(index).axisY.Set(0.0f, 2.0f, 0.0f);
    objects.WakeObject(index);
    TerrainPhysObject& phys = Phys(index);
    phys.head = Sum(phys.pivot, Vec3{1.0f, 0.0f, 0.0f});
    objects.StepObject(index);
    const TerrainDrawObject& draw = Draw(index);
    for (const Vec3* axis : {&draw.axisX, &draw.axisY, &draw.axisZ, &draw.position}) {
      EXPECT_TRUE(IsFinite(*axis)) << "type " << type;
    }
    // A quarter turn about z takes the x row off the ground plane.
    EXPECT_NEAR(std::fabs(draw.axisX.y), 1.0f, 1e-5f) << "type " << type;
  }
}

// Types 1 and 2 shorten the up axis by (cos s + 1) / 2, s the sine of the
// tilt taken as an angle; the others keep it at full length.
TEST_F(ObjectSet, SwingingTypesShortenTheUpAxisByTheCosineOfTheTiltsSine) {
  const float sine = std::sqrt(3.0f) / 2.0f;  // a tilt of 60 degrees
  const struct {
    int32_t type;
    float length;
  } cases[] = {
      {OBJECT_PHYS_SPRING, (std::cos(sine) + 1.0f) * 0.5f},
      {OBJECT_PHYS_SWING, (std::cos(sine) + 1.0f) * 0.5f},
      {OBJECT_PHYS_MOVABLE, 1.0f},
      {OBJECT_PHYS_GATE_POST, 1.0f},
      {OBJECT_PHYS_GATE_POST_B, 1.0f},
  };
  for (const auto& c : cases) {
    const int32_t index = Add(OfType(c.type));
    TerrainPhysObject& phys = Phys(index);
    // Tipped along x before waking: the rest point is the head, nothing pulls.
    phys.head = Sum(phys.pivot, Vec3{sine, 0.5f, 0.0f});
    objects.WakeObject(index);
    objects.StepObject(index);
    const TerrainDrawObject& draw = Draw(index);
    EXPECT_NEAR(draw.axisY.Length(), c.length, 1e-5f) << "type " << c.type;
    // The sideways axis turns by the tilt itself, asin s.
    EXPECT_NEAR(draw.axisX.y, -sine, 1e-5f) << "type " << c.type;
    EXPECT_NEAR(draw.axisX.x, 0.5f, 1e-5f) << "type " << c.type;
  }
}

TEST(TerrainPhysObjectRecord, ANewRecordIsAllZero) {
  // Built over leftover bytes, as the loader's records are on a used heap.
  alignas(TerrainPhysObject) unsigned char storage[sizeof(TerrainPhysObject)];
  std::memset(storage, 0xA5, sizeof storage);
  const TerrainPhysObject* p = new (storage) TerrainPhysObject;
  const Vec3 zero{};
  EXPECT_EQ(p->type, 0);
  EXPECT_EQ(p->lastHitSound, 0);
  EXPECT_EQ(p->active, 0);
  EXPECT_EQ(p->touched, 0);
  EXPECT_EQ(p->radius, 0.0f);
  for (const Vec3* v : {&p->pivot, &p->restPoint, &p->head, &p->loadedHead, &p->drawOrigin,
                        &p->velocity, &p->force, &p->pushVector, &p->pivotDraw, &p->axisX,
                        &p->axisY, &p->axisZ, &p->restAxisX, &p->restAxisY, &p->restAxisZ}) {
    ExpectVec(*v, zero, "vector field");
  }
  EXPECT_EQ(p->linkAxes, nullptr);
  EXPECT_EQ(p->armLength, 0.0f);
  EXPECT_EQ(p->groundClearance, 0.0f);
  EXPECT_EQ(p->hitFraction, 0.0f);
  EXPECT_EQ(p->pushCount, 0);
  EXPECT_EQ(p->mass, 0.0f);
  EXPECT_EQ(p->shapeBytes, 0);
  EXPECT_EQ(p->shapeTree, nullptr);
  EXPECT_EQ(p->shapeData, nullptr);
  EXPECT_EQ(p->quad, nullptr);
  EXPECT_EQ(p->damping, 0.0f);
  EXPECT_EQ(p->startPose, nullptr);
  EXPECT_EQ(p->vertexCount, 0);
  p->~TerrainPhysObject();
}

class PushedObject : public ObjectSet {
 protected:
  static constexpr int kStepLimit = 20000;

  // Runs object stages until the object rests; the stages it took.
  int Settle(int32_t index) {
    const Vec3 start = Phys(index).head;
    int stages = 0;
    lowestHead = start.y;
    while (Phys(index).active != 0 && stages < kStepLimit && IsFinite(Phys(index).head)) {
      StepAwake();
      ClearPushes();
      ++stages;
      const TerrainPhysObject& phys = Phys(index);
      lowestHead = std::min(lowestHead, phys.head.y);
      farthest = std::max(farthest, Difference(phys.head, start).Length());
      shortestUp = std::min(shortestUp, Draw(index).axisY.Length());
    }
    return stages;
  }

  void ClearPushes() {
    for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && objects.activeList[i] != ACTIVE_LIST_END; ++i) {
      if (objects.activeList[i] != ACTIVE_LIST_HOLE) {
        objects.PhysObject(objects.activeList[i])->ClearPendingForce();
      }
    }
  }

  // An event barrel hit sideways at `speed`, left to settle; its index.
  int32_t KnockBarrel(const ObjectSpec& barrel, float speed) {
    const int32_t index = Add(barrel);
    objects.WakeObject(index);
    Phys(index).ApplyHit(Vec3{0.5f, 0.0f, 0.0f}, Vec3{speed, 0.0f, 0.0f});
    steps = Settle(index);
    return index;
  }

  int steps = 0;
  float lowestHead = 0.0f;
  float farthest = 0.0f;
  float shortestUp = 1.0f;
};

TEST_F(PushedObject, AKnockedBarrelFallsAndKeepsItsFallenPose) {
  ObjectSpec barrel;
  barrel.event = true;
  barrel.clearance = 0.2f;  // its half width: lying down, the head is this high
  const int32_t index = KnockBarrel(barrel, 0.8f);
  const TerrainPhysObject& phys = Phys(index);
  const TerrainDrawObject& draw = Draw(index);
  const float lying = kGroundMapY + barrel.clearance;
  ASSERT_EQ(phys.active, 0) << "still moving after " << steps << " steps";
  EXPECT_EQ(objects.activeList[0], ACTIVE_LIST_HOLE) << "its slot was freed";
  EXPECT_NEAR(lowestHead, lying, 1e-5f) << "the ground stopped the head, never below it";
  EXPECT_LT(phys.axisY.y, 0.4f) << "it lies on its side, propped up by the bounce";
  EXPECT_GT(phys.head.x, barrel.pivot.x + 0.9f) << "fallen towards the push";
  EXPECT_NEAR(Difference(phys.head, phys.pivot).Length(), phys.armLength, 1e-5f);
  ExpectVec(draw.axisX, phys.axisX, "partner keeps the fallen axes");
  ExpectVec(draw.axisY, phys.axisY, "partner keeps the fallen axes");
  ExpectVec(draw.axisZ, phys.axisZ, "partner keeps the fallen axes");
  ExpectNear(draw.position, Sum(phys.pivot, Scaled(phys.axisY, kOriginLift)), 1e-5f,
             "origin along the fallen up axis");

  // At rest nothing moves it any more.
  const Vec3 head = phys.head;
  for (int i = 0; i < 10; ++i) StepAwake();
  ExpectVec(phys.head, head, "resting head");
}

TEST_F(PushedObject, InCatchupAKnockedBarrelReturnsToItsLoadPose) {
  gGameLogic.gameMode = MODE_CATCHUP;
  ObjectSpec barrel;
  barrel.event = true;
  const int32_t index = KnockBarrel(barrel, 0.2f);
  const TerrainPhysObject& phys = Phys(index);
  const TerrainDrawObject& draw = Draw(index);
  ASSERT_EQ(phys.active, 0) << "still moving after " << steps << " steps";
  EXPECT_GT(steps, 10);
  ExpectVec(phys.head, barrel.head, "loaded head");
  ExpectVec(draw.position, Sum(barrel.pivot, Vec3{0.0f, kOriginLift, 0.0f}), "load position");
  ExpectVec(draw.axisX, Vec3{1.0f, 0.0f, 0.0f}, "load axes");
  ExpectVec(draw.axisY, Vec3{0.0f, 1.0f, 0.0f}, "load axes");
  ExpectVec(draw.axisZ, Vec3{0.0f, 0.0f, 1.0f}, "load axes");
}

TEST_F(PushedObject, APushedBushSwingsAndSpringsBack) {
  ObjectSpec bush = OfType(OBJECT_PHYS_SPRING);
  const int32_t index = Add(bush);
  objects.WakeObject(index);
  Phys(index).ApplyImpulse(0.05f, 0.0f, 0.0f);
  steps = Settle(index);
  const TerrainPhysObject& phys = Phys(index);
  const TerrainDrawObject& draw = Draw(index);
  EXPECT_GT(farthest, 0.1f) << "the push swung it";
  EXPECT_LT(shortestUp, 0.999f) << "a tilted bush is drawn shorter";
  ASSERT_EQ(phys.active, 0) << "still moving after " << steps << " steps";
  ExpectNear(phys.head, bush.head, 1e-3f, "back upright");
  ExpectVec(draw.position, phys.drawOrigin, "load position");
  ExpectVec(draw.axisY, Vec3{0.0f, 1.0f, 0.0f}, "load axes");
}

}  // namespace
