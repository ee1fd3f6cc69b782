// Particle emitters: the rain's configuration, the emission accumulator, the
// streak geometry and the per-particle rules of the four behaviour types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/Emitters.h"

namespace {

const float kRainStart[4] = {200.0f, 200.0f, 200.0f, 0.0f};
const float kRainEnd[4] = {20.0f, 20.0f, 20.0f, 200.0f};

// The rain as the race rules make it, over a 500 x 500 area around (0, 100, 0).
RainEmitter MakeRain(int capacity, int rate) {
  return RainEmitter({0.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, kRainStart, kRainEnd, capacity,
                     rate, 500.0f, 500.0f);
}

// An emitter of one type with every rule off, particles at rest.
void Configure(Emitter* emitter, int type, int capacity) {
  emitter->type = type;
  emitter->capacity = capacity;
  emitter->life = 100.0f;
  emitter->size = 1.0f;
  emitter->respawn = 1;
  emitter->AllocateParticles();
}

TEST(RainEmitter, IsAStreakSourceOverAnAreaWithGravity) {
  RainEmitter rain = MakeRain(5000, 600);
  EXPECT_EQ(rain.type, EMITTER_STREAKS);
  EXPECT_EQ(rain.areaMode, EMITTER_OVER_AREA);
  EXPECT_EQ(rain.respawn, 1);
  EXPECT_EQ(rain.speed, 0.02f);
  EXPECT_EQ(rain.life, 1700.0f);
  EXPECT_EQ(rain.size, 5.0f);
  EXPECT_EQ(rain.gravity, 0.001f);
  EXPECT_EQ(rain.gravityOn, 1);
  EXPECT_EQ(rain.gravityPeriod, 1);
  EXPECT_EQ(rain.frictionOn, 0);
  EXPECT_EQ(rain.floorOn, 0);
  EXPECT_EQ(rain.killOn, 0);
  for (const EmitterForce& force : rain.forces) EXPECT_EQ(force.on, 0);
  EXPECT_EQ(rain.capacity, 5000);
  EXPECT_EQ(rain.rate, 600);
  EXPECT_EQ(rain.count, 0);
  EXPECT_EQ(rain.accumulator, 0.0f);
  EXPECT_EQ(rain.areaSize[0], 500.0f);
  EXPECT_EQ(rain.areaSize[1], 500.0f);
  ASSERT_NE(rain.particles, nullptr);
}

// Counts after each update: e x 0.001 x rate owed per update, whole ones
// emitted, the fraction carried; a full array emits nothing more.
TEST(RainEmitter, EmitsRateTimesElapsedPerThousandUnitsAndCarriesTheFraction) {
  const struct {
    int rate;
    float elapsed;
    int capacity;
    std::vector<int> counts;
  } cases[] = {
      {200, 20.0f, 5000, {4, 8, 12}},   {200, 10.0f, 5000, {2, 4, 6}},
      {150, 10.0f, 5000, {1, 3, 4, 6}}, {1600, 20.0f, 5000, {32, 64}},
      {0, 20.0f, 5000, {0, 0}},         {200, 20.0f, 10, {4, 8, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "rate " << c.rate << " e " << c.elapsed << " capacity " << c.capacity);
    RainEmitter rain = MakeRain(c.capacity, c.rate);
    for (size_t i = 0; i < c.counts.size(); ++i) {
      rain.Update(c.elapsed);
      EXPECT_EQ(rain.count, c.counts[i]) << "update " << i + 1;
      EXPECT_GE(rain.accumulator, 0.0f);
      EXPECT_LT(rain.accumulator, 1.0f);
    }
  }
}

TEST(RainEmitter, ANewStreakIsPointLongWithItsTailAtItsHead) {
  RainEmitter rain = MakeRain(100, 200);
  rain.Update(20.0f);
  ASSERT_EQ(rain.count, 4);
  for (int i = 0; i < rain.count; ++i) {
    const EmitterParticle& p = rain.particles[i];
    EXPECT_FLOAT_EQ(p.length, 0.4f);  // |velocity| 0.02 x size 5 x 4
    EXPECT_EQ(p.tail.x, p.position.x);
    EXPECT_EQ(p.tail.y, p.position.y);
    EXPECT_EQ(p.tail.z, p.position.z);
    EXPECT_EQ(p.velocity.y, -0.02f);
    EXPECT_EQ(p.position.y, 100.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.colour[k], kRainStart[k]);
    // (end - start) / nominal life.
    EXPECT_FLOAT_EQ(p.colourRate[0], -180.0f / 1700.0f);
    EXPECT_FLOAT_EQ(p.colourRate[3], 200.0f / 1700.0f);
    EXPECT_GE(p.life, 850.0f);
    EXPECT_LE(p.life, 2550.0f);
  }
}

TEST(RainEmitter, TheFirstUpdatePutsTheTailBehindByThePreviousLength) {
  RainEmitter rain = MakeRain(100, 200);
  rain.Update(20.0f);
  const EmitterParticle before = rain.particles[0];
  rain.rate = 0;
  rain.Update(20.0f);
  const EmitterParticle& p = rain.particles[0];
  // Gravity first: -0.02 - 20 x 0.001; then the move by 20 x velocity.
  EXPECT_FLOAT_EQ(p.velocity.y, -0.04f);
  EXPECT_FLOAT_EQ(p.position.y, 100.0f - 0.8f);
  EXPECT_EQ(p.position.x, before.position.x);
  EXPECT_FLOAT_EQ(p.tail.y, p.position.y + 0.4f);
  EXPECT_EQ(p.tail.x, p.position.x);
  EXPECT_FLOAT_EQ(p.length, 0.8f);
  EXPECT_FLOAT_EQ(p.life, before.life - 20.0f);
  // Red, green and blue run toward the end colour; alpha stays.
  EXPECT_FLOAT_EQ(p.colour[0], 200.0f - 20.0f * 180.0f / 1700.0f);
  EXPECT_EQ(p.colour[3], 0.0f);
}

TEST(RainEmitter, DropsStartOnTheAreaAroundTheCentre) {
  RainEmitter rain = MakeRain(5000, 1600);
  rain.centre.Set(1000.0f, 50.0f, -2000.0f);
  rain.Update(20.0f);
  ASSERT_EQ(rain.count, 32);
  // The first drop: both area phases at 0, cos 0 along x and sin 0 along z.
  EXPECT_FLOAT_EQ(rain.particles[0].position.x, 1250.0f);
  EXPECT_FLOAT_EQ(rain.particles[0].position.z, -2000.0f);
  float lowestX = 1e9f, highestX = -1e9f;
  for (int i = 0; i < rain.count; ++i) {
    const Vec3& p = rain.particles[i].position;
    EXPECT_EQ(p.y, 50.0f);
    EXPECT_LE(std::fabs(p.x - 1000.0f), 250.0f + 1e-3f);
    EXPECT_LE(std::fabs(p.z + 2000.0f), 250.0f + 1e-3f);
    lowestX = std::min(lowestX, p.x);
    highestX = std::max(highestX, p.x);
  }
  EXPECT_GT(highestX - lowestX, 250.0f) << "the drops spread over the area";
}

TEST(RainEmitter, AFullArrayRestartsDeadDropsInPlaceKeepingTheirColourRate) {
  RainEmitter rain = MakeRain(4, 200);
  rain.Update(20.0f);
  ASSERT_EQ(rain.count, 4);
  rain.particles[2].life = 0.0f;
  rain.particles[2].colourRate[0] = 99.0f;
  rain.particles[2].colour[0] = 1.0f;
  rain.particles[2].position.y = -500.0f;
  rain.Update(20.0f);
  EXPECT_EQ(rain.count, 4);
  const EmitterParticle& p = rain.particles[2];
  EXPECT_GT(p.life, 0.0f);
  EXPECT_EQ(p.position.y, 100.0f) << "restarted, not stepped in the same update";
  EXPECT_EQ(p.colour[0], 200.0f);
  EXPECT_EQ(p.colourRate[0], 99.0f);
}

TEST(Emitter, ADeadParticleWithoutRespawnKeepsItsSlot) {
  Emitter emitter;
  Configure(&emitter, EMITTER_STREAKS, 3);
  emitter.rate = 1000;
  emitter.Update(2.0f);
  ASSERT_EQ(emitter.count, 2);
  emitter.particles[0].respawn = 0;
  emitter.particles[0].life = -1.0f;
  emitter.rate = 0;
  emitter.Update(1.0f);
  EXPECT_EQ(emitter.count, 2);
  EXPECT_EQ(emitter.particles[0].life, -1.0f);
}

TEST(Emitter, AKillHeightWithPeriodOneStopsLifeRunningDownAboveIt) {
  Emitter emitter;
  Configure(&emitter, EMITTER_STREAKS, 4);
  emitter.respawn = 0;
  emitter.rate = 2000;
  emitter.Update(1.0f);
  ASSERT_EQ(emitter.count, 2);
  emitter.rate = 0;
  emitter.killOn = 1;
  emitter.killPeriod = 1;
  emitter.killHeight = -10.0f;
  emitter.particles[1].position.y = -20.0f;
  const float life = emitter.particles[0].life;
  for (int i = 0; i < 5; ++i) emitter.Update(3.0f);
  EXPECT_EQ(emitter.particles[0].life, life);
  EXPECT_EQ(emitter.particles[1].life, 0.0f) << "below the kill height";
}

// A period of 0 would divide by zero; it counts as 1.
TEST(Emitter, RulesWithAPeriodOfZeroApplyToEveryParticle) {
  Emitter emitter;
  Configure(&emitter, EMITTER_POINTS, 3);
  emitter.rate = 3000;
  emitter.Update(1.0f);
  ASSERT_EQ(emitter.count, 3);
  emitter.rate = 0;
  emitter.SetGravity(0.5f, 0);
  emitter.frictionOn = 1;
  emitter.frictionPeriod = 0;
  emitter.floorOn = 1;
  emitter.floorPeriod = 0;
  emitter.floorHeight = -1000.0f;
  emitter.killOn = 1;
  emitter.killPeriod = 0;
  emitter.killHeight = -1000.0f;
  emitter.Update(1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(emitter.particles[i].velocity.y, -0.5f);
}

TEST(Emitter, WithoutALifeOrADirectionParticlesStayFiniteAndAtRest) {
  Emitter emitter;
  Configure(&emitter, EMITTER_STREAKS, 2);
  emitter.life = 0.0f;
  emitter.speed = 3.0f;
  emitter.endColour[0] = 255.0f;
  emitter.EmitParticle(0, false);
  const EmitterParticle& p = emitter.particles[0];
  EXPECT_EQ(p.colourRate[0], 0.0f);
  EXPECT_EQ(p.velocity.x, 0.0f);
  EXPECT_EQ(p.velocity.y, 0.0f);
  EXPECT_EQ(p.velocity.z, 0.0f);
  emitter.particles[0].life = 5.0f;
  emitter.Update(1.0f);
  EXPECT_TRUE(std::isfinite(p.tail.x) && std::isfinite(p.tail.y) && std::isfinite(p.tail.z));
  EXPECT_EQ(p.length, 0.0f);
}

// One update of a particle below the floor, moving with (1, -1, 0), gravity off.
TEST(Emitter, EachTypeBouncesOffTheFloorInItsOwnWay) {
  const struct {
    int type;
    int areaMode;
    float vx, vy;
  } cases[] = {
      {EMITTER_STREAKS, EMITTER_OVER_AREA, 1.0f, 1.0f},
      {EMITTER_STREAKS, EMITTER_AT_ORIGIN, -0.5f, -1.0f},
      {EMITTER_STREAKS, EMITTER_IN_BOX, -0.5f, -1.0f},
      {EMITTER_POINTS, EMITTER_OVER_AREA, 1.0f, 0.7f},
      {EMITTER_PUFFS, EMITTER_AT_ORIGIN, 1.0f, 0.3f},
      {EMITTER_TUMBLERS, EMITTER_AT_ORIGIN, 1.0f, 0.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " area " << c.areaMode);
    Emitter emitter;
    Configure(&emitter, c.type, 1);
    emitter.areaMode = c.areaMode;
    emitter.floorOn = 1;
    emitter.floorHeight = 0.0f;
    emitter.EmitParticle(0, false);
    emitter.count = 1;
    emitter.particles[0].position.Set(0.0f, -1.0f, 0.0f);
    emitter.particles[0].velocity.Set(1.0f, -1.0f, 0.0f);
    emitter.Update(0.5f);
    EXPECT_FLOAT_EQ(emitter.particles[0].velocity.x, c.vx);
    EXPECT_FLOAT_EQ(emitter.particles[0].velocity.y, c.vy);
  }
}

// Friction moves each component toward 0 by e x friction and may pass it;
// only puffs move a component that is exactly 0.
TEST(Emitter, FrictionSlowsEachComponent) {
  const struct {
    int type;
    float vx, vy, vz;
  } cases[] = {
      {EMITTER_STREAKS, 0.8f, -0.05f, 0.0f},
      {EMITTER_POINTS, 0.8f, -0.05f, 0.0f},
      {EMITTER_PUFFS, 0.8f, -0.05f, 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Emitter emitter;
    Configure(&emitter, c.type, 1);
    emitter.frictionOn = 1;
    emitter.friction = 0.1f;
    emitter.EmitParticle(0, false);
    emitter.count = 1;
    emitter.particles[0].velocity.Set(1.0f, 0.15f, 0.0f);
    emitter.Update(2.0f);
    EXPECT_FLOAT_EQ(emitter.particles[0].velocity.x, c.vx);
    EXPECT_FLOAT_EQ(emitter.particles[0].velocity.y, c.vy);
    EXPECT_FLOAT_EQ(emitter.particles[0].velocity.z, c.vz);
  }
}

TEST(Emitter, AnAttractorPullsParticlesWithinItsRadius) {
  Emitter emitter;
  Configure(&emitter, EMITTER_POINTS, 3);
  for (int i = 0; i < 3; ++i) emitter.EmitParticle(i, false);
  emitter.count = 3;
  emitter.particles[0].position.Set(0.0f, 0.0f, 0.0f);
  emitter.particles[1].position.Set(100.0f, 0.0f, 0.0f);
  emitter.particles[2].position.Set(10.0f, 0.0f, 0.0f);  // at the point itself
  EmitterForce& force = emitter.forces[1];
  force.on = 1;
  force.point.Set(10.0f, 0.0f, 0.0f);
  force.radius = 50.0f;
  force.strength = 0.25f;
  emitter.Update(2.0f);
  EXPECT_FLOAT_EQ(emitter.particles[0].velocity.x, 0.5f);  // 1 x 0.25 x 2
  EXPECT_EQ(emitter.particles[1].velocity.x, 0.0f) << "outside the radius";
  EXPECT_EQ(emitter.particles[2].velocity.x, 0.0f);
  EXPECT_TRUE(std::isfinite(emitter.particles[2].velocity.y));
}

TEST(Emitter, PuffsGrowSpinAndFadeInAlphaToo) {
  Emitter emitter;
  Configure(&emitter, EMITTER_PUFFS, 9);
  emitter.puffGrowth = 0.5f;
  emitter.puffSpin = 0.2f;
  emitter.endColour[3] = 100.0f;
  for (int i = 0; i < 9; ++i) emitter.EmitParticle(i, false);
  emitter.count = 9;
  emitter.Update(2.0f);
  const EmitterParticle& p = emitter.particles[8];
  EXPECT_FLOAT_EQ(p.length, 1.0f + 2.0f * 0.5f);
  // e x sin(8 pi / 32) x spin.
  EXPECT_FLOAT_EQ(p.angle, 2.0f * std::sin(8.0f * 3.14159265f / 32.0f) * 0.2f);
  EXPECT_FLOAT_EQ(p.colour[3], 2.0f * 100.0f / 100.0f);
  EXPECT_EQ(emitter.particles[0].angle, 0.0f) << "sin 0";
}

TEST(Emitter, TumblersOweOnlyWholeEmissionsPerUpdate) {
  Emitter emitter;
  Configure(&emitter, EMITTER_TUMBLERS, 100);
  emitter.rate = 150;
  for (int update = 1; update <= 4; ++update) {
    emitter.Update(10.0f);
    EXPECT_EQ(emitter.count, update);
  }
  // All but the one emitted last have been turned since they started.
  for (int i = 0; i < emitter.count - 1; ++i) {
    for (int k = 0; k < 6; ++k) {
      EXPECT_GE(emitter.particles[i].tumblePhases[k], 0);
      EXPECT_LT(emitter.particles[i].tumblePhases[k], 4096);
    }
    EXPECT_LE(std::fabs(emitter.particles[i].tumbleAngles[0]), 2.0944f);
  }
}

TEST(Emitter, ABoxAreaSpreadsTheStartHeightToo) {
  Emitter emitter;
  Configure(&emitter, EMITTER_POINTS, 64);
  emitter.areaMode = EMITTER_IN_BOX;
  emitter.centre.Set(0.0f, 10.0f, 0.0f);
  emitter.areaSize[0] = 20.0f;
  emitter.areaSize[1] = 20.0f;
  emitter.areaSize[2] = 8.0f;
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 64; ++i) {
    emitter.EmitParticle(i, false);
    lowest = std::min(lowest, emitter.particles[i].position.y);
    highest = std::max(highest, emitter.particles[i].position.y);
  }
  EXPECT_GE(lowest, 6.0f - 1e-4f);
  EXPECT_LE(highest, 14.0f + 1e-4f);
  EXPECT_GT(highest - lowest, 4.0f);
}

}  // namespace
