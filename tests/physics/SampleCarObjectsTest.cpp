// The generated sample car against terrain objects: a solid wall built in
// memory on the level plain, and the sample event's own objects along its
// route, driven twice with the same inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CarPhysicsTestCar.h"
#include "core/Controls.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarModelFiles.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "race/GameLogic.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr char kCarFolder[] = "car\\Desert_Fox/single";
constexpr float kPlainCellX = 92.0f;  // world x 660 on the level plain, facing west
constexpr float kPlainCellZ = 82.0f;  // world z 630

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Hud(const CarPhysics& car) { return 400.0f * car.wheelSpeed; }

// Where the car's front points, flat (the front is -axisX).
Vec3 Front(const CarPhysics& car) {
  Vec3 f{-car.axisX.x, 0.0f, -car.axisX.z};
  f.Normalize();
  return f;
}

class SampleCarObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    saved = gGameConfig;
    std::strcpy(gGameConfig.engineName, "2.5P_4L");
    gGameConfig.automaticClutch = 1;
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.requestedMode = MODE_TROPHY;
    ASSERT_EQ(LoadGroundMap(kEvent), 0);
    ResetControls();
    ResetSoundLevels();
    gShiftRequest = 0;
  }
  void TearDown() override {
    objects.collisionTree = nullptr;
    objects.collisionLists = nullptr;
    objects.physObjectCount = 0;
    objects.physObjects[0] = nullptr;
    objects.Unload();
    FreeTaj();
    gGameConfig = saved;
    gGameLogic.checkpointTable = {};
  }
  void Load(CarPhysics& car) {
    CarBindings bindings;
    ASSERT_TRUE(ReadCarModelFiles(kCarFolder, CarModelPath(kCarFolder, "tor").c_str(), &car, &bindings));
    ASSERT_EQ(car.LoadCarSetup(kCarFolder), 0);
    car.ResetBodyMatrix();
    car.modelFlags |= CAR_MODEL_FILES_LOADED;
    ASSERT_FALSE(gFatalPending);
    car.isLocal = 1;
    car.isPlayerCar = 1;
  }
  void Step(CarPhysics& car, int32_t steer, int32_t throttle, int32_t brake) {
    car.now = car.physicsClock;
    car.SetControls(steer, throttle, 0, brake, 0);
    car.Step();
    car.StepCollisions();
    car.PostStep();
    car.UpdateTouchedObjects();
  }

  TerrainObjectManagger& objects = gTerrainObjectManagger;
  GameConfig saved;
};

// A wall across the plain at world x = wallX (map units wallX / 3), its
// solid on the lower x side, two faces for the body and the wheels.
struct Wall {
  ShapeNode faces[2];
  uint8_t visited[2];
  TerrainPhysObject object;
  IndexList list{1, {0}};
  IndexList* lists[1] = {&list};
  CollisionTreeNode leaf{};

  Wall(float wallX, float groundY, float centreZ) {
    const float x = wallX / 3.0f;
    const float y0 = groundY / 3.0f - 1.0f;
    const float y1 = groundY / 3.0f + 2.0f;
    const float z0 = centreZ / 3.0f - 10.0f;
    const float z1 = centreZ / 3.0f + 10.0f;
    const Vec3 n{-1.0f, 0.0f, 0.0f};
    const int32_t flags = 0x10000 | 1;
    faces[0] = ShapeNode{flags, 0, {x, y0, z0}, {x, y1, z0}, {x, y0, z1}, n, n.Dot({x, y0, z0}), &faces[1], nullptr};
    faces[1] = ShapeNode{flags, 1, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}, n, n.Dot({x, y0, z0}), nullptr, nullptr};
    object.type = OBJECT_PHYS_SOLID;
    object.pivot = Vec3{x, groundY / 3.0f, centreZ / 3.0f};
    object.radius = 12.0f;
    object.shapeTree = &faces[0];
    object.shapeData = visited;
    object.shapeBytes = 2;
    leaf.tag = 0;
  }
};

TEST_F(SampleCarObjects, DrivenIntoAWallTheCarStopsAtItWithNoHullPointThrough) {
  CarPhysics car;
  Load(car);
  car.PlaceCar(kPlainCellX, kPlainCellZ, 1.0f, 0.0f);
  for (int i = 0; i < 150; ++i) Step(car, 0, 0, CONTROL_MAX);
  const Vec3 front = Front(car);
  ASSERT_LT(front.x, -0.99f) << "facing west";
  const float wallX = car.position.x - 25.0f;
  Wall wall(wallX, car.position.y, car.position.z);
  objects.physObjects[0] = &wall.object;
  objects.physObjectCount = 1;
  objects.collisionLists = wall.lists;
  objects.collisionTree = &wall.leaf;
  float fastest = 0.0f;
  float deepest = 0.0f;
  for (int i = 0; i < 600; ++i) {
    Step(car, 0, CONTROL_MAX, 0);
    fastest = std::max(fastest, Hud(car));
    for (int32_t p = 0; p < car.pointCount; ++p) {
      deepest = std::max(deepest, wallX - car.worldPoints[p].x);
    }
  }
  float last = 0.0f;
  for (int32_t p = 0; p < car.pointCount; ++p) last = std::max(last, wallX - car.worldPoints[p].x);
  std::printf("into the wall at up to HUD %.1f: deepest hull point %.3f beyond it, %.3f at rest, speed after %.4f\n",
              fastest, deepest, last, car.velocity.Length());
  EXPECT_GT(fastest, 30.0f);
  EXPECT_LT(deepest, 2.0f) << "the impact never takes the hull through the wall";
  EXPECT_LT(last, 1.0f) << "held at the wall while the throttle pushes";
  EXPECT_GT(car.position.x, wallX) << "the car stays before it";
  EXPECT_LT(car.velocity.Length(), 0.03f) << "stopped at it";
  EXPECT_TRUE(Finite(car.position));
}

