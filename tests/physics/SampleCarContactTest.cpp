// The sample car in contact: its potential grid against its own hull, two
// cars driven head-on, four cars pushing into each other run twice, and the
// steering force handed to a recording force-feedback wheel as the car
// object hands it over each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "CliffCrash.h"
#include "SampleCar.h"
#include "core/Engine.h"
#include "core/Joystick.h"
#include "core/Random.h"
#include "core/ScriptedInput.h"
#include "physics/CarPhysicsImage.h"

namespace {

using samplecar::Finite;

constexpr float kPlainCellX = 72.0f;  // the level plain of the sample terrain
constexpr float kPlainCellZ = 82.0f;

// PlaceCar's heading for a car whose front (-axisX) points along (fx, fz).
float HeadingFacing(float fx, float fz) { return std::atan2(-fz, -fx); }

Vec3 Front(const CarPhysics& car) { return Vec3{-car.axisX.x, 0.0f, -car.axisX.z}; }

// The largest dent of any hull point and the point that has it.
float LargestDent(const CarPhysics& car, int32_t* point) {
  float largest = 0.0f;
  for (int32_t i = 0; i < car.pointCount; ++i) {
    Vec3 d;
    car.bodyPoints[i].Minus(&d, car.loadedPoints[i]);
    if (d.Length() > largest) largest = d.Length(), *point = i;
  }
  return largest;
}

class SampleCarContact : public samplecar::SampleCarTest {
 protected:
  void TearDown() override {
    gMultiCar = 0;
    samplecar::SampleCarTest::TearDown();
  }
  static void LevelTheGround() {
    std::memset(gGroundHeights, 58, GROUND_GRID_POINTS);
    std::memset(gGroundMaterials, 3, GROUND_GRID_POINTS);
  }
  // One step of every car in the order of a frame: all steps, all
  // collisions, all moves.
  void StepAll(std::vector<std::unique_ptr<CarPhysics>>& cars, int32_t steer, int32_t throttle) {
    for (auto& car : cars) {
      car->now = car->physicsClock;
      car->SetControls(steer, throttle, 0, 0, 0);
      car->Step();
    }
    for (auto& car : cars) car->StepCollisions();
    for (auto& car : cars) car->PostStep();
    cars[0]->UpdateTouchedObjects();
  }
  // `count` sample cars of a multi-car race, each knowing the others.
  std::vector<std::unique_ptr<CarPhysics>> MultiCarRace(int count) {
    gMultiCar = 1;
    std::vector<std::unique_ptr<CarPhysics>> cars;
    for (int k = 0; k < count; ++k) {
      cars.push_back(std::make_unique<CarPhysics>());
      Load(*cars.back());
      cars.back()->netId = int16_t(k);
      cars.back()->hullDenting = 1;
    }
    for (auto& a : cars) {
      for (auto& b : cars) {
        if (a != b) a->AddOtherCar(b.get());
      }
    }
    return cars;
  }
  // Car k of `count` on a circle of `radius` cells round the plain's centre,
  // facing the centre, on the common clock.
  static void PlaceFacingCentre(CarPhysics& car, int k, int count, float radius) {
    const float angle = 6.2831853f * float(k) / float(count);
    const float dx = std::cos(angle), dz = std::sin(angle);
    car.PlaceCar(kPlainCellX + radius * dx, kPlainCellZ + radius * dz, 0.8f, HeadingFacing(-dx, -dz));
    car.physicsClock = car.now = 100000;
  }
};

TEST_F(SampleCarContact, PlaceCarHeadingFacesTheWayAsked) {
  CarPhysics car;
  Load(car);
  for (float angle : {0.0f, 1.0f, 2.5f, -2.0f}) {
    car.PlaceCar(kPlainCellX, kPlainCellZ, 1.0f, HeadingFacing(std::cos(angle), std::sin(angle)));
    const Vec3 f = Front(car);
    EXPECT_NEAR(f.x, std::cos(angle), 1e-4f);
    EXPECT_NEAR(f.z, std::sin(angle), 1e-4f);
  }
}

TEST_F(SampleCarContact, TheGridHoldsTheHullJustInside) {
  CarPhysics car;
  Load(car);
  car.PlaceCar(kPlainCellX, kPlainCellZ, 1.0f, 0.7f);
  // 0.15 inside and outside the middle of every hull face, along its normal.
  int faces = 0;
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    const BodyTriangle& tri = car.triangles[t];
    Vec3 centre = car.bodyPoints[tri.a];
    centre.Add(car.bodyPoints[tri.b]);
    centre.Add(car.bodyPoints[tri.c]);
    centre.DivideBy(3.0f);
    Vec3 ab, ac, n;
    car.bodyPoints[tri.b].Minus(&ab, car.bodyPoints[tri.a]);
    car.bodyPoints[tri.c].Minus(&ac, car.bodyPoints[tri.a]);
    ab.CrossTo(&n, ac);
    n.Normalize();
    // 1 when the point `offset` along the face's normal from its centre is inside.
    auto inside = [&](float offset) {
      Vec3 body = n;
      body.ScaleInPlace(offset);
      body.Add(centre);
      Vec3 world;
      car.BodyToWorld(&world, body);
      world.Add(car.position);
      return car.GridPenetration(world.x, world.y, world.z, 0.6f);
    };
    float crossing = 1.0f;  // the first offset that is outside
    for (float d = -0.3f; d < 0.3f && crossing > 0.5f; d += 0.01f) {
      if (!inside(d)) crossing = d;
    }
    std::printf("face %d: the field crosses 0.6 at %+.2f\n", t, crossing);
    EXPECT_EQ(inside(-0.15f), 1) << "face " << t << " inside";
    EXPECT_EQ(inside(0.15f), 0) << "face " << t << " outside";
    ++faces;
  }
  EXPECT_GT(faces, 0);
}

