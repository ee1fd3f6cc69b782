// A hand-built ground map and a bare car with wheels for the wheel-contact,
// sway and self-righting tests: no hull, the world axes, unit inertia
// factors.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "physics/CarPhysics.h"
#include "terrain/GroundMap.h"

namespace wheeltest {

constexpr float kRadius = 0.5f;
constexpr float kHalfWidth = 0.2f;

// Installs a height grid as the physics ground map for one test; every
// point starts at byte 0 (height 0).
class GroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heights.assign(GROUND_GRID_POINTS, 0);
    gGroundHeights = heights.data();
  }
  void TearDown() override { gGroundHeights = nullptr; }
  void Fill(uint8_t byte) {
    for (uint8_t& h : heights) h = byte;
  }
  std::vector<uint8_t> heights;
};

// `count` wheels (pairs linked) of radius kRadius and half width kHalfWidth,
// axles along world z, all at the body centre `position`.
inline void BuildWheeledCar(CarPhysics& car, int32_t count, const Vec3& position) {
  car.wheelCount = count;
  car.wheels = new Wheel[count];
  LinkAxlePartners(car.wheels, count);
  car.mass = 2.0f;
  car.inertia = 8.0f;
  car.gyrationRadius = 2.0f;
  for (float& f : car.inertiaFactors) f = 1.0f;
  car.position = position;
  for (int32_t i = 0; i < count; ++i) {
    Wheel& w = car.wheels[i];
    w.radius = kRadius;
    w.halfWidth = kHalfWidth;
    w.axle.Set(0.0f, 0.0f, 1.0f);
    w.position = position;
  }
}

inline bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline void ExpectNear(const Vec3& v, const Vec3& want, float tolerance) {
  EXPECT_NEAR(v.x, want.x, tolerance);
  EXPECT_NEAR(v.y, want.y, tolerance);
  EXPECT_NEAR(v.z, want.z, tolerance);
}

}  // namespace wheeltest
