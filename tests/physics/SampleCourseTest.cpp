// The generated sample car driven straight at single objects of the
// generated sample event and terrain at town-to-rally speeds: a barrel, a
// cone and a gate post, each approached along a clear and level corridor,
// and the ford of the river crossed through its gate. Checks what the driver
// sees: barrels and cones fall and the car drives on a little slower, a gate
// post falls, stays down and counts, the ford slows the car with splashes and
// holds it on its wheels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SampleEventCar.h"
#include "core/Engine.h"

namespace {

using namespace sampleevent;

constexpr float kMapToWorld = 3.0f;
constexpr float kApproach = 40.0f;  // world units of run-up before the object
constexpr float kBeyond = 12.0f;    // and of corridor after it
constexpr int32_t kSettleSteps = 70;

float FlatSpeed(const CarPhysics& car) { return std::hypot(car.velocity.x, car.velocity.z); }
Vec3 Flat(float angle) { return Vec3{std::cos(angle), 0.0f, std::sin(angle)}; }

// Distance of flat point p from the segment a..b.
float FromSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab{b.x - a.x, 0.0f, b.z - a.z};
  const float length2 = ab.x * ab.x + ab.z * ab.z;
  float t = length2 > 0.0f ? ((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / length2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + ab.x * t), p.z - (a.z + ab.z * t));
}

// Flat point (world units) under a face of a water volume.
bool UnderWater(const TerrainPhysObject& water, const Vec3& p) {
  const float x = p.x / kMapToWorld, z = p.z / kMapToWorld;
  for (const ShapeNode* n = water.shapeTree; n != nullptr; n = n->first) {
    const auto side = [&](const Vec3& a, const Vec3& b) { return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x); };
    const float s0 = side(n->cornerA, n->cornerB), s1 = side(n->cornerB, n->cornerC), s2 = side(n->cornerC, n->cornerA);
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
  }
  return false;
}

class SampleCourse : public SampleEventCarTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SampleEventCarTest::SetUp());
    gMultiCar = 0;
    objects.Load(kEvent, 0, 1);
    ASSERT_FALSE(gFatalPending);
  }
  int32_t Total() const { return objects.physObjectCount + objects.eventPhysObjectCount; }

  // Whether the straight run from `from` to `to` (world, flat) keeps clear
  // of every object but `except` and runs over ground that rises or falls
  // less than `grade` per unit.
  bool Clear(const Vec3& from, const Vec3& to, int32_t except, float grade) const {
    for (int32_t i = 0; i < Total(); ++i) {
      const TerrainPhysObject& o = *objects.PhysObject(i);
      if (i == except || o.type == OBJECT_PHYS_MARKER || o.type == OBJECT_PHYS_VOLUME) continue;
      const float reach = o.type == OBJECT_PHYS_SOLID || o.type == OBJECT_PHYS_FENCE || o.type == OBJECT_PHYS_CUSHION
                              ? o.radius * kMapToWorld
                              : 0.0f;
      if (FromSegment(FlatWorld(o.pivot), from, to) < reach + 3.0f) {
        return false;
      }
    }
    const float length = FlatDistance(from, to);
    float last = GroundHeightAt(from.x, from.z);
    float low = last, high = last;
    for (float s = 1.0f; s <= length; s += 1.0f) {
      const float t = s / length;
      const float y = GroundHeightAt(from.x + (to.x - from.x) * t, from.z + (to.z - from.z) * t);
      if (std::fabs(y - last) > grade) {
        return false;
      }
      last = y;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    return high - low < 1.5f;
  }

};

// A run at one object: where it is, the direction of travel, and what
// happened.
struct Outcome {
  int32_t index = -1;
  Vec3 target;     // flat world point aimed at
  Vec3 direction;  // flat unit
  float hudBefore = 0.0f;
  float speedBefore = 0.0f;
  float slowest = 1e9f;        // flat speed from the first contact until 8 units past
  int32_t contactSteps = 0;
  int32_t firstContact = -1;
  int32_t passedAt = -1;       // step when the car was 8 units past the target
  float beyond = -1e9f;        // furthest the car got past the target
  float maxTilt = 0.0f;        // of the object's up axis from vertical, radians
  float endTilt = 0.0f;
  float endHeadShift = 0.0f;   // world units from its loaded head
  int16_t endActive = 0;
  int32_t pickups = 0;
  float highest = 0.0f;        // car centre over the ground, at the most
  float riseSpeed = 0.0f;      // fastest upward speed
  int32_t wetSteps = 0;
  int32_t splashes = 0;
  int32_t waterTwo = 0;        // steps with a hull point in the water
  bool finite = true;
  float closest = 1e9f;
};

