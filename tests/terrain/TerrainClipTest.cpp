// The Glide build's terrain: cell triangles arrive projected, the grid
// vertices cache their clip code and projection for the frame, and the
// triangles of nodes that straddle the view are clipped to it in camera space
// before they are drawn. Seen through the recording double of that build's
// rasteriser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/ViewClip.h"
#include "support/ScreenPolygonRecorder.h"
#include "terrain/DrawCamera.h"
#include "terrain/TerrainLoadingFixture.h"

namespace {

using screen_polygons::gSubmitted;
using screen_polygons::OnScreen;
using screen_polygons::Submitted;
using terrain_test::GridTerrain;
using terrain_test::Heading;
using terrain_test::LookAlong;

constexpr float kGround = 10.0f;  // height step of the level grid
constexpr float kFar = 100.0f;    // far plane of the hand-made triangles

RasterVertex At(float x, float y, float z) {
  RasterVertex v;
  v.Set(x, y, z, 0.5f, 0.5f, 100.0f, 150.0f, 200.0f, 255.0f);
  return v;
}

// The vertex lies in the view, allowing for rounding on a plane.
::testing::AssertionResult InView(const RasterVertex& v) {
  const float slack = 1e-4f * std::fabs(v.z) + 1e-4f;
  if (v.z < gNearPlane - slack || v.z > gFarPlane + slack || std::fabs(v.x) > v.z + slack ||
      std::fabs(v.y) > v.z + slack) {
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  }
  return ::testing::AssertionSuccess();
}

// The vertex's screen position and 1/z are those of its camera position.
::testing::AssertionResult Projected(const RasterVertex& v) {
  RasterVertex p = v;
  p.Project();
  if (std::fabs(p.sx - v.sx) > 1e-3f || std::fabs(p.sy - v.sy) > 1e-3f || p.invZ != v.invZ) {
    return ::testing::AssertionFailure()
           << "screen (" << v.sx << ", " << v.sy << ") 1/z " << v.invZ << ", projection ("
           << p.sx << ", " << p.sy << ") 1/z " << p.invZ;
  }
  return ::testing::AssertionSuccess();
}

class TerrainClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_polygons::Clear();
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    gFarPlane = kFar;
    terrain_ = GridTerrain([](int, int) { return int(kGround); });
    terrain_->ComputeCellNormals();
    for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
      terrain_->cells[i].triangle[0].texture = 7;
      terrain_->cells[i].triangle[1].texture = 8;
    }
  }
  void TearDown() override {
    gFarPlane = 2736.0f;
    gTerrainViewMatrix = Matrix4{};
    gTerrainViewPosition = {};
  }

  // Slots 0..2 as the clipped cell renderer leaves them: clip codes, and
  // the corners inside the view projected.
  void PutTriangle(const RasterVertex (&corners)[3]) {
    for (int k = 0; k < 3; ++k) {
      RasterVertex& slot = terrain_->clipPolygon[k];
      slot = corners[k];
      slot.ComputeClipCode();
      if (slot.clipCode == 0) slot.Project();
      terrain_->clipNeedsProjection[k] = slot.clipCode != 0;
    }
  }

  // One cell drawn by DrawCells (or DrawCellsClipped), seen from eye
  // through the identity view: camera space is the draw position minus eye.
  void DrawCell(int c, int r, const Vec3& eye, bool clipped) {
    terrain_test::AimAtCell(*terrain_, c, r, eye);
    if (clipped) {
      terrain_->DrawCellsClipped(c, r);
    } else {
      terrain_->DrawCells(c, r);
    }
  }

  std::unique_ptr<TerrainManagger> terrain_;
};

struct ClipCase {
  const char* what;
  RasterVertex corners[3];
  int vertices;       // of the drawn polygon; 0: nothing drawn
  int onNearPlane;    // of its vertices
};

