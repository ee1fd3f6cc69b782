// The ground map's samplers on hand-built grids: wrap, both diagonals,
// planes and their orientation, material tables and interpolation, clamps
// and non-finite coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "terrain/GroundMap.h"

namespace {

constexpr float kStep = GROUND_HEIGHT_STEP;

class GroundMapGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    gGroundHeights = new uint8_t[GROUND_GRID_POINTS]();
    gGroundMaterials = new uint8_t[GROUND_GRID_POINTS]();
    gSurfaceWeather = 0;
  }
  void TearDown() override {
    FreeTaj();
    gSurfaceWeather = 0;
  }
  static void SetHeight(int i, int j, uint8_t h) { gGroundHeights[j * 256 + i] = h; }
  static void SetMaterial(int i, int j, uint8_t m) { gGroundMaterials[j * 256 + i] = m; }
  static void FillMaterials(uint8_t m) {
    for (int n = 0; n < GROUND_GRID_POINTS; ++n) gGroundMaterials[n] = m;
  }
};

// A cell across the wrap seam (column 255 to column 0) and a saddle cell
// whose corners do not lie in one plane.
void BuildSeamAndSaddle() {
  gGroundHeights[0 * 256 + 255] = 40;
  gGroundHeights[0 * 256 + 0] = 8;
  gGroundHeights[1 * 256 + 255] = 16;
  gGroundHeights[1 * 256 + 0] = 24;
  gGroundHeights[20 * 256 + 11] = 10;  // (11, 20)
  gGroundHeights[21 * 256 + 10] = 10;  // (10, 21)
}

enum Split { MAIN, ANTI };

struct HeightCase {
  const char* what;
  Split split;
  float x, z;
  float height;
  int id;
  float originX, originZ;
};

TEST_F(GroundMapGrid, HeightQueriesWrapAndPickTheirDiagonalsTriangle) {
  BuildSeamAndSaddle();
  const HeightCase cases[] = {
      {"saddle centre, main diagonal (fx = fz gives 4)", MAIN, 31.5f, 61.5f, 0.0f, 4, 30, 63},
      {"saddle centre, anti-diagonal (fx + fz = 1 gives 2)", ANTI, 31.5f, 61.5f, 10 * kStep, 2, 33,
       63},
      {"column 255 from x = -1.5, main", MAIN, -1.5f, 0.0f, 5.25f, 3, 0, 0},
      {"one period on, main", MAIN, 766.5f, 0.0f, 5.25f, 3, 768, 0},
      {"column 255 from x = -1.5, anti", ANTI, -1.5f, 0.0f, 5.25f, 1, -3, 0},
      {"grid point (0, 1), main", MAIN, 0.0f, 3.0f, 24 * kStep, 4, 0, 6},
      {"grid point (0, 1), anti", ANTI, 0.0f, 3.0f, 24 * kStep, 1, 0, 3},
      {"grid point (-1, 1) is (255, 1)", MAIN, -3.0f, 3.0f, 16 * kStep, 4, -3, 6},
      {"row -256 is row 0", MAIN, 0.0f, -768.0f, 8 * kStep, 4, 0, -765},
  };
  for (const HeightCase& c : cases) {
    const float h =
        c.split == MAIN ? GroundHeightAt(c.x, c.z) : GroundHeightAtAntiDiagonal(c.x, c.z);
    EXPECT_NEAR(h, c.height, 1e-3f) << c.what;  // 1/3 is rounded
    EXPECT_EQ(gLastGroundTriangle.id, c.id) << c.what;
    EXPECT_EQ(gLastGroundTriangle.originX, c.originX) << c.what;
    EXPECT_EQ(gLastGroundTriangle.originZ, c.originZ) << c.what;
    EXPECT_EQ(gLastGroundTriangle.originY, gLastGroundTriangle.h0) << c.what;
  }
  EXPECT_EQ(GroundHeightAt(768.0f, 0.0f), GroundHeightAt(0.0f, 0.0f));
}

