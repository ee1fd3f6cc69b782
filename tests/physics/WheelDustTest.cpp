// A wheel's dust, spray and splashes into a particle system whose particles
// record every spawn: the timer, the contact point and velocity, opacity by
// load, the draws of the shared generator, water, and the timer's
// independence of whatever else draws random numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Random.h"
#include "physics/CarPhysics.h"
#include "render/ParticleSystem.h"
#include "terrain/GroundMap.h"

namespace {

// Materials of the dry weather row: 12 always dusts (rate 1) and sprays a
// little, 15 dusts at 0.6 and never sprays, 0 never dusts and always sprays.
constexpr uint8_t kAlwaysDust = 12;
constexpr uint8_t kNeverSpray = 15;
constexpr uint8_t kAlwaysSpray = 0;

class WheelDust : public ::testing::Test {
 protected:
  void SetUp() override {
    heights.assign(GROUND_GRID_POINTS, 0);
    materials.assign(GROUND_GRID_POINTS, kAlwaysDust);
    gGroundHeights = heights.data();
    gGroundMaterials = materials.data();
    gSurfaceWeather = 0;
    gRandomState = 12345;
    particles.Init(nullptr);
    car.stepMs = PHYSICS_STEP_MS;
    car.physicsClock = 1000;
    car.wheelCount = 2;
    car.wheels = new Wheel[2];
    car.SetParticleSystem(&particles);
    for (int32_t w = 0; w < 2; ++w) {
      Wheel& wheel = car.wheels[w];
      wheel.flags = WHEEL_IN_CONTACT;
      wheel.position.Set(30.0f + w, 1.0f, 40.0f);
      wheel.contacts->current.offset.Set(0.0f, -0.5f, 0.0f);
      wheel.rollDir.Set(1.0f, 0.0f, 0.0f);
      wheel.slideVelocity.Set(0.002f, 0.0f, 0.001f);
      wheel.spin = 0.1f;
      wheel.load = 0.0005f;
    }
  }
  void TearDown() override {
    gGroundHeights = nullptr;
    gGroundMaterials = nullptr;
  }
  void Ground(uint8_t material) { std::memset(materials.data(), material, materials.size()); }
  // RandomFloat draws between two generator states.
  static int Draws(uint32_t from, uint32_t to) {
    const uint32_t saved = gRandomState;
    gRandomState = from;
    int n = 0;
    while (gRandomState != to && n < 1000) {
      RandomFloat();
      ++n;
    }
    gRandomState = saved;
    return n;
  }

