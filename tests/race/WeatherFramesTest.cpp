// The sample event loaded as a race in four weathers and at night, seen
// down the valley (frames kept under GROLVANE_TEST_ARTIFACTS as
// race-weather-*.tga): the thicker the weather's fog, the nearer the distant
// ground lies to the fog colour. The unloads' autosaves stay in a copy of
// the data folder of its own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../render/GlTestSupport.h"
#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "support/SampleDataCopy.h"
#include "terrain/DrawCamera.h"
#include "terrain/TerrainFiles.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

class WeatherFrames : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    data_ = std::make_unique<SampleDataCopy>("weather_frames");
    gTick = 1000000;
    PlatformSetTickSource(Tick);
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    PlatformSetTickSource(nullptr);
    data_.reset();
    DisplayTest::TearDown();
  }

  std::unique_ptr<SampleDataCopy> data_;
};

// Distance of a colour from another, per channel summed.
int Apart(const gl_test::Rgb& a, const gl_test::Rgb& b) { return gl_test::Difference(a, b); }

TEST_F(WeatherFrames, DistantGroundFadesIntoTheFog) {
  struct Case {
    const char* name;
    uint8_t weather, timeOfDay;
  };
  const Case cases[] = {{"clear", 0, 0}, {"rain", 3, 0}, {"storm", 5, 0}, {"fog", 6, 0},
                        {"night", 0, 3}};
  std::vector<float> fogShare;  // by case: how far the distant band went toward the fog colour
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    CopyName(gGameConfig.carName, "Desert_Fox/single");
    CopyName(gGameConfig.engineName, "2.5P_4L");
    CopyName(gGameConfig.colourName, "green");
    CopyName(gGameConfig.trackConfigPath, kEvent);
    gGameConfig.weather = c.weather;
    gGameConfig.timeOfDay = c.timeOfDay;
    gGameConfig.farPlane = 2736.0f;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    // Down the valley from above its head: the ground runs from the bottom
    // of the picture to the horizon.
    const float cell = float(gTerrainManagger.cellSize);
    const Vec3 eye = {(130.0f - 128.0f) * cell,
                      (TerrainHeightAt(130.0f, 20.0f) + 60.0f) * gTerrainManagger.heightScale,
                      (20.0f - 128.0f) * cell};
    gCamera = terrain_test::LookAlong(eye, terrain_test::Heading(90.0f, -12.0f));
    gRasteriser.Clear();
    gTerrainManagger.Draw(gCamera);
    gTerrainObjectManagger.Draw();
    gRasteriser.Flush(900);
    const gl_test::Frame frame =
        gl_test::KeepFrame(std::string("race-weather-") + c.name, 640, 480);
    TerrainSettings settings;
    ASSERT_NE(ReadTerrainSettings(kEvent, c.weather, c.timeOfDay, &settings), 0);
    const gl_test::Rgb fog{int(settings.fogColour & 0xff), int((settings.fogColour >> 8) & 0xff),
                           int((settings.fogColour >> 16) & 0xff)};
    // The ground near the camera (the bottom rows) and far down the valley
    // (rows 250 to 269, under the horizon in every weather).
    const gl_test::Rgb nearGround = gl_test::Mean(frame, 0, 440, 640, 40);
    const gl_test::Rgb farGround = gl_test::Mean(frame, 0, 250, 640, 20);
    const float share = 1.0f - float(Apart(farGround, fog)) / float(std::max(1, Apart(nearGround, fog)));
    std::printf("%s: density %.5f fog %d %d %d near %d %d %d far %d %d %d share %.2f\n", c.name,
                double(gFogDensity), fog.r, fog.g, fog.b, nearGround.r, nearGround.g, nearGround.b,
                farGround.r, farGround.g, farGround.b, double(share));
    fogShare.push_back(share);
    gEngine.Unload();
  }
  // Densities 0.00035 < 0.001 < 0.0018 < 0.004.
  EXPECT_LT(fogShare[0], fogShare[1]);
  EXPECT_LT(fogShare[1], fogShare[2]);
  EXPECT_LT(fogShare[2], fogShare[3]);
}

}  // namespace
