// Terrain lighting: the sun on level and bumpy ground, the object shade, the
// lightmap and border colours, paler ground and sky colours, and the sky dome
// with its colours, windings and sun.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/Rasteriser.h"
#include "terrain/TerrainBuild.h"
#include "terrain/TerrainLoadingFixture.h"

namespace {

using terrain_test::GridHeights;
using terrain_test::GridTerrain;
using terrain_test::LevelHeights;
using terrain_test::TerrainFolder;

constexpr float kPi = 3.14159265358979f;

Vec3 SunAt(float degrees) {
  const float e = degrees * kPi / 180.0f;
  return {-std::cos(e), -std::sin(e), -0.0f};
}

class TerrainLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLightIntensity = 1.0f;
    gGlobalIllum = 1.0f;
    gObjectShadowMap = nullptr;
  }
  void TearDown() override {
    gLightIntensity = 1.0f;
    gObjectShadowMap = nullptr;
  }
};

// Level ground, colour (200, 100, 50); lightmap bytes and colour factors by
// the sun's elevation, the light's intensity and the object shade.
TEST_F(TerrainLightingTest, LevelGroundTakesTheSunByItsElevationIntensityAndObjectShade) {
  struct Case {
    float elevation;
    float intensity;
    float objectShade;
    int lightByte;   // 255 x min(1, shade + 0.125 x intensity), truncated
    float factor;    // of the vertex colour
  };
  const Case cases[] = {
      {90, 1.0f, 1.0f, 255, 1.0f},
      {90, 0.5f, 1.0f, 143, 0.5625f},                  // shade 0.5
      {90, 2.0f, 1.0f, 255, 1.0f},                     // shade clamped to 1
      {10, 1.0f, 1.0f, 76, 0.17364818f + 0.125f},      // shade sin 10
      {90, 0.5f, 0.3f, 143, 0.0625f},                  // under an object: only the ambient part
      {90, 0.5f, 0.8f, 143, 0.3f + 0.0625f},
      {-30, 1.0f, 1.0f, 31, 0.125f},                   // sun below the horizon
  };
  std::vector<float> shadeMap(TERRAIN_GRID_POINTS);
  for (const Case& c : cases) {
    auto terrain = GridTerrain([](int, int) { return 40; });
    std::fill(shadeMap.begin(), shadeMap.end(), c.objectShade);
    gObjectShadowMap = shadeMap.data();
    gLightIntensity = c.intensity;
    terrain->LightVertices(SunAt(c.elevation));
    for (int index : {TerrainGridIndex(1, 1), TerrainGridIndex(100, 37), TerrainGridIndex(254, 254)}) {
      EXPECT_EQ(terrain->lightMap[index], c.lightByte) << c.elevation << " " << c.intensity;
      const RasterVertex& v = terrain->vertices[index].raster;
      EXPECT_NEAR(v.r, 200 * c.factor, 1e-3) << c.elevation << " " << c.intensity;
      EXPECT_NEAR(v.g, 100 * c.factor, 1e-3);
      EXPECT_NEAR(v.b, 50 * c.factor, 1e-3);
      EXPECT_EQ(v.a, 255.0f);
    }
  }
}

TEST_F(TerrainLightingTest, LevelCellsHaveDownwardNormals) {
  auto terrain = GridTerrain([](int, int) { return 12; });
  terrain->ComputeCellNormals();
  for (int index : {0, 4321, TERRAIN_GRID_POINTS - 1}) {
    for (const TerrainTriangle& t : terrain->cells[index].triangle) {
      EXPECT_EQ(t.normal.x, 0.0f);
      EXPECT_EQ(t.normal.y, -1.0f);
      EXPECT_EQ(t.normal.z, 0.0f);
    }
  }
}

// The vertex normal sums eight triangle normals whose windings differ (on
// level ground five point down, three up). Raising the vertex at (c + 1,
// r - 1) tilts the two down-pointing triangles that use it: the sum then
// has y = -0.43629 (a consistent winding would give about -0.9).
TEST_F(TerrainLightingTest, TheVertexNormalKeepsTheMixedWindings) {
  auto terrain = GridTerrain([](int c, int r) { return c == 11 && r == 9 ? 40 : 0; });
  terrain->LightVertices({0.0f, -1.0f, 0.0f});
  EXPECT_EQ(terrain->lightMap[TerrainGridIndex(10, 10)], 143);  // (0.43629 + 0.125) x 255
  EXPECT_NEAR(terrain->vertices[TerrainGridIndex(10, 10)].raster.r, 200 * 0.56129f, 2e-3);
}

