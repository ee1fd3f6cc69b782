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
#include "SampleEventCar.h"

namespace {

using namespace sampleevent;

constexpr float kPlainCellX = 92.0f;  // world x 660 on the level plain, facing west
constexpr float kPlainCellZ = 82.0f;  // world z 630

class SampleCarObjects : public SampleEventCarTest {
 protected:
  void TearDown() override {
    // Forget a shape built in memory before the manager frees its own.
    objects.collisionTree = nullptr;
    objects.collisionLists = nullptr;
    objects.physObjectCount = 0;
    objects.physObjects[0] = nullptr;
    SampleEventCarTest::TearDown();
  }
  // Loaded and pointing west on the level plain, settled for 150 steps.
  void PlaceOnThePlain(CarPhysics& car) {
    ASSERT_NO_FATAL_FAILURE(Load(car));
    car.PlaceCar(kPlainCellX, kPlainCellZ, 1.0f, 0.0f);
    for (int i = 0; i < 150; ++i) Step(car, 0, 0, CONTROL_MAX);
    ASSERT_LT(Front(car).x, -0.99f) << "facing west";
  }
};

// A shaped object built in world units on the level plain. Each face is
// wound so that (b - a) x (c - a), the normal of the triangle record a wheel
// makes of it, points toward `inside`, into the solid or the water, like the
// face's own normal.
struct Shape {
  std::vector<ShapeNode> nodes;
  std::vector<uint8_t> visited;
  TerrainPhysObject object;
  IndexList list{1, {0}};
  IndexList* lists[1] = {&list};
  CollisionTreeNode leaf{};

  explicit Shape(int32_t type) { object.type = type; }

  void AddFace(Vec3 a, Vec3 b, Vec3 c, const Vec3& inside, int32_t flags) {
    Vec3 n = Difference(b, a);
    n.Cross(Difference(c, a));
    if (n.Dot(Difference(inside, a)) < 0.0f) {
      std::swap(b, c);
      n.ScaleInPlace(-1.0f);
    }
    n.Normalize();
    // The inside test drops the axis the normal leans on most (1 x, 2 z, 0 y).
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const int32_t projection = ax >= ay && ax >= az ? 1 : az >= ay ? 2 : 0;
    ShapeNode node{};
    node.flags = flags | (object.type == OBJECT_PHYS_SOLID ? projection : 0);
    node.faceIndex = static_cast<int32_t>(nodes.size());
    node.cornerA = Scaled(a, 1.0f / 3.0f);
    node.cornerB = Scaled(b, 1.0f / 3.0f);
    node.cornerC = Scaled(c, 1.0f / 3.0f);
    node.normal = n;
    node.d = n.Dot(node.cornerA);
    nodes.push_back(node);
  }
  // A quad p0 p1 p2 p3 (in order round it) as two faces.
  void AddQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& inside,
               int32_t flags) {
    AddFace(p0, p1, p2, inside, flags);
    AddFace(p0, p2, p3, inside, flags);
  }
  void Link(size_t node, int first, int second) {
    nodes[node].first = first >= 0 ? &nodes[static_cast<size_t>(first)] : nullptr;
    nodes[node].second = second >= 0 ? &nodes[static_cast<size_t>(second)] : nullptr;
  }
  // The object round its faces, alone in the terrain set.
  void Install(TerrainObjectManagger& objects) {
    Vec3 low = nodes[0].cornerA, high = low;
    for (const ShapeNode& n : nodes) {
      for (const Vec3& p : {n.cornerA, n.cornerB, n.cornerC}) {
        low.Set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high.Set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
      }
    }
    object.pivot = Scaled(Sum(low, high), 0.5f);
    object.radius = Difference(high, low).Length() * 0.5f;
    object.shapeTree = &nodes[0];
    visited.assign(nodes.size(), 0);
    object.shapeData = visited.data();
    object.shapeBytes = static_cast<uint16_t>(visited.size());
    objects.physObjects[0] = &object;
    objects.physObjectCount = 1;
    objects.collisionLists = lists;
    objects.collisionTree = &leaf;
  }
};

constexpr int32_t kWheelFace = 0x10000;

// How far the hull point furthest along -x lies beyond world x = wallX.
float BeyondWall(const CarPhysics& car, float wallX) {
  float beyond = -1e9f;
  for (int32_t p = 0; p < car.pointCount; ++p) beyond = std::max(beyond, wallX - car.worldPoints[p].x);
  return beyond;
}

