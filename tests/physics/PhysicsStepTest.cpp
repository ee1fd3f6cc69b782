// The fixed step of a car on a flat hand-made ground: the driver's inputs
// (steering, recovery, gears, differential locks), hull points against the
// ground, the contact response with its sounds and dents, the step sounds,
// the terrain objects in motion, and repair.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BoxCar.h"
#include "StepDoubles.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using stepdouble::SoundsOf;

class PhysicsStep : public ::testing::Test {
 protected:
  void SetUp() override {
    heights.assign(GROUND_GRID_POINTS, 0);
    materials.assign(GROUND_GRID_POINTS, 3);
    gGroundHeights = heights.data();
    gGroundMaterials = materials.data();
    savedConfig = gGameConfig;
    stepdouble::Reset();
    gShiftRequest = 0;
    gDriveSwitches = 0;
    gLowRange = 0;
    gMultiCar = 0;
    gCameraView = 0;
    gGameConfig.frontDifferential = 2;
    gGameConfig.rearDifferential = 2;
    gGameConfig.automaticClutch = 0;
    gGameConfig.keyBindings[BIND_STEER_LEFT] = 30;
    gGameConfig.keyBindings[BIND_STEER_RIGHT] = 32;
    ResetSoundLevels();
    gTerrainObjectManagger.activeList[0] = ACTIVE_LIST_END;
  }
  void TearDown() override {
    gGroundHeights = nullptr;
    gGroundMaterials = nullptr;
    gGameConfig = savedConfig;
  }
  // A 4 x 1.2 x 1.8 box with four wheels high above it, placed `height`
  // above the flat ground, a local player car owned by this machine.
  void Build(CarPhysics& car, float height) {
    cartest::BuildBoxCar(car, 2.0f, 0.6f, 0.9f, 4);
    car.isLocal = 1;
    car.isPlayerCar = 1;
    car.gearbox.gearCount = 5;
    car.SetOwnerCar(&owner);
    car.PlaceCar(0.0f, 0.0f, height, 0.0f);
  }
  void FullStep(CarPhysics& car) {
    car.now = car.physicsClock;
    car.Step();
    car.StepCollisions();
    car.PostStep();
  }

  std::vector<uint8_t> heights;
  std::vector<uint8_t> materials;
  GameConfig savedConfig;
  stepdouble::Car owner;
};

TEST_F(PhysicsStep, AFrozenCarDoesNothing) {
  CarPhysics car;
  Build(car, 10.0f);
  car.Freeze();
  const Vec3 before = car.position;
  const int32_t clock = car.physicsClock;
  EXPECT_EQ(car.Step(), 0);
  EXPECT_EQ(car.StepCollisions(), 0);
  EXPECT_EQ(car.PostStep(), 0);
  EXPECT_EQ(car.position.y, before.y);
  EXPECT_EQ(car.physicsClock, clock);
  EXPECT_EQ(car.collisionPass, 0);
}

TEST_F(PhysicsStep, AnAirborneCarFallsOneGravityStepAndTheClockAdvances) {
  CarPhysics car;
  Build(car, 10.0f);
  const int32_t clock = car.physicsClock;
  EXPECT_EQ(car.Step(), 1);
  EXPECT_FLOAT_EQ(car.linearImpulse.y, -gGravityStep);
  car.PostStep();
  EXPECT_FLOAT_EQ(car.velocity.y, -gGravityStep);
  EXPECT_EQ(car.physicsClock, clock + PHYSICS_STEP_MS);
  EXPECT_EQ(car.groundPointCount, 0);
  for (int32_t i = 0; i < car.pointCount; ++i) {
    EXPECT_NEAR(car.pointContacts[i].anchor.y, car.position.y - car.velocity.y + car.rotatedPoints[i].y,
                1e-5f)
        << "anchors follow free points";
  }
}

