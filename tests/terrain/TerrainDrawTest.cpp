// The terrain renderer seen through a recording rasteriser: cell triangles
// with their colours and texture coordinates, the headlights and the splits
// they cause, back faces, the sky dome around the viewer and the cloud drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <cstring>
#include <vector>

#include "core/FrameClock.h"
#include "race/GameLogic.h"
#include "terrain/DrawCamera.h"
#include "terrain/DrawRecorder.h"
#include "terrain/TerrainLoadingFixture.h"

namespace {

using terrain_test::GridTerrain;
using terrain_test::LookAlong;
using terrain_test::RecordedCorner;
using terrain_test::RecordedTriangle;
using terrain_test::RecordingRasteriser;

constexpr float kGround = 10.0f;  // height step of the level test grids

// A test name from a case's description: its letters and digits.
std::string Name(const char* what) {
  std::string name;
  for (const char* p = what; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
}

void SetLamps(float first, float second, const Vec3& position, const Vec3& direction) {
  gCarLightLevels[0] = first;
  gCarLightLevels[1] = second;
  gHeadlightPosition[0] = position;
  gHeadlightPosition[1] = position;
  gHeadlightDirection = direction;
}

class TerrainDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gHeadlightNear = 25.0f;
    gHeadlightFalloff = 0.04f;
    gFarPlane = 100000.0f;
    terrain_ = GridTerrain([](int, int) { return int(kGround); });
    terrain_->ComputeCellNormals();
  }
  void TearDown() override {
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gFarPlane = 2736.0f;
    gTerrainViewMatrix = Matrix4{};
  }

  // Draw position of vertex (c, r).
  Vec3 VertexAt(int c, int r) const {
    const RasterVertex& v = terrain_->vertices[TerrainGridIndex(c, r)].raster;
    return {v.x, v.y, v.z};
  }

  // Cell (c, r) drawn alone, seen from `eye` through an unzoomed camera
  // looking down, so that recorded positions are draw positions minus eye.
  std::vector<RecordedTriangle> DrawCell(int c, int r, const Vec3& eye) {
    terrain_test::AimAtCell(*terrain_, c, r, eye);
    terrain_->DrawCells(c, r);
    return rasteriser_.Take();
  }

  RecordingRasteriser rasteriser_;
  std::unique_ptr<TerrainManagger> terrain_;
};

float Area(const RecordedTriangle& t) {
  const RecordedCorner& a = t.corner[0];
  const RecordedCorner& b = t.corner[1];
  const RecordedCorner& c = t.corner[2];
  return 0.5f * std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
}

TEST_F(TerrainDrawTest, WithTheLampsOffACellIsTwoTrianglesInItsBakedColours) {
  TerrainCell& cell = terrain_->cells[TerrainGridIndex(40, 50)];
  cell.triangle[0].texture = 3;
  cell.triangle[1].texture = 5;
  terrain_->vertices[TerrainGridIndex(41, 51)].raster.r = 17.0f;
  const Vec3 eye = {100.0f, 900.0f, -200.0f};
  const auto drawn = DrawCell(40, 50, eye);
  ASSERT_EQ(drawn.size(), 2u);
  // Corners (vertex, s, t) of A then B; t = 1 - v.
  struct Expected {
    int texture;
    int corner[3][2];
    float st[3][2];
  } const expected[2] = {{3, {{40, 50}, {40, 51}, {41, 51}}, {{0, 1}, {0, 0}, {1, 0}}},
                         {5, {{40, 50}, {41, 50}, {41, 51}}, {{0, 1}, {1, 1}, {1, 0}}}};
  for (int k = 0; k < 2; ++k) {
    const RecordedTriangle& t = drawn[k];
    EXPECT_EQ(t.texture, expected[k].texture);
    for (int i = 0; i < 3; ++i) {
      const int c = expected[k].corner[i][0];
      const int r = expected[k].corner[i][1];
      const Vec3 p = VertexAt(c, r);
      EXPECT_FLOAT_EQ(t.corner[i].x, p.x - eye.x) << "triangle " << k << " corner " << i;
      EXPECT_FLOAT_EQ(t.corner[i].y, p.y - eye.y);
      EXPECT_FLOAT_EQ(t.corner[i].z, p.z - eye.z);
      EXPECT_EQ(t.corner[i].r, c == 41 && r == 51 ? 17 : 200);
      EXPECT_EQ(t.corner[i].g, 100);
      EXPECT_EQ(t.corner[i].b, 50);
      EXPECT_EQ(t.corner[i].a, 255);
      EXPECT_EQ(t.corner[i].s, expected[k].st[i][0]);
      EXPECT_EQ(t.corner[i].t, expected[k].st[i][1]);
    }
  }
  EXPECT_EQ(terrain_->vertices[TerrainGridIndex(40, 50)].raster.r, 200.0f) << "grid unchanged";
}

