// The Glide back end's drawing against the recording Glide: the sorted
// buffer's limits, the order and state of its groups at the frame's end,
// the immediate scratch polygon, points, and polygons clipped to the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GlideRecorder.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/glide/GlideBackEnd.h"

namespace rec = glide_recorder;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A vertex at (sx, sy) from the screen centre; its red channel names it.
RasterVertex At(float sx, float sy, float invZ = 0.5f, float name = 0.0f) {
  RasterVertex v;
  v.sx = sx;
  v.sy = sy;
  v.invZ = invZ;
  v.r = name;
  v.g = 10.0f;
  v.b = 20.0f;
  v.a = 200.0f;
  return v;
}

// n corners round a small circle at the centre, all at one depth.
std::vector<RasterVertex> Polygon(int n, float invZ = 0.5f, float name = 0.0f) {
  std::vector<RasterVertex> corners;
  for (int i = 0; i < n; ++i) {
    const float angle = 6.2831853f * float(i) / float(n);
    corners.push_back(At(10.0f * std::cos(angle), 10.0f * std::sin(angle), invZ, name));
  }
  return corners;
}

class GlideDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    rec::Reset();
    gScreenWidth = 640.0f;
    gScreenHeight = 480.0f;
    gScreenHalfWidth = 320.0f;
    gScreenHalfHeight = 240.0f;
    gTextureManagger.FreeAll();
    gTextureManagger.Init(0);
    std::vector<uint16_t> texels(64, 0x7777);
    ASSERT_EQ(gTextureManagger.CreateTexture(10, texels.data(), 8, 8), 0);
    gSortBuffer.Empty();
    gSortBuffer.currentKey = 5;
    gBlendState = BLEND_OPAQUE;
    rec::ClearCalls();
  }
  void TearDown() override {
    gSortBuffer.Empty();
    gTextureManagger.FreeAll();
  }

  // Fills the buffer with records of `size` vertices.
  void Fill(int records, int size) {
    const std::vector<RasterVertex> polygon = Polygon(size);
    for (int i = 0; i < records; ++i) ASSERT_TRUE(gSortBuffer.Add(size, polygon.data(), 0));
  }
  // The names (red) of the drawn polygons' first corners, in draw order.
  static std::vector<int> DrawnNames() {
    std::vector<int> names;
    for (const rec::Call* draw : rec::Draws()) names.push_back(int(draw->vertices[0].r));
    return names;
  }
};

