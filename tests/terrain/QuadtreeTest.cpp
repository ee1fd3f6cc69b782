// The culling quadtree: its shape, its boxes against the grid's heights, a
// rebuild's bytes, and the walk's culling seen through a recording rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "race/GameLogic.h"
#include "terrain/DrawCamera.h"
#include "terrain/DrawRecorder.h"
#include "terrain/TerrainLoadingFixture.h"

namespace {

using terrain_test::GridTerrain;
using terrain_test::LookAlong;
using terrain_test::RecordingRasteriser;

// Heights 0..254 from a fixed seed.
std::vector<uint8_t> RandomHeights(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> heights(TERRAIN_GRID_POINTS);
  for (uint8_t& h : heights) h = uint8_t(random() % 255);
  return heights;
}

std::unique_ptr<TerrainManagger> RandomTerrain(unsigned seed) {
  const std::vector<uint8_t> heights = RandomHeights(seed);
  return GridTerrain([&](int c, int r) { return heights[TerrainGridIndex(c, r)]; });
}

// A fresh build over the whole grid, as the loader starts one.
void Build(TerrainManagger* t) {
  std::fill(t->boxPoints.get(), t->boxPoints.get() + QUAD_BOX_POINTS, Vec3{});
  t->boxPointCount = 0;
  t->ResetLevelCursors();
  ASSERT_EQ(t->BuildQuadtree(0, 0, TERRAIN_GRID, 0, TERRAIN_GRID), 0);
}

// Every node reached from node 0 through the sibling and child links, with
// its depth.
std::vector<std::pair<int, int>> Reachable(const TerrainManagger& t) {
  std::vector<std::pair<int, int>> found;
  std::vector<std::pair<int, int>> pending = {{0, 0}};
  while (!pending.empty()) {
    const auto [first, depth] = pending.back();
    pending.pop_back();
    for (int n = first; n != -1 && found.size() <= QUAD_NODE_COUNT; n = t.nodes[n].next) {
      found.push_back({n, depth});
      if (t.nodes[n].firstChild != -1) pending.push_back({t.nodes[n].firstChild, depth + 1});
    }
  }
  return found;
}

TEST(QuadtreeBuildTest, FillsEveryDepthWithItsNodesInIndexOrder) {
  auto t = RandomTerrain(1);
  Build(t.get());
  for (int depth = 0; depth < QUAD_DEPTHS; ++depth) {
    EXPECT_EQ(t->levelCursor[depth], QUAD_LEVEL_START[depth + 1]) << "depth " << depth;
  }
  const auto reached = Reachable(*t);
  ASSERT_EQ(reached.size(), size_t(QUAD_NODE_COUNT));
  std::vector<int> seen(QUAD_NODE_COUNT, 0);
  for (const auto& [node, depth] : reached) {
    ++seen[node];
    const QuadNode& n = t->nodes[node];
    EXPECT_GE(node, QUAD_LEVEL_START[depth]);
    EXPECT_LT(node, QUAD_LEVEL_START[depth + 1]);
    const int side = 128 >> depth;  // cells per side at this depth
    EXPECT_EQ(n.colEnd - n.colBegin, side) << "node " << node;
    EXPECT_EQ(n.rowEnd - n.rowBegin, side) << "node " << node;
    EXPECT_EQ(n.firstChild == -1, depth == QUAD_DEPTHS - 1) << "node " << node;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), QUAD_NODE_COUNT) << "each node once";
  EXPECT_LE(t->boxPointCount, QUAD_BOX_POINTS);
}