// The tilt of an arm from the vertical, radians.
float Tilt(const TerrainPhysObject& o) {
  const Vec3 arm = Difference(o.head, o.pivot);
  return std::acos(std::clamp(arm.y / std::max(arm.Length(), 1e-6f), -1.0f, 1.0f));
}

void Print(const char* what, float hud, const Outcome& r) {
  std::printf("%-6s at HUD %2.0f (object %d): %.4f per step at contact, slowest %.4f after, %d steps in contact, "
              "%.1f past it, %.2f from it at the closest; tilt %.0f deg at most, %.0f at the end, awake %d, pickups %d; "
              "centre %.2f over the ground at most, rising %.4f at most; %d wet steps, %d splashes\n",
              what, hud, r.index, r.speedBefore, r.slowest, r.contactSteps, r.beyond, r.closest, r.maxTilt * 57.29578f,
              r.endTilt * 57.29578f, r.endActive, r.pickups, r.highest, r.riseSpeed, r.wetSteps, r.splashes);
}

// The fixture with the drive.
class SampleCourseDrive : public SampleCourse {
 protected:
  // Steers toward a point far ahead on the line through the target; holds
  // about `hud` on the HUD.
  void Controls(const CarPhysics& car, const Outcome& run, float hud, int32_t* steer, int32_t* throttle) const {
    // Back onto the line: aim at the point of the line 12 units ahead.
    const float along =
        (car.position.x - run.target.x) * run.direction.x + (car.position.z - run.target.z) * run.direction.z;
    const Vec3 ahead = Sum(run.target, Scaled(run.direction, along + 12.0f));
    Vec3 to{ahead.x - car.position.x, 0.0f, ahead.z - car.position.z};
    to.Normalize();
    const Vec3 front = Front(car);
    Vec3 c;
    front.CrossTo(&c, to);
    const float left = std::atan2(c.y, front.Dot(to));
    // The car's path must pass within its half width of the object, which
    // shrinks with the car's size: the gain rises as it shrinks.
    const float gain = 40000.0f / car.carSize;
    *steer = static_cast<int32_t>(std::clamp(-left * gain, -16000.0f, 16000.0f));
    *throttle = HudSpeed(car) < hud ? CONTROL_MAX * 3 / 4 : 0;
  }

  // Places the car kApproach before the target and drives it through.
  void Drive(CarPhysics& car, Outcome& run, float hud, int32_t steps) {
    const Vec3 start = Difference(run.target, Scaled(run.direction, kApproach));
    car.PlaceCar(start.x / kMapToWorld - 128.0f, start.z / kMapToWorld - 128.0f, 1.0f,
                 std::atan2(-run.direction.z, -run.direction.x));
    TerrainPhysObject* o = run.index >= 0 ? objects.PhysObject(run.index) : nullptr;
    const Vec3 loadedHead = o != nullptr ? o->head : Vec3{};
    for (int32_t step = 0; step < steps; ++step) {
      int32_t steer = 0, throttle = 0;
      if (step >= kSettleSteps) Controls(car, run, hud, &steer, &throttle);
      const float speed = FlatSpeed(car);
      const float hudNow = HudSpeed(car);
      Step(car, steer, throttle, 0);
      run.finite = run.finite && Finite(car.position) && Finite(car.velocity);
      const float past =
          (car.position.x - run.target.x) * run.direction.x + (car.position.z - run.target.z) * run.direction.z;
      run.beyond = std::max(run.beyond, past);
      const bool contact = o != nullptr ? (o->pushCount > 0) : car.waterContact != 0;
      if (contact) {
        if (run.firstContact < 0) {
          run.firstContact = step;
          run.speedBefore = speed;
          run.hudBefore = hudNow;
        }
        ++run.contactSteps;
      }
      if (run.firstContact >= 0 && run.passedAt < 0) run.slowest = std::min(run.slowest, FlatSpeed(car));
      if (run.firstContact >= 0 && run.passedAt < 0 && past > 8.0f) run.passedAt = step;
      if (o != nullptr) {
        run.maxTilt = std::max(run.maxTilt, Tilt(*o));
        run.closest = std::min(run.closest, FlatDistance(car.position, run.target));
      }
      run.wetSteps += car.waterContact != 0;
      run.waterTwo += car.waterContact == 2;
      run.splashes += gSplashCount;
      if (step > kSettleSteps) {
        run.highest = std::max(run.highest, car.position.y - GroundHeightAt(car.position.x, car.position.z));
        run.riseSpeed = std::max(run.riseSpeed, car.velocity.y);
      }
    }
    run.pickups = car.objectPickups;
    if (o != nullptr) {
      run.endTilt = Tilt(*o);
      run.endHeadShift = Difference(o->head, loadedHead).Length() * kMapToWorld;
      run.endActive = o->active;
    }
  }

