// What the particles and the rain hand to the Glide build's rasteriser, seen
// through its recording double: screen squares and one-pixel streak quads,
// both clipped to the screen by the back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Emitters.h"
#include "render/ParticleSystem.h"
#include "render/Rasteriser.h"
#include "support/ScreenPolygonRecorder.h"
#include "terrain/TerrainManagger.h"

namespace {

using screen_polygons::gSubmitted;
using screen_polygons::Submitted;

float HalfLight(float, float) { return 128.0f; }

// The physics position of a draw-unit point (72 draw units a cell).
Vec3 World(float drawX, float drawY, float drawZ) {
  return {384.0f + drawX / 24.0f, drawY / 24.0f, 384.0f + drawZ / 24.0f};
}

class GlideParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_polygons::Clear();
    gCamera = Camera();
    gParticleTextureBase = 20;
    gLightIntensity = 1.0f;
    system.Init(&gRasteriser);
    system.lightAt = HalfLight;
  }
  ParticleSystem system;
};

TEST_F(GlideParticleTest, AParticleIsASquareOnTheScreenAroundItsProjectedCentre) {
  system.particles[0].angle = 0.0f;
  system.Spawn(PARTICLE_DUST, World(40, -20, 100), {}, 0.0f, 20.0f);
  const float size = system.particles[0].size;
  system.Draw(gCamera);
  ASSERT_EQ(gSubmitted.size(), 1u);
  const Submitted& square = gSubmitted[0];
  EXPECT_EQ(square.kind, screen_polygons::CLIPPED_POLYGON);
  EXPECT_EQ(square.texture, 25);
  EXPECT_EQ(square.sortGroup, 1);
  ASSERT_EQ(square.vertices.size(), 4u);
  // Side size x 640 / z pixels around (40, -20) / 100 of the half screen.
  const float side = size * 640.0f / 100.0f;
  const float centreX = 0.4f * gViewHalfWidth;
  const float centreY = -0.2f * gViewHalfHeight;
  const float offsets[4][2] = {{0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const RasterVertex& corner = square.vertices[k];
    EXPECT_NEAR(corner.sx, centreX + offsets[k][0] * side, 1e-3f);
    EXPECT_NEAR(corner.sy, centreY + offsets[k][1] * side, 1e-3f);
    EXPECT_NEAR(corner.invZ, 0.01f, 1e-6f);
  }
}

class GlideStreakTest : public GlideParticleTest {
 protected:
  void SetUp() override {
    GlideParticleTest::SetUp();
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    emitter.type = EMITTER_STREAKS;
    emitter.capacity = 1;
    emitter.AllocateParticles();
    emitter.count = 1;
    EmitterParticle& streak = emitter.particles[0];
    streak.position.Set(4.0f, 0.0f, 50.0f);
    streak.tail.Set(4.0f, 10.0f, 50.0f);
    const float grey[4] = {200.0f, 160.0f, 120.0f, 0.0f};
    std::copy(grey, grey + 4, streak.colour);
    streak.life = 5.0f;
  }
  Emitter emitter;
};

TEST_F(GlideStreakTest, AStreakIsAQuadOnePixelWideWithTheRainTexture) {
  emitter.Draw(9);
  ASSERT_EQ(gSubmitted.size(), 1u);
  const Submitted& quad = gSubmitted[0];
  EXPECT_EQ(quad.kind, screen_polygons::CLIPPED_POLYGON);
  EXPECT_EQ(quad.texture, 9);
  ASSERT_EQ(quad.vertices.size(), 4u);
  const RasterVertex& tail = quad.vertices[0];
  const RasterVertex& head = quad.vertices[1];
  EXPECT_FLOAT_EQ(tail.sy, 10.0f / 50.0f * gViewHalfHeight);
  EXPECT_FLOAT_EQ(head.sy, 0.0f);
  EXPECT_EQ(quad.vertices[2].sx, head.sx + 1.0f);
  EXPECT_EQ(quad.vertices[2].sy, head.sy);
  EXPECT_EQ(quad.vertices[3].sx, tail.sx + 1.0f);
  EXPECT_EQ(quad.vertices[3].sy, tail.sy);
  EXPECT_EQ(head.a, 255.0f) << "the head as opaque as the tail is clear";
}

TEST_F(GlideStreakTest, AStreakWithAnEndAtDepthOneOrLessIsNotDrawn) {
  for (float depth : {1.0f, 0.5f, -3.0f}) {
    emitter.particles[0].tail.z = depth;
    emitter.Draw(9);
  }
  EXPECT_TRUE(gSubmitted.empty());
}

}  // namespace