TEST_F(GroundMapGrid, HeightIsContinuousAcrossBothDiagonals) {
  BuildSeamAndSaddle();
  const float e = 1e-3f;  // world units either side of the diagonal
  EXPECT_NEAR(GroundHeightAt(31.5f + e, 61.5f), GroundHeightAt(31.5f, 61.5f + e), 1e-2f);
  EXPECT_NEAR(GroundHeightAtAntiDiagonal(31.5f - e, 61.5f),
              GroundHeightAtAntiDiagonal(31.5f + e, 61.5f), 1e-2f);
  EXPECT_NEAR(GroundHeightAt(-1.5f + e, -1.5f), GroundHeightAt(-1.5f, -1.5f + e), 1e-2f);
}

TEST_F(GroundMapGrid, FlatGroundPlanePointsIntoTheGroundAfterTheMainDiagonalOnly) {
  for (int n = 0; n < GROUND_GRID_POINTS; ++n) gGroundHeights[n] = 100;
  const float h = 100 * kStep;
  const float points[][2] = {{1.0f, 2.0f}, {2.0f, 1.0f}, {-700.2f, 5.9f}, {1000.5f, -1000.25f}};
  for (const auto& p : points) {
    EXPECT_EQ(GroundHeightAt(p[0], p[1]), h);
    const GroundPlane in = GroundNormal();
    EXPECT_EQ(in.nx, 0.0f);
    EXPECT_EQ(in.ny, -1.0f);
    EXPECT_EQ(in.nz, 0.0f);
    EXPECT_EQ(in.d, -h);
    EXPECT_EQ(GroundHeightAtAntiDiagonal(p[0], p[1]), h);
    const GroundPlane out = GroundNormal();
    EXPECT_EQ(out.ny, 1.0f);
    EXPECT_EQ(out.d, h);
  }
}

TEST_F(GroundMapGrid, SlopedPlaneIsSampledExactlyByBothSplits) {
  // Bytes 4 i + 2 j: one plane over the cells used below.
  for (int j = 0; j < 30; ++j) {
    for (int i = 0; i < 30; ++i) SetHeight(i, j, uint8_t(4 * i + 2 * j));
  }
  const float points[][2] = {{10.2f, 20.7f}, {33.9f, 4.1f}, {50.0f, 50.0f}, {12.0f, 15.0f}};
  for (const auto& p : points) {
    const float expected = (4.0f * p[0] / 3.0f + 2.0f * p[1] / 3.0f) * kStep;
    const float main = GroundHeightAt(p[0], p[1]);
    const GroundPlane in = GroundNormal();
    const float anti = GroundHeightAtAntiDiagonal(p[0], p[1]);
    const GroundPlane out = GroundNormal();
    EXPECT_NEAR(main, expected, 1e-4f);
    EXPECT_NEAR(anti, expected, 1e-4f);
    EXPECT_NEAR(in.nx, -out.nx, 1e-6f);
    EXPECT_NEAR(in.ny, -out.ny, 1e-6f);
    EXPECT_NEAR(in.nz, -out.nz, 1e-6f);
    EXPECT_NEAR(std::sqrt(in.nx * in.nx + in.ny * in.ny + in.nz * in.nz), 1.0f, 1e-6f);
    // A point a unit below the surface penetrates the main diagonal's plane.
    const float below = in.nx * p[0] + in.ny * (main - 1.0f) + in.nz * p[1] - in.d;
    const float above = in.nx * p[0] + in.ny * (main + 1.0f) + in.nz * p[1] - in.d;
    EXPECT_GT(below, 0.0f);
    EXPECT_LT(above, 0.0f);
  }
}