TEST_F(PhysicsStep, SteeringIsReducedWithSpeedUnlessAJoystickSteers) {
  struct Case {
    float speed;
    bool joystick;
    float angle;
  } const cases[] = {
      {0.0f, false, 0.5f},   {0.042f, false, 0.5f}, {0.142f, false, 0.25f},
      {0.542f, false, 0.5f / 6.0f}, {0.142f, true, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    CarPhysics car;
    Build(car, 10.0f);
    gGameConfig.keyBindings[BIND_STEER_RIGHT] = c.joystick ? 0x101 : 32;
    car.steer = 0.5f;
    car.velocity.Set(0.0f, 0.0f, c.speed);
    car.Step();
    EXPECT_NEAR(car.wheels[0].steerAngle, c.angle, 1e-6f);
  }
}

TEST_F(PhysicsStep, ARecoveryRequestNeedsGroundContactAndAStillCar) {
  struct Case {
    int32_t bits;
    int32_t groundPoints;
    float speed;
    float spin;
    int32_t started;
  } const cases[] = {
      {1, 2, 0.0064f, 0.02f, 1}, {1, 2, 0.0065f, 0.0f, 0}, {1, 2, 0.0f, 0.021f, 0},
      {1, 1, 0.0f, 0.0f, 0},     {0, 4, 0.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    CarPhysics car;
    Build(car, 10.0f);
    car.gearBits = c.bits;
    car.groundPointCount = c.groundPoints;
    car.velocity.Set(c.speed, 0.0f, 0.0f);
    car.angularVelocity.Set(0.0f, c.spin, 0.0f);
    car.Step();
    EXPECT_EQ(car.selfRightCount, c.started);
  }
}

struct GearCase {
  int32_t automatic;
  int32_t gear;
  int32_t request;
  int32_t expectGear;
  int32_t expectTimer;
  bool sound;
};

TEST_F(PhysicsStep, GearChangesFollowTheRequestAndTheGearbox) {
  const GearCase cases[] = {
      // manual: down from neutral is reverse, up from reverse neutral, top gear stays
      {0, 0, -1, GEAR_REVERSE, 18, true}, {0, GEAR_REVERSE, 1, 0, 18, true},
      {0, 5, 1, 5, 0, false},             {0, 2, 1, 3, 18, true},
      {0, 3, -1, 2, 18, true},            {0, GEAR_REVERSE, -1, GEAR_REVERSE, 0, false},
      // automatic: reverse and first from neutral, no timer, first never shifts down
      {1, 0, -1, GEAR_REVERSE, 0, false}, {1, 0, 1, 1, 0, false},
      {1, 1, 0, 1, 0, false},             {1, 3, -1, 0, 0, false},
  };
  for (const GearCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "automatic " << c.automatic << " gear " << c.gear
                                    << " request " << c.request);
    stepdouble::Reset();
    CarPhysics car;
    Build(car, 10.0f);
    car.gearbox.automatic = c.automatic;
    car.gearbox.gear = c.gear;
    for (int g = 0; g < GEAR_SLOTS; ++g) {
      car.gearbox.downshiftAt[g] = -1e9f;  // no automatic choice unless a case sets one
      car.gearbox.upshiftAt[g] = 1e9f;
    }
    car.gearbox.downshiftAt[1] = 1e9f;
    gShiftRequest = c.request;
    car.Step();
    EXPECT_EQ(car.gearbox.gear, c.expectGear);
    EXPECT_EQ(car.gearbox.shiftTimer, c.expectTimer);
    EXPECT_EQ(SoundsOf(19).size(), c.sound ? 1u : 0u);
    EXPECT_EQ(gShiftRequest, 0);
  }
}

TEST_F(PhysicsStep, TheAutomaticShiftsByShaftSpeedAndEngineDemand) {
  struct Case {
    float shaft;
    float demand;
    int32_t lowRange;
    int32_t expect;
  } const cases[] = {
      {100.0f, 0.0f, 0, 3},  // above 80: up
      {100.0f, 1.0f, 0, 2},  // 100 / 1.2 = 83.3 < 90 with full demand: stays
      {40.0f, 0.0f, 0, 1},   // below 50: down
      {40.0f, 0.0f, 1, 2},   // the low range doubles the effective speed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shaft);
    stepdouble::Reset();
    CarPhysics car;
    Build(car, 10.0f);
    car.gearbox.automatic = 1;
    car.gearbox.gear = 2;
    car.gearbox.shaftSpeed = c.shaft;
    car.gearbox.lowRange = c.lowRange;
    car.gearbox.lowRangeExtra = 1.0f;
    car.gearbox.downshiftAt[2] = 50.0f;
    car.gearbox.upshiftAt[2] = c.demand > 0.5f ? 90.0f : 80.0f;
    car.engine.demand = c.demand;
    gLowRange = c.lowRange;
    car.Step();
    EXPECT_EQ(car.gearbox.gear, c.expect);
    EXPECT_EQ(SoundsOf(19).size(), c.expect != 2 ? 1u : 0u);
  }
}

// The local player's low-range switch turns its own gearbox only: a computer
// driver's car on the same machine keeps the high range, so its automatic
// gearbox shifts by its own shaft speed alone.
TEST_F(PhysicsStep, TheLowRangeSwitchIsThePlayersCarsOnly) {
  gMultiCar = 1;
  gLowRange = 1;
  CarPhysics player, bot;
  for (CarPhysics* car : {&player, &bot}) {
    Build(*car, 10.0f);
    car->gearbox.automatic = 1;
    car->gearbox.lowRangeExtra = 1.0f;
    car->gearbox.downshiftAt[2] = 50.0f;
    car->gearbox.upshiftAt[2] = 90.0f;
  }
  bot.isPlayerCar = 0;
  bot.isBot = 1;
  bot.gearbox.lowRange = 1;  // whatever it held before
  // A step shifts by the range its gearbox was in and then takes the switch:
  // the second step shifts in the range the first one set.
  for (int step = 0; step < 2; ++step) {
    for (CarPhysics* car : {&player, &bot}) {
      car->gearbox.gear = 2;
      car->gearbox.shaftSpeed = 40.0f;
      car->Step();
    }
  }
  EXPECT_EQ(player.gearbox.lowRange, 1);
  EXPECT_EQ(player.gearbox.gear, 2) << "the low range doubles its effective speed";
  EXPECT_FLOAT_EQ(player.gearbox.EffectiveRatio(), 2.0f * player.gearbox.GearRatio());
  EXPECT_EQ(bot.gearbox.lowRange, 0);
  EXPECT_EQ(bot.gearbox.gear, 1) << "below its downshift speed in the high range";
  EXPECT_FLOAT_EQ(bot.gearbox.EffectiveRatio(), bot.gearbox.GearRatio());
}

TEST_F(PhysicsStep, DifferentialLocksFollowTheSwitchesAndOptions) {
  struct Case {
    uint8_t fourWheel;
    int32_t switches;
    uint8_t front, rear;  // set-up options
    int32_t driveMode, rootOpen, frontOpen, rearOpen, frontSlip, rearSlip;
  } const cases[] = {
      {0, 0, 2, 2, 1, -1, 1, 1, 0, 0},
      {0, DRIVE_CENTRE, 2, 2, 0, -1, 1, 1, 0, 0},
      {1, 0, 2, 2, 0, 1, 1, 1, 0, 0},
      {1, DRIVE_CENTRE | DRIVE_FRONT_DIFFERENTIAL, 2, 2, 0, 0, 0, 1, 0, 0},
      {1, 0, 0, 1, 0, 1, 1, 0, 0, 1},  // the options override the switches
      {1, DRIVE_FRONT_DIFFERENTIAL, 0, 2, 0, 1, 1, 1, 0, 0},
      {1, 0, 1, 1, 0, 1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fourWheel) << " " << c.switches << " " << int(c.front));
    CarPhysics car;
    Build(car, 10.0f);
    car.fourWheelDrive = c.fourWheel;
    car.diffs[0].open = 7;  // a 2WD car keeps whatever the root had
    gDriveSwitches = c.switches;
    gGameConfig.frontDifferential = c.front;
    gGameConfig.rearDifferential = c.rear;
    car.Step();
    EXPECT_EQ(car.diffs[0].driveMode, c.driveMode);
    EXPECT_EQ(car.diffs[0].open, c.rootOpen < 0 ? 7 : c.rootOpen);
    EXPECT_EQ(car.diffs[1].open, c.frontOpen);
    EXPECT_EQ(car.diffs[2].open, c.rearOpen);
    EXPECT_EQ(car.diffs[1].limitedSlip, c.frontSlip);
    EXPECT_EQ(car.diffs[2].limitedSlip, c.rearSlip);
  }
  CarPhysics bot;
  Build(bot, 10.0f);
  bot.isBot = 1;
  gMultiCar = 1;
  gDriveSwitches = 0;
  gGameConfig.frontDifferential = 1;
  bot.Step();
  for (const Differential& node : bot.diffs) {
    EXPECT_EQ(node.open, 0);
    EXPECT_EQ(node.limitedSlip, 0);
  }
  EXPECT_EQ(gDriveSwitches, 0) << "a computer driver's car leaves the switches alone";
}

