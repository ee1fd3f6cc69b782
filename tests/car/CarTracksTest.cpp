// Tyre tracks through the recording rasteriser: when a ring lays a
// segment (spacing strictly exceeded, as an absolute difference, breaking
// off, the first pair only starting a track, 50 or 20 records, overwriting)
// and how its segments are drawn (fades, alphas from strengths, the mud
// colour by the terrain's texture multiplier, texture coordinates).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "render/Camera.h"
#include "terrain/TerrainManagger.h"
#include "tests/terrain/DrawRecorder.h"

namespace {

constexpr int kTrackTexture = 7;

struct Corner {
  float x, y, z;
  uint8_t rgba[4];
  float s, t;
};

class CarTracks : public ::testing::Test {
 protected:
  void SetUp() override {
    gCamera = Camera{};
    gCamera.matrix.SetIdentity();
    gTyreTrackTexture = kTrackTexture;
    gTerrainTexMul = 1.0f;
    gMultiCar = 0;
  }
  void TearDown() override {
    gMultiCar = 0;
    gTerrainTexMul = 1.0f;
  }

  // The track's corners drawn since the last call, in drawing order.
  std::vector<Corner> Drawn() {
    std::vector<Corner> corners;
    for (const terrain_test::RecordedTriangle& triangle : rasteriser_.Take()) {
      if (triangle.texture != kTrackTexture) continue;
      for (const terrain_test::RecordedCorner& c : triangle.corner)
        corners.push_back({c.x, c.y, c.z, {c.r, c.g, c.b, c.a}, c.s, c.t});
    }
    return corners;
  }
  // One wheel's frame: the pair at `time` ms, strength and skid s on both
  // sides, then the corners the ring drew.
  std::vector<Corner> Frame(int time, float s) {
    Drawn();
    const float x = 0.01f * static_cast<float>(time);
    car_.AddTyreTrack(&track_, time, Vec3{x, 0.0f, 100.0f}, s, s, Vec3{x, 2.0f, 100.0f}, s, s);
    return Drawn();
  }