TEST_F(GroundMapGrid, CellStateAndCellTriangleCornersAreNotWrapped) {
  BuildSeamAndSaddle();
  EXPECT_EQ(GroundCellAt(-1.5f, 4.5f), 1);
  EXPECT_EQ(gGroundCell.i, -1);
  EXPECT_EQ(gGroundCell.j, 1);
  EXPECT_NEAR(gGroundCell.fx, 0.5f, 1e-6f);
  EXPECT_NEAR(gGroundCell.fz, 0.5f, 1e-6f);

  Vec3 a, b, c;
  GroundCellTriangle(-1, 0, 0, &a, &b, &c);  // triangle 3: (i+1, j), (i, j), (i+1, j+1)
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_EQ(a.y, 8 * kStep);
  EXPECT_EQ(a.z, 0.0f);
  EXPECT_EQ(b.x, -3.0f);
  EXPECT_EQ(b.y, 40 * kStep);
  EXPECT_EQ(c.z, 3.0f);
  EXPECT_EQ(c.y, 24 * kStep);
  EXPECT_EQ(gLastGroundTriangle.h1, 40 * kStep);

  GroundCellTriangle(255, 0, 1, &a, &b, &c);  // triangle 4: (i, j+1), (i+1, j+1), (i, j)
  EXPECT_EQ(a.x, 765.0f);
  EXPECT_EQ(a.y, 16 * kStep);
  EXPECT_EQ(b.x, 768.0f);
  EXPECT_EQ(b.y, 24 * kStep);
  EXPECT_EQ(c.y, 40 * kStep);
}

TEST_F(GroundMapGrid, NonFiniteAndHugeCoordinatesGiveFiniteResults) {
  BuildSeamAndSaddle();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float coords[][2] = {{nan, 0.0f}, {0.0f, inf}, {-inf, nan}, {3e12f, -3e12f},
                             {7e9f, 1e38f}, {-2.1e9f, 6.5e9f}};
  for (const auto& p : coords) {
    for (Split split : {MAIN, ANTI}) {
      const float h = split == MAIN ? GroundHeightAt(p[0], p[1])
                                    : GroundHeightAtAntiDiagonal(p[0], p[1]);
      EXPECT_TRUE(std::isfinite(h)) << p[0] << " " << p[1];
      const GroundPlane plane = GroundNormal();
      EXPECT_TRUE(std::isfinite(plane.ny)) << p[0] << " " << p[1];
    }
    GroundCellAt(p[0], p[1]);
    EXPECT_TRUE(std::isfinite(gGroundCell.fx));
    EXPECT_TRUE(std::isfinite(GroundGripLow(p[0], p[1])));
    EXPECT_TRUE(std::isfinite(GroundMinMaterialAt(p[0], p[1])));
  }
  // A non-finite coordinate samples as 0.
  EXPECT_EQ(GroundHeightAt(nan, inf), GroundHeightAt(0.0f, 0.0f));
}

TEST(GroundMaterialTables, SpotValues) {
  const GroundMaterialTables& t = kGroundMaterialTables;
  EXPECT_EQ(t.gripLow[0][3], 0.56f);
  EXPECT_EQ(t.gripLow[2][3], 0.55f);  // the one dry-row difference
  EXPECT_EQ(t.gripLow[6][9], 0.672f);
  EXPECT_EQ(t.gripLow[5][6], 0.3f);
  EXPECT_EQ(t.gripHigh[0][15], 0.985f);
  EXPECT_EQ(t.gripHigh[6][7], 0.875f);
  EXPECT_EQ(t.gripHigh[3][12], 0.445f);
  EXPECT_EQ(t.dustRate[0][12], 1.0f);
  EXPECT_EQ(t.dustRate[3][12], 0.1f);
  EXPECT_EQ(t.dustRate[4][13], 0.02f);
  EXPECT_EQ(t.sprayRate[0][11], 0.9f);
  EXPECT_EQ(t.sprayRate[4][6], 0.72f);
  EXPECT_EQ(t.sprayRate[0][15], 0.0f);
  for (int m = 0; m < GROUND_MATERIAL_COUNT; ++m) {
    EXPECT_EQ(t.dustRate[5][m], 0.0f) << m;  // heavy rain raises no dust
    EXPECT_EQ(t.sprayRate[6][m], 1.0f) << m;
    EXPECT_EQ(t.gripLow[1][m], t.gripLow[0][m]) << m;
  }
  for (int w = 0; w < GROUND_WEATHER_COUNT; ++w) {
    EXPECT_EQ(t.gripLow[w][0], 0.28f) << w;  // hazards: poor grip, full spray
    EXPECT_EQ(t.sprayRate[w][0], 1.0f) << w;
  }
}