TEST_F(PhysicsStep, HullPointsBelowTheGroundAreCountedAndPushedUp) {
  CarPhysics car;
  Build(car, 0.5f);  // the bottom four points 0.1 under the ground
  car.Step();
  EXPECT_EQ(car.groundPointCount, 4);
  EXPECT_EQ(car.sharedImpulseCount, 4);
  car.PostStep();
  EXPECT_GT(car.velocity.y, 0.0f);
  EXPECT_TRUE(std::isfinite(car.angularVelocity.Length()));
}

TEST_F(PhysicsStep, APointExactlyAtGroundHeightIsNotInContact) {
  CarPhysics car;
  Build(car, 0.6f);
  car.Step();
  EXPECT_EQ(car.groundPointCount, 0);
}

// Dropped from 3 units the box bounces and settles on its bottom face within
// about 3.5 s (250 steps), sunk about 0.09 into the ground where the contact
// impulses balance gravity; after that it only rocks by millimetres and
// creeps up by a centimetre or two as the rocking shifts its contacts.
TEST_F(PhysicsStep, AHullOnlyCarDroppedOnTheGroundComesToRest) {
  CarPhysics car;
  cartest::BuildBoxCar(car, 2.0f, 0.6f, 0.9f);
  car.SetOwnerCar(&owner);
  car.PlaceCar(0.0f, 0.0f, 3.0f, 0.0f);
  bool touched = false;
  for (int32_t step = 0; step < 300; ++step) {
    FullStep(car);
    touched = touched || car.groundPointCount > 0;
  }
  EXPECT_TRUE(touched);
  float low = car.position.y;
  float high = car.position.y;
  for (int32_t step = 0; step < 200; ++step) {
    FullStep(car);
    low = std::fmin(low, car.position.y);
    high = std::fmax(high, car.position.y);
    EXPECT_LT(car.velocity.Length(), 2e-3f) << step;
    EXPECT_LT(car.angularVelocity.Length(), 2e-3f) << step;
  }
  EXPECT_LT(high - low, 0.03f) << "no bouncing at rest";
  EXPECT_NEAR(car.position.y, 0.6f, 0.15f) << "on its bottom face";
  EXPECT_GT(car.axisY.y, 0.999f);
}

