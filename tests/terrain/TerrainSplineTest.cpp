// The terrain spline: its file, the darkened track it leaves in the ground
// colours, and the camera flight with its timing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "render/Camera.h"
#include "terrain/TerrainLoadingFixture.h"
#include "car/CarManagger.h"
#include "terrain/TerrainSpline.h"

namespace {

using terrain_test::Bytes;
using terrain_test::TerrainFolder;

constexpr float kBase[3] = {200.0f, 100.0f, 50.0f};
constexpr float kCentre[3] = {0.765f, 0.7395f, 0.646f};
constexpr float kNeighbour[3] = {0.87975f, 0.850425f, 0.7429f};
constexpr uint8_t kGround = 20;  // height step of the whole grid

class SplineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTerrainManagger.sizeX = TERRAIN_GRID;
    gTerrainManagger.sizeZ = TERRAIN_GRID;
    gTerrainManagger.AllocateGrid();
    for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
      TerrainVertex& v = gTerrainManagger.vertices[i];
      v.height = kGround;
      v.raster.r = kBase[0];
      v.raster.g = kBase[1];
      v.raster.b = kBase[2];
    }
    gTerrainSpline = TerrainSpline();
  }
  void TearDown() override {
    gTerrainManagger.Unload();
    gTerrainSpline = TerrainSpline();
  }

  // Darkens along the points {column, row, height}.
  void Darken(const std::vector<SplinePoint>& points) {
    for (size_t i = 0; i < points.size(); ++i) gTerrainSpline.points[i] = points[i];
    gTerrainSpline.count = int(points.size());
    gTerrainSpline.DarkenTerrain();
  }

  const RasterVertex& At(int row, int column) {
    return gTerrainManagger.vertices[row * TERRAIN_GRID + column].raster;
  }

  // The vertex darkened `centre` times as a visited vertex and `neighbour`
  // times beside one.
  void ExpectDarkened(int row, int column, int centre, int neighbour) {
    const RasterVertex& v = At(row, column);
    const float channels[3] = {v.r, v.g, v.b};
    for (int k = 0; k < 3; ++k) {
      const float expected = kBase[k] * std::pow(kCentre[k], float(centre)) *
                             std::pow(kNeighbour[k], float(neighbour));
      EXPECT_NEAR(channels[k], expected, expected * 1e-5f)
          << "vertex (row " << row << ", column " << column << ") channel " << k;
    }
  }

  // Every vertex not listed keeps its colour.
  void ExpectOthersUntouched(const std::vector<std::pair<int, int>>& listed) {
    int changed = 0;
    for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
      const RasterVertex& v = gTerrainManagger.vertices[i].raster;
      if (v.r != kBase[0] || v.g != kBase[1] || v.b != kBase[2]) ++changed;
    }
    EXPECT_EQ(changed, int(listed.size()));
  }
};

// ---------------------------------------------------------------------------
// Darkening

struct Darkened {
  int row, column, centre, neighbour;
};

TEST_F(SplineTest, ASegmentDarkensOneVertexPerStepUpToItsEnd) {
  // Columns 10.4 to 14.6 along row 20: R(14.6) - R(10.4) = 5 steps, columns
  // 10 to 14; column 15 belongs to the next segment.
  Darken({{10.4f, 20.0f, 0.0f}, {14.6f, 20.0f, 0.0f}});
  const std::vector<Darkened> expected = {
      {20, 10, 1, 1}, {20, 11, 1, 2}, {20, 12, 1, 2}, {20, 13, 1, 2}, {20, 14, 1, 1},
      {20, 9, 0, 1},  {20, 15, 0, 1}, {19, 9, 0, 1},  {19, 10, 0, 2}, {19, 11, 0, 3},
      {19, 12, 0, 3}, {19, 13, 0, 3}, {19, 14, 0, 2}, {19, 15, 0, 1}, {21, 9, 0, 1},
      {21, 10, 0, 2}, {21, 11, 0, 3}, {21, 12, 0, 3}, {21, 13, 0, 3}, {21, 14, 0, 2},
      {21, 15, 0, 1}};
  std::vector<std::pair<int, int>> listed;
  for (const Darkened& d : expected) {
    ExpectDarkened(d.row, d.column, d.centre, d.neighbour);
    listed.push_back({d.row, d.column});
  }
  ExpectOthersUntouched(listed);
  EXPECT_EQ(gTerrainSpline.count, 0) << "the spline is used up";
}