TEST_F(TerrainClipTest, TrianglesOfAStraddlingNodeAreClippedToTheView) {
  const ClipCase cases[] = {
      {"all three corners beyond the far plane",
       {At(0, 0, kFar + 10), At(5, 0, kFar + 20), At(0, 5, kFar + 30)}, 0, 0},
      {"one corner behind the near plane",
       {At(0, 0, 0.5f), At(2, 0, 5), At(-2, 0, 5)}, 4, 2},
      {"inside the view", {At(0, 0, 5), At(2, 0, 5), At(0, 2, 5)}, 3, 0},
      {"wholly left of the view", {At(-20, 0, 5), At(-30, 0, 5), At(-20, 1, 6)}, 0, 0},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.what);
    screen_polygons::Clear();
    PutTriangle(c.corners);
    terrain_->SubmitTriangle(2 * 300 + 1);
    if (c.vertices == 0) {
      EXPECT_TRUE(gSubmitted.empty());
      continue;
    }
    ASSERT_EQ(gSubmitted.size(), 1u);
    const Submitted& drawn = gSubmitted[0];
    EXPECT_EQ(drawn.kind, screen_polygons::POLYGON);
    EXPECT_EQ(drawn.texture, 8) << "triangle B of cell 300";
    ASSERT_EQ(drawn.vertices.size(), size_t(c.vertices));
    int onNear = 0;
    for (const RasterVertex& v : drawn.vertices) {
      EXPECT_TRUE(InView(v));
      EXPECT_TRUE(Projected(v));
      if (v.z == gNearPlane) ++onNear;
    }
    EXPECT_EQ(onNear, c.onNearPlane);
  }
}

TEST_F(TerrainClipTest, ATriangleAcrossAllSixPlanesKeepsItsPartInView) {
  // Behind the near plane above and to the left, right of the view, and
  // below it beyond the far plane: every plane cuts it.
  const RasterVertex corners[3] = {At(-3, -3, 0.5f), At(60, 0, 50), At(0, 400, 200)};
  PutTriangle(corners);
  int anyCode = 0;
  for (int k = 0; k < 3; ++k) anyCode |= terrain_->clipPolygon[k].clipCode;
  ASSERT_EQ(anyCode, 63);
  terrain_->SubmitTriangle(0);
  ASSERT_EQ(gSubmitted.size(), 1u);
  const std::vector<RasterVertex>& polygon = gSubmitted[0].vertices;
  EXPECT_GE(polygon.size(), 3u);
  EXPECT_LE(polygon.size(), size_t(VIEW_CLIP_HALF));
  for (const RasterVertex& v : polygon) {
    EXPECT_TRUE(InView(v));
    EXPECT_TRUE(Projected(v));
    EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.r)) << "interpolated along its edge";
  }
}

TEST_F(TerrainClipTest, TheClipperRefusesPolygonsBeyondAHalfAndNeverDividesByZero) {
  RasterVertex slots[VIEW_CLIP_SLOTS];
  bool needsProjection[VIEW_CLIP_SLOTS] = {};
  int first = -1;
  for (int k = 0; k <= VIEW_CLIP_HALF; ++k) slots[k] = At(float(k), 0, 5);
  EXPECT_EQ(ClipToView(slots, needsProjection, VIEW_CLIP_HALF + 1, CLIP_RIGHT, &first), 0);
  // Codes that disagree with the positions: an edge whose ends are one
  // point, one of them said to be right of the view.
  slots[0] = At(1, 0, 5);
  slots[1] = At(1, 0, 5);
  slots[2] = At(0, 1, 5);
  slots[1].clipCode = CLIP_RIGHT;
  const int count = ClipToView(slots, needsProjection, 3, CLIP_RIGHT, &first);
  ASSERT_GE(count, 3);
  for (int k = first; k < first + count; ++k) {
    EXPECT_TRUE(std::isfinite(slots[k].x) && std::isfinite(slots[k].u) &&
                std::isfinite(slots[k].sx))
        << "slot " << k;
  }
}

// An eye 100 units above the level ground, 500 before cell (40, 50) along
// z: through the identity view the cell lies ahead, wholly in view.
Vec3 EyeBefore(const TerrainManagger& t) {
  return {float(t.columnX[40]) + 36.0f, kGround * 5.25f + 100.0f, float(t.rowZ[50]) - 500.0f};
}

