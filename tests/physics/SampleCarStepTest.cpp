// The generated sample car on the generated ground: it loads from its files,
// is placed, and steps under scripted controls; two runs of the same inputs
// end in the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CarPhysicsTestCar.h"
#include "SampleCar.h"

namespace {

using samplecar::Finite;

class SampleCarStep : public samplecar::SampleCarTest {
 protected:
  // Placed near the map centre, then `steps` steps: still for a second,
  // then throttle with a slow steering sweep and a shift up.
  void Run(CarPhysics& car, int32_t steps) {
    car.PlaceCar(0.0f, 0.0f, 1.5f, 0.3f);
    for (int32_t step = 0; step < steps; ++step) {
      const int32_t throttle = step < 70 ? 0 : 20000;
      const int32_t steer = static_cast<int32_t>(12000.0f * std::sin(static_cast<float>(step) * 0.01f));
      if (step == 80) gShiftRequest = 1;
      Step(car, steer, throttle, 0);
    }
  }
};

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
