// The sample event's generated ground: both maps load, the materials are
// the kinds of ground a moorland course has, and hazards are rare and low.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Log.h"
#include "terrain/GroundMap.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";

class GroundSampleData : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    ASSERT_EQ(LoadGroundMap(kEvent), 0);
    ASSERT_FALSE(gFatalPending);
  }
  void TearDown() override {
    FreeTaj();
    gSurfaceWeather = 0;
  }
};

TEST_F(GroundSampleData, MaterialsAreGroundKindsWithRareLowHazards) {
  int count[GROUND_MATERIAL_COUNT] = {};
  int highestHazard = 0;
  for (int n = 0; n < GROUND_GRID_POINTS; ++n) {
    ++count[gGroundMaterials[n]];
    if (gGroundMaterials[n] == 0) highestHazard = std::max(highestHazard, int(gGroundHeights[n]));
  }
  EXPECT_GT(count[0], 0);                          // the river has deep water
  EXPECT_LT(count[0], GROUND_GRID_POINTS / 20);    // but hazards are rare
  EXPECT_LE(highestHazard, 20);                    // and lie in the valley bottom
  EXPECT_GT(count[5], GROUND_GRID_POINTS / 4);     // mostly grass
  EXPECT_GT(count[12], 500);                       // a dirt track
  EXPECT_GT(count[15] + count[6] + count[11], 0);  // rock, mud, the ford
}

TEST_F(GroundSampleData, SamplesAreFiniteAndGripIsUsableEverywhere) {
  for (int w = 0; w < GROUND_WEATHER_COUNT; ++w) {
    gSurfaceWeather = w;
    for (float x = 0.0f; x < 768.0f; x += 7.3f) {
      for (float z = 0.0f; z < 768.0f; z += 11.9f) {
        const float h = GroundHeightAt(x, z);
        EXPECT_TRUE(h >= 0.0f && h <= 255 * GROUND_HEIGHT_STEP);
        EXPECT_LT(GroundNormal().ny, 0.0f);  // the ground faces up: into it is down
        const float grip = GroundGripLow(x / 3.0f, z / 3.0f);
        EXPECT_GE(grip, 0.28f);
        EXPECT_LE(GroundGripHigh(x / 3.0f, z / 3.0f), 1.0f);
      }
    }
  }
}

}  // namespace