TEST_F(SplineTest, ASteepSegmentStepsAlongTheRows) {
  // Rows 30 to 33 while the column moves by 1 (a quarter per step).
  Darken({{50.0f, 30.0f, 0.0f}, {51.0f, 34.0f, 0.0f}});
  ExpectDarkened(30, 50, 1, 1);
  ExpectDarkened(31, 50, 1, 2);  // column 50.25 rounds to 50
  ExpectDarkened(32, 51, 1, 2);  // 50.5 rounds half up
  ExpectDarkened(33, 51, 1, 1);
  ExpectDarkened(34, 51, 0, 1);
  ExpectDarkened(30, 51, 0, 2);
}

TEST_F(SplineTest, RepeatedVisitsDarkenOnlyWhenNotConsecutive) {
  // (5.0 -> 5.2) rounds to one vertex; the next segment starts on it again.
  Darken({{5.0f, 5.0f, 0}, {5.2f, 5.0f, 0}, {6.0f, 5.0f, 0}});
  ExpectDarkened(5, 5, 1, 0);
  ExpectDarkened(5, 6, 0, 1);
  SetUp();
  // Back to a vertex after another one: darkened again, its neighbours too.
  Darken({{5.0f, 5.0f, 0}, {6.0f, 5.0f, 0}, {5.0f, 5.0f, 0}, {5.0f, 5.0f, 0}});
  ExpectDarkened(5, 5, 2, 1);
  ExpectDarkened(5, 6, 1, 2);
  ExpectDarkened(4, 5, 0, 3);
}

TEST_F(SplineTest, EveryDarkeningStartsAfreshFromItsFirstVertex) {
  Darken({{7.0f, 7.0f, 0}, {7.0f, 7.0f, 0}});
  Darken({{7.0f, 7.0f, 0}, {7.0f, 7.0f, 0}});
  ExpectDarkened(7, 7, 2, 0);
}

TEST_F(SplineTest, OnePointDarkensNothingAndTwoStopBeforeTheSecond) {
  Darken({{10.0f, 10.0f, 0}});
  ExpectOthersUntouched({});
  Darken({{10.0f, 10.0f, 0}, {12.0f, 10.0f, 0}});
  ExpectDarkened(10, 10, 1, 1);
  ExpectDarkened(10, 11, 1, 1);
  ExpectDarkened(10, 12, 0, 1);
}