TEST_F(TerrainClipTest, WholeNodesDrawProjectedTrianglesReusingTheFramesProjections) {
  ++gTerrainFrame;
  gFarPlane = 100000.0f;
  const Vec3 eye = EyeBefore(*terrain_);
  // Vertex (40, 50) has a projection cached this frame, marked inside:
  // reused as it is. Vertex (41, 51) has only a clip code (a straddling
  // node's corner outside the view): its cached screen position means nothing.
  TerrainVertex& reused = terrain_->vertices[TerrainGridIndex(40, 50)];
  reused.frameStamp = gTerrainFrame;
  reused.raster.clipCode = 0;
  reused.raster.sx = 123.0f;
  TerrainVertex& stale = terrain_->vertices[TerrainGridIndex(41, 51)];
  stale.frameStamp = gTerrainFrame;
  stale.raster.clipCode = CLIP_NEAR;
  stale.raster.sx = 9999.0f;
  DrawCell(40, 50, eye, false);
  ASSERT_EQ(gSubmitted.size(), 2u);
  for (const Submitted& drawn : gSubmitted) {
    EXPECT_EQ(drawn.kind, screen_polygons::TRIANGLE);
    EXPECT_EQ(drawn.vertices[0].sx, 123.0f) << "the cached projection of (40, 50)";
  }
  const RasterVertex& corner = gSubmitted[0].vertices[2];  // (41, 51) of triangle A
  const Vec3 p = {float(terrain_->columnX[41]) - eye.x, kGround * 5.25f - eye.y,
                  float(terrain_->rowZ[51]) - eye.z};
  EXPECT_FLOAT_EQ(corner.sx, p.x / p.z * gViewHalfWidth) << "projected afresh";
  EXPECT_EQ(stale.raster.sx, corner.sx) << "and cached";
  EXPECT_EQ(stale.frameStamp, gTerrainFrame);
}

TEST_F(TerrainClipTest, AStraddlingNodesSharedCornerIsClassifiedAndProjectedOncePerFrame) {
  ++gTerrainFrame;
  gFarPlane = 100000.0f;
  const Vec3 eye = EyeBefore(*terrain_);
  DrawCell(40, 50, eye, true);
  ASSERT_EQ(gSubmitted.size(), 2u);
  // (40, 50) and (41, 51) are corners of both triangles: cached by the
  // first, reused by the second.
  for (int shared : {TerrainGridIndex(40, 50), TerrainGridIndex(41, 51)}) {
    const TerrainVertex& v = terrain_->vertices[shared];
    EXPECT_EQ(v.frameStamp, gTerrainFrame);
    EXPECT_EQ(v.raster.clipCode, 0);
  }
  // A cached projection is taken as it stands, while the corner is moved
  // into camera space again for clipping.
  screen_polygons::Clear();
  terrain_->vertices[TerrainGridIndex(40, 50)].raster.sx = 55.0f;
  DrawCell(40, 50, eye, true);
  ASSERT_EQ(gSubmitted.size(), 2u);
  for (const Submitted& drawn : gSubmitted) {
    EXPECT_EQ(drawn.kind, screen_polygons::POLYGON);
    EXPECT_EQ(drawn.vertices[0].sx, 55.0f);
    EXPECT_FLOAT_EQ(drawn.vertices[0].z, float(terrain_->rowZ[50]) - eye.z);
  }
}

TEST_F(TerrainClipTest, AFrameOfTheWalkDrawsOnlyWhatLiesOnTheScreen) {
  terrain_->ResetLevelCursors();
  ASSERT_EQ(terrain_->BuildQuadtree(0, 0, TERRAIN_GRID, 0, TERRAIN_GRID), 0);
  gFarPlane = 2736.0f;
  // Standing on the ground looking along it: the near plane, the far plane
  // and the sides all cut nodes.
  const Camera camera = LookAlong({300.0f, kGround * 5.25f + 40.0f, 500.0f}, Heading(30.0f, -10.0f));
  terrain_->Draw(camera);
  int triangles = 0;
  int clipped = 0;
  for (const Submitted& drawn : gSubmitted) {
    if (drawn.kind == screen_polygons::TRIANGLE) ++triangles;
    if (drawn.kind == screen_polygons::POLYGON && drawn.vertices.size() != 3) ++clipped;
    for (const RasterVertex& v : drawn.vertices) ASSERT_TRUE(OnScreen(v));
  }
  EXPECT_GT(triangles, 0) << "nodes wholly in view";
  EXPECT_GT(clipped, 0) << "triangles cut by the view";
}

}  // namespace