TEST_F(PhysicsStep, ContactResponseImpulsesSoundsAndDents) {
  const float down[4] = {0.0f, -1.0f, 0.0f, 0.0f};  // ground y = 0, normal into it
  CarPhysics car;
  Build(car, 10.0f);
  car.position.Set(384.0f, 0.5f, 384.0f);
  Vec3 point, move, still;
  point.Set(384.0f, 0.1f, 384.0f);  // above the ground: nothing
  car.RespondPointContact(point, move, still, down, -1, 0);
  EXPECT_EQ(car.sharedImpulseCount, 0);
  EXPECT_EQ(car.sharedLinearImpulse.Length(), 0.0f);

  Vec3 sinking;
  sinking.Set(0.0f, -0.01f, 0.0f);
  point.Set(384.0f, 0.0f, 384.0f);  // exactly on the plane: damping only
  car.RespondPointContact(point, move, sinking, down, -1, 0);
  EXPECT_EQ(car.sharedImpulseCount, 1);
  EXPECT_GT(car.sharedLinearImpulse.y, 0.0f);
  EXPECT_TRUE(SoundsOf(13).empty() && SoundsOf(14).empty() && SoundsOf(15).empty());

  // An impact: s = (n . displacement) x 3.3 / pointsRadius.
  struct Case {
    float s;
    bool crossed;
    int sound;
  } const cases[] = {{0.2f, true, 14}, {0.4f, true, 15}, {0.01f, true, 13}, {0.2f, false, -1},
                     {0.005f, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    stepdouble::Reset();
    const float drop = c.s * car.pointsRadius / 3.3f;
    point.Set(384.0f, c.crossed ? -0.001f : -drop - 0.01f, 384.0f);
    move.Set(0.0f, -drop, 0.0f);
    car.RespondPointContact(point, move, sinking, down, -1, 0);
    int played = -1;
    for (int s = 13; s <= 15; ++s) {
      if (!SoundsOf(s).empty()) played = s;
    }
    EXPECT_EQ(played, c.sound);
    if (c.sound == 14) {
      const float level = (c.s - 0.006f) * 10.0f;
      EXPECT_NEAR(SoundsOf(14)[0].attenuation, 1250.0f * std::log10(level * 0.3333f), 0.05f);
      EXPECT_EQ(SoundsOf(14)[0].priority, 99999);
    }
  }
}

TEST_F(PhysicsStep, AHardBlowDentsTowardTheCentreOnly) {
  const float up[4] = {0.0f, 1.0f, 0.0f, 10.0f};  // a ceiling at y = 10, normal into it
  const float down[4] = {0.0f, -1.0f, 0.0f, 0.0f};
  CarPhysics car;
  Build(car, 10.0f);
  car.hullDenting = 1;
  car.position.Set(384.0f, 0.5f, 384.0f);
  car.PontLekepzes();
  for (int32_t i = 0; i < 8; ++i) {
    car.pointInfo[i].dentThreshold = 0.0f;
    car.pointInfo[i].dentOffset = 0.0f;
    car.pointInfo[i].dentGain = 1.0f;
  }
  Vec3 fast;
  fast.Set(0.0f, -0.3f, 0.0f);
  // Bottom point 0 hits the ground: pushed up, toward the centre.
  Vec3 point = car.position;
  point.Add(car.rotatedPoints[0]);
  point.y = -0.05f;
  Vec3 move;
  move.Set(0.0f, -0.3f, 0.0f);
  const Vec3 before = car.bodyPoints[0];
  car.RespondPointContact(point, move, fast, down, 0, 0);
  EXPECT_GT(car.bodyPoints[0].y, before.y);
  EXPECT_GT(car.pointInfo[0].displacement.y, 0.0f);
  int dirty = 0;
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    const BodyTriangle& tri = car.triangles[t];
    const bool uses = tri.a == 0 || tri.b == 0 || tri.c == 0;
    EXPECT_EQ(tri.dirty, uses ? 1 : 0) << t;
    dirty += tri.dirty;
  }
  EXPECT_GT(dirty, 0);
  // The same bottom point against a surface that would pull it outward.
  const Vec3 bottom = car.bodyPoints[1];
  point = car.position;
  point.Add(car.rotatedPoints[1]);
  point.y = 10.05f;
  Vec3 rising;
  rising.Set(0.0f, 0.3f, 0.0f);
  car.RespondPointContact(point, rising, rising, up, 1, 0);
  EXPECT_EQ(car.bodyPoints[1].y, bottom.y);
}

