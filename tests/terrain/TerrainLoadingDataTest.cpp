// The generated sample terrain loads for every time of day and a range of
// weathers, and has the shape of a landscape: hills and a valley, lit from
// the sun, under a dome whose sky brightens toward the sun.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Log.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";

class TerrainSampleData : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    gObjectShadowMap = nullptr;
  }
  void TearDown() override { gFatalPending = false; }
  std::unique_ptr<TerrainManagger> terrain_ = std::make_unique<TerrainManagger>();
};

TEST_F(TerrainSampleData, LoadsForEveryTimeOfDayAndWeather) {
  for (uint8_t time = 0; time < 4; ++time) {
    for (uint8_t weather : {0, 3, 5, 6}) {
      ASSERT_EQ(terrain_->Load(kEvent, weather, time), 1) << int(weather) << " " << int(time);
      EXPECT_FALSE(gFatalPending);
      EXPECT_EQ(terrain_->cellSize, 72);
      EXPECT_EQ(terrain_->heightScale, 5.25f);
      EXPECT_GT(gLightIntensity, 0.0f);
      EXPECT_GT(terrain_->skyDome.faceCount, 100);
      terrain_->Unload();
    }
  }
}

TEST_F(TerrainSampleData, HasHillsAValleyAndLevelGround) {
  ASSERT_EQ(terrain_->Load(kEvent, 0, 1), 1);
  int lowest = 255, highest = 0, level = 0;
  for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
    const int h = terrain_->vertices[i].height;
    lowest = std::min(lowest, h);
    highest = std::max(highest, h);
    const int right = terrain_->vertices[TerrainGridIndex((i & 255) + 1, i >> 8)].height;
    const int down = terrain_->vertices[TerrainGridIndex(i & 255, (i >> 8) + 1)].height;
    if (std::abs(right - h) <= 1 && std::abs(down - h) <= 1) ++level;
  }
  EXPECT_LT(highest, 255);
  EXPECT_GT(highest - lowest, 120) << "hills above a valley";
  EXPECT_GT(level, TERRAIN_GRID_POINTS / 10) << "level stretches to drive on";
}

TEST_F(TerrainSampleData, TheSunLightsSlopesFacingItMoreThanSlopesTurnedAway) {
  ASSERT_EQ(terrain_->Load(kEvent, 0, 0), 1);  // morning: low sun toward +x
  long facing = 0, away = 0;
  int facingCount = 0, awayCount = 0;
  for (int r = 1; r < 255; ++r) {
    for (int c = 1; c < 255; ++c) {
      const int rise = terrain_->vertices[TerrainGridIndex(c + 1, r)].height -
                       terrain_->vertices[TerrainGridIndex(c - 1, r)].height;
      const int light = terrain_->lightMap[TerrainGridIndex(c, r)];
      if (rise < -6) facing += light, ++facingCount;  // falls toward the sun
      if (rise > 6) away += light, ++awayCount;
    }
  }
  ASSERT_GT(facingCount, 100);
  ASSERT_GT(awayCount, 100);
  EXPECT_GT(facing / facingCount, away / awayCount + 20);
}

TEST_F(TerrainSampleData, TheSkyIsBrighterTowardTheSun) {
  ASSERT_EQ(terrain_->Load(kEvent, 0, 2), 1);  // evening
  const Mesh& dome = terrain_->skyDome;
  float toward = -1, away = 1e9f;
  const int domeVertices = dome.vertexCount - 4;  // the sun quad comes last
  for (int i = 0; i < domeVertices; ++i) {
    const RasterVertex& v = dome.vertices[i];
    const float brightness = v.r + v.g + v.b;
    if (v.x > 0 && std::fabs(v.z) < 0.1f * v.x) toward = std::max(toward, brightness);
    if (v.x < 0 && std::fabs(v.z) < 0.1f * -v.x) away = std::min(away, brightness);
  }
  EXPECT_GT(toward, away + 60);
  const RasterVertex& sun = dome.vertices[dome.vertexCount - 1];
  EXPECT_GT(sun.x, 0.0f) << "the sun stands toward +x";
}

}  // namespace
