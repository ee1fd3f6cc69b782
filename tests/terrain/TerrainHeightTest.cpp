// The drawn grid's height at a point, from the one terrain instance.
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/TerrainManagger.h"

namespace {

// Heights (c + 3 r) & 127: linear away from the wrap, so a sample there is
// x + 3 z.
int GridHeight(int c, int r) { return (c + 3 * r) & 127; }

class TerrainHeightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTerrainManagger.sizeX = TERRAIN_GRID;
    gTerrainManagger.sizeZ = TERRAIN_GRID;
    gTerrainManagger.AllocateGrid();
    for (int r = 0; r < TERRAIN_GRID; ++r) {
      for (int c = 0; c < TERRAIN_GRID; ++c) {
        gTerrainManagger.vertices[TerrainGridIndex(c, r)].height = uint8_t(GridHeight(c, r));
      }
    }
  }
  void TearDown() override { gTerrainManagger.Unload(); }
};

struct HeightCase {
  const char* what;
  float x, z;
  float height;
};

TEST_F(TerrainHeightTest, SamplesTheDrawnTriangles) {
  const HeightCase cases[] = {
      {"a vertex", 10.0f, 20.0f, 70.0f},
      {"triangle A (fz > fx)", 10.25f, 20.5f, 71.75f},
      {"triangle B (fz < fx)", 10.5f, 20.25f, 71.25f},
      {"on the diagonal", 10.4f, 20.4f, 10.4f + 3.0f * 20.4f},
      {"x = 256 is x = 0", 256.0f, 20.0f, float(GridHeight(0, 20))},
      // Column 255 (height 59) with fx 0.75 toward column 0 (height 60).
      {"x = -0.25", -0.25f, 20.0f, 59.75f},
      {"below -256 the grid still repeats", -256.25f, 20.0f, 59.75f},
      // Row 255 (height 0) halfway toward row 0 (height 3).
      {"z = 255.5", 3.0f, 255.5f, 1.5f},
      {"a coordinate that is not a number samples column 0", NAN, 20.0f, 60.0f},
  };
  for (const HeightCase& c : cases) {
    EXPECT_NEAR(TerrainHeightAt(c.x, c.z), c.height, 1e-4f) << c.what;
  }
}

TEST_F(TerrainHeightTest, IsContinuousAcrossCellEdgesAndTheDiagonal) {
  for (float f = 0.0f; f < 1.0f; f += 0.125f) {
    const float onDiagonal = TerrainHeightAt(40.0f + f, 70.0f + f);
    EXPECT_NEAR(TerrainHeightAt(40.0f + f + 1e-4f, 70.0f + f), onDiagonal, 1e-2f);
    EXPECT_NEAR(TerrainHeightAt(40.0f + f, 70.0f + f + 1e-4f), onDiagonal, 1e-2f);
  }
  EXPECT_NEAR(TerrainHeightAt(41.0f - 1e-4f, 70.5f), TerrainHeightAt(41.0f, 70.5f), 1e-2f);
}

TEST_F(TerrainHeightTest, FollowsTheGridOfTheOneTerrain) {
  gTerrainManagger.vertices[TerrainGridIndex(7, 9)].height = 200;
  EXPECT_EQ(TerrainHeightAt(7.0f, 9.0f), 200.0f);
  EXPECT_EQ(TerrainHeightAt(7.0f, 9.0f), gTerrainManagger.HeightAt(7.0f, 9.0f));
}

}  // namespace