// ---- The sample event's objects.

// The route's points in world units.
std::vector<Vec3> Route() {
  int32_t points[1024][2];
  const int32_t count = ReadRouteTable(kEvent, points, 1024);
  std::vector<Vec3> route;
  for (int32_t k = 0; k < count; ++k) {
    route.push_back(Vec3{points[k][0] * 3.0f + 1.5f, 0.0f, points[k][1] * 3.0f + 1.5f});
  }
  return route;
}

// Follows the route from its first point: steers toward the point a few
// cells ahead of the nearest, holding about 40 on the HUD.
struct RouteDriver {
  std::vector<Vec3> route;
  size_t next = 1;

  void Place(CarPhysics& car) const {
    const Vec3 d = Difference(route[1], route[0]);
    car.PlaceCar(route[0].x / 3.0f - 128.0f, route[0].z / 3.0f - 128.0f, 1.0f,
                 std::atan2(-d.z, -d.x));
  }
  void Controls(const CarPhysics& car, int32_t* steer, int32_t* throttle) {
    while (next + 1 < route.size() &&
           std::hypot(route[next].x - car.position.x, route[next].z - car.position.z) < 9.0f) {
      ++next;
    }
    Vec3 to = Difference(route[next], car.position);
    to.y = 0.0f;
    to.Normalize();
    const Vec3 front = Front(car);
    Vec3 c;
    front.CrossTo(&c, to);
    const float left = std::atan2(c.y, front.Dot(to));
    *steer = static_cast<int32_t>(std::clamp(-left * 40000.0f, -16000.0f, 16000.0f));
    *throttle = Hud(car) < 40.0f ? CONTROL_MAX / 2 : 0;
  }
};

struct RunResult {
  std::string record;
  std::vector<std::string> wheels;
  std::vector<Vec3> hull;
  std::vector<Vec3> poses;  // head and axes of every object of both sets
  int32_t woken = 0;  // objects near the hull, summed over the steps
  bool finite = true;
};

TEST_F(SampleCarObjects, DrivingThroughTheEventsObjectsTwiceGivesTheSameBits) {
  const auto run = [&]() {
    RunResult result;
    objects.Load(kEvent, 0, 1);
    EXPECT_FALSE(gFatalPending);
    ResetSoundLevels();
    ResetControls();
    CarPhysics car;
    Load(car);
    RouteDriver driver{Route()};
    EXPECT_GT(driver.route.size(), 10u);
    driver.Place(car);
    for (int32_t step = 0; step < 2000; ++step) {
      int32_t steer = 0;
      int32_t throttle = 0;
      if (step >= 70) driver.Controls(car, &steer, &throttle);
      Step(car, steer, throttle, 0);
      result.finite = result.finite && Finite(car.position) && Finite(car.velocity) &&
                      Finite(car.angularVelocity);
      result.woken += car.objectHitCount;
    }
    result.record = cartest::RecordImage(car);
    for (int32_t w = 0; w < car.wheelCount; ++w) result.wheels.push_back(cartest::WheelImage(car.wheels[w]));
    result.hull.assign(car.bodyPoints, car.bodyPoints + car.pointCount);
    for (int32_t i = 0; i < objects.physObjectCount + objects.eventPhysObjectCount; ++i) {
      const TerrainPhysObject& o = *objects.PhysObject(i);
      result.poses.insert(result.poses.end(), {o.head, o.axisX, o.axisY, o.axisZ});
      result.finite = result.finite && Finite(o.head);
    }
    std::printf("after 2000 steps: route point %zu of %zu, %d objects near the hull over the steps, pickups %d\n",
                driver.next, driver.route.size(), result.woken, car.objectPickups);
    objects.Unload();
    return result;
  };
  const RunResult first = run();
  const RunResult second = run();
  EXPECT_TRUE(first.finite);
  EXPECT_GT(first.woken, 0) << "the drive passed objects";
  EXPECT_EQ(first.record, second.record);
  EXPECT_EQ(first.wheels, second.wheels);
  ASSERT_EQ(first.hull.size(), second.hull.size());
  EXPECT_EQ(0, std::memcmp(first.hull.data(), second.hull.data(), sizeof(Vec3) * first.hull.size()));
  ASSERT_EQ(first.poses.size(), second.poses.size());
  EXPECT_EQ(0, std::memcmp(first.poses.data(), second.poses.data(), sizeof(Vec3) * first.poses.size()));
  EXPECT_EQ(first.woken, second.woken);
}

}  // namespace