TEST_F(SampleCarContact, TwoCarsHeadOnBounceApartWithoutPassingThrough) {
  LevelTheGround();
  auto cars = MultiCarRace(2);
  cars[0]->PlaceCar(kPlainCellX + 2.5f, kPlainCellZ, 0.8f, HeadingFacing(-1.0f, 0.0f));
  cars[1]->PlaceCar(kPlainCellX - 2.5f, kPlainCellZ, 0.8f, HeadingFacing(1.0f, 0.0f));
  for (auto& car : cars) car->physicsClock = car->now = 100000;
  uint8_t partners[2] = {0, 0};
  float closest = 1e9f, topSpeed = 0.0f;
  for (int step = 0; step < 300; ++step) {
    for (auto& car : cars) car->collisionPartners = 0;
    StepAll(cars, 0, step < 120 ? CONTROL_MAX : 0);
    topSpeed = std::fmax(topSpeed, cars[0]->velocity.Length());
    partners[0] |= cars[0]->collisionPartners;
    partners[1] |= cars[1]->collisionPartners;
    const float gap = cars[0]->position.x - cars[1]->position.x;
    closest = std::fmin(closest, gap);
    ASSERT_GT(gap, 0.0f) << "passed through at step " << step;
    ASSERT_TRUE(Finite(cars[0]->position) && Finite(cars[1]->position));
  }
  int32_t point = -1;
  std::printf("head-on at HUD %.0f each: closest centres %.2f units, final gap %.2f, largest dent %.3f\n",
              400.0f * topSpeed, closest, cars[0]->position.x - cars[1]->position.x,
              LargestDent(*cars[0], &point));
  EXPECT_EQ(partners[0], 1 << 1);
  EXPECT_EQ(partners[1], 1 << 0);
  EXPECT_GT(closest, 3.0f) << "the noses stop at each other";
  EXPECT_LT(closest, 5.0f) << "they did meet";
}

