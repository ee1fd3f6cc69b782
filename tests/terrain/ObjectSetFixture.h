// A small object set built in memory on a flat ground map: objects are
// placed straight into gTerrainObjectManagger's arrays as the loader would
// leave them, and freed again after each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "race/GameLogic.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

namespace objectset {

// Height byte of the flat ground: 48 x 0.21875 = 10.5 world units, 3.5 map units.
constexpr uint8_t kGroundByte = 48;
constexpr float kGroundMapY = 3.5f;
constexpr int32_t kBlockVertices = 4;
// The draw origin stands this far above the pivot along the up axis.
constexpr float kOriginLift = 0.2f;

inline bool IsFalling(int32_t type) {
  return type == OBJECT_PHYS_MOVABLE || type == OBJECT_PHYS_GATE_POST ||
         type == OBJECT_PHYS_GATE_POST_B;
}

struct ObjectSpec {
  int32_t physType = OBJECT_PHYS_MOVABLE;
  bool event = false;
  Vec3 pivot{100.0f, kGroundMapY, 120.0f};
  Vec3 head{100.0f, kGroundMapY + 1.0f, 120.0f};
  uint8_t drawType = OBJECT_DRAW_LIT;
  float mass = 1.0f;
  float damping = 0.9f;
  float clearance = 0.05f;
};

class ObjectSet : public ::testing::Test {
 protected:
  TerrainObjectManagger& objects = gTerrainObjectManagger;

  void SetUp() override {
    gGroundHeights = new uint8_t[GROUND_GRID_POINTS];
    gGroundMaterials = new uint8_t[GROUND_GRID_POINTS]();
    for (int n = 0; n < GROUND_GRID_POINTS; ++n) gGroundHeights[n] = kGroundByte;
    gGameLogic.gameMode = MODE_TROPHY;
    objects.activeList[0] = ACTIVE_LIST_END;
    auto* block = new ObjectBlock;
    block->vertexCount = kBlockVertices;
    block->vertices = new Vec3[kBlockVertices];
    objects.blocks[0] = block;
    objects.blockCount = 1;
  }

  void TearDown() override {
    for (int32_t i = 0; i < objects.physObjectCount; ++i) {
      Free(&objects.physObjects[i], &objects.drawObjects[i]);
    }
    for (int32_t j = 0; j < objects.eventPhysObjectCount; ++j) {
      Free(&objects.eventPhysObjects[j], &objects.eventDrawObjects[j]);
    }
    objects.physObjectCount = objects.drawObjectCount = 0;
    objects.eventPhysObjectCount = objects.eventDrawObjectCount = 0;
    delete[] objects.blocks[0]->vertices;
    delete objects.blocks[0];
    objects.blocks[0] = nullptr;
    objects.blockCount = 0;
    objects.activeList[0] = ACTIVE_LIST_END;
    gGameLogic.gameMode = MODE_TROPHY;
    FreeTaj();
  }

  // Adds a pair as the loader makes it; returns its object index. Terrain
  // objects go before event objects (the event indices follow the terrain
  // count).
  int32_t Add(const ObjectSpec& spec) {
    auto* draw = new TerrainDrawObject;
    draw->type = spec.drawType;
    draw->block = 0;
    draw->position = Sum(spec.pivot, Vec3{0.0f, kOriginLift, 0.0f});
    draw->axisX.Set(1.0f, 0.0f, 0.0f);
    draw->axisY.Set(0.0f, 1.0f, 0.0f);
    draw->axisZ.Set(0.0f, 0.0f, 1.0f);
    draw->scale = 1.0f;
    auto* phys = new TerrainPhysObject;
    phys->type = spec.physType;
    phys->pivot = spec.pivot;
    phys->head = spec.head;
    phys->mass = spec.mass;
    phys->damping = spec.damping;
    phys->groundClearance = spec.clearance;
    phys->radius = 0.3f;
    phys->drawOrigin = draw->position;
    phys->armLength = Difference(spec.head, spec.pivot).Length();
    phys->linkAxes = new LinkAxes{draw->axisX, draw->axisY, draw->axisZ};
    if (IsFalling(spec.physType)) {
      phys->startPose = new PhysStartPose{};
      phys->startPose->pivot = spec.pivot;
      phys->startPose->head = spec.head;
      phys->loadedHead = spec.head;
      phys->vertexCount = kBlockVertices;
      draw->startPose = new DrawStartPose{draw->axisX, draw->axisY, draw->axisZ, draw->position};
    }
    if (spec.event) {
      objects.eventDrawObjects[objects.eventDrawObjectCount++] = draw;
      objects.eventPhysObjects[objects.eventPhysObjectCount++] = phys;
      return objects.physObjectCount + objects.eventPhysObjectCount - 1;
    }
    EXPECT_EQ(objects.eventPhysObjectCount, 0) << "terrain objects first";
    objects.drawObjects[objects.drawObjectCount++] = draw;
    objects.physObjects[objects.physObjectCount++] = phys;
    return objects.physObjectCount - 1;
  }

  TerrainPhysObject& Phys(int32_t index) { return *objects.PhysObject(index); }
  TerrainDrawObject& Draw(int32_t index) { return *objects.DrawObject(index); }

  // The end of the car physics' object stage: step every awake object, rest
  // those that report rest and free their slots.
  void StepAwake() {
    int32_t* list = objects.activeList;
    int last = -1;
    for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && list[i] != ACTIVE_LIST_END; ++i) {
      last = i;
      if (list[i] == ACTIVE_LIST_HOLE) continue;
      if (objects.StepObject(list[i]) != 0 && objects.RestObject(list[i], 0) != 0) {
        list[i] = ACTIVE_LIST_HOLE;
      }
    }
    for (int i = last; i > 0 && list[i] == ACTIVE_LIST_HOLE; --i) list[i] = ACTIVE_LIST_END;
  }

 private:
  static void Free(TerrainPhysObject** phys, TerrainDrawObject** draw) {
    delete (*phys)->linkAxes;
    delete (*phys)->startPose;
    delete *phys;
    *phys = nullptr;
    delete (*draw)->startPose;
    delete[](*draw)->vertexLight;
    delete *draw;
    *draw = nullptr;
  }
};

inline void ExpectVec(const Vec3& actual, const Vec3& expected, const char* what) {
  EXPECT_EQ(actual.x, expected.x) << what;
  EXPECT_EQ(actual.y, expected.y) << what;
  EXPECT_EQ(actual.z, expected.z) << what;
}

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance,
                       const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

inline bool IsFinite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace objectset
