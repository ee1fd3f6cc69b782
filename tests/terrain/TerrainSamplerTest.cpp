// The terrain samplers: values at vertices, wrapping at 256 and below 0, the
// diagonal, non-finite inputs, and continuity across cell edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "terrain/TerrainLoadingFixture.h"

namespace {

using terrain_test::GridTerrain;

// Heights with no two neighbours alike, so a wrong corner shows.
int Height(int c, int r) { return (c * 7 + r * 31 + (c * r) % 13) % 250; }
float H(int c, int r) { return float(Height(c & 255, r & 255)); }

struct SampleCase {
  const char* what;
  float x, z;
  float expected;
};

TEST(TerrainSamplers, HeightFollowsTheCellTrianglesAndWraps) {
  auto terrain = GridTerrain(Height);
  const SampleCase cases[] = {
      {"vertex", 3, 4, H(3, 4)},
      {"last vertex", 255, 255, H(255, 255)},
      {"x = 256 is x = 0", 256, 9, H(0, 9)},
      {"z = 256 is z = 0", 9, 256, H(9, 0)},
      {"x = -0.5 between columns 255 and 0", -0.5f, 0, (H(255, 0) + H(0, 0)) / 2},
      {"below -256 wraps again", -256.5f, 0, (H(255, 0) + H(0, 0)) / 2},
      {"far negative", -1024 + 12, -2048 + 40, H(12, 40)},
      {"far positive", 4096 + 3.5f, 7, (H(3, 7) + H(4, 7)) / 2},
      // On the diagonal only its two ends count.
      {"diagonal", 10.25f, 20.25f, 0.75f * H(10, 20) + 0.25f * H(11, 21)},
      // Triangle B (fz < fx): corners (i, j), (i + 1, j), (i + 1, j + 1).
      {"triangle B", 10.5f, 20.25f,
       H(11, 20) + 0.25f * (H(11, 21) - H(11, 20)) + 0.5f * (H(10, 20) - H(11, 20))},
      // Triangle A (fz > fx): corners (i, j), (i, j + 1), (i + 1, j + 1).
      {"triangle A", 10.25f, 20.5f,
       H(10, 21) + 0.5f * (H(10, 20) - H(10, 21)) + 0.25f * (H(11, 21) - H(10, 21))},
      {"edge at x = 256 - 0.5", 255.5f, 3, (H(255, 3) + H(0, 3)) / 2},
  };
  for (const SampleCase& c : cases) {
    EXPECT_NEAR(terrain->HeightAt(c.x, c.z), c.expected, 1e-3) << c.what;
  }
}

TEST(TerrainSamplers, NonFiniteCoordinatesSampleColumnOrRowZero) {
  auto terrain = GridTerrain(Height);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(terrain->HeightAt(nan, 5), H(0, 5));
  EXPECT_EQ(terrain->HeightAt(7, inf), H(7, 0));
  EXPECT_EQ(terrain->HeightAt(-inf, nan), H(0, 0));
  EXPECT_TRUE(std::isfinite(terrain->HeightAt(3e38f, -3e38f)));
}

TEST(TerrainSamplers, LightAndColourUseTheSameTriangles) {
  auto terrain = GridTerrain(Height);
  for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) terrain->lightMap[i] = uint8_t(255 - terrain->vertices[i].height);
  EXPECT_EQ(terrain->LightAt(3, 4), 255 - H(3, 4));
  EXPECT_NEAR(terrain->LightAt(-0.5f, 0), 255 - (H(255, 0) + H(0, 0)) / 2, 1e-3);

  RasterVertex& v = terrain->vertices[TerrainGridIndex(30, 40)].raster;
  v.r = 255;
  v.g = 128;
  v.b = 0;
  float red, green, blue;
  terrain->ColourAt(30, 40, &red, &green, &blue);
  EXPECT_EQ(red, 0.99609375f);
  EXPECT_EQ(green, 0.5f);
  EXPECT_EQ(blue, 0.0f);
  // Halfway to a neighbour of colour (200, 100, 50) along the row.
  terrain->ColourAt(30.5f, 40, &red, &green, &blue);
  EXPECT_EQ(red, (255 + 200) / 2.0f / 256);
  EXPECT_EQ(green, (128 + 100) / 2.0f / 256);
  EXPECT_EQ(blue, 25 / 256.0f);
}

TEST(TerrainSamplers, CloudShadowDriftsWithItsOffset) {
  auto terrain = GridTerrain(Height);
  for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) gCloudShadowMap[i] = uint8_t(i % 251);
  gCloudShadowOffset[0] = 2.0f;
  gCloudShadowOffset[1] = -1.0f;
  // Draw (0, 0) is map (128, 128); the drift adds (2, -1).
  EXPECT_EQ(terrain->CloudShadowAt(0, 0), float(TerrainGridIndex(130, 127) % 251));
  EXPECT_EQ(terrain->CloudShadowAt(72, 0), float(TerrainGridIndex(131, 127) % 251));
  gCloudShadowOffset[0] = gCloudShadowOffset[1] = 0.0f;
}

// Sampling just either side of every kind of edge (cell columns, rows, the
// diagonal, and the wrap) on random grids gives values that agree.
TEST(TerrainSamplers, HeightIsContinuousAcrossCellEdgesOnRandomGrids) {
  std::mt19937 random(20240601);
  const float step = 1.0f / 1024;
  const float slope = 255 * 2 * step * 2;  // at most 255 per cell, both sides
  for (int grid = 0; grid < 4; ++grid) {
    std::uniform_int_distribution<int> byte(0, 254);
    auto terrain = GridTerrain([&](int, int) { return byte(random); });
    std::uniform_int_distribution<int> cell(0, 255);
    std::uniform_real_distribution<float> along(0.0f, 1.0f);
    for (int k = 0; k < 2000; ++k) {
      const int c = cell(random), r = cell(random);
      const float t = std::floor(along(random) * 1024) * step;
      const float column = float(c) + (c == 0 ? 256 : 0);  // the wrap edge among them
      const float across[3][4] = {
          {column - step, r + t, column + step, r + t},      // a column edge
          {c + t, r - step, c + t, r + step},                // a row edge
          {c + t + step, r + t - step, c + t - step, r + t + step},  // the diagonal
      };
      for (const auto& pair : across) {
        EXPECT_NEAR(terrain->HeightAt(pair[0], pair[1]), terrain->HeightAt(pair[2], pair[3]), slope)
            << c << " " << r << " " << t;
      }
    }
  }
}

}  // namespace