// A received state can blend a car halfway into another one. However deep
// the overlap, the contact changes neither car's speed by more than their
// closing speed and pushes them apart: summed over every hull point inside,
// the hits threw two side-by-side cars tens of units.
TEST_F(SampleCarContact, ADeepOverlapPushesNoHarderThanTheClosingSpeed) {
  LevelTheGround();
  auto cars = MultiCarRace(2);
  const float closing = 0.1f;  // world units per step, about 40 km/h
  // Cells between the centres, side by side, given for the car at its
  // design size: from a slight overlap of the sides to nearly one car on
  // the other. The car's size setting scales the gaps with the car.
  for (const float designApart : {0.5f, 0.3f, 0.15f, 0.05f}) {
    const float apart = designApart * cars[0]->carSize;
    SCOPED_TRACE(apart);
    for (int k = 0; k < 2; ++k) {
      CarPhysics& car = *cars[k];
      car.PlaceCar(kPlainCellX, kPlainCellZ + (k == 0 ? 0.0f : apart), 0.8f, HeadingFacing(1.0f, 0.0f));
      car.velocity.Set(0.0f, 0.0f, k == 0 ? closing / 2.0f : -closing / 2.0f);
      car.angularVelocity = car.rotationVector = Vec3{};
      car.linearImpulse = car.angularImpulse = Vec3{};
      car.PontLekepzes();
    }
    cars[0]->CollideCars();
    std::printf("%.1f cells apart: speed changes %.3f and %.3f units per step\n", apart,
                cars[0]->linearImpulse.Length(), cars[1]->linearImpulse.Length());
    EXPECT_LT(cars[0]->linearImpulse.z, 0.0f) << "car 0 was moving toward car 1";
    EXPECT_GT(cars[1]->linearImpulse.z, 0.0f);
    for (const auto& car : cars) {
      EXPECT_LE(car->linearImpulse.Length(), closing * 1.001f);
      EXPECT_TRUE(Finite(car->angularImpulse));
    }
    // Held overlapping, each hit turns the relative speed round; it must
    // not grow from hit to hit (it did by half or more, to infinity).
    for (int hit = 0; hit < 60; ++hit) {
      for (auto& car : cars) {
        car->velocity.Add(car->linearImpulse);
        car->linearImpulse = car->angularImpulse = Vec3{};
      }
      cars[0]->CollideCars();
    }
    const float relative = Difference(cars[0]->velocity, cars[1]->velocity).Length();
    std::printf("  relative speed after 60 hits %.3g\n", relative);
    EXPECT_LE(relative, closing * 1.01f);
  }
}

TEST_F(SampleCarContact, FourCarsDrivenTogetherRunTheSameTwice) {
  LevelTheGround();
  std::vector<std::vector<uint8_t>> images[2];
  std::vector<int> contactSteps[2];
  for (int run = 0; run < 2; ++run) {
    gRandomState = 7;
    auto cars = MultiCarRace(4);
    for (int k = 0; k < 4; ++k) PlaceFacingCentre(*cars[size_t(k)], k, 4, 2.0f);
    contactSteps[run].assign(4, 0);
    for (int step = 0; step < 600; ++step) {
      for (auto& car : cars) car->collisionPartners = 0;
      StepAll(cars, 0, CONTROL_MAX);
      for (int k = 0; k < 4; ++k) contactSteps[run][size_t(k)] += cars[size_t(k)]->collisionPartners != 0;
    }
    for (auto& car : cars) {
      std::vector<uint8_t> image(CAR_PHYSICS_IMAGE_BYTES + size_t(car->pointCount) * 12);
      EncodeImage(CarRecordLayout(), car.get(), image.data());
      std::memcpy(image.data() + CAR_PHYSICS_IMAGE_BYTES, car->bodyPoints, size_t(car->pointCount) * 12);
      images[run].push_back(image);
      EXPECT_TRUE(Finite(car->position) && Finite(car->velocity) && Finite(car->angularVelocity));
      for (int32_t i = 0; i < car->pointCount; ++i) EXPECT_TRUE(Finite(car->bodyPoints[i]));
    }
  }
  std::printf("four cars: steps in contact %d %d %d %d of 600\n", contactSteps[0][0], contactSteps[0][1],
              contactSteps[0][2], contactSteps[0][3]);
  EXPECT_EQ(images[0], images[1]);
  EXPECT_EQ(contactSteps[0], contactSteps[1]);
  for (int k = 0; k < 4; ++k) EXPECT_GE(contactSteps[0][size_t(k)], 5) << "car " << k << " meets the others";
}