// The hull points answer a face with the body-point contact response, a
// penalty that needs depth to push: with the sample car's front 0.38 ahead
// of its tyres, at HUD 97 the front corners go about 1 unit into the wall
// before the tyres (wheel faces) and the hull have stopped the car, which
// then rebounds, drives back and comes to rest with about 0.1 of its
// corners in the wall, its wheels spinning against it.
TEST_F(SampleCarObjects, DrivenIntoAWallTheCarStopsAtItAndRestsAgainstIt) {
  CarPhysics car;
  ASSERT_NO_FATAL_FAILURE(PlaceOnThePlain(car));
  const float wallX = car.position.x - 25.0f;
  const float g = car.position.y;
  const float z = car.position.z;
  Shape wall(OBJECT_PHYS_SOLID);
  const Vec3 inside{wallX - 1.0f, g, z};
  wall.AddQuad({wallX, g - 3.0f, z - 30.0f}, {wallX, g + 6.0f, z - 30.0f}, {wallX, g + 6.0f, z + 30.0f},
               {wallX, g - 3.0f, z + 30.0f}, inside, kWheelFace);
  wall.Link(0, 1, -1);  // the coplanar face on the first link, as the generator puts it
  wall.Install(objects);
  ASSERT_LT(wall.nodes[0].normal.x, -0.99f);
  float fastest = 0.0f;
  float deepest = -1e9f;
  float nearestWheel = 1e9f;
  int32_t step = 0;
  for (; step < 400 && !(deepest > 0.0f && car.velocity.x >= 0.0f); ++step) {
    Step(car, 0, CONTROL_MAX, 0);
    fastest = std::max(fastest, HudSpeed(car));
    deepest = std::max(deepest, BeyondWall(car, wallX));
    for (int32_t w = 0; w < car.wheelCount; ++w) nearestWheel = std::min(nearestWheel, car.wheels[w].position.x - wallX);
  }
  std::printf("into the wall at up to HUD %.1f: stopped after %d steps, %.3f through it, wheel centres %.3f before it\n",
              fastest, step, deepest, nearestWheel);
  EXPECT_GT(fastest, 95.0f);
  EXPECT_LT(deepest, 1.0f) << "the hull's front corners during the impact";
  // The wheel faces answer with a penalty too: the tread goes in by about
  // as much whatever the tyre's size (the car's mass and speed set it), so
  // the check is on the tread, not the centre.
  const float radius = car.wheels[0].radius;
  std::printf("tyre radius %.3f: the tread %.3f into the wall at most\n", radius, radius - nearestWheel);
  EXPECT_GT(nearestWheel, 0.0f) << "the wheel centres stay before the wall";
  EXPECT_LT(radius - nearestWheel, 0.3f) << "the wheel faces stop the tyres";
  float rebound = 0.0f;
  for (; step < 1500; ++step) {
    Step(car, 0, CONTROL_MAX, 0);
    rebound = std::max(rebound, car.position.x - wallX);
    deepest = std::max(deepest, BeyondWall(car, wallX));
  }
  const float resting = BeyondWall(car, wallX);
  std::printf("rebound to %.3f, deepest of all %.3f, at rest %.3f through it at speed %.5f\n", rebound, deepest,
              resting, car.velocity.Length());
  EXPECT_LT(deepest, 1.0f) << "no later approach goes deeper";
  EXPECT_GT(resting, 0.0f) << "held against the wall by the throttle";
  EXPECT_LT(resting, 0.15f);
  EXPECT_LT(car.velocity.Length(), 0.003f) << "at rest";
  EXPECT_TRUE(Finite(car.position));
}