TEST_F(TerrainDrawTest, ACellSeenFromBelowTheGroundIsNotDrawn) {
  EXPECT_TRUE(DrawCell(40, 50, {0.0f, kGround * 5.25f - 1.0f, 0.0f}).empty());
  EXPECT_EQ(DrawCell(40, 50, {0.0f, kGround * 5.25f + 1.0f, 0.0f}).size(), 2u);
}

// Lamps above the centre of cell (40, 50), shining straight down, both at
// `distance` from the cell's corners.
struct SplitCase {
  const char* what;
  float intensity;
  float distance;
  size_t triangles;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.what; }

class HeadlightSplitTest : public TerrainDrawTest,
                           public ::testing::WithParamInterface<SplitCase> {};

TEST_P(HeadlightSplitTest, CutsTheCellAsTheLampsLightIt) {
  const SplitCase& param = GetParam();
  const Vec3 a = VertexAt(40, 50);
  const Vec3 b = VertexAt(41, 51);
  const float halfDiagonal = std::sqrt(2.0f) * 36.0f;
  const float height = std::sqrt(param.distance * param.distance - halfDiagonal * halfDiagonal);
  const Vec3 lamp = {(a.x + b.x) * 0.5f, a.y + height, (a.z + b.z) * 0.5f};
  SetLamps(param.intensity, param.intensity, lamp, {0.0f, -1.0f, 0.0f});
  const Vec3 eye = {lamp.x, lamp.y + 500.0f, lamp.z};
  const auto drawn = DrawCell(40, 50, eye);
  ASSERT_EQ(drawn.size(), param.triangles) << param.what;
  float area = 0.0f;
  bool lit = false;
  for (const RecordedTriangle& t : drawn) {
    area += Area(t);
    for (const RecordedCorner& corner : t.corner) {
      // Every corner carries the lamps' light at its own place.
      RasterVertex expected;
      expected.r = 200.0f;
      AddHeadlights(&expected, corner.x + eye.x, corner.y + eye.y, corner.z + eye.z);
      EXPECT_NEAR(corner.r, int(expected.r), 1) << param.what;
      lit = lit || corner.r > 200;
    }
  }
  EXPECT_NEAR(area, 72.0f * 72.0f, 0.5f) << "the pieces cover the cell";
  EXPECT_EQ(lit, param.intensity > 0.0f) << param.what;
}

INSTANTIATE_TEST_SUITE_P(
    Distances, HeadlightSplitTest,
    ::testing::Values(SplitCase{"lamps off", 0.0f, 150.0f, 2},
                      SplitCase{"even light, 255 units away: lit but whole", 0.5f, 255.0f, 2},
                      SplitCase{"just beyond 200 units: whole", 0.5f, 200.5f, 2},
                      SplitCase{"150 units from the second lamp: 4 each", 0.5f, 150.0f, 8},
                      SplitCase{"90 units from the second lamp: 16 each", 0.5f, 90.0f, 32}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return Name(info.param.what); });

