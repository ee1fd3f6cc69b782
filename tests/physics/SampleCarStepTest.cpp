// The generated sample car on the generated ground: it loads from its files,
// is placed, and steps under scripted controls; two runs of the same inputs
// end in the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "CarPhysicsTestCar.h"
#include "StepDoubles.h"
#include "core/Controls.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarModelFiles.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "terrain/GroundMap.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr char kCarFolder[] = "car\\Desert_Fox/single";

class SampleCarStep : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    saved = gGameConfig;
    std::strcpy(gGameConfig.engineName, "2.5P_4L");
    ASSERT_EQ(LoadGroundMap(kEvent), 0);
    stepdouble::Reset();
  }
  void TearDown() override {
    FreeTaj();
    gGameConfig = saved;
  }
  // The car object's loading of the physics: model files, setup, body matrix.
  void Load(CarPhysics& car) {
    CarBindings bindings;
    ASSERT_TRUE(ReadCarModelFiles(kCarFolder, CarModelPath(kCarFolder, "tor").c_str(), &car, &bindings));
    ASSERT_EQ(car.LoadCarSetup(kCarFolder), 0);
    car.ResetBodyMatrix();
    car.modelFlags |= CAR_MODEL_FILES_LOADED;
    ASSERT_FALSE(gFatalPending);
    car.isLocal = 1;
    car.isPlayerCar = 1;
    car.SetOwnerCar(&owner);
  }
  // Placed at the map centre, then `steps` steps: still for a second, then
  // throttle with a slow steering sweep.
  void Run(CarPhysics& car, int32_t steps) {
    car.PlaceCar(0.0f, 0.0f, 1.5f, 0.3f);
    ResetControls();
    ResetSoundLevels();
    gShiftRequest = 0;
    for (int32_t step = 0; step < steps; ++step) {
      const int32_t throttle = step < 70 ? 0 : 20000;
      const int32_t steer = static_cast<int32_t>(12000.0f * std::sin(static_cast<float>(step) * 0.01f));
      if (step == 80) gShiftRequest = 1;
      car.now = car.physicsClock;
      car.SetControls(steer, throttle, 0, 0, CONTROL_MAX);
      car.Step();
      car.StepCollisions();
      car.PostStep();
      car.UpdateTouchedObjects();
    }
  }

  GameConfig saved;
  stepdouble::Car owner;
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(SampleCarStep, TheSampleCarLoadsStepsAndStaysOnTheGround) {
  CarPhysics car;
  Load(car);
  ASSERT_EQ(car.wheelCount, 4);
  EXPECT_TRUE(car.modelFlags & CAR_MODEL_FILES_LOADED);
  Run(car, 300);
  EXPECT_TRUE(Finite(car.position));
  EXPECT_TRUE(Finite(car.velocity));
  EXPECT_TRUE(Finite(car.angularVelocity));
  const float ground = GroundHeightAt(car.position.x, car.position.z);
  EXPECT_GT(car.position.y, ground - 0.5f) << "not fallen through the ground";
  EXPECT_LT(car.position.y, ground + 4.0f);
}

TEST_F(SampleCarStep, TwoRunsOfTheSameInputsAreBitIdentical) {
  CarPhysics first;
  CarPhysics second;
  Load(first);
  Load(second);
  Run(first, 2000);
  Run(second, 2000);
  EXPECT_TRUE(Finite(first.position));
  EXPECT_EQ(cartest::RecordImage(first), cartest::RecordImage(second));
  for (int32_t w = 0; w < first.wheelCount; ++w) {
    EXPECT_EQ(cartest::WheelImage(first.wheels[w]), cartest::WheelImage(second.wheels[w])) << w;
  }
  EXPECT_EQ(0, std::memcmp(first.bodyPoints, second.bodyPoints, sizeof(Vec3) * first.pointCount));
}

}  // namespace