// A ramp ahead of the car: a slope rising 1.2 over 5 units to a flat top,
// solid below, every face a wheel face, climbed at 25 km/h on the HUD, for
// the car at its design size (4 units long). For a car at another size the
// same climb is the ramp at the car's size, driven at the speed times the
// root of the size (the same speed squared over gravity and length): at the
// design speed the kick at the ramp's foot grows as the speed over the
// wheelbase, and the car at size 0.7 rode its front wheels off the 1.2 rise
// for 111 steps (10 steps with every wheel on the top).
TEST_F(SampleCarObjects, ItsWheelsClimbASolidRampByTheWheelFaces) {
  CarPhysics car;
  ASSERT_NO_FATAL_FAILURE(PlaceOnThePlain(car));
  const float size = car.carSize;
  const float footX = car.position.x - 8.0f;
  const float g = GroundHeightAt(footX, car.position.z);
  const float z = car.position.z;
  const float kRise = 1.2f * size;
  const float kRun = 5.0f * size;
  constexpr float kTop = 12.0f;
  const float climbKmh = 25.0f * std::sqrt(size);
  const float ridgeX = footX - kRun;
  const float endX = ridgeX - kTop;
  Shape ramp(OBJECT_PHYS_SOLID);
  const Vec3 inside{ridgeX, g + 0.1f, z};
  ramp.AddQuad({footX, g, z - 3.0f}, {footX, g, z + 3.0f}, {ridgeX, g + kRise, z + 3.0f},
               {ridgeX, g + kRise, z - 3.0f}, inside, kWheelFace);
  ramp.AddQuad({ridgeX, g + kRise, z - 3.0f}, {ridgeX, g + kRise, z + 3.0f}, {endX, g + kRise, z + 3.0f},
               {endX, g + kRise, z - 3.0f}, inside, kWheelFace);
  // The top lies inside the slope's plane: the second link of the slope.
  ramp.Link(0, 1, 2);
  ramp.Link(2, 3, -1);
  ramp.Install(objects);
  ASSERT_LT(ramp.nodes[0].normal.y, -0.9f);
  ASSERT_LT(ramp.nodes[0].normal.x, 0.0f);
  ASSERT_LT(ramp.nodes[2].normal.y, -0.99f);
  const float rideHeight = car.position.y - g;
  int32_t allOnTop = 0;
  float lowest = 1e9f;
  for (int32_t step = 0; step < 600 && car.position.x > endX + 4.0f; ++step) {
    Step(car, 0, HudSpeed(car) < climbKmh ? CONTROL_MAX / 2 : 0, 0);
    int32_t onTop = 0;
    for (int32_t w = 0; w < car.wheelCount; ++w) {
      const Wheel& wheel = car.wheels[w];
      if (wheel.position.x < ridgeX - 0.5f && (wheel.flags & 1) &&
          std::fabs(wheel.position.y - (g + kRise + wheel.radius)) < 0.1f) {
        ++onTop;
      }
    }
    if (onTop == car.wheelCount) ++allOnTop;
    // The hull over the ramp's faces stays above them.
    for (int32_t p = 0; p < car.pointCount; ++p) {
      const Vec3 w = Sum(car.position, car.rotatedPoints[p]);
      if (w.x > footX || w.x < endX) continue;
      const float surface = w.x > ridgeX ? g + (footX - w.x) * kRise / kRun : g + kRise;
      lowest = std::min(lowest, w.y - surface);
    }
  }
  std::printf("on the ramp at size %.2f (rise %.2f, %.1f on the HUD): %d steps with every wheel on the top, hull %.3f "
              "over the faces at the lowest, car %.3f over the ground at the end (ride height %.3f)\n",
              size, kRise, climbKmh, allOnTop, lowest, car.position.y - g, rideHeight);
  EXPECT_GT(allOnTop, 20) << "every wheel rolled on the top face";
  EXPECT_GT(lowest, 0.0f) << "the hull never touched the faces";
  EXPECT_NEAR(car.position.y - g, rideHeight + kRise, 0.1f) << "lifted by the rise";
  EXPECT_LT(car.position.x, ridgeX) << "over the ridge";
  EXPECT_TRUE(Finite(car.position));
}