TEST_F(SplineTest, BorderVerticesDarkenOnlyTheNeighboursOnTheGrid) {
  Darken({{0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}});
  ExpectDarkened(0, 0, 1, 0);
  ExpectDarkened(0, 1, 0, 1);
  ExpectDarkened(1, 0, 0, 1);
  ExpectDarkened(1, 1, 0, 1);
  ExpectOthersUntouched({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  SetUp();
  Darken({{255.4f, 255.0f, 0}, {255.4f, 255.0f, 0}});
  ExpectDarkened(255, 255, 1, 0);
  ExpectOthersUntouched({{255, 255}, {254, 255}, {255, 254}, {254, 254}});
}

TEST_F(SplineTest, SegmentsWithAnEndOffTheGridAreSkipped) {
  const float huge = 1e30f;
  Darken({{-3.0f, 10.0f, 0},   {3.0f, 10.0f, 0},  {250.0f, 10.0f, 0}, {300.0f, 10.0f, 0},
          {10.0f, -40.0f, 0},  {NAN, 5.0f, 0},    {5.0f, 5.0f, 0},    {huge, -huge, 0},
          {INFINITY, 0.0f, 0}, {255.6f, 9.0f, 0}, {-1.0f, 9.0f, 0}});
  // Only (3, 10) -> (250, 10) lies on the grid at both ends.
  for (int column = 3; column < 250; ++column) {
    ExpectDarkened(10, column, 1, column == 3 || column == 249 ? 1 : 2);
  }
  EXPECT_EQ(At(10, 250).r, kBase[0] * kNeighbour[0]);
  EXPECT_EQ(At(5, 5).r, kBase[0]);
  EXPECT_EQ(gTerrainSpline.count, 0);
}

TEST_F(SplineTest, WithoutATerrainNothingIsTouched) {
  gTerrainManagger.Unload();
  Darken({{10.0f, 10.0f, 0}, {20.0f, 10.0f, 0}});
  EXPECT_EQ(gTerrainSpline.count, 0);
}

// ---------------------------------------------------------------------------
// The spline file

class SplineFileTest : public SplineTest {
 protected:
  // The event "event.cfg" naming "terrain\Single\Hills\track.spl".
  void WriteSpline(const Bytes& bytes) {
    folder_.Write("event.cfg", "Dirname=Single\\Hills\nSpline=track.spl\n");
    folder_.Write("terrain/single/hills/TRACK.SPL", bytes.Text());
  }
  TerrainFolder folder_;
};

// `stored` points (k, 2k, 3k), `gap` bytes, then the count.
Bytes SplineFile(int stored, int32_t count, int gap = 0) {
  Bytes bytes;
  for (int k = 0; k < stored; ++k) bytes.F32(float(k)).F32(float(2 * k)).F32(float(3 * k));
  bytes.Fill(size_t(gap), 0xEE);
  bytes.I32(count);
  return bytes;
}

TEST_F(SplineFileTest, CountsAreLimitedToTheCapacityAndToThePointsTheFileHolds) {
  struct {
    const char* what;
    Bytes file;
    int count;
  } const cases[] = {
      {"as stored", SplineFile(3, 3), 3},
      {"bytes between the points and the count are ignored", SplineFile(3, 3, 7), 3},
      {"fewer than the file holds", SplineFile(5, 2), 2},
      {"more than the file holds", SplineFile(4, 10), 4},
      {"more than the capacity", SplineFile(1200, 1500), SPLINE_CAPACITY},
      {"negative", SplineFile(3, -2), 0},
      {"no count", Bytes().U8(1).U8(2), 0},
      {"empty", Bytes(), 0},
  };
  for (const auto& c : cases) {
    gTerrainSpline.flightStart = 99;
    WriteSpline(c.file);
    EXPECT_EQ(gTerrainSpline.Load("event.cfg"), c.count) << c.what;
    EXPECT_EQ(gTerrainSpline.count, c.count) << c.what;
    EXPECT_EQ(gTerrainSpline.flightStart, 0u) << c.what;
  }
}

TEST_F(SplineFileTest, PointsAreReadFieldByField) {
  Bytes file;
  file.F32(12.5f).F32(-3.25f).F32(40.0f).F32(1e-3f).F32(255.0f).F32(0.5f).I32(2);
  WriteSpline(file);
  ASSERT_EQ(gTerrainSpline.Load("event.cfg"), 2);
  EXPECT_EQ(gTerrainSpline.points[0].column, 12.5f);
  EXPECT_EQ(gTerrainSpline.points[0].row, -3.25f);
  EXPECT_EQ(gTerrainSpline.points[0].height, 40.0f);
  EXPECT_EQ(gTerrainSpline.points[1].column, 1e-3f);
  EXPECT_EQ(gTerrainSpline.points[1].row, 255.0f);
  EXPECT_EQ(gTerrainSpline.points[1].height, 0.5f);
}

TEST_F(SplineFileTest, NoSplineFileMeansNoSpline) {
  gTerrainSpline.count = 5;
  folder_.Write("event.cfg", "Dirname=Single\\Hills\n");
  EXPECT_EQ(gTerrainSpline.Load("event.cfg"), 0) << "\"none\" names no file";
  EXPECT_EQ(gTerrainSpline.count, 0);
  folder_.Write("event.cfg", "Dirname=Single\\Hills\nSpline=missing.spl\n");
  EXPECT_EQ(gTerrainSpline.Load("event.cfg"), 0);
  EXPECT_FALSE(gFatalPending);
}

// ---------------------------------------------------------------------------
// Flight

uint32_t gFakeNow = 0;
uint32_t FakeClock() { return gFakeNow; }

class SplineFlightTest : public SplineTest {
 protected:
  void SetUp() override {
    SplineTest::SetUp();
    gFakeNow = 50000;
    PlatformSetTickSource(FakeClock);
    gStartCountdown = -1;
    gCamera = Camera();
  }
  void TearDown() override {
    PlatformSetTickSource(nullptr);
    gCamera = Camera();
    SplineTest::TearDown();
  }
  void Use(const std::vector<SplinePoint>& points) {
    for (size_t i = 0; i < points.size(); ++i) gTerrainSpline.points[i] = points[i];
    gTerrainSpline.count = int(points.size());
  }
  // Row r of the camera matrix.
  Vec3 Row(int r) const {
    return {gCamera.matrix.m[4 * r], gCamera.matrix.m[4 * r + 1], gCamera.matrix.m[4 * r + 2]};
  }
};

TEST_F(SplineFlightTest, ThreePointsFlyForSixSecondsFromTheFirstQuery) {
  Use({{100, 100, 200}, {110, 100, 200}, {110, 120, 200}});
  gFakeNow = 0xFFFFF000u;  // the flight crosses the tick counter's wrap
  EXPECT_EQ(gTerrainSpline.IsFlightDone(), 0);
  EXPECT_EQ(gTerrainSpline.flightStart, 0xFFFFF000u);
  gFakeNow += 5999;
  EXPECT_EQ(gTerrainSpline.IsFlightDone(), 0);
  gFakeNow += 1;
  EXPECT_EQ(gTerrainSpline.IsFlightDone(), 1);
  EXPECT_EQ(gTerrainSpline.FlyCamera(1), 1);
}

TEST_F(SplineFlightTest, WithoutASplineThereIsNothingToFly) {
  EXPECT_EQ(gTerrainSpline.IsFlightDone(), 1);
  EXPECT_EQ(gTerrainSpline.flightStart, 0u);
  EXPECT_EQ(gTerrainSpline.FlyCamera(1), 1);
  EXPECT_EQ(gTerrainSpline.flightStart, 50000u);
  EXPECT_EQ(gStartCountdown, -1) << "the start is not held back";
}

TEST_F(SplineFlightTest, TheCameraFollowsTheLineAndLooksAhead) {
  Use({{100, 100, 200}, {110, 100, 200}, {110, 120, 200}});
  EXPECT_EQ(gTerrainSpline.FlyCamera(1), 0);
  EXPECT_EQ(gStartCountdown, -10);
  EXPECT_FLOAT_EQ(gCamera.drawPosition.x, (100 - 128) * 72.0f);
  EXPECT_FLOAT_EQ(gCamera.drawPosition.y, 600.0f);
  EXPECT_FLOAT_EQ(gCamera.drawPosition.z, (100 - 128) * 72.0f);
  EXPECT_EQ(gCamera.position.x, gCamera.drawPosition.x);
  // Looking along +x: right (0, 0, 1), down (0, -1, 0), forward (1, 0, 0).
  const Vec3 expected[3] = {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}};
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(Row(r).x, expected[r].x, 1e-6f) << "row " << r;
    EXPECT_NEAR(Row(r).y, expected[r].y, 1e-6f) << "row " << r;
    EXPECT_NEAR(Row(r).z, expected[r].z, 1e-6f) << "row " << r;
  }
  EXPECT_EQ(gCamera.matrix.m[15], 1.0f);
  // Halfway through the last segment it looks along that segment, +z.
  gFakeNow += 4500;
  gStartCountdown = -1;
  EXPECT_EQ(gTerrainSpline.FlyCamera(1), 0);
  EXPECT_EQ(gStartCountdown, -10);
  EXPECT_FLOAT_EQ(gCamera.drawPosition.x, (110 - 128) * 72.0f);
  EXPECT_FLOAT_EQ(gCamera.drawPosition.z, (110 - 128) * 72.0f);
  EXPECT_NEAR(Row(2).z, 1.0f, 1e-6f);
  gFakeNow += 1500;
  gStartCountdown = -1;
  EXPECT_EQ(gTerrainSpline.FlyCamera(1), 1);
  EXPECT_EQ(gStartCountdown, -1);
}