// The car object's hand-over at the end of a frame.
void HandOver(const CarPhysics& car) { car.PlayForceFeedback(); }

TEST_F(SampleCarContact, TheSteeringForceReachesAForceFeedbackWheel) {
  scripted::HapticLog haptic;
  scripted::ScriptedSource devices;
  devices.joysticks.emplace_back();
  devices.joysticks.back().haptic = &haptic;
  gForceFeedbackEnabled = 1;
  auto manager = std::make_unique<JoystickManager>();
  gJoystickManager = manager.get();
  manager->Init();
  ASSERT_EQ(gForceFeedbackReady, 1);

  CarPhysics car;
  Load(car);
  car.PlaceCar(kPlainCellX, kPlainCellZ, 30.0f, 0.0f);
  haptic.calls.clear();
  for (int step = 0; step < 20; ++step) {
    Step(car, CONTROL_MAX, CONTROL_MAX, 0);
    HandOver(car);
  }
  EXPECT_EQ(car.ffbOutputs[3], 0.0f) << "in the air";
  EXPECT_EQ(car.ffbOutputs[4], 0.0f) << "in the air";
  EXPECT_TRUE(haptic.calls.empty());

  car.PlaceCar(kPlainCellX + 20.0f, kPlainCellZ, 1.0f, 0.0f);
  for (int step = 0; step < 150; ++step) Step(car, 0, 0, CONTROL_MAX);
  float rumbleAt[2] = {0.0f, 0.0f};
  int gainAt[2] = {0, 0};
  float hudAt[2] = {0.0f, 0.0f};
  for (int step = 0; step < 260; ++step) {
    Step(car, 0, CONTROL_MAX / 2, 0);
    HandOver(car);
    const int at = step == 60 ? 0 : (step == 259 ? 1 : -1);
    if (at < 0) continue;
    rumbleAt[at] = car.ffbOutputs[4];
    gainAt[at] = haptic.effects[2].gain;
    hudAt[at] = 400.0f * car.wheelSpeed;
  }
  std::printf("rumble %.4f (wheel gain %d) at HUD %.0f after 60 steps, %.4f (gain %d) at HUD %.0f after 260\n",
              rumbleAt[0], gainAt[0], hudAt[0], rumbleAt[1], gainAt[1], hudAt[1]);
  EXPECT_GT(rumbleAt[0], 0.0f);
  EXPECT_GT(rumbleAt[1], rumbleAt[0]) << "the rumble grows with the speed";
  EXPECT_GE(std::count(haptic.calls.begin(), haptic.calls.end(), "update 2"), 1) << "the rumble was played";
  // Felt: some percent of the wheel's range at a crawling 25 on the HUD
  // (the tyre load counted as an impulse gave a gain of 0 there), growing
  // with the speed within the range.
  EXPECT_GE(gainAt[1], 400) << "at HUD " << hudAt[1];
  EXPECT_GT(gainAt[1], gainAt[0]);
  EXPECT_LE(gainAt[1], 10000);

  int direction[2] = {0, 0};
  for (int turn = 0; turn < 2; ++turn) {
    const int32_t steer = turn == 0 ? -CONTROL_MAX / 2 : CONTROL_MAX / 2;  // left, then right
    for (int step = 0; step < 60; ++step) {
      Step(car, steer, CONTROL_MAX / 3, 0);
      HandOver(car);
      EXPECT_GE(car.ffbOutputs[3], -1.0f);
      EXPECT_LE(car.ffbOutputs[3], 1.0f);
    }
    const HapticEffect& force = haptic.effects[1];
    direction[turn] = force.direction[0];
    std::printf("steering %s: force %.3f, wheel gain %d direction %d\n", turn == 0 ? "left" : "right",
                car.ffbOutputs[3], force.gain, force.direction[0]);
    EXPECT_GT(force.gain, 0);
    EXPECT_LE(force.gain, 10000);
  }
  EXPECT_EQ(direction[0], -direction[1]) << "opposite for left and right turns";
  EXPECT_NE(direction[0], 0);

  gJoystickManager = nullptr;
  manager.reset();
  gForceFeedbackEnabled = 0;
}