// A pool in a basin dug into the level plain ahead of the car: the bed
// falls 6 height steps (1.3 units) over 18 units, the water's surface lies at
// the plain's height, with the sample ford's drag 0.6 and lift 0.2. Hull
// points and wheels in it: the wheels, handled after the hull points, leave
// waterContact at 1; the splash of a step is one splash of
// 5 x |sum of -0.023 x wheel velocity| / wheels in it, at the car's position.
TEST_F(SampleCarObjects, DrivenIntoAPoolTheCarSlowsFloatsAndSplashesWithWaterContactOne) {
  CarPhysics car;
  ASSERT_NO_FATAL_FAILURE(PlaceOnThePlain(car));
  const float g = GroundHeightAt(car.position.x, car.position.z);
  const int32_t row = static_cast<int32_t>(car.position.z / GROUND_CELL_SIZE);
  const int32_t edge = static_cast<int32_t>(car.position.x / GROUND_CELL_SIZE) - 3;
  constexpr int32_t kSlope = 6;
  constexpr int32_t kLength = 14;
  for (int32_t j = row - 5; j <= row + 5; ++j) {
    for (int32_t k = 1; k <= kSlope + kLength; ++k) {
      uint8_t& height = gGroundHeights[j * GROUND_GRID_SIZE + edge - k];
      height = static_cast<uint8_t>(height - std::min(k, kSlope));
    }
  }
  const float edgeX = GROUND_CELL_SIZE * static_cast<float>(edge);
  const float endX = GROUND_CELL_SIZE * static_cast<float>(edge - kSlope - kLength);
  const float z0 = GROUND_CELL_SIZE * static_cast<float>(row - 5);
  const float z1 = GROUND_CELL_SIZE * static_cast<float>(row + 5);
  Shape pool(OBJECT_PHYS_VOLUME);
  const Vec3 below{edgeX - 10.0f, g - 1.0f, car.position.z};
  pool.AddQuad({edgeX, g, z0}, {edgeX, g, z1}, {endX, g, z1}, {endX, g, z0}, below, 0);
  pool.Link(0, 1, -1);
  pool.object.armLength = 0.6f;
  pool.object.groundClearance = 0.2f;
  pool.Install(objects);
  ASSERT_LT(pool.nodes[0].normal.y, -0.99f);
  float entrySpeed = 0.0f;
  int32_t floating = 0;
  bool afloat = false;
  int32_t splashes = 0;
  int32_t wetSteps = 0;
  for (int32_t step = 0; step < 500; ++step) {
    // The wheels in the water before the step, and their drag.
    Vec3 drag;
    int32_t inWater = 0;
    for (int32_t w = 0; w < car.wheelCount; ++w) {
      if (!(car.wheels[w].VolumeImmersion(pool.object.shapeTree) > 0.001f)) continue;
      drag.Sub(Scaled(car.wheels[w].velocity, 0.023f));
      ++inWater;
    }
    const float speedBefore = car.velocity.Length();
    const Vec3 at = car.position;
    Step(car, 0, CONTROL_MAX, 0);
    if (car.waterContact != 0 && wetSteps == 0) entrySpeed = speedBefore;
    if (car.waterContact != 0) ++wetSteps;
    if (inWater > 0) {
      EXPECT_EQ(car.waterContact, 1) << step;
    } else {
      EXPECT_NE(car.waterContact, 1) << step << ": 2 from hull points alone, or dry";
    }
    EXPECT_EQ(gSplashCount, inWater > 0 ? 1 : 0) << step;
    if (inWater > 0) {
      EXPECT_FLOAT_EQ(gSplashIntensity, 5.0f * drag.Length() / static_cast<float>(inWater)) << step;
      EXPECT_EQ(0, std::memcmp(&gSplashPoint, &at, sizeof at)) << "no offset: the splash at the car";
      ++splashes;
    }
    bool airborne = true;
    for (int32_t w = 0; w < car.wheelCount; ++w) airborne = airborne && (car.wheels[w].flags & 1) == 0;
    if (airborne && car.position.x < edgeX - 4.0f) ++floating;
    afloat = airborne;
  }
  float bottom = 1e9f;
  for (int32_t p = 0; p < car.pointCount; ++p) bottom = std::min(bottom, car.position.y + car.rotatedPoints[p].y);
  std::printf("into the pool at %.4f per step: %d wet steps, %d splashes, floating %d steps, speed after %.4f, "
              "hull bottom %.3f from the surface\n",
              entrySpeed, wetSteps, splashes, floating, car.velocity.Length(), bottom - g);
  EXPECT_GT(entrySpeed, 0.12f);
  EXPECT_EQ(splashes, wetSteps) << "every wet step had a wheel in the water";
  // Every immersed hull point takes its own lift and drag, so the floor's
  // points stop the car just short of the basin's flat bed, where its wheels
  // brush the end of the slope for a while before the water lifts them off:
  // afloat for the last hundred-odd steps, and still afloat at the end.
  EXPECT_GT(floating, 100) << "lifted off its wheels by the water";
  EXPECT_TRUE(afloat) << "resting afloat";
  EXPECT_NEAR(bottom, g, 0.05f) << "floating with the hull's bottom at the surface";
  EXPECT_LT(car.velocity.Length(), 0.001f) << "stopped by the drag with full throttle held";
  EXPECT_TRUE(Finite(car.position));
}

