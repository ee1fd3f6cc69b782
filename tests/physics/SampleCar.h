// The generated sample car on the generated ground, loaded as the car object
// loads it, with helpers that drive it step by step.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "StepDoubles.h"
#include "core/Controls.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarModelFiles.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "terrain/GroundMap.h"

namespace samplecar {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr char kCarFolder[] = "car\\Desert_Fox/single";

inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The sample car's engine and gearbox chosen (the settings kept in *saved),
// the sample event's ground loaded, the controls and sounds at rest.
inline void Prepare(GameConfig* saved) {
  gFatalPending = false;
  *saved = gGameConfig;
  std::strcpy(gGameConfig.engineName, "2.5P_4L");
  gGameConfig.automaticClutch = 1;  // the sample car's automatic gearbox
  ASSERT_EQ(LoadGroundMap(kEvent), 0);
  ResetControls();
  ResetSoundLevels();
  gShiftRequest = 0;
}

// The car object's loading of the physics: model files, setup, body matrix,
// as the local player's car.
inline void LoadPhysics(CarPhysics& car) {
  CarBindings bindings;
  ASSERT_TRUE(ReadCarModelFiles(kCarFolder, CarModelPath(kCarFolder, "tor").c_str(), &car, &bindings));
  ASSERT_EQ(car.LoadCarSetup(kCarFolder), 0);
  car.ResetBodyMatrix();
  car.modelFlags |= CAR_MODEL_FILES_LOADED;
  ASSERT_FALSE(gFatalPending);
  car.isLocal = 1;
  car.isPlayerCar = 1;
}

// One whole step of a car with these inputs (16-bit ranges), as the car
// object runs it.
inline void StepCar(CarPhysics& car, int32_t steer, int32_t throttle, int32_t brake, int32_t bits = 0) {
  car.now = car.physicsClock;
  car.SetControls(steer, throttle, bits, brake, 0);  // no clutch pedal
  car.Step();
  car.StepCollisions();
  car.PostStep();
  car.UpdateTouchedObjects();
}

// One vehicle of the sample data with one engine in one race mode.
struct Vehicle {
  const char* car;     // folder under "car\\"
  const char* engine;  // folder under its "engines\\"
  bool multi;
  std::string Name() const { return std::string(car) + " " + engine + (multi ? " multi" : " single"); }
};
// Every vehicle and engine the sample data ships, with the tyres of each
// race mode.
inline constexpr Vehicle kVehicles[] = {
    {"Desert_Fox", "2.5P_4L", false},  {"Desert_Fox", "2.5P_4L", true},   {"Ridge_Runner", "2.5P_4L", false},
    {"Ridge_Runner", "2.5P_4L", true}, {"Ridge_Runner", "3.2P_6L", false}, {"Ridge_Runner", "3.2P_6L", true},
};

class SampleCarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stepdouble::Reset();
    ASSERT_NO_FATAL_FAILURE(Prepare(&saved));
  }
  void TearDown() override {
    FreeTaj();
    gGameConfig = saved;
  }
  void Load(CarPhysics& car) {
    ASSERT_NO_FATAL_FAILURE(LoadPhysics(car));
    car.SetOwnerCar(&owner);
  }
  // The vehicle loaded as the car object loads it.
  void LoadVehicle(CarPhysics& car, const Vehicle& vehicle) {
    const uint8_t was = gGameConfig.multiCar;
    gGameConfig.multiCar = vehicle.multi ? 1 : 0;
    std::strcpy(gGameConfig.engineName, vehicle.engine);
    CarBindings bindings;
    const std::string folder = std::string("car\\") + vehicle.car + (vehicle.multi ? "/multi" : "/single");
    ASSERT_TRUE(ReadCarModelFiles(folder.c_str(), CarModelPath(folder.c_str(), "tor").c_str(), &car, &bindings));
    ASSERT_EQ(car.LoadCarSetup(folder.c_str()), 0);
    gGameConfig.multiCar = was;
    car.ResetBodyMatrix();
    car.modelFlags |= CAR_MODEL_FILES_LOADED;
    ASSERT_FALSE(gFatalPending);
    car.isLocal = 1;
    car.isPlayerCar = 1;
    car.SetOwnerCar(&owner);
  }
  // One whole step with these inputs (16-bit ranges, as the replay gives them).
  void Step(CarPhysics& car, int32_t steer, int32_t throttle, int32_t brake, int32_t bits = 0) {
    StepCar(car, steer, throttle, brake, bits);
  }

  GameConfig saved;
  stepdouble::Car owner;
};

}  // namespace samplecar