TEST_F(PhysicsStep, SkidSoundValuesAverageTheWheels) {
  CarPhysics car;
  Build(car, 10.0f);
  float roll = 0.0f, hz = 0.0f, skid = 0.0f;
  EXPECT_FLOAT_EQ(car.SkidSoundValues(&roll, &hz, &skid), 0.3f);
  EXPECT_FLOAT_EQ(roll, 0.0001f);
  EXPECT_FLOAT_EQ(skid, 0.0001f);
  EXPECT_EQ(hz, 22050.0f);
  for (int32_t w = 0; w < 4; ++w) {
    car.wheels[w].spin = -0.2f;
    car.wheels[w].load = w < 2 ? -0.001f : 0.001f;
    car.wheels[w].slideVelocity.Set(0.0f, 0.0f, 0.05f);
  }
  EXPECT_FLOAT_EQ(car.SkidSoundValues(&roll, &hz, &skid), 0.2f * 1.2833333f + 0.3f);
  EXPECT_FLOAT_EQ(roll, 0.2f * 0.001f * 875.0f - 0.06f);
  EXPECT_FLOAT_EQ(skid, 0.001f * 0.05f * 14000.0f - 0.06f);
}

TEST_F(PhysicsStep, EngineSoundLayersFollowTheEngineSpeed) {
  CarPhysics car;
  Build(car, 10.0f);
  car.engine.idleRpm = 900.0f;
  car.engine.maxRpm = 6000.0f;
  car.soundRpm2 = 2000.0f;
  car.soundRpm3 = 4000.0f;
  struct Case {
    float rpm;
    float load;
    float main;    // expected attenuations
    float layer2;
    float layer3;
  } const cases[] = {
      // a third of idle: the layers are silent, the main sound carried by the idle term
      {300.0f, 0.0f, 1250.0f * std::log10(2.0f / 3.0f), 1250.0f * std::log10(0.0001f) - 250.0f,
       -10000.0f},
      // at the top layer's speed: layer 3 full, layer 2 at its floor
      {4000.0f, 1.0f, 0.0f, 1250.0f * std::log10(0.0001f) - 250.0f, -200.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rpm);
    stepdouble::Reset();
    car.engine.rpm = c.rpm;
    car.engine.load = c.load;
    CarSounds(car, true);
    ASSERT_EQ(SoundsOf(0).size(), 1u);
    EXPECT_NEAR(SoundsOf(0)[0].attenuation, c.main, 1.0f);
    EXPECT_EQ(SoundsOf(0)[0].frequency, static_cast<int>(c.rpm / 900.0f * 11025.0f));
    EXPECT_LE(SoundsOf(1)[0].attenuation, -5250.0f);
    EXPECT_NEAR(SoundsOf(2)[0].attenuation, std::fmax(c.layer2 - (1.0f - c.load) * 600.0f, -10000.0f), 1.0f);
    EXPECT_NEAR(SoundsOf(3)[0].attenuation, std::fmax(c.layer3 - (1.0f - c.load) * 600.0f, -10000.0f), 1.0f);
  }
  // Equal layer speeds divide by nothing; a step that is not the frame's last
  // changes no continuous sound; the in-car view uses layers 4 to 6.
  car.soundRpm3 = car.soundRpm2;
  car.engine.rpm = 1000.0f;
  stepdouble::Reset();
  gCameraView = CAMERA_VIEW_INSIDE;
  CarSounds(car, true);
  for (const stepdouble::SoundCall& call : stepdouble::sounds) {
    EXPECT_TRUE(std::isfinite(call.attenuation)) << call.sound;
  }
  EXPECT_EQ(SoundsOf(4).size(), 1u);
  EXPECT_EQ(SoundsOf(18).size(), 1u);
  stepdouble::Reset();
  CarSounds(car, false);
  EXPECT_TRUE(stepdouble::sounds.empty());
}

