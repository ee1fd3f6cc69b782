// A single-player race over a hand-built course: gate posts along the x
// axis at map x = 100, 120, 140, ... (posts at z = 98 and z = 102), flat
// ground, a box car driven by teleporting it one step at a time, a fake tick
// and the recording doubles; the test runs in its own folder with the
// event's configuration file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RulesDoubles.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "support/TempFolder.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"
#include "terrain/TerrainSpline.h"

namespace rulestest {

inline uint32_t gFakeTick = 0;
inline uint32_t FakeTick() { return gFakeTick; }

constexpr const char* kEventPath = "terrain\\quarry\\quarry.cfg";

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TempFolder>("race_rules", TempFolder::ENTER);
    folder_->Write("terrain/quarry/quarry.cfg", "Dirname=quarry\n");
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    PlatformResetMessages();
    gFatalPending = false;
    heights_.assign(GROUND_GRID_POINTS, 0);
    materials_.assign(GROUND_GRID_POINTS, 3);
    gGroundHeights = heights_.data();
    gGroundMaterials = materials_.data();
    savedConfig_ = gGameConfig;
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    CopyName(gGameConfig.trackConfigPath, kEventPath);
    CopyName(gGameConfig.carName, "Trailblazer");
    gSavedGameConfig = gGameConfig;
    gMultiCar = 0;
    gCameraView = 0;
    gFarPlane = 2736.0f;
    gTerrainSpline.count = 0;
    gPictureObjectHit = 0;
    gTerrainManagger.cellSize = 72;
    gTerrainManagger.heightScale = 5.25f;
    BuildCourse({CHECKPOINT_FIRST, CHECKPOINT_GATE_50, CHECKPOINT_LAST});
    liveHuds = 0;
    car = new RulesCar();
    gCarList.cars[0] = car;
    gCarList.count = 1;
    calls.clear();
  }

  void TearDown() override {
    for (int i = 0; i < EVENT_OBJECT_LIMIT; ++i) gTerrainObjectManagger.eventPhysObjects[i] = nullptr;
    gTerrainObjectManagger.eventPhysObjectCount = 0;
    gGameLogic.Done();
    gCarList.cars[0] = nullptr;
    gCarList.count = 0;
    delete car;
    EXPECT_EQ(liveHuds, 0);
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.checkpointTable = {};
    gGameLogic.tracker = CheckpointTracker();
    gGameConfig = savedConfig_;
    gSavedGameConfig = savedConfig_;
    gGroundHeights = nullptr;
    gGroundMaterials = nullptr;
    gPictureObjectHit = 0;
    gFatalPending = false;
    gCameraView = 0;
    PlatformResetMessages();
    PlatformSetTickSource(nullptr);
    folder_.reset();
  }

  // One gate per kind; gate k's near call type is 10 + k, its far one 20 + k.
  void BuildCourse(const std::vector<uint8_t>& kinds) {
    const size_t gates = kinds.size();
    posts_.assign(2 * gates, TerrainPhysObject());
    for (size_t k = 0; k < gates; ++k) {
      const float x = 100.0f + 20.0f * static_cast<float>(k);
      for (int side = 0; side < 2; ++side) {
        TerrainPhysObject& post = posts_[2 * k + side];
        post.type = OBJECT_PHYS_GATE_POST;
        post.pivot = Vec3{x, 0.0f, side == 0 ? 98.0f : 102.0f};
      }
    }
    for (size_t i = 0; i < posts_.size(); ++i) gTerrainObjectManagger.eventPhysObjects[i] = &posts_[i];
    gTerrainObjectManagger.eventPhysObjectCount = static_cast<int32_t>(posts_.size());
    gGameLogic.checkpointTable = {};
    gCheckpointTable.count = static_cast<int32_t>(gates);
    for (size_t k = 0; k < gates; ++k) {
      gCheckpointTable.entries[k].kind = kinds[k];
      gCheckpointTable.entries[k].value1 = 10 + static_cast<int32_t>(k);
      gCheckpointTable.entries[k].value2 = 20 + static_cast<int32_t>(k);
    }
  }

  // Engine::Load's part: the mode, Init, then the car's StartGameLogic.
  void Start(int mode) {
    gGameConfig.gameModeType = static_cast<uint8_t>(mode);
    gSavedGameConfig = gGameConfig;
    gGameLogic.gameMode = mode;
    gGameLogic.Init();
    gGameLogic.StartGameLogic(car);
    car->physics.physicsClock = 0;
    car->physics.now = 5000;
    calls.clear();
  }

  // The gate post nearest to map (x, z) within 10 map units, -1 for none.
  int32_t NearestPost(float x, float z) const {
    int32_t nearest = -1;
    float best = 10.0f;
    for (size_t i = 0; i < posts_.size(); ++i) {
      const float d = std::hypot(posts_[i].pivot.x - x, posts_[i].pivot.z - z);
      if (d < best) {
        best = d;
        nearest = static_cast<int32_t>(i);
      }
    }
    return nearest;
  }

  // One physics step that ends with the car at map (x, z); the physics'
  // nearest gate post is the nearest one within 10 map units.
  void Step(float x, float z) {
    CarPhysics& p = car->physics;
    p.prevPosition = p.position;
    p.position = Vec3{3.0f * x, 0.0f, 3.0f * z};
    p.nearestGatePost = NearestPost(x, z);
    p.physicsClock += 14;
    p.now += 14;
    gGameLogic.Frame(car);
  }

  // Steps of one map unit along z = 100 from x = from to x = to; returns the
  // race clock of the steps in which the tracker's target moved, by gate.
  std::vector<int32_t> Drive(float from, float to) {
    std::vector<int32_t> passed;
    car->physics.position = Vec3{3.0f * from, 0.0f, 300.0f};
    for (float x = from + 1.0f; x <= to; x += 1.0f) {
      const int32_t before = gGameLogic.tracker.target;
      Step(x, 100.0f);
      if (gGameLogic.tracker.target != before) passed.push_back(car->physics.physicsClock);
    }
    return passed;
  }

  std::unique_ptr<TempFolder> folder_;
  std::vector<uint8_t> heights_;
  std::vector<uint8_t> materials_;
  std::vector<TerrainPhysObject> posts_;
  GameConfig savedConfig_;
  RulesCar* car = nullptr;
};

}  // namespace rulestest