TEST_F(TerrainDrawTest, LightThatChangesAcrossTheCellSplitsItFarFromTheLamps) {
  // The lamps 300 units off, level with the ground: the light falls with
  // distance across the cell by more than 5.
  const Vec3 a = VertexAt(40, 50);
  SetLamps(1.0f, 1.0f, {a.x - 300.0f, a.y + 1.0f, a.z + 36.0f}, {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(DrawCell(40, 50, {a.x, a.y + 800.0f, a.z}).size(), 32u);
  // Further off the light still reaches the near corners but changes less.
  SetLamps(0.05f, 0.05f, {a.x - 390.0f, a.y + 1.0f, a.z + 36.0f}, {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(DrawCell(40, 50, {a.x, a.y + 800.0f, a.z}).size(), 2u);
}

// ---------------------------------------------------------------------------
// The headlights' light at a point

struct LampCase {
  const char* what;
  float first, second;  // intensities
  Vec3 point;           // the lamps at the origin, shining along +x
  float added;
  float distance;
};

void PrintTo(const LampCase& c, std::ostream* out) { *out << c.what; }

class HeadlightTest : public ::testing::TestWithParam<LampCase> {
 protected:
  void SetUp() override {
    gHeadlightNear = 25.0f;
    gHeadlightFalloff = 0.04f;
  }
  void TearDown() override { std::memset(gCarLightLevels, 0, sizeof gCarLightLevels); }
};

// One lamp's term: (unit direction . lamp direction) x ramp x fade x intensity.
float Term(float along, float distance, float intensity) {
  const float ramp = std::fmin(std::fmax((distance - 25.0f) * 0.04f, 0.0f), 1.0f);
  return along * ramp * (1.0f - distance * distance * 6.25e-6f) * intensity;
}

TEST_P(HeadlightTest, AddsTheLightOfBothLamps) {
  const LampCase& param = GetParam();
  SetLamps(param.first, param.second, {0, 0, 0}, {1, 0, 0});
  RasterVertex vertex;
  vertex.Set(0, 0, 0, 0, 0, 10.0f, 20.0f, 30.0f, 255.0f);
  const HeadlightLight light = AddHeadlights(&vertex, param.point.x, param.point.y, param.point.z);
  EXPECT_FLOAT_EQ(light.added, param.added) << param.what;
  EXPECT_FLOAT_EQ(light.distance, param.distance) << param.what;
  EXPECT_FLOAT_EQ(vertex.r, std::fmin(10.0f + param.added, 255.0f)) << param.what;
  EXPECT_FLOAT_EQ(vertex.b, std::fmin(30.0f + param.added, 255.0f)) << param.what;
  EXPECT_EQ(vertex.a, 255.0f);
}

const float kFull100 = Term(1.0f, 100.0f, 1.0f);
const float kRamp30 = Term(1.0f, 30.0f, 1.0f);
const float kAngled = Term(0.6f, 100.0f, 1.0f);

INSTANTIATE_TEST_SUITE_P(
    Points, HeadlightTest,
    ::testing::Values(
        LampCase{"both lamps off", 0, 0, {100, 0, 0}, 0.0f, 65536.0f},
        LampCase{"full strength", 1, 1, {100, 0, 0}, 2 * kFull100 * kFull100 * 141.666666f, 100},
        LampCase{"one lamp", 0, 1, {100, 0, 0}, kFull100 * kFull100 * 141.666666f, 100},
        LampCase{"on the ramp", 1, 1, {30, 0, 0}, 2 * kRamp30 * kRamp30 * 141.666666f, 30},
        LampCase{"before the ramp", 1, 1, {20, 0, 0}, 0.0f, 20},
        LampCase{"at an angle", 1, 1, {60, 80, 0}, 2 * kAngled * kAngled * 141.666666f, 100},
        LampCase{"behind the lamps", 1, 1, {-100, 0, 0}, 0.0f, 100},
        LampCase{"400 units: faded out", 1, 1, {400, 0, 0}, 0.0f, 400},
        LampCase{"beyond 401 units", 1, 1, {0, 0, 402}, 0.0f, 65536.0f},
        LampCase{"at the lamps", 1, 1, {0, 0, 0}, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<LampCase>& info) { return Name(info.param.what); });

TEST(HeadlightRangeTest, TheFirstLampAloneDecidesTheRange) {
  gHeadlightNear = 25.0f;
  gHeadlightFalloff = 0.04f;
  SetLamps(1, 1, {1000, 0, 0}, {1, 0, 0});
  gHeadlightPosition[1] = {0, 0, 0};
  RasterVertex vertex;
  const HeadlightLight light = AddHeadlights(&vertex, 100, 0, 0);
  EXPECT_EQ(light.added, 0.0f);
  EXPECT_EQ(light.distance, 65536.0f);
  // The first lamp in range, the second at the point: no direction, no NaN.
  gHeadlightPosition[0] = {0, 0, 0};
  gHeadlightPosition[1] = {100, 0, 0};
  const HeadlightLight near = AddHeadlights(&vertex, 100, 0, 0);
  EXPECT_FLOAT_EQ(near.added, kFull100 * kFull100 * 141.666666f);
  EXPECT_EQ(near.distance, 0.0f);
  EXPECT_FALSE(std::isnan(vertex.r));
  std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
}

// ---------------------------------------------------------------------------
// The whole frame

class TerrainFrameTest : public TerrainDrawTest {
 protected:
  void SetUp() override {
    TerrainDrawTest::SetUp();
    std::fill(terrain_->boxPoints.get(), terrain_->boxPoints.get() + QUAD_BOX_POINTS, Vec3{});
    terrain_->boxPointCount = 0;
    terrain_->ResetLevelCursors();
    terrain_->BuildQuadtree(0, 0, TERRAIN_GRID, 0, TERRAIN_GRID);
  }
};

TEST_F(TerrainFrameTest, ACameraBelowTheGroundDrawsNoTerrain) {
  const float ground = kGround * 5.25f;
  struct {
    float eyeHeight;
    bool drawn;
  } const cases[] = {{ground - 50.0f, false}, {ground - 1.0f, false}, {ground + 50.0f, true}};
  for (const auto& c : cases) {
    // From the southern edge across the grid, tilted down a little.
    const Vec3 forward = {0.0f, -0.2f, 0.98f};
    Vec3 unit;
    forward.NormalizedTo(&unit);
    terrain_->Draw(LookAlong({0.0f, c.eyeHeight, -8000.0f}, unit));
    EXPECT_EQ(!rasteriser_.Take().empty(), c.drawn) << "eye at " << c.eyeHeight;
  }
}

TEST_F(TerrainFrameTest, CopiesTheViewAndCountsTheFrame) {
  const Camera camera = LookAlong({300, 900, 200}, {0, -1, 0}, {0, 0, 1});
  const int frame = gTerrainFrame;
  terrain_->Draw(camera);
  EXPECT_EQ(gTerrainFrame, frame + 1);
  EXPECT_EQ(gTerrainViewPosition.x, 300.0f);
  EXPECT_EQ(gTerrainViewPosition.z, 200.0f);
  EXPECT_EQ(std::memcmp(gTerrainViewMatrix.m, camera.matrix.m, sizeof camera.matrix.m), 0);
}

// A small dome: three faces on texture 7, then the two sun faces on texture
// 8, translucent.
void AddDome(Mesh* dome) {
  dome->AddVertex(0, 0, 100);
  dome->AddVertex(100, 0, 100);
  dome->AddVertex(0, 100, 100);
  dome->AddVertex(100, 100, 100);
  for (int f = 0; f < 5; ++f) {
    dome->AddFace(0, 1, f % 2 == 0 ? 2 : 3);
    MeshFace& face = dome->faces[f];
    face.texture = f < 3 ? 7 : 8 | MESH_TEXTURE_TRANSLUCENT;
    for (int k = 0; k < 3; ++k) {
      face.u[k] = 0.5f;
      face.v[k] = 0.25f;
    }
  }
}

std::vector<RecordedTriangle> OnTexture(const std::vector<RecordedTriangle>& all, int texture) {
  std::vector<RecordedTriangle> kept;
  for (const RecordedTriangle& t : all) {
    if (t.texture == texture) kept.push_back(t);
  }
  return kept;
}

TEST_F(TerrainFrameTest, TheSkyDomeTurnsWithTheViewButStaysAroundTheViewer) {
  AddDome(&terrain_->skyDome);
  terrain_->Draw(LookAlong({0, 900, 0}, {0, 0, 1}));
  const auto first = rasteriser_.Take();
  terrain_->Draw(LookAlong({5000, 2000, -3000}, {0, 0, 1}));
  const auto moved = rasteriser_.Take();
  terrain_->Draw(LookAlong({0, 900, 0}, {1, 0, 0}));
  const auto turned = rasteriser_.Take();
  const auto sky = OnTexture(first, 7);
  ASSERT_EQ(sky.size(), 3u);
  EXPECT_EQ(OnTexture(first, 8).size(), 2u) << "the sun";
  const auto skyMoved = OnTexture(moved, 7);
  const auto skyTurned = OnTexture(turned, 7);
  ASSERT_EQ(skyMoved.size(), 3u);
  ASSERT_EQ(skyTurned.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(sky[0].corner[k].x, skyMoved[0].corner[k].x);
    EXPECT_EQ(sky[0].corner[k].z, skyMoved[0].corner[k].z);
  }
  EXPECT_NE(sky[0].corner[0].z, skyTurned[0].corner[0].z);
}

// The OpenGL build draws the ground first and the sky after it, behind it;
// the dome is drawn with the clouds where the frame found them.
TEST_F(TerrainFrameTest, TheGroundIsDrawnBeforeTheSkyBehindIt) {
  AddDome(&terrain_->skyDome);
  gCloudSpeed = 3;
  gFrameTimeFactor = 2.0f;
  const Vec3 forward = {0.0f, -0.2f, 0.98f};
  Vec3 unit;
  forward.NormalizedTo(&unit);
  terrain_->Draw(LookAlong({0.0f, kGround * 5.25f + 50.0f, -8000.0f}, unit));
  const auto drawn = rasteriser_.Take();
  gCloudSpeed = 1;
  gFrameTimeFactor = 0.0f;
  ASSERT_FALSE(drawn.empty());
  const auto firstSky = std::find_if(drawn.begin(), drawn.end(),
                                     [](const RecordedTriangle& t) { return t.texture == 7; });
  ASSERT_NE(firstSky, drawn.end());
  EXPECT_GT(firstSky - drawn.begin(), 0) << "the ground comes first";
  for (auto t = firstSky; t != drawn.end(); ++t) {
    EXPECT_TRUE(t->texture == 7 || t->texture == 8) << "nothing of the ground after the sky";
  }
  EXPECT_FLOAT_EQ(firstSky->corner[1].s, 0.5f) << "the clouds drift after the dome is drawn";
  EXPECT_EQ(gPolygonManager->skyAfterGround, 0) << "only while the sky is drawn";
  EXPECT_EQ(gPolygonManager->renderMode, 1) << "the ground's mode again";
}

TEST_F(TerrainFrameTest, CloudsDriftWithTheFrameTimeButTheSunStays) {
  AddDome(&terrain_->skyDome);
  gCloudSpeed = 3;
  gFrameTimeFactor = 2.0f;
  const float scrollX = terrain_->cloudScrollX;
  terrain_->Draw(LookAlong({0, 900, 0}, {0, 0, 1}));
  rasteriser_.Take();
  EXPECT_FLOAT_EQ(terrain_->cloudScrollX, scrollX + 0.6f);
  EXPECT_FLOAT_EQ(gCloudShadowOffset[0], terrain_->cloudScrollX);
  EXPECT_FLOAT_EQ(gCloudShadowOffset[1], terrain_->cloudScrollZ);
  for (int f = 0; f < 5; ++f) {
    const MeshFace& face = terrain_->skyDome.faces[f];
    EXPECT_FLOAT_EQ(face.u[1], f < 3 ? 0.5f - 0.0006f : 0.5f) << "face " << f;
    EXPECT_FLOAT_EQ(face.v[1], f < 3 ? 0.25f + 0.0006f : 0.25f) << "face " << f;
  }
  gCloudSpeed = 1;
  gFrameTimeFactor = 0.0f;
}

}  // namespace
