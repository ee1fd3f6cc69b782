// Car against car on hand-built hulls and grids: the potential field of the
// grid, who may meet whom, the impulses and partner bits of a hit, and the
// dents of both cars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "BoxCar.h"
#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"

namespace {

// A grid of na x nb x nc cells from (0, 0, 0), all empty, one world unit a
// cell for a car of size 1 at the origin with the world axes.
void EmptyGrid(CarPhysics& car, int16_t na, int16_t nb, int16_t nc) {
  const int16_t bounds[6] = {0, int16_t(na - 1), 0, int16_t(nb - 1), 0, int16_t(nc - 1)};
  for (int k = 0; k < 6; ++k) car.gridBounds[k] = bounds[k];
  delete[] car.gridCells;
  car.gridCells = new CarGridCell[na * nb * nc];
  for (int i = 0; i < na * nb * nc; ++i) car.gridCells[i].id = -1;
  car.gridCellSize = 1.0f / gModelScale;
  car.carSize = 1.0f;
}

void SetCell(CarPhysics& car, int a, int b, int c, float weight) {
  const int na = car.gridBounds[1] + 1, nb = car.gridBounds[3] + 1;
  CarGridCell& cell = car.gridCells[(c * nb + b) * na + a];
  cell.id = 0;
  cell.weight = weight;
}

// World point of grid coordinates (a, b, c) of a car at the origin with the
// world axes: a runs along z, b along -x, c along y.
Vec3 AtGrid(float a, float b, float c) { return Vec3{-b, c, a}; }

TEST(GridPenetration, TheFieldOfTheGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  enum Grid { CENTRE_CELL, LOWER_CELL, UPPER_CELL, EMPTY, NONE };
  const struct {
    const char* what;
    Grid grid;
    Vec3 point;
    float threshold;
    int want;
  } cases[] = {
      {"at a cell's centre: 4.5 x 1", CENTRE_CELL, AtGrid(1, 1, 1), 0.6f, 1},
      {"4.5 is not above 4.5", CENTRE_CELL, AtGrid(1, 1, 1), 4.5f, 0},
      {"just within 1.8 cells", CENTRE_CELL, AtGrid(1, 1, 2.79f), 0.0f, 1},
      {"exactly 1.8 cells: nothing", CENTRE_CELL, AtGrid(1, 1, 2.8f), 0.0f, 0},
      {"the lower bound counts", LOWER_CELL, AtGrid(0, 1, 1), 0.6f, 1},
      {"the upper bound never counts", UPPER_CELL, AtGrid(2, 1, 1), 0.0f, 0},
      {"an empty grid", EMPTY, AtGrid(1, 1, 1), 0.0f, 0},
      {"no grid at all", NONE, AtGrid(1, 1, 1), 0.0f, 0},
      {"far outside", CENTRE_CELL, AtGrid(500, 1, 1), 0.0f, 0},
      {"not a number", CENTRE_CELL, Vec3{nan, 1.0f, 1.0f}, 0.0f, 0},
      {"infinite", CENTRE_CELL, Vec3{-1.0f, inf, 1.0f}, 0.0f, 0},
  };
  for (const auto& c : cases) {
    CarPhysics car;
    if (c.grid != NONE) EmptyGrid(car, 3, 3, 3);
    if (c.grid == CENTRE_CELL) SetCell(car, 1, 1, 1, 1.0f);
    if (c.grid == LOWER_CELL) SetCell(car, 0, 1, 1, 1.0f);
    if (c.grid == UPPER_CELL) SetCell(car, 2, 1, 1, 100.0f);
    EXPECT_EQ(car.GridPenetration(c.point.x, c.point.y, c.point.z, c.threshold), c.want) << c.what;
  }
}

TEST(GridPenetration, TheGridTurnsAndMovesWithTheCar) {
  CarPhysics car;
  EmptyGrid(car, 3, 3, 3);
  SetCell(car, 2 - 1, 0, 1, 1.0f);  // a = 1, b = 0, c = 1
  car.position.Set(10.0f, 5.0f, 20.0f);
  // Turned a quarter about up: body x is world z, body z is world -x.
  car.axisX.Set(0.0f, 0.0f, 1.0f);
  car.axisZ.Set(-1.0f, 0.0f, 0.0f);
  // a = d . axisZ = 1, b = -(d . axisX) = 0, c = d . axisY = 1.
  EXPECT_EQ(car.GridPenetration(9.0f, 6.0f, 20.0f, 0.6f), 1);
  EXPECT_EQ(car.GridPenetration(11.0f, 6.0f, 20.0f, 0.6f), 0);
}

// Two box cars 4 x 1.2 x 1.8 with a grid that fills each box (cells of 0.3
// world units), facing each other along x.
class CarCollision : public ::testing::Test {
 protected:
  void SetUp() override {
    gMultiCar = 1;
    savedMode = gGameLogic.gameMode;
    gGameLogic.gameMode = MODE_TROPHY;
    for (int k = 0; k < 2; ++k) {
      BuildGridCar(cars[k]);
      cars[k].netId = int16_t(k + 1);
    }
    cars[0].AddOtherCar(&cars[1]);
    cars[1].AddOtherCar(&cars[0]);
  }
  void TearDown() override {
    gMultiCar = 0;
    gGameLogic.gameMode = savedMode;
  }
  static void BuildGridCar(CarPhysics& car) {
    cartest::BuildBoxCar(car, 2.0f, 0.6f, 0.9f);
    car.hullDenting = 1;
    const int16_t half[3] = {3, 7, 2};  // cells along a (z), b (-x), c (y)
    for (int axis = 0; axis < 3; ++axis) {
      car.gridBounds[2 * axis] = int16_t(-half[axis]);
      car.gridBounds[2 * axis + 1] = int16_t(half[axis] + 1);  // an empty upper layer
    }
    const int na = 2 * half[0] + 2, nb = 2 * half[1] + 2, nc = 2 * half[2] + 2;
    car.gridCells = new CarGridCell[na * nb * nc];
    for (int c = 0; c < nc; ++c) {
      for (int b = 0; b < nb; ++b) {
        for (int a = 0; a < na; ++a) {
          CarGridCell& cell = car.gridCells[(c * nb + b) * na + a];
          const bool inside = a < na - 1 && b < nb - 1 && c < nc - 1;
          cell.id = inside ? 0 : -1;
          cell.weight = 0.3f;
        }
      }
    }
    car.gridCellSize = 0.3f / gModelScale;
  }
  // Car 0 at x = 0 facing -x toward car 1 at x = -3.9 (their noses overlap
  // by 0.1), closing at `closing` world units per step.
  void HeadOn(float closing) {
    cars[0].position.Set(100.0f, 5.0f, 100.0f);
    cars[1].position.Set(100.0f - 3.9f, 5.0f, 100.0f);
    cars[1].axisX.Set(-1.0f, 0.0f, 0.0f);
    cars[1].axisZ.Set(0.0f, 0.0f, -1.0f);
    cars[0].velocity.Set(-closing / 2.0f, 0.0f, 0.0f);
    cars[1].velocity.Set(closing / 2.0f, 0.0f, 0.0f);
    for (CarPhysics& car : cars) car.PontLekepzes();
  }
  Vec3 Moved(const CarPhysics& car, int32_t i) const {
    Vec3 d;
    car.bodyPoints[i].Minus(&d, car.loadedPoints[i]);
    return d;
  }