TEST(QuadtreeBuildTest, ChildrenSplitTheirParentIntoFourQuarters) {
  auto t = RandomTerrain(2);
  Build(t.get());
  for (int node = 0; node < QUAD_LEVEL_START[QUAD_DEPTHS - 1]; ++node) {
    const QuadNode& p = t->nodes[node];
    const int cm = (p.colBegin + p.colEnd) / 2;
    const int rm = (p.rowBegin + p.rowEnd) / 2;
    const int expected[4][4] = {{p.colBegin, cm, p.rowBegin, rm},
                                {cm, p.colEnd, p.rowBegin, rm},
                                {cm, p.colEnd, rm, p.rowEnd},
                                {p.colBegin, cm, rm, p.rowEnd}};
    for (int k = 0; k < 4; ++k) {
      const QuadNode& child = t->nodes[p.firstChild + k];
      EXPECT_EQ(child.colBegin, expected[k][0]);
      EXPECT_EQ(child.colEnd, expected[k][1]);
      EXPECT_EQ(child.rowBegin, expected[k][2]);
      EXPECT_EQ(child.rowEnd, expected[k][3]);
      EXPECT_EQ(child.next, k < 3 ? p.firstChild + k + 1 : -1);
    }
  }
}

TEST(QuadtreeBuildTest, ASecondBuildIsByteIdentical) {
  auto t = RandomTerrain(3);
  Build(t.get());
  const int points = t->boxPointCount;
  const std::vector<QuadNode> nodes(t->nodes.get(), t->nodes.get() + QUAD_NODE_COUNT);
  const std::vector<Vec3> boxPoints(t->boxPoints.get(), t->boxPoints.get() + QUAD_BOX_POINTS);
  Build(t.get());
  EXPECT_EQ(t->boxPointCount, points);
  EXPECT_EQ(std::memcmp(nodes.data(), t->nodes.get(), sizeof(QuadNode) * QUAD_NODE_COUNT), 0);
  EXPECT_EQ(std::memcmp(boxPoints.data(), t->boxPoints.get(), sizeof(Vec3) * QUAD_BOX_POINTS), 0);
}

TEST(QuadtreeBuildTest, BoxPointsAreSharedAndNeverRepeated) {
  auto t = RandomTerrain(4);
  Build(t.get());
  std::vector<std::array<float, 3>> points;
  for (int k = 0; k < t->boxPointCount; ++k) {
    points.push_back({t->boxPoints[k].x, t->boxPoints[k].y, t->boxPoints[k].z});
  }
  std::sort(points.begin(), points.end());
  EXPECT_EQ(std::adjacent_find(points.begin(), points.end()), points.end());
  EXPECT_LT(t->boxPointCount, QUAD_BOX_POINTS) << "neighbouring boxes share corners";
}

// The box of every node: its corners at the node's columns and rows, spanning
// exactly the lowest and highest height of the vertices it covers (vertex
// column and row 256 are column and row 0).
void ExpectBoxesFitTheGrid(const TerrainManagger& t) {
  for (int node = 0; node < QUAD_NODE_COUNT; ++node) {
    const QuadNode& n = t.nodes[node];
    float low = 1e9f, high = -1e9f;
    for (int r = n.rowBegin; r <= n.rowEnd; ++r) {
      for (int c = n.colBegin; c <= n.colEnd; ++c) {
        const float y = t.vertices[TerrainGridIndex(c, r)].height * t.heightScale;
        low = std::min(low, y);
        high = std::max(high, y);
      }
    }
    float boxLow = 1e9f, boxHigh = -1e9f;
    for (int k = 0; k < 8; ++k) {
      const Vec3& p = t.boxPoints[n.corner[k]];
      boxLow = std::min(boxLow, p.y);
      boxHigh = std::max(boxHigh, p.y);
      EXPECT_EQ(p.y, k < 4 ? boxLow : boxHigh) << "node " << node << ": lower four first";
      EXPECT_TRUE(p.x == t.columnX[n.colBegin] || p.x == t.columnX[n.colEnd]) << "node " << node;
      EXPECT_TRUE(p.z == t.rowZ[n.rowBegin] || p.z == t.rowZ[n.rowEnd]) << "node " << node;
    }
    ASSERT_EQ(boxLow, low) << "node " << node;
    ASSERT_EQ(boxHigh, high) << "node " << node;
  }
}