  terrain_test::RecordingRasteriser rasteriser_;
  RaceCar car_;
  TyreTrack track_;
};

TEST_F(CarTracks, ARingLaysASegmentOncePerSpacingWhileTheWheelSkids) {
  struct Step {
    const char* name;
    int time;
    float skid;
    int segments;  // kept after the frame
  };
  const Step steps[] = {
      {"the first pair only starts the track", 1000, 1.0f, 0},
      {"exactly the spacing later: nothing", 1080, 1.0f, 0},
      {"the spacing strictly exceeded", 1081, 1.0f, 1},
      {"a clock gone back counts its distance", 1000, 1.0f, 2},
      {"too soon after the last pair considered", 1050, 1.0f, 2},
      {"both skids below 0.15 break the track off", 1200, 0.1f, 2},
      {"the next skid starts a new track", 1300, 0.5f, 2},
      {"and its second pair lays a segment", 1400, 0.5f, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const std::vector<Corner> drawn = Frame(s.time, s.skid);
    EXPECT_EQ(track_.Count(), s.segments);
    EXPECT_EQ(drawn.size(), static_cast<size_t>(6 * s.segments)) << "two triangles a segment";
  }
  EXPECT_EQ(track_.capacity, TYRE_TRACK_SEGMENTS);
  EXPECT_EQ(track_.spacing, TYRE_TRACK_SPACING);
}

TEST_F(CarTracks, FullRingsOverwriteTheirOldestSegment) {
  struct Case {
    const char* name;
    int multiCar;
    int spacing;
    int kept;
  };
  const Case cases[] = {{"single car", 0, 80, 49}, {"multi car", 1, 200, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMultiCar = c.multiCar;
    track_ = TyreTrack{};
    for (int i = 0; i <= 60; ++i) Frame(10000 + i * (c.spacing + 1), 1.0f);
    EXPECT_EQ(track_.capacity, c.kept + 1);
    EXPECT_EQ(track_.spacing, c.spacing);
    EXPECT_EQ(track_.Count(), c.kept);
    // The oldest kept segment is the one laid 59 - kept frames after the first.
    const TyreTrackSegment& oldest = track_.segments[track_.tail];
    EXPECT_EQ(oldest.time, 10000 + (61 - c.kept) * (c.spacing + 1));
  }
}

TEST_F(CarTracks, SegmentsFadeFromTheNewerHalfAndTakeTheirAlphaFromTheStrength) {
  struct Case {
    const char* name;
    float strength;
    int alpha;  // of a corner at full strength
  };
  const Case cases[] = {{"a strength of 0.15 is clear", 0.15f, 0},
                        {"below 0.15 too", 0.12f, 0},  // the skid still lays the track
                        {"half way", 0.5f, 105},
                        {"full at 1", 1.0f, 255},
                        {"above 1 counts as 1", 3.0f, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    track_ = TyreTrack{};
    Frame(1000, 1.0f);
    // Strength and skid share the value; a weak strength with a strong skid
    // is laid directly.
    car_.AddTyreTrack(&track_, 1100, Vec3{0, 0, 100}, c.strength, 1.0f, Vec3{0, 2, 100},
                      c.strength, 1.0f);
    car_.AddTyreTrack(&track_, 1200, Vec3{1, 0, 100}, c.strength, 1.0f, Vec3{1, 2, 100},
                      c.strength, 1.0f);
    const std::vector<Corner> drawn = Frame(1250, 1.0f);  // too soon: only draws
    ASSERT_EQ(drawn.size(), 12u);
    // Segment 0 (older, fade 2/3) joins the first pair (strength 1) to the
    // second (c.strength); segment 1 (fade 1) the second to the third.
    const auto alpha = [](float strength, float fade) {
      return static_cast<int>(std::min(std::max((std::min(strength, 1.0f) - 0.15f) * 300.0f, 0.0f),
                                       255.0f) * fade);
    };
    EXPECT_NEAR(drawn[0].rgba[3], alpha(1.0f, 2.0f / 3.0f), 1) << "older, previous left";
    EXPECT_NEAR(drawn[2].rgba[3], alpha(c.strength, 2.0f / 3.0f), 1) << "older, current left";
    EXPECT_NEAR(drawn[6].rgba[3], c.alpha, 1) << "newer, corner 3";
    EXPECT_NEAR(drawn[8].rgba[3], c.alpha, 1) << "newer, current left";
  }
}

TEST_F(CarTracks, SegmentsAreMudColouredQuadsAlongTheTrack) {
  struct Case {
    float texMul;
    uint8_t rgb[3];
  };
  const Case cases[] = {{1.0f, {34, 24, 10}}, {2.0f, {136, 96, 40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texMul);
    gTerrainTexMul = c.texMul;
    track_ = TyreTrack{};
    Frame(1000, 1.0f);
    const std::vector<Corner> drawn = Frame(1100, 1.0f);
    ASSERT_EQ(drawn.size(), 6u);
    for (const Corner& corner : drawn) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(corner.rgba[k], c.rgb[k]);
    }
    // Corners 0, 1, 2 then 3, 1, 2: u along the track (previous pair 0),
    // v across it (left 0); the batcher hands v over as 1 - v.
    const float expectedST[6][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 0}, {1, 1}};
    const float expectedX[6] = {10.0f, 10.0f, 11.0f, 11.0f, 10.0f, 11.0f};
    const float expectedY[6] = {0.0f, 2.0f, 0.0f, 2.0f, 2.0f, 0.0f};
    for (int i = 0; i < 6; ++i) {
      EXPECT_FLOAT_EQ(drawn[i].s, expectedST[i][0]) << i;
      EXPECT_FLOAT_EQ(drawn[i].t, expectedST[i][1]) << i;
      EXPECT_FLOAT_EQ(drawn[i].x, expectedX[i]) << i;
      EXPECT_FLOAT_EQ(drawn[i].y, expectedY[i]) << i;
      EXPECT_FLOAT_EQ(drawn[i].z, 100.0f) << i;
    }
  }
  // Behind the camera nothing is drawn.
  track_ = TyreTrack{};
  car_.AddTyreTrack(&track_, 1000, Vec3{0, 0, -100}, 1, 1, Vec3{0, 2, -100}, 1, 1);
  car_.AddTyreTrack(&track_, 1100, Vec3{1, 0, -100}, 1, 1, Vec3{1, 2, -100}, 1, 1);
  EXPECT_EQ(track_.Count(), 1);
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