TEST_F(TerrainLightingTest, RowAndColumnZeroOfTheLightmapRepeatRowAndColumnOne) {
  auto terrain = GridTerrain([](int c, int r) { return (c * 37 + r * 91) % 251; });
  terrain->LightVertices(SunAt(35));
  for (int i = 0; i < TERRAIN_GRID; ++i) {
    EXPECT_EQ(terrain->lightMap[TerrainGridIndex(i, 0)], terrain->lightMap[TerrainGridIndex(i, 1)]) << i;
    EXPECT_EQ(terrain->lightMap[TerrainGridIndex(0, i)], terrain->lightMap[TerrainGridIndex(1, i)]) << i;
  }
  EXPECT_EQ(terrain->lightMap[0], terrain->lightMap[TerrainGridIndex(1, 1)]);
}

TEST_F(TerrainLightingTest, BorderVerticesTakeTheColoursFromInside) {
  auto terrain = GridTerrain([](int c, int r) { return (c * 13 + r * 7) % 200; });
  terrain->LightVertices(SunAt(35));
  auto red = [&](int c, int r) { return terrain->vertices[TerrainGridIndex(c, r)].raster.r; };
  for (int i = 1; i < 254; ++i) {
    EXPECT_EQ(red(i, 0), red(i, 1)) << i;
    EXPECT_EQ(red(i, 255), red(i, 254)) << i;
    EXPECT_EQ(red(0, i), red(1, i)) << i;
    EXPECT_EQ(red(255, i), red(254, i)) << i;
  }
  EXPECT_EQ(red(255, 0), red(254, 1));
  EXPECT_EQ(red(255, 255), red(254, 254));
  EXPECT_EQ(red(0, 255), red(1, 254));
}

// With a darkening factor, ground behind a ridge (toward the sun, +x) is in
// the hill's shadow; with the factor 1 nothing changes.
TEST_F(TerrainLightingTest, TheSelfShadowDarkensGroundBehindARidgeByTheCubeOfTheFactor) {
  auto ridge = [](int c, int) { return c == 60 ? 250 : 0; };
  auto lit = GridTerrain(ridge);
  lit->LightVertices(SunAt(20));
  gGlobalIllum = 0.5f;
  auto shaded = GridTerrain(ridge);
  shaded->LightVertices(SunAt(20));
  const int behind = TerrainGridIndex(50, 100);
  const int open = TerrainGridIndex(100, 100);
  const float shade = std::sin(20 * kPi / 180);
  EXPECT_EQ(lit->lightMap[behind], int((shade + 0.125f) * 255));
  EXPECT_EQ(shaded->lightMap[behind], int((shade * 0.125f + 0.125f) * 255));
  EXPECT_EQ(shaded->lightMap[open], lit->lightMap[open]);
}

// ---------------------------------------------------------------------------
// Paler colours

TEST(TerrainColours, PalingKeepsHueAndValueAndTakesSaturationTimesSevenTenths) {
  struct Case {
    float in[3];
    float out[3];
  };
  const Case cases[] = {
      {{255, 0, 0}, {255, 76.5f, 76.5f}},
      {{0, 0, 255}, {76.5f, 76.5f, 255}},
      {{128, 128, 128}, {128, 128, 128}},
      {{0, 0, 0}, {0, 0, 0}},
      {{200, 200, 0}, {200, 200, 60}},
  };
  for (const Case& c : cases) {
    float colour[3] = {c.in[0], c.in[1], c.in[2]};
    PaleColour(colour);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(colour[i], c.out[i], 1e-3) << c.in[0] << " " << i;
  }
}

class TerrainSkyTest : public TerrainLightingTest {
 protected:
  int Load(const std::string& configLines) {
    folder_.WriteTerrain(LevelHeights(10), configLines, 255, 0, 0);
    return terrain_->Load("event.cfg", 0, 0);
  }
  TerrainFolder folder_;
  std::unique_ptr<TerrainManagger> terrain_ = std::make_unique<TerrainManagger>();
};

