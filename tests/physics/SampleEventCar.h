// The generated sample car in the generated sample event with the game's own
// object manager (not the step's doubles, though it shares their sample car
// helpers), in a trophy race, with helpers that drive it step by step and
// read where it is going.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "SampleCar.h"
#include "SampleEventPath.h"
#include "race/GameLogic.h"
#include "terrain/TerrainObjectManagger.h"

namespace sampleevent {

using samplecar::Finite;
using samplecar::kEvent;

inline bool IsGatePost(int32_t type) { return type == OBJECT_PHYS_GATE_POST || type == OBJECT_PHYS_GATE_POST_B; }

class SampleEventCarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.requestedMode = MODE_TROPHY;
    ASSERT_NO_FATAL_FAILURE(samplecar::Prepare(&saved));
  }
  void TearDown() override {
    objects.Unload();
    FreeTaj();
    gGameConfig = saved;
    gGameLogic.checkpointTable = {};
  }
  void Load(CarPhysics& car) { samplecar::LoadPhysics(car); }
  void Step(CarPhysics& car, int32_t steer, int32_t throttle, int32_t brake) {
    samplecar::StepCar(car, steer, throttle, brake);
  }

  TerrainObjectManagger& objects = gTerrainObjectManagger;
  GameConfig saved;
};

}  // namespace sampleevent
