// Clip codes, projection and copying of the vertex record.

#include <gtest/gtest.h>

#include <cmath>

#include "render/Camera.h"
#include "render/RasterVertex.h"
#include "render/VertexCache.h"

namespace {

// Saves the view values the vertex operations read, and puts them back.
class VertexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNearPlane = 1.0f;
    gFarPlane = 2000.0f;
    gViewHalfWidth = 320.0f;
    gViewHalfHeight = 240.0f;
  }
  void TearDown() override {
    gNearPlane = savedNear;
    gFarPlane = savedFar;
    gViewHalfWidth = savedHalfWidth;
    gViewHalfHeight = savedHalfHeight;
  }

 private:
  float savedNear = gNearPlane;
  float savedFar = gFarPlane;
  float savedHalfWidth = gViewHalfWidth;
  float savedHalfHeight = gViewHalfHeight;
};

// The twelve floats of the record, in order.
float RasterVertex::*const kFloats[] = {
    &RasterVertex::x, &RasterVertex::y, &RasterVertex::z, &RasterVertex::sx,
    &RasterVertex::sy, &RasterVertex::u, &RasterVertex::v, &RasterVertex::invZ,
    &RasterVertex::r, &RasterVertex::g, &RasterVertex::b, &RasterVertex::a,
};

RasterVertex VertexAt(float x, float y, float z) {
  RasterVertex vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
  return vertex;
}

struct ClipCase {
  float x, y, z;
  float nearPlane, farPlane;
  int16_t code;
};

TEST_F(VertexTest, ClipCodesFollowTheSixPlanesWithStrictComparisons) {
  const ClipCase cases[] = {
      {5.0f, 0.0f, 5.0f, 1.0f, 2000.0f, 0},  // on the right plane: inside
      {5.01f, 0.0f, 5.0f, 1.0f, 2000.0f, CLIP_RIGHT},
      {-5.01f, 0.0f, 5.0f, 1.0f, 2000.0f, CLIP_LEFT},
      {0.0f, 5.01f, 5.0f, 1.0f, 2000.0f, CLIP_BELOW},
      {0.0f, -6.0f, 5.0f, 1.0f, 2000.0f, CLIP_ABOVE},
      {-5.0f, -5.0f, 5.0f, 1.0f, 2000.0f, 0},
      {6.0f, 6.0f, 5.0f, 1.0f, 2000.0f, CLIP_RIGHT | CLIP_BELOW},
      {-6.0f, -6.0f, 5.0f, 1.0f, 2000.0f, CLIP_LEFT | CLIP_ABOVE},
      // Near set: the far plane is not tested even when z is beyond it.
      {0.0f, 0.0f, 0.5f, 1.0f, 0.25f, CLIP_NEAR},
      {0.0f, 0.0f, 1.0f, 1.0f, 2000.0f, 0},  // on the near plane: inside
      {0.0f, 0.0f, 2000.0f, 1.0f, 2000.0f, 0},
      {0.0f, 0.0f, 2000.5f, 1.0f, 2000.0f, CLIP_FAR},
      {0.0f, 0.0f, 18.0f, 17.0f, 2000.0f, 0},
      {0.0f, 0.0f, 16.0f, 17.0f, 2000.0f, CLIP_NEAR},
      // Behind the viewer x > z and y > z hold, so the left and above tests are skipped.
      {0.0f, 0.0f, -1.0f, 1.0f, 2000.0f, CLIP_RIGHT | CLIP_BELOW | CLIP_NEAR},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z << " near " << c.nearPlane
                                    << " far " << c.farPlane);
    gNearPlane = c.nearPlane;
    gFarPlane = c.farPlane;
    EXPECT_EQ(ClipCodeOfPoint(c.x, c.y, c.z), c.code);
    RasterVertex vertex = VertexAt(c.x, c.y, c.z);
    vertex.ComputeClipCode();
    EXPECT_EQ(vertex.clipCode, c.code);
    vertex.ComputeClipCodeNoFar();
    EXPECT_EQ(vertex.clipCode, c.code & ~CLIP_FAR);
  }
}

struct ProjectCase {
  float x, y, z;
  float halfWidth, halfHeight;
  float sx, sy, invZ;
};