  // The first swaying bush (drawn wobbling) with a clear corridor on flat
  // ground (a car left to settle on a slope rolls off the line).
  Outcome FindBush() const {
    for (int32_t i = 0; i < objects.physObjectCount; ++i) {
      const TerrainPhysObject& o = *objects.PhysObject(i);
      if (objects.drawObjects[i]->type != OBJECT_DRAW_WOBBLE) continue;
      const Vec3 at = FlatWorld(o.pivot);
      for (int32_t k = 0; k < 16; ++k) {
        const Vec3 d = Flat(6.2831853f * k / 16.0f);
        if (!Clear(Difference(at, Scaled(d, kApproach)), Sum(at, Scaled(d, kBeyond)), i, 0.05f)) continue;
        Outcome run;
        run.index = i;
        run.target = at;
        run.direction = d;
        return run;
      }
    }
    return Outcome();
  }

  // From the objects' load poses, drives at the object of `run` holding
  // about `hud`: it is hit at that speed and the car drives on past it,
  // losing some speed but keeping more than `kept` of it.
  void DriveThrough(const char* name, Outcome& run, float hud, float kept) {
    objects.ResetObjects();
    // An object come to rest keeps the push count of its last hit: contact
    // is counted from this run's first push.
    objects.PhysObject(run.index)->pushCount = 0;
    CarPhysics car;
    ASSERT_NO_FATAL_FAILURE(Load(car));
    Drive(car, run, hud, 1400);
    Print(name, hud, run);
    EXPECT_TRUE(run.finite);
    ASSERT_GE(run.firstContact, 0) << "hit";
    EXPECT_NEAR(run.hudBefore, hud, 8.0f) << "at the speed asked for";
    EXPECT_GE(run.passedAt, 0) << "drove on past it";
    EXPECT_LT(run.slowest, run.speedBefore * 0.98f) << "losing some speed";
    EXPECT_GT(run.slowest, run.speedBefore * kept) << "but not stopped";
  }

  // The first object of `type` (and draw type, when not 0) with a clear,
  // level corridor along one of 16 directions.
  Outcome Find(int32_t type, int32_t skip = 0) const {
    Outcome run;
    for (int32_t i = 0; i < Total(); ++i) {
      const TerrainPhysObject& o = *objects.PhysObject(i);
      if (o.type != type) continue;
      const Vec3 at = FlatWorld(o.pivot);
      for (int32_t k = 0; k < 16; ++k) {
        const Vec3 d = Flat(6.2831853f * k / 16.0f);
        if (!Clear(Difference(at, Scaled(d, kApproach)), Sum(at, Scaled(d, kBeyond)), i, 0.15f)) continue;
        if (skip-- > 0) break;
        run.index = i;
        run.target = at;
        run.direction = d;
        return run;
      }
    }
    return run;
  }
};

