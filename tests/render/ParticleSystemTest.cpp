// The cars' particle system: what a spawn writes, how many may live, how
// particles move, fade and go, and the headlight light they are lit with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/ParticleSystem.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr int kStepMs = 14;

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMultiCar = 0;
    gFrameTimeFactor = 1.0f;
    gRandomState = 0;
    system.Init(nullptr);
  }
  void TearDown() override { gMultiCar = 0; }

  void Spawn(int kind, float opacity, Vec3 velocity = {}) {
    system.Spawn(kind, {384.0f, 10.0f, 384.0f}, velocity, 0.0f, opacity);
  }

  ParticleSystem system;
};

TEST_F(ParticleSystemTest, SpawnsAreRefusedAtTheLimitOfTheRace) {
  const struct {
    int multiCar;
    int limit;
  } cases[] = {{0, PARTICLE_LIMIT_SINGLE_CAR}, {1, PARTICLE_LIMIT_MULTI_CAR}};
  EXPECT_EQ(PARTICLE_LIMIT_SINGLE_CAR, 399);
  EXPECT_EQ(PARTICLE_LIMIT_MULTI_CAR, 39);
  for (const auto& c : cases) {
    gMultiCar = c.multiCar;
    system.Init(nullptr);
    for (int i = 0; i < PARTICLE_CAPACITY + 10; ++i) Spawn(PARTICLE_DUST, 100.0f);
    EXPECT_EQ(system.count, c.limit) << "multiCar " << c.multiCar;
  }
}