TEST(QuadtreeBuildTest, EveryBoxContainsItsCellsHeights) {
  auto t = RandomTerrain(5);
  Build(t.get());
  ExpectBoxesFitTheGrid(*t);
}

TEST(QuadtreeBuildTest, APeakOnTheLastColumnAndRowRaisesTheFarBoxes) {
  // Column and row 255 are the last drawn vertices: a box that read them as
  // column and row 0 would lie below the peak and cull visible cells.
  auto t = GridTerrain([](int c, int r) { return c == 255 || r == 255 ? 240 : 3; });
  Build(t.get());
  ExpectBoxesFitTheGrid(*t);
  int farBoxes = 0;
  for (int node = 0; node < QUAD_NODE_COUNT; ++node) {
    const QuadNode& n = t->nodes[node];
    if (n.colEnd != TERRAIN_GRID && n.rowEnd != TERRAIN_GRID) continue;
    ++farBoxes;
    EXPECT_EQ(t->boxPoints[n.corner[4]].y, 240 * t->heightScale) << "node " << node;
  }
  EXPECT_EQ(farBoxes, 2 * (2 + 4 + 8 + 16 + 32 + 64) - QUAD_DEPTHS);
}

TEST(QuadtreeBuildTest, TheSecondOfEveryFourListsItsCornersInItsOwnOrder) {
  // The order in which the points are stored, kept for the cache files.
  auto t = GridTerrain([](int c, int r) { return (c * 7 + r * 3) % 200; });
  Build(t.get());
  for (int node : {1, 5, 21}) {
    const QuadNode& n = t->nodes[node];
    const Vec3& p2 = t->boxPoints[n.corner[2]];
    const Vec3& p3 = t->boxPoints[n.corner[3]];
    EXPECT_EQ(p2.x, t->columnX[n.colBegin]) << "node " << node;
    EXPECT_EQ(p2.z, t->rowZ[n.rowEnd]) << "node " << node;
    EXPECT_EQ(p3.x, t->columnX[n.colEnd]) << "node " << node;
    EXPECT_EQ(p3.z, t->rowZ[n.rowEnd]) << "node " << node;
  }
  const QuadNode& first = t->nodes[0];
  EXPECT_EQ(t->boxPoints[first.corner[2]].x, t->columnX[first.colEnd]);
}

TEST(QuadtreeBuildTest, BuildsNothingBeyondItsDepthsOrPastAFullDepth) {
  auto t = RandomTerrain(6);
  EXPECT_EQ(t->BuildQuadtree(QUAD_DEPTHS, 0, 4, 0, 4), -1);
  Build(t.get());
  // Cursors not reset: every depth is full.
  EXPECT_EQ(t->BuildQuadtree(0, 0, TERRAIN_GRID, 0, TERRAIN_GRID), -1);
}

// ---------------------------------------------------------------------------
// Walk

class QuadtreeWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFarPlane = 100000.0f;
    gNearPlane = 1.0f;
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    terrain_ = GridTerrain([](int c, int r) { return 20; });
    terrain_->ComputeCellNormals();
    Build(terrain_.get());
  }
  void TearDown() override { gFarPlane = 2736.0f; }

  std::vector<terrain_test::RecordedTriangle> DrawFrom(const Camera& camera) {
    terrain_->Draw(camera);
    return rasteriser_.Take();
  }

  RecordingRasteriser rasteriser_;
  std::unique_ptr<TerrainManagger> terrain_;
};

TEST_F(QuadtreeWalkTest, ACameraLookingStraightUpCullsEverything) {
  const int frame = gTerrainFrame;
  EXPECT_TRUE(DrawFrom(LookAlong({0, 2000, 0}, {0, 1, 0}, {0, 0, 1})).empty());
  EXPECT_EQ(gTerrainFrame, frame + 1);
  // Only the four top boxes were looked at.
  const int32_t* stamps = terrain_->boxPointFrame.get();
  EXPECT_LE(std::count(stamps, stamps + QUAD_BOX_POINTS, gTerrainFrame), 4 * 8);
}