TEST_F(SplineFlightTest, TheCameraStaysAboveTheGroundWithItsViewUnchanged) {
  Use({{100, 100, 0}, {110, 100, 0}, {120, 100, 0}});
  ASSERT_EQ(gTerrainSpline.FlyCamera(1), 0);
  EXPECT_FLOAT_EQ(gCamera.drawPosition.y, (kGround + 2.5f) * 5.25f);
  EXPECT_FLOAT_EQ(gCamera.position.y, gCamera.drawPosition.y);
  EXPECT_NEAR(Row(2).x, 1.0f, 1e-6f) << "still level, toward the next point";
}

TEST_F(SplineFlightTest, NoViewDirectionGivesNoNumbersThatAreNot) {
  const std::vector<SplinePoint> cases[] = {
      {{100, 100, 200}, {100, 100, 200}, {100, 100, 200}},  // standing still
      {{100, 100, 200}, {100, 100, 300}, {100, 100, 400}},  // straight up
  };
  for (const auto& points : cases) {
    gTerrainSpline.flightStart = 0;
    Use(points);
    ASSERT_EQ(gTerrainSpline.FlyCamera(1), 0);
    for (float element : gCamera.matrix.m) EXPECT_TRUE(std::isfinite(element));
    EXPECT_TRUE(std::isfinite(gCamera.drawPosition.y));
  }
}

}  // namespace