TEST_F(TerrainSkyTest, SaturatedGroundComesOutPalerAndTruncated) {
  ASSERT_EQ(Load("0_sundegree=90\n"), 1);
  const RasterVertex& v = terrain_->vertices[TerrainGridIndex(40, 40)].raster;
  EXPECT_EQ(v.r, 255.0f);
  EXPECT_EQ(v.g, 76.0f);
  EXPECT_EQ(v.b, 76.0f);
}

TEST_F(TerrainSkyTest, TheSunSetsTheLightAndShadowDirections) {
  ASSERT_EQ(Load("0_sundegree=10\n"), 1);
  EXPECT_NEAR(gLightDirection.x, -std::cos(10 * kPi / 180), 1e-6);
  EXPECT_NEAR(gLightDirection.y, -std::sin(10 * kPi / 180), 1e-6);
  EXPECT_EQ(gLightDirection.z, 0.0f);
  EXPECT_NEAR(gShadowDirection.x, std::cos(50 * kPi / 180), 1e-6) << "halfway to the zenith";
  EXPECT_NEAR(gShadowDirection.y, std::sin(50 * kPi / 180), 1e-6);
  EXPECT_EQ(gShadowDirection.z, 0.0f);
}

TEST_F(TerrainSkyTest, WithoutSkyKeysEveryDomeVertexIsTheWhiteSkyAtEightyPercent) {
  ASSERT_EQ(Load(""), 1);
  const Mesh& dome = terrain_->skyDome;
  ASSERT_EQ(dome.vertexCount, 8);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(dome.vertices[i].r, 204.0f, 1e-3);
    EXPECT_NEAR(dome.vertices[i].g, 204.0f, 1e-3);
    EXPECT_NEAR(dome.vertices[i].b, 204.0f, 1e-3);
    EXPECT_EQ(dome.vertices[i].a, 255.0f);
  }
}

// Raw dome vertices (-100, 50, -100) .. (100, 50, 100) and (-100, 1050, 100)
// become x 50.4 (10080 over the x extent 200), y x 0.3 - 15 before scaling.
TEST_F(TerrainSkyTest, TheDomeIsScaledToItsWidthAndCoveredByTheCloudTexture) {
  ASSERT_EQ(Load("0_texmul=2\n"), 1);
  const Mesh& dome = terrain_->skyDome;
  EXPECT_EQ(dome.vertices[1].x, 100 * 50.4f);
  EXPECT_NEAR(dome.vertices[1].y, 0.0f, 1e-3);
  EXPECT_EQ(dome.vertices[1].z, -100 * 50.4f);
  EXPECT_NEAR(dome.vertices[3].y, 300 * 50.4f, 1e-2);
  ASSERT_EQ(dome.faceCount, 4);
  EXPECT_EQ(terrain_->cloudTexture, gRasteriser.GetTextureCount() - 1);
  EXPECT_EQ(dome.faces[0].texture, terrain_->cloudTexture) << "whatever textures.dat holds";
  EXPECT_EQ(dome.faces[1].texture, terrain_->cloudTexture);
  // mapcoord.dat pairs run corner 2, 1, 0: (0, 0), (0, 1), (1, 1).
  EXPECT_EQ(dome.faces[0].u[0], 2.0f);
  EXPECT_EQ(dome.faces[0].v[0], 2.0f);
  EXPECT_EQ(dome.faces[0].u[1], 0.0f);
  EXPECT_EQ(dome.faces[0].v[1], 2.0f);
  EXPECT_EQ(dome.faces[0].u[2], 0.0f);
  EXPECT_EQ(dome.faces[0].v[2], 0.0f);
}