TEST_F(PhysicsStep, AWheelTouchdownPlaysOncePerContact) {
  CarPhysics car;
  Build(car, 10.0f);
  car.wheels[2].flags = WHEEL_IN_CONTACT;
  car.wheels[2].normalLoss.Set(0.0f, 0.025f, 0.0f);
  car.wheels[3].flags = WHEEL_IN_CONTACT | WHEEL_WAS_IN_CONTACT;
  CarSounds(car, false);
  ASSERT_EQ(SoundsOf(8).size(), 1u);
  EXPECT_NEAR(SoundsOf(8)[0].attenuation, 1250.0f * std::log10(0.5f), 0.01f);
  car.isPlayerCar = 0;
  stepdouble::Reset();
  CarSounds(car, true);
  EXPECT_TRUE(stepdouble::sounds.empty()) << "only this machine's car makes sounds";
}

TEST_F(PhysicsStep, GroundDistanceFallsAtRestAndResetsAtTheFloor) {
  CarPhysics car;
  Build(car, 10.0f);
  EXPECT_EQ(car.groundDistance, -1.0f);
  UpdateGroundDistance(car);
  EXPECT_EQ(car.groundDistance, 0.0f) << "the first step after placing resets it";
  for (int i = 1; i <= 10; ++i) UpdateGroundDistance(car);
  EXPECT_NEAR(car.groundDistance, -0.01f, 1e-6f);
  UpdateGroundDistance(car);
  EXPECT_EQ(car.groundDistance, 0.0f);
  car.velocity.Set(0.1f, 0.0f, 0.0f);
  car.speedAverage = 0.1f;
  car.wheels[0].spin = 0.2f;
  car.wheels[1].spin = 0.3f;
  car.wheels[0].radius = 0.4f;
  UpdateGroundDistance(car);
  EXPECT_NEAR(car.groundDistance, 0.099f, 1e-6f);
  EXPECT_FLOAT_EQ(car.wheelSpeed, 0.5f * 0.4f * 0.65f);
}

