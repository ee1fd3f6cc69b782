// A race car on flat hand-made ground under a fake tick: a box hull with four
// wheels in place of the model files, the way the car list makes it, and one
// frame of the engine's fixed-step loop.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "physics/BoxCar.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"
#include "terrain/TerrainSpline.h"

namespace cartest {

inline uint32_t gFakeTick = 0;
inline uint32_t FakeTick() { return gFakeTick; }

class RaceCarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    heights.assign(GROUND_GRID_POINTS, 0);
    materials.assign(GROUND_GRID_POINTS, 3);
    gGroundHeights = heights.data();
    gGroundMaterials = materials.data();
    savedConfig = gGameConfig;
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    gMultiCar = 0;
    gGameLogic.gameMode = MODE_TROPHY;
    gStartCountdown = -10;
    gReplayCommand = 0;
    gSteering = gThrottle = gBrake = gClutch = 0;
    gShiftRequest = gHandbrake = gStarter = gLowRange = gDriveSwitches = gLookAngle = 0;
    for (float& level : gCarLightLevels) level = 0.0f;
    gCameraView = 0;
    gCameraDistance = 2.5f;
    gFrameTimeFactor = 1.0f;
    gTerrainManagger.cellSize = 72;
    gTerrainManagger.heightScale = 5.25f;
    gTerrainObjectManagger.activeList[0] = ACTIVE_LIST_END;
    car = AddCar();
  }
  void TearDown() override {
    gCarList.UnloadAll();
    gTerrainSpline.count = 0;
    gTerrainSpline.flightStart = 0;
    PlatformSetTickSource(nullptr);
    gGroundHeights = nullptr;
    gGroundMaterials = nullptr;
    gGameConfig = savedConfig;
    gMultiCar = 0;
    gGameLogic.gameMode = MODE_TROPHY;
    gCameraView = 0;
    gFrameTimeFactor = 0.0f;
  }

  // A local box car standing on the ground at the map centre.
  RaceCar* AddCar() {
    RaceCar* added = static_cast<RaceCar*>(gCarList.Add("car"));
    if (added == nullptr) return nullptr;
    BuildBoxCar(added->physics, 2.0f, 0.6f, 0.9f, 4);
    added->physics.isLocal = 1;
    added->physics.isPlayerCar = 1;
    added->physics.gearbox.gearCount = 5;
    added->physics.SetOwnerCar(added);
    added->isLocal = 1;
    added->physics.PlaceCar(0.0f, 0.0f, 0.6f, 0.0f);
    return added;
  }

  // The terrain's intro flight is still running, so the race rules hold the
  // start: the countdown stays where the car's own steps leave it.
  void HoldTheRules() {
    gTerrainSpline.count = SPLINE_CAPACITY;
    gTerrainSpline.flightStart = gFakeTick;
  }

  // One frame of a single-car race; returns the steps it ran.
  int Frame() {
    car->BeginFrame();
    int steps = 0;
    while (car->StepDue() != 0 && steps < 10000) {
      car->StepPhysics();
      car->StepCollisions();
      car->StepRules();
      ++steps;
    }
    car->EndSteps();
    return steps;
  }

  std::vector<uint8_t> heights;
  std::vector<uint8_t> materials;
  GameConfig savedConfig;
  RaceCar* car = nullptr;
};

}  // namespace cartest