// Sun at the horizon (toward +x): a vertex in the sun's direction takes 0.8 x
// the paler "gradelol" colour, the opposite one 0.8 x "gradhatul", the zenith
// the mean of the two.
TEST_F(TerrainSkyTest, DomeVerticesBlendTheSkyColoursByTheirDirectionToTheSun) {
  terrain_test::DomeFiles dome = terrain_test::SmallDome();
  dome.vertices = {{100, 50, 0}, {-100, 50, 0}, {0, 1050, 0}, {0, 50, 100}};
  folder_.WriteTerrain(LevelHeights(10),
                       "0_sundegree=0\n0_gradelol.r=0\n0_gradelol.g=0\n0_gradelol.b=255\n"
                       "0_gradhatul.r=100\n0_gradhatul.g=100\n0_gradhatul.b=100\n");
  folder_.WriteDome(dome);
  ASSERT_EQ(terrain_->Load("event.cfg", 0, 0), 1);
  const RasterVertex* v = terrain_->skyDome.vertices.get();
  const float toward[3] = {76.5f * 0.8f, 76.5f * 0.8f, 255 * 0.8f};  // (0, 0, 255) made paler
  const float away[3] = {80, 80, 80};
  for (int i = 0; i < 3; ++i) {
    const float towardSun = (&v[0].r)[i];
    const float awayFromSun = (&v[1].r)[i];
    const float zenith = (&v[2].r)[i];
    const float side = (&v[3].r)[i];
    EXPECT_NEAR(towardSun, toward[i], 1e-3) << i;
    EXPECT_NEAR(awayFromSun, away[i], 1e-3) << i;
    EXPECT_NEAR(zenith, (toward[i] + away[i]) / 2, 1e-3) << i;
    EXPECT_NEAR(side, (toward[i] + away[i]) / 2, 1e-3) << i;
  }
}

TEST_F(TerrainSkyTest, AtTenDegreesTheVertexTowardTheSunTakesGradelol) {
  terrain_test::DomeFiles dome = terrain_test::SmallDome();
  // (x, 0.3 y - 15, z) along (cos 10, sin 10, 0) and the opposite way.
  const float rise = 100 * std::tan(10 * kPi / 180);
  dome.vertices = {{100, (rise + 15) / 0.3f, 0}, {-100, (15 - rise) / 0.3f, 0}, {0, 50, 100}, {0, 50, -100}};
  folder_.WriteTerrain(LevelHeights(10), "0_gradelol.r=200\n0_gradelol.g=200\n0_gradelol.b=200\n"
                                         "0_gradhatul.r=50\n0_gradhatul.g=50\n0_gradhatul.b=50\n");
  folder_.WriteDome(dome);
  ASSERT_EQ(terrain_->Load("event.cfg", 0, 0), 1);
  EXPECT_NEAR(terrain_->skyDome.vertices[0].g, 160.0f, 1e-2);
  EXPECT_NEAR(terrain_->skyDome.vertices[1].g, 40.0f, 1e-2);
}

// Face 1 of the small dome is stored with a normal against its winding:
// corners 1 and 2 change places with their coordinates and normals.
TEST_F(TerrainSkyTest, FacesWoundAgainstTheirNormalAreTurned) {
  terrain_test::DomeFiles dome = terrain_test::SmallDome();
  dome.faces[1].faceNormal = {1, 1, -1};
  folder_.WriteTerrain(LevelHeights(10));
  folder_.WriteDome(dome);
  ASSERT_EQ(terrain_->Load("event.cfg", 0, 0), 1);
  const Mesh& mesh = terrain_->skyDome;
  const MeshFace& kept = mesh.faces[0];
  EXPECT_EQ(kept.vertex[1], 1);
  EXPECT_EQ(kept.vertex[2], 2);
  const MeshFace& turned = mesh.faces[1];
  EXPECT_EQ(turned.vertex[0], 0);
  EXPECT_EQ(turned.vertex[1], 3);
  EXPECT_EQ(turned.vertex[2], 2);
  // Stored pairs (corner 2, 1, 0): (0.5, 0), (0, 0.25), (1, 1).
  EXPECT_EQ(turned.u[0], 1.0f);
  EXPECT_EQ(turned.u[1], 0.5f);
  EXPECT_EQ(turned.v[1], 0.0f);
  EXPECT_EQ(turned.u[2], 0.0f);
  EXPECT_EQ(turned.v[2], 0.25f);
  EXPECT_EQ(mesh.cornerNormals[3].x, 1.0f);
  EXPECT_EQ(mesh.cornerNormals[4].z, 1.0f) << "corner 2's normal moved to corner 1";
  EXPECT_EQ(mesh.cornerNormals[5].y, 1.0f);

  // The same face with an agreeing normal stays as stored.
  folder_.WriteDome(terrain_test::SmallDome());
  TerrainManagger again;
  ASSERT_EQ(again.Load("event.cfg", 0, 0), 1);
  EXPECT_EQ(again.skyDome.faces[1].vertex[1], 2);
  EXPECT_EQ(again.skyDome.faces[1].vertex[2], 3);
}

