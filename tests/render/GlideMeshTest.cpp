// The Glide build's mesh renderers, seen through the recording double of that
// build's rasteriser: every vertex moved and projected once per draw, faces of
// a mesh partly in view clipped to it, the full lighting level, and the sky
// dome's faces never cut at the far plane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/Camera.h"
#include "render/Mesh.h"
#include "support/ScreenPolygonRecorder.h"
#include "terrain/DrawCamera.h"

namespace {

using screen_polygons::gSubmitted;
using screen_polygons::OnScreen;
using screen_polygons::Submitted;

constexpr float kHalf = 10.0f;  // half the cube's side
constexpr int kWord = 3;        // the cube's texture word

// A cube centred on the origin, its faces wound so that their normals point
// into it, as the loaders leave them.
void BuildCube(Mesh* cube) {
  for (int k = 0; k < 8; ++k) {
    cube->AddVertex((k & 1) ? kHalf : -kHalf, (k & 2) ? kHalf : -kHalf, (k & 4) ? kHalf : -kHalf);
  }
  const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& q : quads) {
    cube->AddFace(q[0], q[1], q[2]);
    cube->AddFace(q[0], q[2], q[3]);
  }
  cube->ComputeNormals();
  for (int f = 0; f < cube->faceCount; ++f) {
    MeshFace& face = cube->faces[f];
    face.texture = kWord;
    const RasterVertex& a = cube->vertices[face.vertex[0]];
    const RasterVertex& b = cube->vertices[face.vertex[1]];
    const RasterVertex& c = cube->vertices[face.vertex[2]];
    const Vec3 centre = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
    if (centre.Dot(cube->faceNormals[f]) > 0.0f) std::swap(face.vertex[1], face.vertex[2]);
  }
  cube->ComputeNormals();
  cube->SetBoundingBox(-kHalf, kHalf, -kHalf, kHalf, -kHalf, kHalf);
}

// A camera on the z axis at depth eyeZ looking along +z.
Camera Looking(float eyeZ) { return terrain_test::LookAlong({0.0f, 0.0f, eyeZ}, {0, 0, 1}); }

class GlideMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_polygons::Clear();
    Camera::SetViewMatrix(Matrix4{});
    BuildCube(&cube_);
  }
  Mesh cube_;
  const Vec3 light_ = {0.0f, 1.0f, 0.0f};
};

TEST_F(GlideMeshTest, ACubeWhollyInViewIsDrawnAsTrianglesOfItsOwnProjectedVertices) {
  cube_.Draw(Looking(-200.0f), light_, 0);
  EXPECT_EQ(cube_.inView, 1);
  ASSERT_FALSE(gSubmitted.empty());
  EXPECT_LE(gSubmitted.size(), 6u) << "the faces toward the viewer only";
  for (const Submitted& drawn : gSubmitted) {
    EXPECT_EQ(drawn.kind, screen_polygons::TRIANGLE);
    EXPECT_EQ(drawn.texture, kWord);
    for (const RasterVertex& v : drawn.vertices) {
      EXPECT_TRUE(OnScreen(v));
      EXPECT_EQ(v.clipCode, 0);
      // Full level: a corner's colour is the light level itself, not 0.8 of it.
      EXPECT_GT(v.r, 0.8f * 110.0f);
    }
  }
}

TEST_F(GlideMeshTest, ACubePartlyInViewIsClippedAndEachVertexMovedOncePerDraw) {
  // Drawn wholly in view first: inView says 1 until the box leaves the view.
  cube_.Draw(Looking(-200.0f), light_, 0);
  ASSERT_EQ(cube_.inView, 1);
  // The viewer 2 units before the near face, which the sides cut.
  int previous = cube_.vertexStamps[cube_.faces[0].vertex[0]];
  for (int draw = 0; draw < 2; ++draw) {
    SCOPED_TRACE(draw);
    screen_polygons::Clear();
    cube_.Draw(Looking(-kHalf - 2.0f), light_, 0);
    EXPECT_EQ(cube_.inView, 1) << "a straddling box leaves inView as it was";
    ASSERT_FALSE(gSubmitted.empty());
    int cut = 0;
    for (const Submitted& drawn : gSubmitted) {
      EXPECT_EQ(drawn.kind, screen_polygons::POLYGON) << "clipped although inView says 1";
      if (drawn.vertices.size() != 3) ++cut;
      for (const RasterVertex& v : drawn.vertices) EXPECT_TRUE(OnScreen(v));
    }
    EXPECT_GT(cut, 0);
    // Every vertex of a drawn face carries this draw's stamp: one move and
    // one projection per draw, however many faces share it.
    const int stamp = cube_.vertexStamps[cube_.faces[0].vertex[0]];
    EXPECT_EQ(stamp, previous + 1);
    previous = stamp;
    for (int f = 0; f < cube_.faceCount; ++f) {
      for (int vertex : cube_.faces[f].vertex) {
        if (cube_.vertexStamps[vertex] != 0) {
          EXPECT_EQ(cube_.vertexStamps[vertex], stamp);
        }
      }
    }
  }
}

TEST_F(GlideMeshTest, TheDomesFacesReachBeyondTheFarPlane) {
  const float farPlane = gFarPlane;
  // The viewer inside the cube, which reaches 10 units around it: with
  // the far plane at 5 every face would go, were it cut there.
  gFarPlane = 5.0f;
  cube_.DrawFaces(Looking(0.0f), nullptr);
  gFarPlane = farPlane;
  ASSERT_FALSE(gSubmitted.empty());
  for (const Submitted& drawn : gSubmitted) {
    EXPECT_EQ(drawn.kind, screen_polygons::POLYGON);
    for (const RasterVertex& v : drawn.vertices) EXPECT_TRUE(OnScreen(v));
  }
}

}  // namespace