// The ford: the middle of a gate of blue posts with the river ahead.
Outcome FindFord(const TerrainObjectManagger& objects) {
  Outcome run;
  const int32_t total = objects.physObjectCount + objects.eventPhysObjectCount;
  const TerrainPhysObject* first = nullptr;
  int32_t posts = 0;
  for (int32_t i = 0; i < total; ++i) {
    const TerrainPhysObject& o = *objects.PhysObject(i);
    if (!IsGatePost(o.type)) continue;
    if (posts++ % 2 == 0) { first = &o; continue; }
    if (o.type != OBJECT_PHYS_GATE_POST_B) continue;
    const Vec3 a = FlatWorld(first->pivot), b = FlatWorld(o.pivot);
    const Vec3 m = Scaled(Sum(a, b), 0.5f);
    for (float sign : {1.0f, -1.0f}) {
      Vec3 d{-(b.z - a.z) * sign, 0.0f, (b.x - a.x) * sign};
      d.Normalize();
      for (int32_t w = 0; w < total; ++w) {
        const TerrainPhysObject& water = *objects.PhysObject(w);
        if (water.type == OBJECT_PHYS_VOLUME && UnderWater(water, Sum(m, Scaled(d, 12.0f)))) {
          run.target = m;
          run.direction = d;
          return run;
        }
      }
    }
  }
  return run;
}

constexpr float kFallen = 55.0f / 57.29578f;  // tilt from upright that counts as lying down

// Barrels, cones and gate posts at town and rally speeds: the object falls
// and stays down, the car drives on losing some of its speed; a post counts.
TEST_F(SampleCourseDrive, BarrelsConesAndGatePostsFallAndTheCarDrivesOn) {
  struct Case {
    const char* name;
    int32_t type;
    int32_t skip;  // candidates with a clear run-up passed over
  };
  const Case cases[] = {{"barrel", OBJECT_PHYS_MOVABLE, 0}, {"cone", OBJECT_PHYS_MOVABLE, 1},
                        {"post", OBJECT_PHYS_GATE_POST, 0}, {"post", OBJECT_PHYS_GATE_POST, 1}};
  for (const Case& c : cases) {
    for (const float hud : {30.0f, 50.0f, 80.0f}) {
      SCOPED_TRACE(std::string(c.name) + " at HUD " + std::to_string(static_cast<int>(hud)));
      Outcome run = Find(c.type, c.skip);
      ASSERT_GE(run.index, 0) << "an object with a clear run-up";
      ASSERT_NO_FATAL_FAILURE(DriveThrough(c.name, run, hud, 0.6f));
      EXPECT_GT(run.endTilt, kFallen) << "knocked over";
      EXPECT_EQ(run.endActive, 0) << "and come to rest lying down";
      EXPECT_EQ(run.pickups, IsGatePost(c.type) ? 1 : 0);
    }
  }
}

// Bushes at town and rally speeds: the car pushes through, slowed but not
// stopped, and the bush swings back upright behind it.
TEST_F(SampleCourseDrive, TheCarPushesThroughABushSlowed) {
  for (const float hud : {30.0f, 50.0f, 80.0f}) {
    SCOPED_TRACE("bush at HUD " + std::to_string(static_cast<int>(hud)));
    Outcome run = FindBush();
    ASSERT_GE(run.index, 0) << "a bush with a clear run-up";
    ASSERT_NO_FATAL_FAILURE(DriveThrough("bush", run, hud, 0.5f));
    EXPECT_LT(run.endTilt, kFallen) << "standing again";
  }
}

// Through the gate before the ford and across the river: slowed, splashing
// at every wet step, on its wheels.
TEST_F(SampleCourseDrive, TheFordSlowsTheCarWithSplashesAndKeepsItOnItsWheels) {
  const Outcome ford = FindFord(objects);
  ASSERT_GT(ford.direction.Length(), 0.5f) << "a gate with the river ahead";
  for (const float hud : {50.0f, 80.0f}) {
    SCOPED_TRACE("HUD " + std::to_string(static_cast<int>(hud)));
    Outcome run = ford;
    CarPhysics car;
    ASSERT_NO_FATAL_FAILURE(Load(car));
    Drive(car, run, hud, 1000);
    Print("ford", hud, run);
    EXPECT_TRUE(run.finite);
    ASSERT_GT(run.wetSteps, 50) << "waded";
    EXPECT_EQ(run.splashes, run.wetSteps) << "a splash at every wet step";
    EXPECT_LT(run.slowest, run.speedBefore * 0.8f) << "slowed by the water";
    EXPECT_GT(run.beyond, 10.0f) << "and on across it";
    EXPECT_LT(run.highest, 1.3f) << "never thrown up (ride height 0.78)";
    EXPECT_LT(run.riseSpeed, 0.05f);
  }
}

}  // namespace