TEST_F(ParticleSystemTest, EachKindIsStoredWithItsSizeSpinLifeAndColour) {
  const float dust[3] = {171.5f, 164.5f, 115.5f};
  const struct {
    int asked;
    int stored;
    float size;  // < 0: random
    bool randomSpin;
    int life;
    float colour[3];
  } cases[] = {
      {PARTICLE_DUST, 0, 1.8f, true, 2000, {dust[0], dust[1], dust[2]}},
      {PARTICLE_SPLASH, 1, 2.4f, false, 1300, {245.0f, 245.0f, 245.0f}},
      {PARTICLE_FLAKE, 1, 1.7f, true, 1300, {dust[0], dust[1], dust[2]}},
      {PARTICLE_SPRAY, 4, -1.0f, true, 2000, {dust[0], dust[1], dust[2]}},
      {PARTICLE_SMOKE, 0, 3.0f, true, 2000, {40.0f, 40.0f, 40.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    system.Init(nullptr);
    gRandomState = 0x1234567u;
    // The random values in the order they are drawn: spin, then size.
    const float first = RandomFloat();
    const float second = RandomFloat();
    gRandomState = 0x1234567u;
    system.particles[0].angle = 1.25f;
    system.Spawn(c.asked, {1.0f, 2.0f, 3.0f}, {0.5f, 0.0f, -0.5f}, 0.02f, 77.0f);
    ASSERT_EQ(system.count, 1);
    const Particle& p = system.particles[0];
    EXPECT_EQ(p.kind, c.stored);
    EXPECT_EQ(p.spin, c.randomSpin ? 0.08f * first - 0.04f : 0.0f);
    const float randomSize = 0.2f + 0.7f * (c.randomSpin ? second : first);
    EXPECT_EQ(p.size, c.size < 0.0f ? randomSize : c.size);
    EXPECT_EQ(p.life, c.life);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p.colour[k], c.colour[k]);
    EXPECT_EQ(p.opacity, 77.0f);
    EXPECT_EQ(p.growth, 0.02f);
    EXPECT_EQ(p.position.y, 2.0f);
    EXPECT_EQ(p.velocity.z, -0.5f);
    EXPECT_EQ(p.angle, 1.25f) << "a new particle keeps the angle its slot had";
  }
}

TEST_F(ParticleSystemTest, KindsOutsideTheTableAreRefused) {
  for (const int kind : {-1, 3, 6, 100}) Spawn(kind, 100.0f);
  EXPECT_EQ(system.count, 0);
}

// The update in which a particle spawned with this opacity goes (14 ms
// steps): fading below opacity 5, or its life running out.
TEST_F(ParticleSystemTest, ParticlesGoWhenFadedOrWhenTheirLifeRunsOut) {
  const struct {
    int kind;
    float opacity;
    int removedInUpdate;
  } cases[] = {
      {PARTICLE_DUST, 5.0f, 1},     // 5 x 0.982 - 0.663 < 5 at once
      {PARTICLE_DUST, 100.0f, 66},  // long before its 2000 ms
      {PARTICLE_SPLASH, 100.0f, 66}, {PARTICLE_SMOKE, 240.0f, 105},
      {PARTICLE_SPRAY, 100.0f, 143},  // does not fade: 2000 ms of life, 143 steps
      {PARTICLE_SPRAY, 4.0f, 1},      // too faint to be kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " opacity " << c.opacity);
    system.Init(nullptr);
    Spawn(c.kind, c.opacity);
    int update = 0;
    while (system.count == 1 && update < 1000) {
      system.Update(kStepMs);
      ++update;
    }
    EXPECT_EQ(update, c.removedInUpdate);
  }
}

TEST_F(ParticleSystemTest, SprayKeepsItsOpacity) {
  Spawn(PARTICLE_SPRAY, 100.0f);
  for (int i = 0; i < 50; ++i) system.Update(kStepMs);
  EXPECT_EQ(system.particles[0].opacity, 100.0f);
}

TEST_F(ParticleSystemTest, AParticleWithLifeExactlyZeroLivesOneMoreStep) {
  Spawn(PARTICLE_SPRAY, 100.0f);
  system.particles[0].life = kStepMs;
  system.Update(kStepMs);
  EXPECT_EQ(system.particles[0].life, 0);
  EXPECT_EQ(system.count, 1);
  system.Update(kStepMs);
  EXPECT_EQ(system.count, 0);
}

TEST_F(ParticleSystemTest, TheLastParticleFillsTheGapAndIsNotSteppedThatUpdate) {
  Spawn(PARTICLE_DUST, 5.0f);
  system.Spawn(PARTICLE_DUST, {1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 100.0f);
  system.Update(kStepMs);
  ASSERT_EQ(system.count, 1);
  EXPECT_EQ(system.particles[0].position.x, 1.0f);
  EXPECT_EQ(system.particles[0].opacity, 100.0f);
  EXPECT_EQ(system.particles[0].life, 2000);
}

TEST_F(ParticleSystemTest, ASplashAtRestOnlyFalls) {
  gFrameTimeFactor = 0.5f;
  Spawn(PARTICLE_SPLASH, 100.0f);
  system.Update(kStepMs);
  const Particle& p = system.particles[0];
  EXPECT_EQ(p.velocity.x, 0.0f);
  EXPECT_EQ(p.velocity.y, -(0.5f * 0.003f));
  EXPECT_EQ(p.velocity.z, 0.0f);
  EXPECT_EQ(p.position.y, 10.0f) << "the position moves before gravity acts";
}

// One step from a velocity along x, without gravity: drag takes |v| x 0.9
// of the velocity (0.7 for splashes), at most all of it.
TEST_F(ParticleSystemTest, DragGrowsWithSpeedAndNeverTurnsAParticleRound) {
  gFrameTimeFactor = 0.0f;
  const struct {
    int kind;
    float speed;
    float after;
  } cases[] = {
      {PARTICLE_DUST, 0.5f, 0.5f - 0.5f * 0.45f},
      {PARTICLE_SPLASH, 0.5f, 0.5f - 0.5f * 0.35f},
      {PARTICLE_SPRAY, 1.0f, 1.0f - 1.0f * 0.9f},
      {PARTICLE_SPRAY, 50.0f, 0.0f},  // fast spray stops instead of reversing
      {PARTICLE_SPLASH, 2.0f, 0.0f},  // exactly at the factor 1 for a splash
      {PARTICLE_SPLASH, 1000.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " speed " << c.speed);
    system.Init(nullptr);
    Spawn(c.kind, 100.0f, {c.speed, 0.0f, 0.0f});
    system.Update(kStepMs);
    ASSERT_EQ(system.count, 1);
    EXPECT_FLOAT_EQ(system.particles[0].velocity.x, c.after);
    EXPECT_EQ(system.particles[0].position.x, 384.0f + c.speed);
  }
}

TEST_F(ParticleSystemTest, ParticlesWithNumbersThatAreNotFiniteAreRemoved) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Spawn(PARTICLE_DUST, 100.0f, {nan, 0.0f, 0.0f});
  Spawn(PARTICLE_SPRAY, 100.0f, {0.0f, inf, 0.0f});
  Spawn(PARTICLE_SPLASH, nan);
  system.Spawn(PARTICLE_DUST, {1.0f, 2.0f, 3.0f}, {}, 0.0f, 100.0f);
  // Two updates: a finite particle moved into a freed slot is stepped the next time.
  system.Update(kStepMs);
  system.Update(kStepMs);
  ASSERT_EQ(system.count, 1);
  EXPECT_EQ(system.particles[0].position.x, 1.0f);
}

// Headlights: lamp levels gCarLightLevels[0] and [1], beams along
// gHeadlightDirection.
class HeadlightTest : public ::testing::Test {
 protected:
  void TearDown() override {
    gCarLightLevels[0] = 0.0f;
    gCarLightLevels[1] = 0.0f;
  }
};

// Lamp 0 at the origin, lamp 1 300 units along x, both beams along z.
TEST_F(HeadlightTest, EachLampLightsWithinItsOwnRange) {
  const struct {
    const char* what;
    float level0, level1;
    Vec3 point;
    bool reaches;
    float strength;
  } cases[] = {
      {"both lamps off", 0.0f, 0.0f, {0, 0, 100}, false, 0.0f},
      // 0.9 x cos 0 x (1 - 100^2 / 160000), squared.
      {"100 ahead of lamp 0", 0.9f, 0.0f, {0, 0, 100}, true, 0.7119140625f},
      // Lamp 1 adds (0.9 x 100 / sqrt(100000) x (1 - 100000 / 160000))^2.
      {"both lamps", 0.9f, 0.9f, {0, 0, 100}, true, 0.7233046875f},
      {"at lamp 0's reach", 0.9f, 0.0f, {0, 0, 401}, false, 0.0f},
      {"where the light has faded", 0.9f, 0.0f, {0, 0, 400}, true, 0.0f},
      {"behind lamp 0", 0.9f, 0.0f, {0, 0, -100}, true, 0.0f},
      {"at lamp 0 itself", 0.9f, 0.0f, {0, 0, 0}, false, 0.0f},
      {"at lamp 0 itself, beside lamp 1", 0.9f, 0.9f, {0, 0, 0}, true, 0.0f},
      {"lamp 0 off, 100 ahead of it", 0.0f, 0.9f, {0, 0, 100}, true, 0.011390625f},
      {"beyond lamp 0's reach, within lamp 1's", 0.9f, 0.9f, {450, 0, 100}, true, 0.15826397f},
  };
  gHeadlightPosition[0].Set(0.0f, 0.0f, 0.0f);
  gHeadlightPosition[1].Set(300.0f, 0.0f, 0.0f);
  gHeadlightDirection.Set(0.0f, 0.0f, 1.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gCarLightLevels[0] = c.level0;
    gCarLightLevels[1] = c.level1;
    float strength = -1.0f;
    ASSERT_EQ(HeadlightStrengthAt(c.point, &strength), c.reaches);
    if (c.reaches) {
      EXPECT_TRUE(std::isfinite(strength));
      EXPECT_NEAR(strength, c.strength, 1e-6f);
    }
  }
}

}  // namespace