TEST_F(PhysicsStep, PushAndSplashLevelsRiseWithTheStepAndDecay) {
  CarPhysics car;
  Build(car, 10.0f);
  gPushCount = 2;
  gPushSum = 0.6f;
  PushAndSplashSounds(car, true);
  EXPECT_FLOAT_EQ(gPushLevel, 0.3f);
  ASSERT_EQ(SoundsOf(21).size(), 1u);
  EXPECT_NEAR(SoundsOf(21)[0].attenuation, 1250.0f * std::log10(0.2001f), 0.01f);
  ASSERT_EQ(SoundsOf(12).size(), 1u);
  EXPECT_EQ(SoundsOf(12)[0].frequency, static_cast<int>(7000.0f * 0.0001f + 15000.0f));
  car.UpdateTouchedObjects();
  EXPECT_FLOAT_EQ(gPushLevel, 0.3f * 0.986f);
  car.ResetDamage();
  EXPECT_EQ(gPushLevel, 0.0f);
}

TEST_F(PhysicsStep, ObjectsInMotionStepAndTrailingHolesBecomeTheEnd) {
  CarPhysics car;
  Build(car, 10.0f);
  int32_t* list = gTerrainObjectManagger.activeList;
  const int32_t start[] = {5, ACTIVE_LIST_HOLE, 7, 9, ACTIVE_LIST_END};
  std::memcpy(list, start, sizeof start);
  stepdouble::stepObject = [](int32_t index) { return index == 5 ? 0 : 255; };
  stepdouble::restObject = [](int32_t index, int) { return index == 9 ? 1 : (index == 7 ? 1 : 0); };
  car.UpdateTouchedObjects();
  EXPECT_EQ(list[0], 5);
  EXPECT_EQ(list[1], ACTIVE_LIST_END);
  EXPECT_EQ(list[2], ACTIVE_LIST_END);
  EXPECT_EQ(list[3], ACTIVE_LIST_END);
  ASSERT_EQ(stepdouble::rested.size(), 2u);
  EXPECT_EQ(stepdouble::rested[0].second, 0);

  // A full replay block: everything to rest with mode 1, the list emptied.
  const int32_t awake[] = {3, ACTIVE_LIST_HOLE, 4, ACTIVE_LIST_END};
  std::memcpy(list, awake, sizeof awake);
  stepdouble::rested.clear();
  stepdouble::replayBlockFull = 1;
  car.UpdateTouchedObjects();
  ASSERT_EQ(stepdouble::rested.size(), 2u);
  EXPECT_EQ(stepdouble::rested[0], std::make_pair(3, 1));
  EXPECT_EQ(stepdouble::rested[1], std::make_pair(4, 1));
  EXPECT_EQ(list[0], ACTIVE_LIST_END);
}