// ---- The sample event's objects (the path of SampleEventPath.h).

struct RunResult {
  std::string record;
  std::vector<std::string> wheels;
  std::vector<Vec3> hull;
  std::vector<Vec3> poses;  // head and axes of every object of both sets
  int32_t barrelsMoved = 0;  // barrels and cones whose head moved 0.3 or more
  int32_t postsMoved = 0;    // the same for gate posts
  int32_t wetSteps = 0;
  size_t leg = 0;          // the path leg the car ended on
  bool finished = false;   // reached the path's last point
  float up = 0.0f;         // the car's up axis, vertical part, at the end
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
    PathDriver driver{ThroughTheObjects(objects, Route(kEvent))};
    EXPECT_GT(driver.path.size(), 6u);
    if (driver.path.size() < 2) return result;
    const int32_t total = objects.physObjectCount + objects.eventPhysObjectCount;
    std::vector<Vec3> heads;
    for (int32_t i = 0; i < total; ++i) heads.push_back(objects.PhysObject(i)->head);
    driver.Place(car);
    for (int32_t step = 0; step < 2000; ++step) {
      int32_t steer = 0;
      int32_t throttle = 0;
      int32_t brake = 0;
      if (step >= 70) driver.Controls(car, &steer, &throttle, &brake);
      Step(car, steer, throttle, brake);
      result.finite = result.finite && Finite(car.position) && Finite(car.velocity) &&
                      Finite(car.angularVelocity);
      result.wetSteps += car.waterContact != 0;
    }
    result.leg = driver.leg;
    result.finished = driver.finished;
    result.up = car.axisY.y;
    result.record = cartest::RecordImage(car);
    for (int32_t w = 0; w < car.wheelCount; ++w) result.wheels.push_back(cartest::WheelImage(car.wheels[w]));
    result.hull.assign(car.bodyPoints, car.bodyPoints + car.pointCount);
    for (int32_t i = 0; i < total; ++i) {
      const TerrainPhysObject& o = *objects.PhysObject(i);
      result.poses.insert(result.poses.end(), {o.head, o.axisX, o.axisY, o.axisZ});
      result.finite = result.finite && Finite(o.head) && Finite(o.axisY);
      const bool moved = Difference(o.head, heads[static_cast<size_t>(i)]).Length() * 3.0f >= 0.3f;
      result.barrelsMoved += moved && o.type == OBJECT_PHYS_MOVABLE;
      result.postsMoved += moved && IsGatePost(o.type);
    }
    std::printf("after 2000 steps: leg %zu of %zu%s, %d barrels and %d gate posts knocked over, %d steps in "
                "water, pickups %d\n",
                driver.leg, driver.path.size() - 1, driver.finished ? ", finished" : "", result.barrelsMoved,
                result.postsMoved, result.wetSteps, car.objectPickups);
    objects.Unload();
    return result;
  };
  const RunResult first = run();
  const RunResult second = run();
  EXPECT_TRUE(first.finite);
  EXPECT_TRUE(second.finite);
  EXPECT_GE(first.barrelsMoved, 2) << "the drive knocked barrels and cones over";
  EXPECT_GE(first.barrelsMoved + first.postsMoved, 3) << "and a gate post or another barrel";
  EXPECT_GT(first.wetSteps, 100) << "waded the ford";
  EXPECT_TRUE(first.finished) << "to the end of its path";
  EXPECT_GT(first.up, 0.9f) << "on its wheels";
  EXPECT_EQ(first.leg, second.leg);
  EXPECT_EQ(first.finished, second.finished);
  EXPECT_EQ(first.record, second.record);
  EXPECT_EQ(first.wheels, second.wheels);
  ASSERT_EQ(first.hull.size(), second.hull.size());
  EXPECT_EQ(0, std::memcmp(first.hull.data(), second.hull.data(), sizeof(Vec3) * first.hull.size()));
  ASSERT_EQ(first.poses.size(), second.poses.size());
  EXPECT_EQ(0, std::memcmp(first.poses.data(), second.poses.data(), sizeof(Vec3) * first.poses.size()));
}

}  // namespace