// The sun quad at elevation e and size s (radians): four vertices at 200
// units scaled like the dome, two translucent faces on the next texture.
TEST_F(TerrainSkyTest, TheSunQuadFollowsTheDomeAtTheSunsElevation) {
  ASSERT_EQ(Load("0_sundegree=30\n0_sunsize=5\n0_suncolor.r=250\n0_suncolor.g=240\n"
                 "0_suncolor.b=10\n"),
            1);
  const Mesh& dome = terrain_->skyDome;
  ASSERT_EQ(dome.vertexCount, 8);
  const float w = 50.4f, e = 30 * kPi / 180, s = 5 * kPi / 180;
  const float expected[4][3] = {
      {200 * std::cos(e - s), 200 * std::sin(e - s) - 15, -200 * std::sin(s)},
      {200 * std::cos(e - s), 200 * std::sin(e - s) - 15, 200 * std::sin(s)},
      {200 * std::cos(e + s), 200 * std::sin(e + s) - 15, -200 * std::sin(s)},
      {200 * std::cos(e + s), 200 * std::sin(e + s) - 15, 200 * std::sin(s)},
  };
  for (int k = 0; k < 4; ++k) {
    const RasterVertex& v = dome.vertices[4 + k];
    EXPECT_NEAR(v.x, w * expected[k][0], 0.05) << k;
    EXPECT_NEAR(v.y, w * expected[k][1], 0.05) << k;
    EXPECT_NEAR(v.z, w * expected[k][2], 0.05) << k;
    EXPECT_EQ(v.r, 250.0f);
    EXPECT_EQ(v.g, 240.0f);
    EXPECT_EQ(v.b, 10.0f);
    EXPECT_EQ(v.a, 255.0f);
  }
  const MeshFace& first = dome.faces[2];
  const MeshFace& second = dome.faces[3];
  EXPECT_EQ(first.vertex[0], 4);
  EXPECT_EQ(first.vertex[2], 6);
  EXPECT_EQ(second.vertex[0], 6);
  EXPECT_EQ(second.vertex[1], 7);
  EXPECT_EQ(second.vertex[2], 5);
  // The index the sun texture takes when it is loaded after the dome; without
  // a display no texture loads, and that index is 0.
  EXPECT_EQ(first.texture, 0 | MESH_TEXTURE_TRANSLUCENT);
  EXPECT_EQ(second.texture, first.texture);
  EXPECT_EQ(first.u[1], 1.0f);
  EXPECT_EQ(first.v[2], 1.0f);
  EXPECT_EQ(second.u[1], 1.0f);
  EXPECT_EQ(second.v[1], 1.0f);
  EXPECT_EQ(second.v[2], 0.0f);
  EXPECT_EQ(dome.faceNormals[3].z, 1.0f);
  EXPECT_EQ(dome.cornerNormals[3 * 3 + 2].z, 1.0f);
}

TEST_F(TerrainSkyTest, ADomeWithoutWidthOrWithAStrayFaceIndexIsRefused) {
  terrain_test::DomeFiles narrow = terrain_test::SmallDome();
  for (Vec3& v : narrow.vertices) v.x = 5;
  terrain_test::DomeFiles stray = terrain_test::SmallDome();
  stray.faces[1].vertex[2] = 4;
  for (const terrain_test::DomeFiles& dome : {narrow, stray}) {
    folder_.WriteTerrain(LevelHeights(10));
    folder_.WriteDome(dome);
    gFatalPending = false;
    TerrainManagger terrain;
    EXPECT_EQ(terrain.Load("event.cfg", 0, 0), 0);
    EXPECT_TRUE(gFatalPending);
  }
}

}  // namespace