TEST_F(SampleCarContact, AWalkingPushLeavesNoDentAndAHardCrashDentsTheCornerItHit) {
  cliffcrash::BuildCliff();
  float largest[2] = {0.0f, 0.0f};
  float topSpeed[2] = {0.0f, 0.0f};
  int32_t dented = -1;
  {
    CarPhysics car;
    Load(car);
    car.hullDenting = 1;
    car.PlaceCar(-70.0f, kPlainCellZ, 1.0f, HeadingFacing(1.0f, 0.0f));
    for (int step = 0; step < 100; ++step) Step(car, 0, 0, CONTROL_MAX);
    for (int step = 0; step < 450; ++step) {  // pushing on at walking pace, 5 to 7 on the HUD
      const bool fast = car.velocity.Length() > 0.0125f;
      Step(car, 0, fast ? 0 : 5000, fast ? 4000 : 0);
      topSpeed[0] = std::fmax(topSpeed[0], car.velocity.Length());
    }
    largest[0] = LargestDent(car, &dented);
  }
  CarPhysics car;
  Load(car);
  car.hullDenting = 1;
  topSpeed[1] = cliffcrash::CrashIntoCliff(car, 12.0f);
  largest[1] = LargestDent(car, &dented);
  std::printf("walking push (HUD %.0f): largest dent %.3f; crash at HUD %.0f: largest dent %.3f at point %d\n",
              400.0f * topSpeed[0], largest[0], 400.0f * topSpeed[1], largest[1], dented);
  EXPECT_LT(400.0f * topSpeed[0], 8.0f);
  EXPECT_EQ(largest[0], 0.0f) << "no dent from a push at walking pace";
  EXPECT_GT(400.0f * topSpeed[1], 50.0f);
  EXPECT_GT(largest[1], 0.1f) << "a visible dent";
  EXPECT_LE(dented, 3) << "at a front corner (points 0 to 3)";
}

TEST_F(SampleCarContact, TwoCarsPushingAtWalkingPaceDoNotDent) {
  LevelTheGround();
  auto cars = MultiCarRace(2);
  cars[0]->PlaceCar(kPlainCellX + 1.6f, kPlainCellZ, 0.8f, HeadingFacing(-1.0f, 0.0f));
  cars[1]->PlaceCar(kPlainCellX - 1.6f, kPlainCellZ + 0.1f, 0.8f, HeadingFacing(1.0f, 0.0f));
  for (auto& car : cars) car->physicsClock = car->now = 100000;
  uint8_t touched = 0;
  for (int step = 0; step < 400; ++step) {
    for (auto& car : cars) car->collisionPartners = 0;
    for (auto& car : cars) {
      car->now = car->physicsClock;
      const bool fast = car->velocity.Length() > 0.0125f;
      car->SetControls(0, fast ? 0 : 5000, 0, fast ? 4000 : 0, 0);
      car->Step();
    }
    for (auto& car : cars) car->StepCollisions();
    for (auto& car : cars) car->PostStep();
    cars[0]->UpdateTouchedObjects();
    touched |= cars[0]->collisionPartners;
  }
  int32_t point = -1;
  EXPECT_EQ(touched, 1 << 1) << "they met";
  EXPECT_EQ(LargestDent(*cars[0], &point), 0.0f);
  EXPECT_EQ(LargestDent(*cars[1], &point), 0.0f);
}

}  // namespace
