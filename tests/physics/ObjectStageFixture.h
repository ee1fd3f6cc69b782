// A box car meeting small object sets built in memory: collision trees and
// index lists over the fixture's objects, faces of shaped objects, and the
// object stage of one step run on its own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "BoxCar.h"
#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "terrain/ObjectSetFixture.h"

namespace objectstage {

inline IndexList* NewIndexList(const std::vector<int32_t>& numbers) {
  const size_t extra = numbers.size() > 1 ? numbers.size() - 1 : 0;
  auto* list = static_cast<IndexList*>(::operator new(sizeof(IndexList) + sizeof(int32_t) * extra));
  list->count = static_cast<int32_t>(numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i) list->numbers[i] = numbers[i];
  return list;
}

// A face in map units with its plane; `flags` as in the files.
inline ShapeNode Face(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, int32_t flags,
                      int32_t faceIndex) {
  ShapeNode node{};
  node.flags = flags;
  node.faceIndex = faceIndex;
  node.cornerA = a;
  node.cornerB = b;
  node.cornerC = c;
  node.normal = normal;
  node.d = normal.Dot(a);
  return node;
}

class ObjectStage : public objectset::ObjectSet {
 protected:
  void SetUp() override {
    ObjectSet::SetUp();
    gMultiCar = 0;
    gGameLogic.requestedMode = MODE_TROPHY;
    gGameLogic.targetPoint = 0;
    gPictureObjectHit = 0;
    ResetSoundLevels();
    if (built_) {  // a table case starts over with a new car
      car.~CarPhysics();
      new (&car) CarPhysics();
    }
    built_ = true;
    cartest::BuildBoxCar(car, 2.0f, 0.5f, 1.0f, 4);
    for (int32_t t = 0; t < car.triangleCount; ++t) {
      BodyTriangle& tri = car.triangles[t];
      Vec3 ab = Difference(car.bodyPoints[tri.b], car.bodyPoints[tri.a]);
      ab.Cross(Difference(car.bodyPoints[tri.c], car.bodyPoints[tri.a]));
      ab.NormalizedTo(&tri.normal);
    }
    car.physicsClock = 10000;
    car.isPlayerCar = 1;
  }

  void TearDown() override {
    objects.collisionTree = nullptr;
    objects.eventCollisionTree = nullptr;
    objects.collisionLists = nullptr;
    objects.eventCollisionLists = nullptr;
    for (IndexList* list : lists_) ::operator delete(list);
    lists_.clear();
    for (int32_t i = 0; i < objects.physObjectCount + objects.eventPhysObjectCount; ++i) {
      TerrainPhysObject& phys = Phys(i);
      delete phys.quad;
      phys.quad = nullptr;
      phys.shapeTree = nullptr;  // the fixture's faces
      delete[] phys.shapeData;
      phys.shapeData = nullptr;
    }
    gMultiCar = 0;
    gGameLogic.requestedMode = MODE_TROPHY;
    ObjectSet::TearDown();
  }

  // One leaf per set naming all of its objects.
  void Index() {
    terrainLeaf_ = CollisionTreeNode{};
    eventLeaf_ = CollisionTreeNode{};
    std::vector<int32_t> terrain, event;
    for (int32_t i = 0; i < objects.physObjectCount; ++i) terrain.push_back(i);
    for (int32_t i = 0; i < objects.eventPhysObjectCount; ++i) event.push_back(i);
    terrainLists_[0] = Keep(NewIndexList(terrain));
    eventLists_[0] = Keep(NewIndexList(event));
    objects.collisionLists = terrainLists_;
    objects.eventCollisionLists = eventLists_;
    objects.collisionTree = objects.physObjectCount > 0 ? &terrainLeaf_ : nullptr;
    objects.eventCollisionTree = objects.eventPhysObjectCount > 0 ? &eventLeaf_ : nullptr;
  }

  IndexList* Keep(IndexList* list) {
    lists_.push_back(list);
    return list;
  }

  // The car upright at `at`, moving by `velocity` per step without turning;
  // every point was one step back along the motion.
  void Pose(const Vec3& at, const Vec3& velocity) {
    car.position = at;
    car.axisX.Set(1.0f, 0.0f, 0.0f);
    car.axisY.Set(0.0f, 1.0f, 0.0f);
    car.axisZ.Set(0.0f, 0.0f, 1.0f);
    car.velocity = velocity;
    car.angularVelocity = Vec3{};
    car.rotationVector = Vec3{};
    car.PontLekepzes();
    for (int32_t i = 0; i < car.pointCount; ++i) {
      car.worldPoints[i] = Difference(Sum(at, car.rotatedPoints[i]), velocity);
      car.pointContacts[i].anchor = car.worldPoints[i];
      car.pointContacts[i].inContact = 0;
    }
    for (int32_t w = 0; w < car.wheelCount; ++w) {
      Vec3 mount;
      car.BodyToWorld(&mount, car.wheels[w].mount);
      car.wheels[w].position = Sum(at, mount);
      car.wheels[w].velocity = velocity;
    }
    ClearImpulses();
  }

  void ClearImpulses() {
    car.linearImpulse = Vec3{};
    car.angularImpulse = Vec3{};
    car.sharedLinearImpulse = Vec3{};
    car.sharedAngularImpulse = Vec3{};
    car.sharedImpulseCount = 0;
    car.groundPointCount = 0;
    car.waterContact = 0;
    for (int32_t w = 0; w < car.wheelCount; ++w) car.wheels[w].contacts->count = 0;
  }

  // The object stage of one step: search, then every object by its type.
  void Collide() {
    car.objectHitCount = 0;
    car.nearestGatePost = -1;
    car.nearestGatePostDistance = 1e20f;
    car.GatherObjectHits();
    ClearStepSoundSums();
    car.HandleObjectHits();
  }

  // The objects' own steps without the car, as the step runs them (the
  // pending pushes cleared after each), until `index` rests; false when it
  // still moves after `limit` steps.
  bool Settle(int32_t index, int limit) {
    for (int step = 0; step < limit && Phys(index).active != 0; ++step) {
      StepAwake();
      for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && objects.activeList[i] != ACTIVE_LIST_END; ++i) {
        if (objects.activeList[i] != ACTIVE_LIST_HOLE) {
          objects.PhysObject(objects.activeList[i])->ClearPendingForce();
        }
      }
    }
    return Phys(index).active == 0;
  }

  CarPhysics car;

 private:
  CollisionTreeNode terrainLeaf_;
  CollisionTreeNode eventLeaf_;
  IndexList* terrainLists_[1] = {};
  IndexList* eventLists_[1] = {};
  std::vector<IndexList*> lists_;
  bool built_ = false;
};

}  // namespace objectstage
