// What the particles and the rain hand to the OpenGL back end: the real
// rasteriser on a window, its batcher swapped for one whose drawing is
// recorded (texture, corners, colour bytes as OpenGL would get them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Emitters.h"
#include "render/ParticleSystem.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/opengl/PolygonManager.h"
#include "render/NullPolygonSink.h"
#include "terrain/TerrainManagger.h"

namespace {

struct Corner {
  float x, y, z;
  int r, g, b, a;
  float s, t;
};

// Triangle and line draws with the texture bound for them.
class DrawRecorder : public NullPolygonSink {
 public:
  struct Draw {
    int texture;
    std::vector<Corner> corners;
  };

  void BindTexture(int index) override { bound = index; }
  void DrawTriangles(const float* positions, const uint8_t* colours, const float* texCoords,
                     int vertexCount) override {
    triangles.push_back({bound, Corners(positions, colours, texCoords, vertexCount)});
  }
  void DrawLines(const float* positions, const uint8_t* colours, int vertexCount) override {
    lines.push_back({-1, Corners(positions, colours, nullptr, vertexCount)});
  }

  // The triangle draws of one texture.
  std::vector<Corner> TrianglesOf(int texture) const {
    std::vector<Corner> found;
    for (const Draw& draw : triangles) {
      if (draw.texture != texture) continue;
      found.insert(found.end(), draw.corners.begin(), draw.corners.end());
    }
    return found;
  }

  int bound = -1;
  std::vector<Draw> triangles;
  std::vector<Draw> lines;

 private:
  static std::vector<Corner> Corners(const float* positions, const uint8_t* colours,
                                     const float* texCoords, int vertexCount) {
    std::vector<Corner> corners;
    for (int i = 0; i < vertexCount; ++i) {
      const float* p = positions + i * 3;
      const uint8_t* c = colours + i * 4;
      const float s = texCoords != nullptr ? texCoords[i * 2] : 0.0f;
      const float t = texCoords != nullptr ? texCoords[i * 2 + 1] : 0.0f;
      corners.push_back({p[0], p[1], p[2], c[0], c[1], c[2], c[3], s, t});
    }
    return corners;
  }
};

float HalfLight(float, float) { return 128.0f; }

const float kRainStart[4] = {200.0f, 200.0f, 200.0f, 0.0f};
const float kRainEnd[4] = {20.0f, 20.0f, 20.0f, 200.0f};

// The world point of the particles at a draw-unit point (72 per map cell, 3
// world units per cell, the map's centre at the origin): 384 + w / 24 for
// draw unit w; exact for multiples of 36.
Vec3 World(float drawX, float drawY, float drawZ) {
  return {384.0f + drawX / 24.0f, drawY / 24.0f, 384.0f + drawZ / 24.0f};
}

class ParticleDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PlatformSetWindowProc(WindowProc);
    ASSERT_TRUE(PlatformInitVideo()) << "needs an X display";
    ASSERT_EQ(CreateGameWindow(640, 480), 1);
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    ASSERT_EQ(gRasteriser.Start(), 1);
  }
  static void TearDownTestSuite() {
    gRasteriser.Kill(1);
    if (gHwnd != nullptr) DestroyGameWindow();
    gFatalPending = false;
    PlatformResetMessages();
  }

  void SetUp() override {
    auto sink = std::make_unique<DrawRecorder>();
    recorder = sink.get();
    batcher = std::make_unique<PolygonManager>(std::move(sink));
    ASSERT_TRUE(batcher->Init());
    batcher->menuMode = 0;
    gameBatcher = gPolygonManager;
    gPolygonManager = batcher.get();

    gTerrainManagger.cellSize = 72;
    gLightIntensity = 1.0f;
    gCarLightLevels[0] = 0.0f;
    gCarLightLevels[1] = 0.0f;
    gParticleTextureBase = 20;
    // The viewer at the origin looking along z, no rotation or zoom.
    gCamera = Camera();
    system.Init(&gRasteriser);
    system.lightAt = HalfLight;
  }
  void TearDown() override {
    gPolygonManager = gameBatcher;
    gCarLightLevels[0] = 0.0f;
    gCarLightLevels[1] = 0.0f;
  }

  // A particle of the kind at a draw-unit point, its angle set.
  Particle& Add(int kind, const Vec3& at, float opacity, float angle = 0.0f) {
    system.particles[system.count].angle = angle;
    system.Spawn(kind, at, {}, 0.0f, opacity);
    return system.particles[system.count - 1];
  }

  void FlushTranslucent() { batcher->FlushTranslucent(); }

  DrawRecorder* recorder = nullptr;
  std::unique_ptr<PolygonManager> batcher;
  PolygonManager* gameBatcher = nullptr;
  ParticleSystem system;
};