TEST_F(VertexTest, ProjectionGivesPixelsFromTheCentreAndInverseDepth) {
  const ProjectCase cases[] = {
      {1.0f, 1.0f, 2.0f, 320.0f, 240.0f, 160.0f, 120.0f, 0.5f},
      {2.0f, -1.0f, 4.0f, 320.0f, 240.0f, 160.0f, -60.0f, 0.25f},
      {8.0f, -8.0f, 8.0f, 320.0f, 240.0f, 320.0f, -240.0f, 0.125f},  // x = z: right edge
      {1.0f, 1.0f, 2.0f, 512.0f, 384.0f, 256.0f, 192.0f, 0.5f},     // reads the halves per call
      {1.0f, 2.0f, -4.0f, 320.0f, 240.0f, -80.0f, -120.0f, -0.25f},  // behind: mirrored
      // In the viewer's plane, or too close for 1 / z: the centre, 1/z = 0.
      {3.0f, 4.0f, 0.0f, 320.0f, 240.0f, 0.0f, 0.0f, 0.0f},
      {3.0f, 4.0f, -0.0f, 320.0f, 240.0f, 0.0f, 0.0f, 0.0f},
      {3.0f, 4.0f, 1e-40f, 320.0f, 240.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const ProjectCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    gViewHalfWidth = c.halfWidth;
    gViewHalfHeight = c.halfHeight;
    RasterVertex vertex = VertexAt(c.x, c.y, c.z);
    vertex.Project();
    EXPECT_EQ(vertex.sx, c.sx);
    EXPECT_EQ(vertex.sy, c.sy);
    EXPECT_EQ(vertex.invZ, c.invZ);
    EXPECT_TRUE(std::isfinite(vertex.sx) && std::isfinite(vertex.sy) && std::isfinite(vertex.invZ));
  }
}

TEST_F(VertexTest, ProjectionTouchesOnlyScreenPositionAndInverseDepth) {
  RasterVertex vertex;
  vertex.Set(1.0f, 1.0f, 2.0f, 0.25f, 0.75f, 10.0f, 20.0f, 30.0f, 40.0f);
  vertex.clipCode = CLIP_FAR;
  vertex.spare = 77;
  vertex.Project();
  EXPECT_EQ(vertex.clipCode, CLIP_FAR);
  EXPECT_EQ(vertex.spare, 77);
  EXPECT_EQ(vertex.x, 1.0f);
  EXPECT_EQ(vertex.u, 0.25f);
  EXPECT_EQ(vertex.a, 40.0f);
}

TEST_F(VertexTest, AssignCopiesCodeAndFloatsButNotTheSpareBits) {
  RasterVertex source;
  source.clipCode = CLIP_LEFT | CLIP_NEAR;
  source.spare = 111;
  for (int i = 0; i < 12; ++i) source.*kFloats[i] = 1.5f + static_cast<float>(i);
  RasterVertex target;
  target.spare = 222;

  target.Assign(source);

  EXPECT_EQ(target.clipCode, CLIP_LEFT | CLIP_NEAR);
  EXPECT_EQ(target.spare, 222);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(target.*kFloats[i], source.*kFloats[i]) << "float " << i;
}

TEST_F(VertexTest, SetWritesNineFloatsAndKeepsCodeScreenPositionAndDepth) {
  RasterVertex vertex;
  vertex.clipCode = CLIP_ABOVE;
  vertex.sx = 5.0f;
  vertex.sy = 6.0f;
  vertex.invZ = 0.125f;

  vertex.Set(1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 255.0f, 128.0f, 64.0f, 32.0f);

  EXPECT_EQ(vertex.clipCode, CLIP_ABOVE);
  EXPECT_EQ(vertex.sx, 5.0f);
  EXPECT_EQ(vertex.sy, 6.0f);
  EXPECT_EQ(vertex.invZ, 0.125f);
  const float expected[] = {1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 255.0f, 128.0f, 64.0f, 32.0f};
  const float actual[] = {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v,
                          vertex.r, vertex.g, vertex.b, vertex.a};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(actual[i], expected[i]) << "float " << i;
}

TEST(VertexCache, AnEntryIsMissingOncePerDrawAndEveryDrawStartsEmpty) {
  VertexCache<int> cache;
  bool missing = false;
  for (int draw = 1; draw <= 3; ++draw) {
    cache.Begin(4);
    bool seen[4] = {};
    for (int i : {2, 0, 2, 3, 0, 2}) {
      int& entry = cache.Entry(i, &missing);
      EXPECT_EQ(missing, !seen[i]) << "draw " << draw << " entry " << i;
      if (missing) entry = 100 * draw + i;
      seen[i] = true;
      EXPECT_EQ(entry, 100 * draw + i) << "draw " << draw << " entry " << i;
    }
  }
  // A larger draw grows the arrays and starts empty too.
  cache.Begin(9);
  cache.Entry(2, &missing);
  EXPECT_TRUE(missing);
  cache.Entry(8, &missing);
  EXPECT_TRUE(missing);
  cache.Entry(8, &missing);
  EXPECT_FALSE(missing);
}

}  // namespace