  std::vector<uint8_t> heights;
  std::vector<uint8_t> materials;
  ParticleSystem particles;
  CarPhysics car;
};

TEST_F(WheelDust, AWheelInTheAirEmitsNothingAndItsTimerStands) {
  Wheel& wheel = car.wheels[0];
  wheel.flags = WHEEL_WAS_IN_CONTACT;
  wheel.dustTimer = -3;
  const uint32_t state = gRandomState;
  wheel.EmitDust(&car);
  EXPECT_EQ(particles.count, 0);
  EXPECT_EQ(wheel.dustTimer, -3);
  EXPECT_EQ(gRandomState, state);
}

TEST_F(WheelDust, TheFirstGroundedStepEmitsAtTheContactPointThenTheTimerWaits) {
  Wheel& wheel = car.wheels[0];
  ASSERT_EQ(wheel.dustTimer, 0);
  wheel.EmitDust(&car);
  ASSERT_GE(particles.count, 1);
  const Particle& dust = particles.particles[0];
  EXPECT_EQ(dust.kind, PARTICLE_DUST);
  EXPECT_FLOAT_EQ(dust.position.x, 30.0f);
  EXPECT_FLOAT_EQ(dust.position.y, 0.5f);
  EXPECT_FLOAT_EQ(dust.position.z, 40.0f);
  // The rolling part of the slide (0.002 along x) plus a jitter of at most
  // 0.005 on each axis; upward only.
  EXPECT_NEAR(dust.velocity.x, 0.002f, 0.005f);
  EXPECT_GE(dust.velocity.y, 0.0f);
  EXPECT_LE(dust.velocity.y, 0.005f);
  EXPECT_NEAR(dust.velocity.z, 0.0f, 0.005f);
  EXPECT_GE(dust.growth, 0.16f);
  EXPECT_LT(dust.growth, 0.24f);
  // 46 to 98 ms to the next emission, counted from the step that emitted.
  EXPECT_GE(wheel.dustTimer, 46 - PHYSICS_STEP_MS);
  EXPECT_LE(wheel.dustTimer, 98 - PHYSICS_STEP_MS);
  const int spawned = particles.count;
  int quiet = 0;
  while (wheel.dustTimer >= PHYSICS_STEP_MS) {
    car.physicsClock += PHYSICS_STEP_MS;
    wheel.EmitDust(&car);
    ++quiet;
  }
  EXPECT_EQ(particles.count, spawned) << "nothing while the timer runs";
  EXPECT_GE(quiet, 2);
  wheel.EmitDust(&car);
  EXPECT_GT(particles.count, spawned) << "the timer ran out";
}

TEST_F(WheelDust, OpacityFollowsTheLoadAndStopsAtTheCap) {
  const struct {
    float load;
    float dustOpacity;
  } cases[] = {
      {0.0f, 0.0f},          // no load: still spawned, invisible
      {0.1f, 0.9f * 255.0f}, // heavily worked: the 0.9 cap
  };
  for (const auto& c : cases) {
    particles.count = 0;
    car.wheels[0].dustTimer = 0;
    car.wheels[0].load = c.load;
    car.wheels[0].EmitDust(&car);
    ASSERT_GE(particles.count, 1) << c.load;
    EXPECT_EQ(particles.particles[0].kind, PARTICLE_DUST) << c.load;
    EXPECT_FLOAT_EQ(particles.particles[0].opacity, c.dustOpacity) << c.load;
    for (int i = 1; i < particles.count; ++i) {
      EXPECT_EQ(particles.particles[i].kind, PARTICLE_SPRAY);
      EXPECT_FLOAT_EQ(particles.particles[i].opacity, std::fmin(2.0f * c.dustOpacity, 255.0f));
    }
  }
}

TEST_F(WheelDust, SprayComesInTenTriesWithTheSlideThrownAhead) {
  Ground(kAlwaysSpray);
  car.EmitWheelParticles(Vec3{30.0f, 0.5f, 40.0f}, Vec3{0.01f, 0.0f, 0.0f}, 0.2f, 0.5f);
  ASSERT_GE(particles.count, 1);
  EXPECT_LE(particles.count, 10);
  for (int i = 0; i < particles.count; ++i) {
    const Particle& spray = particles.particles[i];
    EXPECT_EQ(spray.kind, PARTICLE_SPRAY);
    EXPECT_FLOAT_EQ(spray.growth, 0.002f);
    EXPECT_FLOAT_EQ(spray.opacity, 255.0f) << "twice 127.5, at most 255";
    // (jitter + 5 V) x 1.5..2: 0.075 to 0.1 along the slide, rising.
    EXPECT_GT(spray.velocity.x, 0.074f);
    EXPECT_LT(spray.velocity.x, 0.1011f);
    EXPECT_GT(spray.velocity.y, 0.0f);
  }
}

TEST_F(WheelDust, EachRateIsOneDrawWhenItGivesNothing) {
  // The rain's heaviest row: material 15 neither dusts nor sprays.
  Ground(kNeverSpray);
  gSurfaceWeather = 5;
  const uint32_t before = gRandomState;
  car.EmitWheelParticles(Vec3{30.0f, 0.5f, 40.0f}, Vec3{}, 0.2f, 0.9f);
  EXPECT_EQ(particles.count, 0);
  EXPECT_EQ(Draws(before, gRandomState), 2) << "one for the dust, one for the spray";
}

TEST_F(WheelDust, InWaterEveryEmissionIsOneSplash) {
  for (uint8_t material : {kAlwaysDust, kAlwaysSpray}) {
    Ground(material);
    for (int16_t water : {1, 2}) {
      particles.count = 0;
      car.waterContact = water;
      car.EmitWheelParticles(Vec3{30.0f, 0.5f, 40.0f}, Vec3{0.01f, 0.0f, -0.02f}, 0.2f, 0.5f);
      ASSERT_EQ(particles.count, 1) << int(material) << " " << water;
      const Particle& splash = particles.particles[0];
      EXPECT_EQ(splash.kind, PARTICLE_SPLASH);
      EXPECT_FLOAT_EQ(splash.growth, 0.4f);
      EXPECT_FLOAT_EQ(splash.opacity, 127.5f);
      // 4 V plus 0.001..0.005 across, and the lift.
      EXPECT_GE(splash.velocity.x, 0.04f + 0.001f - 1e-6f);
      EXPECT_LE(splash.velocity.x, 0.04f + 0.005f + 1e-6f);
      EXPECT_FLOAT_EQ(splash.velocity.y, 0.055f);
      EXPECT_GE(splash.velocity.z, -0.08f + 0.001f - 1e-6f);
      EXPECT_LE(splash.velocity.z, -0.08f + 0.005f + 1e-6f);
    }
  }
}

TEST_F(WheelDust, WithoutAParticleSystemNothingIsSpawnedOrDrawnButTheTimerRuns) {
  car.SetParticleSystem(nullptr);
  const uint32_t before = gRandomState;
  car.wheels[0].EmitDust(&car);
  EXPECT_EQ(gRandomState, before);
  EXPECT_GT(car.wheels[0].dustTimer, 0);
}

TEST_F(WheelDust, TheTimerIsTheSameWhateverElseDrewRandomNumbers) {
  // Two runs of 200 steps; in the second the per-frame animation draws from
  // both shared generators between the steps.
  std::vector<int32_t> timers[2];
  for (int run = 0; run < 2; ++run) {
    for (int32_t w = 0; w < 2; ++w) car.wheels[w].dustTimer = 0;
    car.physicsClock = 5000;
    gRandomState = 99;
    for (int step = 0; step < 200; ++step) {
      if (run == 1) {
        for (int k = 0; k < step % 5; ++k) GameRand(), RandomFloat(), RandomFloatAlt();
      }
      for (int32_t w = 0; w < 2; ++w) {
        car.wheels[w].EmitDust(&car);
        timers[run].push_back(car.wheels[w].dustTimer);
      }
      car.physicsClock += PHYSICS_STEP_MS;
      particles.count = 0;
    }
  }
  EXPECT_EQ(timers[0], timers[1]);
  // The two wheels of one step do not share their jitter throughout.
  int differing = 0;
  for (size_t i = 0; i + 1 < timers[0].size(); i += 2) differing += timers[0][i] != timers[0][i + 1];
  EXPECT_GT(differing, 0);
}

}  // namespace