TEST_F(GlideDrawing, SortBufferRefusesWhatItCannotHold) {
  struct Submission {
    int count;
    float invZ;
    bool kept;
  };
  struct Case {
    const char* name;
    int records, size;  // filled before
    std::vector<Submission> submissions;
  };
  const Case cases[] = {
      {"a polygon reaching 6000 vertices, then a smaller one", 599, 10, {{10, 0.5f, false}, {9, 0.5f, true}}},
      {"the 2000th triangle would reach 6000 vertices", 1999, 3, {{3, 0.5f, false}}},
      {"fewer than 3 vertices", 0, 0, {{2, 0.5f, false}, {1, 0.5f, false}, {0, 0.5f, false}, {-4, 0.5f, false}}},
      {"a 1/z that is not finite", 0, 0, {{4, kNaN, false}, {3, kInf, false}, {3, -kInf, false}}},
      {"a 1/z of zero is kept", 0, 0, {{3, 0.0f, true}}},
      {"a large polygon", 0, 0, {{200, 0.5f, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSortBuffer.Empty();
    Fill(c.records, c.size);
    for (const Submission& s : c.submissions) {
      const int before = gSortBuffer.RecordCount();
      std::vector<RasterVertex> polygon = Polygon(s.count > 0 ? s.count : 1);
      polygon.back().invZ = s.invZ;
      gRasteriser.DrawScreenPolygon(s.count, polygon.data(), 0);
      EXPECT_EQ(gSortBuffer.RecordCount(), before + (s.kept ? 1 : 0)) << s.count << " vertices";
    }
  }
  gSortBuffer.Empty();
  gRasteriser.DrawScreenPolygon(3, nullptr, 0);
  const RasterVertex corner = At(0, 0, kNaN);
  gRasteriser.DrawTranslucentTriangle(&corner, &corner, &corner, 0);
  EXPECT_EQ(gSortBuffer.RecordCount(), 0);
}

TEST_F(GlideDrawing, GroupsAreDrawnInKeyOrderEachFarToNearWithTheirOwnState) {
  struct Filed {
    int code;  // sort-group code
    float invZ;
    int name;
  };
  // Filed out of order; code 99 is no group and leaves the key as it was (0 -> key 5).
  const Filed filed[] = {{2, 0.1f, 61}, {0, 0.9f, 52}, {99, 0.1f, 51}, {6, 0.2f, 11},
                         {7, 0.3f, 21}, {3, 0.5f, 1},  {1, 0.6f, 41}, {4, 0.1f, 31},
                         {100, 0.2f, 100}, {5, 0.4f, 40}, {2, 0.05f, 60}};
  for (const Filed& f : filed) {
    gRasteriser.SetSortGroup(f.code);
    const std::vector<RasterVertex> polygon = Polygon(3, f.invZ, float(f.name));
    gRasteriser.DrawTranslucentTriangle(&polygon[0], &polygon[1], &polygon[2], 0);
  }
  grFogMode(2);
  gSortBuffer.Flush();

  EXPECT_EQ(DrawnNames(), (std::vector<int>{1, 11, 21, 31, 40, 41, 51, 52, 60, 61, 100}));
  for (const rec::Call* draw : rec::Draws()) {
    const int name = int(draw->vertices[0].r);
    SCOPED_TRACE(name);
    const rec::State& s = draw->state;
    const std::vector<int> blend(s.blend, s.blend + 4);
    EXPECT_EQ(s.depthMask, 0) << "translucent polygons write no depth";
    EXPECT_EQ(s.alphaCompare, 7);
    EXPECT_EQ(s.fogMode, name / 10 == 1 ? 0 : 2) << "group 1 has no fog";
    if (name / 10 == 6) {
      EXPECT_EQ(blend, (std::vector<int>{4, 4, 4, 0})) << "additive";
      EXPECT_EQ(s.depthCompare, 7) << "without depth test";
    } else if (name / 10 == 2 || name / 10 == 4) {
      EXPECT_EQ(blend, (std::vector<int>{1, 5, 4, 0})) << "source alpha";
      EXPECT_EQ(s.depthCompare, 3);
    } else {
      EXPECT_EQ(blend, (std::vector<int>{5, 1, 4, 0})) << "one minus source alpha";
      EXPECT_EQ(s.depthCompare, 3);
    }
  }
  const rec::State after = rec::calls.back().state;
  EXPECT_EQ(after.fogMode, 2);
  EXPECT_EQ(after.depthCompare, 3);
  EXPECT_EQ(after.depthMask, 1);
  EXPECT_EQ(std::vector<int>(after.blend, after.blend + 4), (std::vector<int>{4, 0, 4, 0}));
  EXPECT_EQ(after.alphaCompare, 4) << "opaque texels pass the alpha test again";
  EXPECT_EQ(after.alphaReference, 250);
  EXPECT_EQ(gBlendState, BLEND_OPAQUE);
}

TEST_F(GlideDrawing, EqualDepthsKeepTheirOrderAndSizesPickTheCall) {
  gRasteriser.SetSortGroup(0);
  const std::vector<RasterVertex> a = Polygon(3, 0.5f, 1), b = Polygon(4, 0.5f, 2);
  const std::vector<RasterVertex> other = Polygon(3, 0.5f, 9), c = Polygon(5, 0.5f, 3);
  gRasteriser.DrawScreenPolygon(3, a.data(), 0);
  gRasteriser.DrawScreenPolygon(4, b.data(), 0);
  gRasteriser.SetSortGroup(3);
  gRasteriser.DrawScreenPolygon(3, other.data(), 0);
  gRasteriser.SetSortGroup(0);
  gRasteriser.DrawScreenPolygon(5, c.data(), 0);
  grFogMode(0);  // whatever the fog was, the flush turns it back on while the game has it on
  gSortBuffer.Flush();
  EXPECT_EQ(rec::Texts("grFogMode").back(), "grFogMode(2)");
  EXPECT_EQ(DrawnNames(), (std::vector<int>{9, 1, 2, 3}));
  const auto draws = rec::Draws();
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[1]->name, "grDrawTriangle");
  EXPECT_EQ(draws[2]->name, "grDrawPolygonVertexList");
  EXPECT_EQ(draws[2]->vertices.size(), 4u);
  EXPECT_EQ(draws[3]->vertices.size(), 5u);
}

// With the fog turned off by the game (the menu), a flush leaves it off,
// also after the unfogged group: the table left by a race does not darken
// the polygons drawn after it.
TEST_F(GlideDrawing, AFlushLeavesTheFogOffWhileTheGameHasItOff) {
  const bool fogOn = gFogOn;
  gFogOn = false;
  grFogMode(0);
  for (int code : {6, 0}) {
    gRasteriser.SetSortGroup(code);
    const std::vector<RasterVertex> polygon = Polygon(3, 0.5f, float(code));
    gRasteriser.DrawScreenPolygon(3, polygon.data(), 0);
  }
  gSortBuffer.Flush();
  gFogOn = fogOn;
  ASSERT_EQ(rec::Draws().size(), 2u);
  for (const rec::Call* draw : rec::Draws()) EXPECT_EQ(draw->state.fogMode, 0);
  EXPECT_EQ(rec::calls.back().state.fogMode, 0);
  for (const std::string& text : rec::Texts("grFogMode")) EXPECT_EQ(text, "grFogMode(0)");
}

TEST_F(GlideDrawing, VerticesTakeTheTexturesScalesAndSnapToSixteenths) {
  std::vector<uint16_t> texels(256 * 256, 0);
  ASSERT_EQ(gTextureManagger.CreateTexture(10, texels.data(), 256, 256), 1);
  RasterVertex v = At(10.03f, -5.5f, 0.5f);
  v.u = 0.5f;
  v.v = 0.25f;
  gRasteriser.DrawTriangle(&v, &v, &v, 1);
  gRasteriser.DrawTranslucentTriangle(&v, &v, &v, 1);
  gSortBuffer.Flush();
  const auto draws = rec::Draws();
  ASSERT_EQ(draws.size(), 2u);
  for (const rec::Call* draw : draws) {
    const GrVertex& g = draw->vertices[0];
    EXPECT_EQ(g.x, 330.0f) << "330.03 to the nearest 1/16";
    EXPECT_EQ(g.y, 234.5f);
    EXPECT_EQ(g.oow, 0.5f);
    EXPECT_EQ(g.tmuvtx[0].oow, 0.5f);
    EXPECT_EQ(g.tmuvtx[0].sow, 0.5f * 0.5f * 256.0f);
    EXPECT_EQ(g.tmuvtx[0].tow, 0.25f * 0.5f * -256.0f) << "t runs the other way";
    EXPECT_EQ(g.a, 200.0f);
    EXPECT_EQ(draw->state.sourceAddress, gTextureManagger.TextureAddress(1));
  }
}

TEST_F(GlideDrawing, ImmediatePolygonsAreDrawnAtOnceUpToTheScratchSize) {
  const std::vector<RasterVertex> largest = Polygon(GLIDE_SCRATCH_VERTICES);
  const std::vector<RasterVertex> tooMany = Polygon(GLIDE_SCRATCH_VERTICES + 1);
  gRasteriser.DrawPolygon(GLIDE_SCRATCH_VERTICES, largest.data(), 0);
  gRasteriser.DrawPolygon(GLIDE_SCRATCH_VERTICES + 1, tooMany.data(), 0);
  gRasteriser.DrawPolygon(2, largest.data(), 0);
  gRasteriser.DrawQuad(4, largest.data(), 0, 0, 1);  // the translucent flag is not used
  const auto draws = rec::Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->vertices.size(), size_t(GLIDE_SCRATCH_VERTICES));
  EXPECT_EQ(draws[1]->vertices.size(), 4u);
  EXPECT_EQ(gSortBuffer.RecordCount(), 0);
}

TEST_F(GlideDrawing, PointsOffTheScreenOrBehindAreNotDrawn) {
  struct Case {
    float sx, sy, invZ;
    bool drawn;
  };
  const Case cases[] = {{0, 0, 0.5f, true},     {-320, -240, 0.5f, true}, {320, 240, 0.0f, true},
                        {-321, 0, 0.5f, false}, {0, 241, 0.5f, false},    {0, 0, -0.1f, false},
                        {kNaN, 0, 0.5f, false}, {0, 0, kNaN, false}};
  for (const Case& c : cases) {
    rec::ClearCalls();
    const RasterVertex v = At(c.sx, c.sy, c.invZ);
    gRasteriser.DrawPoint(&v);
    EXPECT_EQ(rec::Draws().size(), c.drawn ? 1u : 0u) << c.sx << ", " << c.sy << " at " << c.invZ;
  }
}

TEST_F(GlideDrawing, ClippedPolygonsKeepTheirPartOnTheScreen) {
  struct Case {
    const char* name;
    std::vector<RasterVertex> polygon;
    int corners;  // of the filed record; 0 = nothing filed
  };
  const Case cases[] = {
      {"inside", {At(-10, -10), At(10, -10), At(10, 10), At(-10, 10)}, 4},
      {"wholly left", {At(-500, -10), At(-400, -10), At(-400, 10)}, 0},
      {"wholly below", {At(0, 300), At(10, 300), At(10, 400)}, 0},
      {"across the left edge", {At(-400, -10), At(-300, -10), At(-300, 10), At(-400, 10)}, 4},
      {"over every edge", {At(-1000, -1000), At(1000, -1000), At(1000, 1000), At(-1000, 1000)}, 4},
      {"a triangle cut by all four edges", {At(0, -400), At(500, 300), At(-500, 300)}, 6},
      {"twelve corners", Polygon(GLIDE_CLIP_VERTICES), GLIDE_CLIP_VERTICES},
      {"thirteen corners", Polygon(GLIDE_CLIP_VERTICES + 1), 0},
      {"two corners", {At(0, 0), At(10, 10)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSortBuffer.Empty();
    rec::ClearCalls();
    gRasteriser.DrawClippedPolygon(int(c.polygon.size()), c.polygon.data(), 0);
    EXPECT_EQ(gSortBuffer.RecordCount(), c.corners > 0 ? 1 : 0);
    if (c.corners == 0) continue;
    gSortBuffer.Flush();
    const auto draws = rec::Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(int(draws[0]->vertices.size()), c.corners);
    for (const GrVertex& v : draws[0]->vertices) {
      EXPECT_GE(v.x, 0.0f);
      EXPECT_LE(v.x, 640.0f);
      EXPECT_GE(v.y, 0.0f);
      EXPECT_LE(v.y, 480.0f);
    }
  }
}

TEST_F(GlideDrawing, ClippingPutsNewCornersOnTheEdgeWithTheirFieldsInterpolated) {
  RasterVertex left = At(-420, 0, 0.25f), right = At(-220, 0, 0.75f);
  left.u = 0.0f;
  right.u = 1.0f;
  left.r = 0.0f;
  right.r = 200.0f;
  RasterVertex top = right;
  top.sy = -100.0f;
  const RasterVertex triangle[3] = {left, right, top};
  gRasteriser.DrawClippedPolygon(3, triangle, 0);
  gSortBuffer.Flush();
  const auto draws = rec::Draws();
  ASSERT_EQ(draws.size(), 1u);
  bool onEdge = false;
  for (const GrVertex& v : draws[0]->vertices) {
    if (v.x != 0.0f || v.y != 240.0f) continue;
    onEdge = true;  // halfway from left to right
    EXPECT_FLOAT_EQ(v.r, 100.0f);
    EXPECT_FLOAT_EQ(v.oow, 0.5f);
    EXPECT_FLOAT_EQ(v.tmuvtx[0].sow, 0.5f * 0.5f * 256.0f);
  }
  EXPECT_TRUE(onEdge);
}

}  // namespace