TEST_F(PhysicsStep, AirResistanceSlowsAlongEveryAxis) {
  CarPhysics car;
  Build(car, 10.0f);
  for (const float speed : {0.2f, -0.3f}) {
    car.velocity.Set(speed, 0.0f, 0.0f);  // along the long axis, below one unit per step
    car.Step();
    const float k = std::fabs(speed) * car.crossSection * (speed * speed * car.inertiaFactors[0]) / car.mass;
    EXPECT_NEAR(car.linearImpulse.x, -speed * k, 1e-9f);
  }
}

TEST_F(PhysicsStep, ResetDamageAndRepairStartTheCarAfresh) {
  CarPhysics car;
  Build(car, 10.0f);
  car.throttle = 0.7f;
  car.penaltyPoints = 3;
  car.groundPointCount = 5;
  gThrottle = 999;
  car.ResetDamage();
  EXPECT_LT(car.throttle, -1e8f);
  EXPECT_EQ(car.penaltyPoints, 0);
  EXPECT_EQ(car.groundPointCount, 0);
  EXPECT_EQ(gThrottle, 0);

  car.bodyPoints[3].y = 0.1f;
  car.pointInfo[3].displacement.Set(0.0f, 1.0f, 0.0f);
  car.wheels[1].load = 2.0f;
  car.Repair();
  EXPECT_EQ(car.bodyPoints[3].y, car.loadedPoints[3].y);
  EXPECT_EQ(car.pointInfo[3].displacement.y, 0.0f);
  EXPECT_EQ(car.wheels[1].load, 0.0f);
  EXPECT_EQ(stepdouble::recomputeNormalsCalls, 1);
}

TEST_F(PhysicsStep, AChangedHullAsksTheCarForNewNormals) {
  CarPhysics car;
  Build(car, 10.0f);
  car.Step();
  EXPECT_EQ(stepdouble::recomputeNormalsCalls, 0);
  car.hullChanged = 1;
  car.Step();
  EXPECT_EQ(stepdouble::recomputeNormalsCalls, 1);
}

TEST_F(PhysicsStep, SoundsArePlacedAroundTheListener) {
  CarPhysics car;
  Build(car, 10.0f);
  owner.cameraBasis[0].Set(0.0f, 0.0f, 1.0f);  // camera looks along world x
  owner.cameraBasis[2].Set(1.0f, 0.0f, 0.0f);
  Vec3 q;
  q.Set(388.0f, 2.0f, 390.0f);
  const Vec3 at = car.SoundPosition(q);  // listener at the draw origin: world (384, 0, 384)
  EXPECT_FLOAT_EQ(at.x, 3.0f);
  EXPECT_FLOAT_EQ(at.y, 1.0f);
  EXPECT_FLOAT_EQ(at.z, 2.0f);
}

}  // namespace