TEST_F(GroundMapGrid, OneMaterialGivesItsTableValueInEveryWeather) {
  const GroundMaterialTables& t = kGroundMaterialTables;
  for (uint8_t m : {0, 6, 12, 15}) {
    FillMaterials(m);
    for (int w = 0; w < GROUND_WEATHER_COUNT; ++w) {
      gSurfaceWeather = w;
      EXPECT_EQ(GroundGripLow(10.3f, -4.6f), t.gripLow[w][m]) << int(m) << " " << w;
      EXPECT_EQ(GroundGripHigh(10.3f, -4.6f), t.gripHigh[w][m]) << int(m) << " " << w;
      EXPECT_EQ(GroundDustRate(0.9f, 0.1f), t.dustRate[w][m]) << int(m) << " " << w;
      EXPECT_EQ(GroundSprayRate(-300.5f, 255.99f), t.sprayRate[w][m]) << int(m) << " " << w;
    }
  }
}

TEST_F(GroundMapGrid, WeatherOutsideItsRangeUsesTheNearestRow) {
  FillMaterials(9);
  gSurfaceWeather = 9;
  EXPECT_EQ(GroundGripLow(1.5f, 2.5f), kGroundMaterialTables.gripLow[6][9]);
  gSurfaceWeather = -2;
  EXPECT_EQ(GroundGripLow(1.5f, 2.5f), kGroundMaterialTables.gripLow[0][9]);
}

TEST_F(GroundMapGrid, MaterialValuesInterpolateOverTheMainDiagonalTriangle) {
  FillMaterials(15);  // spray 0 when dry
  SetMaterial(0, 0, 0);  // spray 1
  // Triangle 4 at (0.25, 0.75): A = (0, 1), B = (0, 0), C = (1, 1).
  EXPECT_NEAR(GroundSprayRate(0.25f, 0.75f), 0.25f, 1e-6f);
  // Triangle 3 at (0.75, 0.25): A = (1, 0), B = (1, 1), C = (0, 0).
  EXPECT_NEAR(GroundSprayRate(0.75f, 0.25f), 0.25f, 1e-6f);
  // Column 255 from a map x of -0.25: (0, 0) is its cell's right-hand corner.
  EXPECT_NEAR(GroundSprayRate(-0.25f, 0.1f), 0.75f - 0.1f, 1e-5f);
}

TEST_F(GroundMapGrid, InterpolatedValuesNeverExceedOne) {
  for (int n = 0; n < GROUND_GRID_POINTS; ++n) {
    gGroundMaterials[n] = uint8_t((n * 7 + n / 256) % 16);
  }
  for (int w = 0; w < GROUND_WEATHER_COUNT; ++w) {
    gSurfaceWeather = w;
    for (float x = -3.0f; x < 3.0f; x += 0.137f) {
      for (float z = -3.0f; z < 3.0f; z += 0.173f) {
        EXPECT_LE(GroundGripHigh(x, z), 1.0f);
        EXPECT_LE(GroundDustRate(x, z), 1.0f);
        EXPECT_LE(GroundSprayRate(x, z), 1.0f);
      }
    }
  }
}

TEST_F(GroundMapGrid, SmallestMaterialIsThatOfTheTrianglesCorners) {
  FillMaterials(15);
  SetMaterial(1, 0, 0);
  EXPECT_EQ(GroundMinMaterialAt(0.75f, 0.25f), 0.0f);   // triangle 3 holds (1, 0)
  EXPECT_EQ(GroundMinMaterialAt(0.25f, 0.75f), 15.0f);  // triangle 4 does not
  SetMaterial(1, 0, 15);
  SetMaterial(255, 0, 4);
  EXPECT_EQ(GroundMinMaterialAt(-0.5f, 0.1f), 4.0f);  // -0.5 samples column 255
  EXPECT_EQ(GroundMinMaterialAt(0.5f, 0.1f), 15.0f);
}

}  // namespace