  CarPhysics cars[2];
  int32_t savedMode = 0;
};

TEST_F(CarCollision, OtherCarsAreKeptOnlyInMultiCarRacesAndAtMostThree) {
  CarPhysics others[4];
  CarPhysics car;
  gMultiCar = 0;
  car.AddOtherCar(&others[0]);
  EXPECT_EQ(car.otherCarCount, 0);
  gMultiCar = 1;
  car.AddOtherCar(&car);
  car.AddOtherCar(nullptr);
  EXPECT_EQ(car.otherCarCount, 0) << "not itself, not nothing";
  for (CarPhysics& other : others) car.AddOtherCar(&other);
  EXPECT_EQ(car.otherCarCount, 3);
  EXPECT_EQ(car.otherCars[2], &others[2]);
}

TEST_F(CarCollision, AHeadOnHitPushesBothBackAndMarksBothPartners) {
  HeadOn(0.2f);
  cars[0].CollideCars();
  EXPECT_EQ(cars[0].collisionPartners, 1 << 2);
  EXPECT_EQ(cars[1].collisionPartners, 1 << 1);
  EXPECT_GT(cars[0].linearImpulse.x, 0.0f) << "car 0 was moving toward -x";
  EXPECT_LT(cars[1].linearImpulse.x, 0.0f);
  // Equal and opposite but for the small pulls toward each car's centre.
  EXPECT_NEAR(cars[0].linearImpulse.x, -cars[1].linearImpulse.x, 0.02f * std::fabs(cars[0].linearImpulse.x) + 0.01f);
  for (const CarPhysics& car : cars) {
    EXPECT_TRUE(std::isfinite(car.linearImpulse.Length()));
    EXPECT_TRUE(std::isfinite(car.angularImpulse.Length()));
  }
}

TEST_F(CarCollision, SingleCarRacesAndFrozenCarsHaveNoContact) {
  for (int frozen = 0; frozen < 2; ++frozen) {
    HeadOn(0.2f);
    gMultiCar = frozen ? 1 : 0;
    cars[1].frozen = int16_t(frozen);
    cars[0].CollideCars();
    for (const CarPhysics& car : cars) {
      EXPECT_EQ(car.collisionPartners, 0) << frozen;
      EXPECT_EQ(car.linearImpulse.Length(), 0.0f) << frozen;
      for (int32_t i = 0; i < car.pointCount; ++i) EXPECT_EQ(Moved(car, i).Length(), 0.0f);
    }
  }
}

TEST_F(CarCollision, CarsMovingTogetherTouchWithoutImpulse) {
  HeadOn(0.0f);
  for (CarPhysics& car : cars) car.velocity.Set(0.05f, 0.0f, 0.02f);
  cars[0].CollideCars();
  EXPECT_EQ(cars[0].collisionPartners, 1 << 2);
  EXPECT_EQ(cars[1].collisionPartners, 1 << 1);
  for (const CarPhysics& car : cars) {
    EXPECT_EQ(car.linearImpulse.Length(), 0.0f);
    EXPECT_EQ(car.angularImpulse.Length(), 0.0f);
  }
}

TEST_F(CarCollision, DentsAreSidewaysAndOnlyWithHullDenting) {
  for (int denting = 0; denting < 2; ++denting) {
    for (CarPhysics& car : cars) {
      car.hullDenting = uint8_t(denting);
      for (int32_t i = 0; i < car.pointCount; ++i) car.pointInfo[i].dentThreshold = 0.0f;
    }
    HeadOn(0.6f);
    cars[0].CollideCars();
    float largest = 0.0f;
    for (const CarPhysics& car : cars) {
      for (int32_t i = 0; i < car.pointCount; ++i) {
        const Vec3 d = Moved(car, i);
        largest = std::fmax(largest, d.Length());
        EXPECT_NEAR(d.Dot(car.pointInfo[i].normal), 0.0f, 1e-6f) << "never along its normal";
        EXPECT_NEAR(d.Length(), car.pointInfo[i].displacement.Length(), 1e-6f);
      }
    }
    if (denting) {
      EXPECT_GT(largest, 0.0f) << "dented";
    } else {
      EXPECT_EQ(largest, 0.0f) << "no dent without hull denting";
    }
  }
}

TEST_F(CarCollision, ADestructionDerbySparesTheFrontsThreeQuarters) {
  HeadOn(0.2f);
  gGameLogic.gameMode = MODE_DESTRUCTION;
  for (CarPhysics& car : cars) {
    for (int32_t i = 0; i < car.pointCount; ++i) car.pointInfo[i].dentThreshold = 0.0f;
  }
  // Point 0 (-2, -0.6, -0.9) is a front point of car 0; point 4 (2, ...) a rear one.
  const Vec3 impulse{0.4f, 0.0f, 0.0f};
  CarPhysics& other = cars[1];
  Vec3 far;  // far from the other car's hull: its two nearest points share the dent
  far.Set(0.0f, 50.0f, 0.0f);
  cars[0].DentPair(0, impulse, &other, far);
  EXPECT_NEAR(Moved(cars[0], 0).x, 0.1f, 1e-6f) << "a quarter of 0.4, whole (not sideways)";
  cars[0].DentPair(4, impulse, &other, far);
  EXPECT_NEAR(Moved(cars[0], 4).x, 0.4f, 1e-6f) << "the rear takes it whole";
  // The other car's points, each quartered by its own front.
  float total = 0.0f;
  for (int32_t i = 0; i < other.pointCount; ++i) {
    const Vec3 d = Moved(other, i);
    if (d.Length() == 0.0f) continue;
    const bool front = other.loadedPoints[i].x < 0.7f * other.pointsMin.x;
    // The other car faces the other way: world +x is its body -x.
    total += -d.x / (front ? 0.25f : 1.0f);
  }
  EXPECT_NEAR(total, -2.0f * 0.4f, 1e-5f) << "each hit's two shares add up to the whole dent";
}

TEST_F(CarCollision, DentPairGuardsItsDivisions) {
  HeadOn(0.2f);
  for (CarPhysics& car : cars) {
    for (int32_t i = 0; i < car.pointCount; ++i) car.pointInfo[i].dentThreshold = -1.0f;
  }
  cars[0].DentPair(0, Vec3{}, &cars[1], Vec3{});
  for (const CarPhysics& car : cars) {
    for (int32_t i = 0; i < car.pointCount; ++i) EXPECT_EQ(Moved(car, i).Length(), 0.0f) << "no blow";
  }
  // The hit exactly at one of the other car's points that coincides with a
  // second one: d1 + d2 = 0 splits the dent in halves.
  cars[1].bodyPoints[1] = cars[1].bodyPoints[0];
  cars[1].loadedPoints[1] = cars[1].loadedPoints[0];
  cars[1].PontLekepzes();
  cars[0].DentPair(4, Vec3{0.2f, 0.0f, 0.0f}, &cars[1], cars[1].rotatedPoints[0]);
  const Vec3 a = Moved(cars[1], 0), b = Moved(cars[1], 1);
  EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(b.x));
  EXPECT_NEAR(a.Length(), b.Length(), 1e-6f);
}

}  // namespace