TEST_F(ParticleDrawTest, EachKindDrawsTwoTrianglesWithItsTexture) {
  Add(PARTICLE_DUST, World(0, 0, 100), 20.0f);
  Add(PARTICLE_SPLASH, World(10, 0, 100), 20.0f);
  Add(PARTICLE_SPRAY, World(20, 0, 100), 20.0f);
  Add(PARTICLE_SMOKE, World(30, 0, 100), 20.0f);
  system.Draw(gCamera);
  FlushTranslucent();
  // Base + 5 + the kind stored; spray takes the third texture.
  EXPECT_EQ(recorder->TrianglesOf(25).size(), 12u) << "dust and smoke";
  EXPECT_EQ(recorder->TrianglesOf(26).size(), 6u) << "splash";
  EXPECT_EQ(recorder->TrianglesOf(27).size(), 6u) << "spray";
  EXPECT_EQ(recorder->triangles.size(), 3u);
}

TEST_F(ParticleDrawTest, ASquareFacesTheCameraLitByTheTerrainLight) {
  const float angle = 0.3f;
  Particle& dust = Add(PARTICLE_DUST, World(72, -24, 216), 20.0f, angle);
  gCamera.drawPosition.Set(72.0f, -24.0f, 0.0f);
  system.Draw(gCamera);
  FlushTranslucent();
  const std::vector<Corner> corners = recorder->TrianglesOf(25);
  ASSERT_EQ(corners.size(), 6u);
  const float hc = dust.size * std::cos(angle) / 2.0f;
  const float hs = dust.size * std::sin(angle) / 2.0f;
  // A, B, C, D; texture t = 1 - v.
  const Corner square[4] = {
      {hc - hs, -hc - hs, 216, 0, 0, 0, 0, 1, 1},
      {-hc - hs, hs - hc, 216, 0, 0, 0, 0, 0, 1},
      {hs - hc, hc + hs, 216, 0, 0, 0, 0, 0, 0},
      {hc + hs, hc - hs, 216, 0, 0, 0, 0, 1, 0},
  };
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Corner& expected = square[order[i]];
    EXPECT_FLOAT_EQ(corners[i].x, expected.x);
    EXPECT_FLOAT_EQ(corners[i].y, expected.y);
    EXPECT_FLOAT_EQ(corners[i].z, 216.0f);
    EXPECT_EQ(corners[i].s, expected.s);
    EXPECT_EQ(corners[i].t, expected.t);
    // Light 128 / 256 of the dust colour (171.5, 164.5, 115.5); alpha 5 x 20.
    EXPECT_EQ(corners[i].r, 85);
    EXPECT_EQ(corners[i].g, 82);
    EXPECT_EQ(corners[i].b, 57);
    EXPECT_EQ(corners[i].a, 100);
  }
}

TEST_F(ParticleDrawTest, AlphaIsFiveTimesOpacityAtMost255) {
  Add(PARTICLE_SPLASH, World(0, 0, 100), 60.0f);
  system.Draw(gCamera);
  FlushTranslucent();
  const std::vector<Corner> corners = recorder->TrianglesOf(26);
  ASSERT_EQ(corners.size(), 6u);
  EXPECT_EQ(corners[0].a, 255);
  EXPECT_EQ(corners[0].r, 122) << "245 x 128 / 256";
}

TEST_F(ParticleDrawTest, ParticlesAtOrBeforeTheNearLimitAreNotDrawn) {
  system.SetNearLimit(72.0f);
  Add(PARTICLE_DUST, World(0, 0, 72), 20.0f);
  Add(PARTICLE_DUST, World(0, 0, 36), 20.0f);
  Add(PARTICLE_DUST, World(0, 0, 144), 20.0f);
  system.Draw(gCamera);
  FlushTranslucent();
  const std::vector<Corner> corners = recorder->TrianglesOf(25);
  ASSERT_EQ(corners.size(), 6u);
  EXPECT_EQ(corners[0].z, 144.0f);
}

