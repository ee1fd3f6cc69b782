// One real frame of particles and rain, drawn with the generated particle
// textures on a window and kept as "particles_and_rain" when
// GROLVANE_TEST_ARTIFACTS names a folder. Runs in the data folder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Artifacts.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Emitters.h"
#include "render/ParticleSystem.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The clear colour, a dark blue-grey sky.
constexpr int kSky[3] = {40, 48, 64};

float BrightLight(float, float) { return 230.0f; }

struct Pixel {
  int r, g, b;
  bool IsSky() const { return r == kSky[0] && g == kSky[1] && b == kSky[2]; }
};

Pixel At(const std::vector<uint8_t>& frame, int x, int yFromTop) {
  const size_t i = (static_cast<size_t>(kHeight - 1 - yFromTop) * kWidth + x) * 3;
  return {frame[i], frame[i + 1], frame[i + 2]};
}

// The particle at a camera-space point (x right, y up from the screen centre,
// z ahead) for the viewer at the origin looking along +z: world units, 384 +
// draw units / 24 on x and z.
Vec3 Ahead(float x, float y, float z) {
  return {384.0f + x / 24.0f, y / 24.0f, 384.0f + z / 24.0f};
}

class ParticleFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PlatformSetWindowProc(WindowProc);
    ASSERT_TRUE(PlatformInitVideo()) << "needs an X display";
    ASSERT_EQ(CreateGameWindow(kWidth, kHeight), 1);
  }
  static void TearDownTestSuite() {
    if (gHwnd != nullptr) DestroyGameWindow();
  }
  void SetUp() override {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    gFarPlane = 2736.0f;
    gNearPlane = 1.0f;
    ASSERT_EQ(gRasteriser.Start(), 1);
    gRasteriser.SetDisplayMode(0);
  }
  void TearDown() override {
    gRasteriser.Kill(1);
    gFatalPending = false;
    PlatformResetMessages();
  }
};

// The car's three particle textures, loaded as the car loads them.
void LoadParticleTextures() {
  ParticleTexture smoke, water, mud;
  gParticleTextureBase = gRasteriser.GetTextureCount() - 5;
  smoke.Load(&gRasteriser, 0.005f, 0.01f, 1000, "effects\\txt\\gl_fust.tex");
  water.Load(&gRasteriser, 0.01f, 0.02f, 500, "effects\\txt\\gl_viz.tex");
  mud.Load(&gRasteriser, 0.005f, 0.01f, 1000, "effects\\txt\\gl_sar.tex");
  EXPECT_EQ(smoke.texture, gParticleTextureBase + 5);
  EXPECT_EQ(water.texture, gParticleTextureBase + 6);
  EXPECT_EQ(mud.texture, gParticleTextureBase + 7);
  EXPECT_EQ(water.count, 500);
}

// The viewer at the origin looking along +z with y up in the world (camera
// space has y down), zoomed as the default options zoom.
void PlaceCamera() {
  gCamera = Camera();
  Matrix4 view;
  view.m[5] = -1.0f;
  gCamera.SetMatrices(Matrix4(), view);
}

TEST_F(ParticleFrameTest, DustSplashSprayAndRainShowInOneFrame) {
  LoadParticleTextures();
  ASSERT_FALSE(gFatalPending);
  PlaceCamera();
  gTerrainManagger.cellSize = 72;
  gLightIntensity = 1.0f;
  gCarLightLevels[0] = 0.0f;
  gCarLightLevels[1] = 0.0f;

  ParticleSystem particles;
  particles.Init(&gRasteriser);
  particles.lightAt = BrightLight;
  // Left to right: dust, splash, spray and smoke, 30 draw units ahead, grown
  // to a size that fills a good part of the view.
  const int kinds[4] = {PARTICLE_DUST, PARTICLE_SPLASH, PARTICLE_SPRAY, PARTICLE_SMOKE};
  for (int i = 0; i < 4; ++i) {
    particles.Spawn(kinds[i], Ahead(-15.0f + 10.0f * i, -4.0f, 30.0f), {}, 0.0f, 51.0f);
    particles.particles[i].size = 7.0f;
  }
  // The heaviest rain, as the race rules make it around the viewer.
  const float rainStart[4] = {200.0f, 200.0f, 200.0f, 0.0f};
  const float rainEnd[4] = {20.0f, 20.0f, 20.0f, 200.0f};
  RainEmitter rain({0.0f, 50.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, rainStart, rainEnd, 5000, 1600, 500.0f,
                   500.0f);
  // Two seconds of heavy rain at 30 frames a second.
  for (int frame = 0; frame < 60; ++frame) rain.Update(20.0f);
  ASSERT_GT(rain.count, 1000) << "more streaks than one line buffer holds";

  gRasteriser.SetClearColour(0xFF000000u | (kSky[2] << 16) | (kSky[1] << 8) | kSky[0]);
  gRasteriser.Clear();
  gRasteriser.SetRenderMode(4);
  particles.SetNearLimit(2.0f);
  particles.Draw(gCamera);
  gRasteriser.Flush(1);
  gRasteriser.SetRenderMode(8);
  rain.Draw(0);
  gRasteriser.Flush(1);
  gRasteriser.SetRenderMode(10);
  gRasteriser.Flush(900);
  const std::vector<uint8_t> frame = artifacts::KeepFrame("particles_and_rain", kWidth, kHeight);

  // The sprites' centres: 30 ahead, zoom 1.5 on x and 2 on y over 320 x 240.
  const int centreRow = 240 + static_cast<int>(4.0f / 30.0f * 2.0f * 240.0f);
  Pixel sprite[4];
  for (int i = 0; i < 4; ++i) {
    const float x = -15.0f + 10.0f * i;
    sprite[i] = At(frame, 320 + static_cast<int>(x / 30.0f * 1.5f * 320.0f), centreRow);
    EXPECT_FALSE(sprite[i].IsSky()) << "sprite " << i;
  }
  EXPECT_GT(sprite[1].b, sprite[0].b) << "the splash is whiter than the dust";
  EXPECT_GT(sprite[0].r, sprite[0].b) << "dust is brown";
  EXPECT_LT(sprite[3].r, sprite[0].r) << "smoke is darker than dust";

  // Rain: grey streaks over the sky above the sprites. Most of the streaks in
  // view are the young ones, emitted after the first thousand: a frame that
  // dropped the lines beyond one buffer shows only a few dozen pixels of rain.
  int streakPixels = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Pixel p = At(frame, x, y);
      if (p.r > kSky[0] + 20 && p.g > kSky[1] + 20) ++streakPixels;
    }
  }
  EXPECT_GT(streakPixels, 150);
}

}  // namespace
