// The generated cars' model files read through the game's readers in both
// race-mode folders: a closed hull round the body, four wheels, two
// axle bindings, a potential grid over the hull; then its setup on top.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarModelFiles.h"
#include "physics/CarPhysics.h"

namespace {

// The second vehicle, Ridge Runner, is built on the sample car's body.
const char* const kCarFolders[] = {"car\\Desert_Fox/single", "car\\Desert_Fox/multi",
                                   "car\\Ridge_Runner/single", "car\\Ridge_Runner/multi"};

class CarModelSampleData : public ::testing::Test {
 protected:
  void SetUp() override { gFatalPending = false; }
  void TearDown() override { gFatalPending = false; }
};

// Every triangle faces away from a point inside the cabin, and every edge
// is shared by two triangles running it in opposite directions: a closed
// hull wound outward.
void ExpectClosedOutwardHull(const CarPhysics& car, const Vec3& inside) {
  constexpr int kMostPoints = 32;
  ASSERT_LE(car.pointCount, kMostPoints);
  int edges[kMostPoints][kMostPoints] = {};
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    const BodyTriangle& tri = car.triangles[t];
    Vec3 out;
    car.loadedPoints[tri.a].Minus(&out, inside);
    EXPECT_GT(tri.normal.Dot(out), 0.0f) << "triangle " << t;
    const uint16_t corners[3] = {tri.a, tri.b, tri.c};
    for (int k = 0; k < 3; ++k) ++edges[corners[k]][corners[(k + 1) % 3]];
  }
  for (int a = 0; a < car.pointCount; ++a) {
    for (int b = 0; b < car.pointCount; ++b) {
      EXPECT_EQ(edges[a][b], edges[b][a]) << a << "-" << b;
      EXPECT_LE(edges[a][b], 1) << a << "-" << b;
    }
  }
}

// The potential grid: cells of 0.3 world units whose bounds reach past the
// hull on every side (grid axes: a along body z, b along -x, c along y), and
// whose upper-bound layers, which the field never reads, are empty.
void ExpectGridOverHull(const CarPhysics& car) {
  EXPECT_FLOAT_EQ(car.gridCellSize * gModelScale, 0.3f);
  const float low[3] = {car.pointsMin.z, -car.pointsMax.x, car.pointsMin.y};
  const float high[3] = {car.pointsMax.z, -car.pointsMin.x, car.pointsMax.y};
  int32_t count[3];
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_LT(car.gridBounds[2 * axis] * 0.3f, low[axis]) << axis;
    EXPECT_GT(car.gridBounds[2 * axis + 1] * 0.3f, high[axis]) << axis;
    count[axis] = car.gridBounds[2 * axis + 1] - car.gridBounds[2 * axis] + 1;
  }
  int32_t filled = 0, onUpperLayer = 0;
  for (int32_t c = 0; c < count[2]; ++c) {
    for (int32_t b = 0; b < count[1]; ++b) {
      for (int32_t a = 0; a < count[0]; ++a) {
        if (car.gridCells[(c * count[1] + b) * count[0] + a].id == -1) continue;
        ++filled;
        onUpperLayer += a == count[0] - 1 || b == count[1] - 1 || c == count[2] - 1;
      }
    }
  }
  EXPECT_GT(filled, 0);
  EXPECT_EQ(onUpperLayer, 0);
}

TEST_F(CarModelSampleData, BothModesLoadTheHullWheelsAndAxles) {
  for (const char* folder : kCarFolders) {
    SCOPED_TRACE(folder);
    CarPhysics car;
    CarBindings bindings;
    ASSERT_TRUE(ReadCarModelFiles(folder, CarModelPath(folder, "tor").c_str(), &car, &bindings));
    ASSERT_EQ(car.pointCount, 22);
    EXPECT_EQ(car.triangleCount, 40);
    ASSERT_EQ(car.wheelCount, 4);
    EXPECT_EQ(bindings.count, 2);
    // About 4.6 long (bumpers and spare wheel), 1.9 wide (flares), 1.55 tall.
    EXPECT_NEAR(car.pointsMax.x - car.pointsMin.x, 4.58f, 0.01f);
    EXPECT_NEAR(car.pointsMax.z - car.pointsMin.z, 1.94f, 0.01f);
    EXPECT_NEAR(car.pointsMax.y - car.pointsMin.y, 1.55f, 0.01f);
    for (int32_t w = 0; w < 4; ++w) {
      const Vec3& p = car.wheels[w].position;
      EXPECT_LT(p.y, car.pointsMin.y) << "the wheel centres below the hull's floor";
      EXPECT_EQ(p.z > 0.0f, w % 2 == 0) << "even wheels on the left";
      EXPECT_EQ(p.x < 0.0f, w < 2) << "the front pair at -x";
    }
    ExpectGridOverHull(car);
    ExpectClosedOutwardHull(car, Vec3{0.0f, 0.3f, 0.0f});
    EXPECT_FALSE(gFatalPending);
  }
}

TEST_F(CarModelSampleData, SetupLoadsOnTheModel) {
  const GameConfig saved = gGameConfig;
  std::strcpy(gGameConfig.engineName, "2.5P_4L");
  CarPhysics car;
  CarBindings bindings;
  const char* folder = kCarFolders[0];
  ASSERT_TRUE(ReadCarModelFiles(folder, CarModelPath(folder, "tor").c_str(), &car, &bindings));
  EXPECT_EQ(car.LoadCarSetup(folder), 0);
  EXPECT_FALSE(gFatalPending);
  EXPECT_GT(car.mass, 0.0f);
  gGameConfig = saved;
}

}  // namespace