TEST_F(QuadtreeWalkTest, ACameraSeeingTheWholeGridDrawsEveryCellOnce) {
  // 255 x 255 cells: the last column and row of cells would join the grid's
  // edges and are never drawn.
  const auto drawn = DrawFrom(LookAlong({0, 60000, 0}, {0, -1, 0}, {0, 0, 1}));
  EXPECT_EQ(drawn.size(), size_t(255 * 255 * 2));
}

TEST_F(QuadtreeWalkTest, EachCornerGetsOneClipCodePerFrame) {
  const Camera camera = LookAlong({0, 60000, 0}, {0, -1, 0}, {0, 0, 1});
  DrawFrom(camera);
  const int frame = gTerrainFrame;
  // The whole grid in view: the walk stops at the four top boxes, whose
  // corners all carry this frame's stamp and code 0.
  for (int node = 0; node < QUAD_LEVEL_START[1]; ++node) {
    for (int32_t k : terrain_->nodes[node].corner) {
      EXPECT_EQ(terrain_->boxPointFrame[k], frame);
      EXPECT_EQ(terrain_->boxPointClip[k], 0);
    }
  }
  // A stale stamp's cached code is used as it stands: a code that claims a
  // corner outside culls the box for this frame only.
  for (int node = 0; node < QUAD_LEVEL_START[1]; ++node) {
    for (int32_t k : terrain_->nodes[node].corner) {
      terrain_->boxPointClip[k] = CLIP_LEFT;
      terrain_->boxPointFrame[k] = frame + 1;
    }
  }
  EXPECT_TRUE(DrawFrom(camera).empty());
  EXPECT_EQ(DrawFrom(camera).size(), size_t(255 * 255 * 2));
}

TEST_F(QuadtreeWalkTest, ANarrowViewDrawsOnlyTheCellsNearItsLine) {
  // Looking down from low over the grid's centre: a few depth-5 nodes.
  const auto drawn = DrawFrom(LookAlong({0, 500, 0}, {0, -1, 0}, {0, 0, 1}));
  // The view spans columns 124.3..131.7 and rows 125.3..130.7: the four
  // depth-5 nodes around the centre, drawn whole.
  EXPECT_EQ(drawn.size(), size_t(4 * 16 * 2));
}

// Siblings are walked nearest first, so the ground is drawn roughly front to
// back: from above the middle of the fourth quarter of the grid (high columns
// and rows), that quarter comes first and the diagonally opposite one last.
TEST_F(QuadtreeWalkTest, TheNearerOfFourSiblingsIsDrawnFirst) {
  const Vec3 eye = {static_cast<float>(terrain_->columnX[192]), 60000.0f,
                    static_cast<float>(terrain_->rowZ[192])};
  const auto drawn = DrawFrom(LookAlong(eye, {0, -1, 0}, {0, 0, 1}));
  ASSERT_EQ(drawn.size(), size_t(255 * 255 * 2));
  // The mean distance from the eye of each quarter of the triangles drawn.
  double mean[4] = {};
  const size_t quarter = drawn.size() / 4;
  for (size_t i = 0; i < quarter * 4; ++i) {
    const auto& c = drawn[i].corner[0];
    mean[i / quarter] += std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z);
  }
  EXPECT_LT(mean[0], mean[1]);
  EXPECT_LT(mean[0], mean[2]);
  EXPECT_GT(mean[3], mean[1]);
  EXPECT_GT(mean[3], mean[2]);
}

TEST_F(QuadtreeWalkTest, ACameraThatIsNotANumberDrawsNoTerrain) {
  Camera camera = LookAlong({0, 60000, 0}, {0, -1, 0}, {0, 0, 1});
  camera.drawPosition.x = NAN;
  EXPECT_TRUE(DrawFrom(camera).empty());
}

}  // namespace