TEST_F(ParticleDrawTest, HeadlightsBrightenParticlesInTheirBeam) {
  Add(PARTICLE_DUST, World(0, 0, 216), 20.0f);
  gHeadlightPosition[0].Set(0.0f, 0.0f, 116.0f);
  gHeadlightPosition[1].Set(5000.0f, 0.0f, 0.0f);
  gHeadlightDirection.Set(0.0f, 0.0f, 1.0f);
  gCarLightLevels[0] = 0.9f;
  system.Draw(gCamera);
  FlushTranslucent();
  const std::vector<Corner> corners = recorder->TrianglesOf(25);
  ASSERT_EQ(corners.size(), 6u);
  // 85.75 + (0.9 x 0.9375)^2 x 141.67 = 186.6; 82.25 + 100.9; 57.75 + 100.9.
  EXPECT_EQ(corners[0].r, 186);
  EXPECT_EQ(corners[0].g, 183);
  EXPECT_EQ(corners[0].b, 158);
}

// A streak source with one live streak, its tail 10 above its head.
class StreakDrawTest : public ParticleDrawTest {
 protected:
  void SetUp() override {
    ParticleDrawTest::SetUp();
    emitter.type = EMITTER_STREAKS;
    emitter.capacity = 2;
    emitter.AllocateParticles();
    emitter.count = 2;
    EmitterParticle& streak = emitter.particles[0];
    streak.position.Set(4.0f, 0.0f, 50.0f);
    streak.tail.Set(4.0f, 10.0f, 50.0f);
    const float grey[4] = {200.0f, 160.0f, 120.0f, 0.0f};
    std::copy(grey, grey + 4, streak.colour);
    streak.life = 5.0f;
    emitter.particles[1].life = 0.0f;  // dead: not drawn
  }

  Emitter emitter;
};

TEST_F(StreakDrawTest, ARainStreakIsOpaqueAtItsHeadAndClearAtItsTail) {
  gLightIntensity = 0.5f;
  emitter.Draw(0);
  FlushTranslucent();
  ASSERT_EQ(recorder->lines.size(), 1u);
  const std::vector<Corner>& ends = recorder->lines[0].corners;
  ASSERT_EQ(ends.size(), 2u);
  // Tail first, in camera space; half the light on red, green and blue.
  EXPECT_EQ(ends[0].y, 10.0f);
  EXPECT_EQ(ends[1].y, 0.0f);
  EXPECT_EQ(ends[1].z, 50.0f);
  for (const Corner& end : ends) {
    EXPECT_EQ(end.r, 100);
    EXPECT_EQ(end.g, 80);
    EXPECT_EQ(end.b, 60);
  }
  EXPECT_EQ(ends[0].a, 0);
  EXPECT_EQ(ends[1].a, 255);
}

TEST_F(StreakDrawTest, TheLightOfTheStreaksIsAtMostFull) {
  gLightIntensity = 1.5f;
  emitter.Draw(0);
  FlushTranslucent();
  ASSERT_EQ(recorder->lines.size(), 1u);
  EXPECT_EQ(recorder->lines[0].corners[0].r, 200);
}

TEST_F(StreakDrawTest, AStreakInTheHeadlightsIsBrighterAndItsTailShows) {
  gHeadlightPosition[0].Set(4.0f, 10.0f, -50.0f);
  gHeadlightPosition[1].Set(5000.0f, 0.0f, 0.0f);
  gHeadlightDirection.Set(0.0f, 0.0f, 1.0f);
  gCarLightLevels[0] = 0.9f;
  emitter.Draw(0);
  FlushTranslucent();
  ASSERT_EQ(recorder->lines.size(), 1u);
  const std::vector<Corner>& ends = recorder->lines[0].corners;
  // (0.9 x 0.9375)^2 x 141.67 = 100.9 added; the tail's alpha raised to 32,
  // times 1.1; the head's 255 - 32.
  EXPECT_EQ(ends[0].r, 255);
  EXPECT_EQ(ends[0].g, 255);
  EXPECT_EQ(ends[0].b, 220);
  EXPECT_EQ(ends[0].a, 35);
  EXPECT_EQ(ends[1].a, 223);
}

TEST_F(StreakDrawTest, AFullLineBufferIsDrawnRatherThanDroppingStreaks) {
  RainEmitter rain({0.0f, 20.0f, 100.0f}, {0.0f, -1.0f, 0.0f}, kRainStart, kRainEnd, 2500, 1000,
                   100.0f, 100.0f);
  rain.Update(2500.0f);
  ASSERT_EQ(rain.count, 2500);
  rain.Draw(0);
  // Two full buffers while drawing, the rest at the translucent pass.
  ASSERT_EQ(recorder->lines.size(), 2u);
  EXPECT_EQ(recorder->lines[0].corners.size(), 2000u);
  EXPECT_EQ(recorder->lines[1].corners.size(), 2000u);
  FlushTranslucent();
  ASSERT_EQ(recorder->lines.size(), 3u);
  EXPECT_EQ(recorder->lines[2].corners.size(), 1000u);
}

}  // namespace
