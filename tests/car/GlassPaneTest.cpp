// Window glass on hand-built meshes: panes grouped by shared edges, the
// window faces a mesh can hold, the break threshold, the pane's states over
// time, restoring, the shard clipping at the near plane and the sides, and a
// multi-car race without glass.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "car/CarManagger.h"
#include "car/GlassPane.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "render/Camera.h"
#include "render/Mesh.h"

namespace {

constexpr int kGlassTexture = 3;

struct Triangle {
  Vec3 a, b, c;
  bool window;
};

// One face per triangle, each with vertices of its own: faces meet only
// through equal positions.
void BuildMesh(Mesh* mesh, const std::vector<Triangle>& triangles) {
  mesh->Free();
  for (const Triangle& t : triangles) {
    const int first = mesh->vertexCount;
    for (const Vec3& p : {t.a, t.b, t.c}) mesh->AddVertex(p.x, p.y, p.z);
    const int face = mesh->AddFace(first, first + 1, first + 2) - 1;
    mesh->faces[face].texture = kGlassTexture | (t.window ? MESH_TEXTURE_TRANSLUCENT : 0);
  }
  mesh->ComputeNormals();
}

// A unit square at x = 0 in the y-z plane from (y, z), as two triangles.
std::vector<Triangle> Square(float y, float z, bool window = true) {
  const Vec3 p0{0, y, z}, p1{0, y + 1, z}, p2{0, y + 1, z + 1}, p3{0, y, z + 1};
  return {{p0, p1, p2, window}, {p0, p2, p3, window}};
}

std::vector<Triangle> Join(std::vector<Triangle> a, const std::vector<Triangle>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Glass : public ::testing::Test {
 protected:
  void SetUp() override {
    gMultiCar = 0;
    gNearPlane = 2.0f;
    gCamera = Camera{};
    gCamera.drawPosition = Vec3{-50, 0, 0};
    // Looking along +x.
    gCamera.matrix.m[0] = 0;
    gCamera.matrix.m[2] = -1;
    gCamera.matrix.m[8] = 1;
    gCamera.matrix.m[10] = 0;
  }
  void TearDown() override {
    gNearPlane = 1.0f;
    gMultiCar = 0;
  }

  // Lists the mesh's windows and builds the panes; returns the pane count.
  int Build(const std::vector<Triangle>& triangles) {
    BuildMesh(&mesh_, triangles);
    CollectWindowFaces(panes_, mesh_, "test", &flags_);
    return BuildGlassPanes(panes_, mesh_);
  }
  std::vector<int> FacesOf(int pane) const {
    return std::vector<int>(panes_[pane].faces, panes_[pane].faces + panes_[pane].faceCount);
  }
  bool Hidden(int face) const { return (mesh_.faces[face].texture & MESH_TEXTURE_HIDDEN) != 0; }
  int Update(int now, int drawShards = 0) {
    return panes_[0].Update(&mesh_, now, Vec3{}, Matrix4{}, drawShards);
  }

  Mesh mesh_;
  GlassPane panes_[GLASS_PANE_LIMIT];
  int flags_ = -1;
};

TEST_F(Glass, WindowFacesSharingAnEdgeFormOnePane) {
  const Triangle a{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, true};
  const Triangle b{{0, 0, 0}, {0, 1, 1}, {0, 0, 1}, true};  // shares a's edge (0,0,0)-(0,1,1)
  const Triangle c{{0, 0, 1}, {0, 1, 1}, {0, 0, 2}, true};  // shares only b's edge
  const Triangle corner{{0, 1, 0}, {0, 3, 0}, {0, 3, 3}, true};  // touches a at one corner
  const Triangle opaque{{0, 0, 0}, {0, 1, 0}, {0, 0, -1}, false};
  const Triangle nearly{{0, 0.05f, 0.05f}, {0, 1.05f, 0.05f}, {0, 1.05f, 1.05f}, true};
  struct Case {
    const char* name;
    std::vector<Triangle> mesh;
    std::vector<std::vector<int>> panes;  // faces of each pane
  };
  const Case cases[] = {
      {"one window of two faces", {a, b}, {{0, 1}}},
      {"two windows apart", Join(Square(0, 0), Square(5, 5)), {{0, 1}, {2, 3}}},
      {"a chain listed out of order joins over two passes", {a, c, b}, {{0, 2, 1}}},
      {"a shared corner is no edge", {a, corner}, {{0}, {1}}},
      {"corners within 0.1 on every axis meet", {b, nearly}, {{0, 1}}},
      {"opaque faces are no glass", {opaque, a, opaque, b}, {{1, 3}}},
      {"no windows", {opaque}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Build(c.mesh), static_cast<int>(c.panes.size()));
    for (size_t p = 0; p < c.panes.size(); ++p) {
      EXPECT_EQ(FacesOf(static_cast<int>(p)), c.panes[p]) << "pane " << p;
      EXPECT_EQ(panes_[p].vertexCount, 3 * c.panes[p].size());
      EXPECT_EQ(panes_[p].state, GLASS_INTACT);
    }
    EXPECT_EQ(panes_[c.panes.size()].faceCount, 0u) << "no pane beyond";
  }
}

TEST_F(Glass, FiftyOneSeparateWindowsMakeFiftyPanes) {
  std::vector<Triangle> mesh;
  for (int i = 0; i < 51; ++i) {
    const float z = 10.0f * i;
    mesh.push_back({{0, 0, z}, {0, 1, z}, {0, 0, z + 1}, true});
  }
  ASSERT_EQ(Build(mesh), 50);
  for (int p = 0; p < 49; ++p) EXPECT_EQ(FacesOf(p), std::vector<int>{p});
  EXPECT_EQ(FacesOf(49), (std::vector<int>{49, 50})) << "the last pane takes what is left";
}

TEST_F(Glass, WindowFacesBeyondNinetyNineNeverBreak) {
  std::vector<Triangle> mesh;
  for (int i = 0; i < 105; ++i) {
    const float z = 10.0f * i;
    mesh.push_back({{0, 0, z}, {0, 1, z}, {0, 0, z + 1}, true});
  }
  BuildMesh(&mesh_, mesh);
  mesh_.faces[104].texture |= 0x200;
  EXPECT_EQ(CollectWindowFaces(panes_, mesh_, "test", &flags_), GLASS_FACE_LIMIT);
  EXPECT_EQ(flags_, kGlassTexture | 0x200) << "the last window face's word, not translucent";
  const GlassPane& list = panes_[GLASS_WINDOW_LIST];
  EXPECT_EQ(list.vertexCount, 3u * GLASS_FACE_LIMIT) << "every listed face keeps its corners";
  EXPECT_EQ(list.restCorners[3 * 98 + 2].z, 981.0f);
  ASSERT_EQ(BuildGlassPanes(panes_, mesh_), 50);
  // The last pane holds the listed faces 49..98, each with corners and velocities.
  EXPECT_EQ(panes_[49].faceCount, 50u);
  EXPECT_EQ(panes_[49].vertexCount, 150u);
  EXPECT_NEAR(panes_[49].velocity[149].Length(), 1.0f, 1e-5f);
  for (int f = 0; f < 105; ++f) mesh_.vertices[3 * f].y += 1.0f;
  for (int p = 0; p < 50; ++p) panes_[p].Update(&mesh_, 0, Vec3{}, Matrix4{}, 0);
  for (int f = 0; f < 105; ++f) EXPECT_EQ(Hidden(f), f < GLASS_FACE_LIMIT) << f;
}

TEST_F(Glass, ACornerMovedMoreThanFourHundredthsBreaksThePane) {
  const Triangle t{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, true};
  for (int axis = 0; axis < 3; ++axis) {
    for (float move : {0.04f, -0.04f, std::nextafter(0.04f, 1.0f), -std::nextafter(0.04f, 1.0f)}) {
      SCOPED_TRACE(testing::Message() << "axis " << axis << " by " << move);
      ASSERT_EQ(Build({t, t}), 1);
      float* coordinate[3] = {&mesh_.vertices[3].x, &mesh_.vertices[3].y, &mesh_.vertices[3].z};
      *coordinate[axis] = move;
      Update(0);
      const bool breaks = std::fabs(move) > 0.04f;
      EXPECT_EQ(panes_[0].state, breaks ? GLASS_BREAKING : GLASS_INTACT);
      EXPECT_EQ(Hidden(0), breaks);
      EXPECT_EQ(Hidden(1), breaks);
    }
  }
}

TEST_F(Glass, ABrokenPaneFliesForOneSecondAndIsWholeAfterRestore) {
  ASSERT_EQ(Build(Square(0, 0)), 1);
  GlassPane& pane = panes_[0];
  const int texture = mesh_.faces[0].texture;
  panes_[0].Update(&mesh_, 400, Vec3{1, 0, 0}, Matrix4{}, 0);
  mesh_.vertices[0].y -= 0.5f;
  Matrix4 turned;
  turned.SetRotationY(30);
  panes_[0].Update(&mesh_, 500, Vec3{3, 0, 0}, turned, 0);
  EXPECT_EQ(pane.state, GLASS_BREAKING);
  EXPECT_EQ(pane.breakTime, 500);
  EXPECT_EQ(pane.breakMatrix.m[2], turned.m[2]);
  EXPECT_EQ(pane.previousPosition.x, 2.0f) << "the car's last movement";
  const struct {
    int now;
    uint8_t state;
  } steps[] = {{700, GLASS_BREAKING}, {1499, GLASS_BREAKING}, {1500, GLASS_BROKEN}, {5000, GLASS_BROKEN}};
  for (const auto& s : steps) {
    panes_[0].Update(&mesh_, s.now, Vec3{9, 9, 9}, Matrix4{}, 0);
    EXPECT_EQ(pane.state, s.state) << s.now;
    EXPECT_EQ(pane.position.x, 3.0f) << "frozen at the break";
    EXPECT_EQ(pane.lastTime, s.now);
  }
  EXPECT_TRUE(Hidden(0) && Hidden(1));
  const Vec3 before = pane.velocity[0];
  EXPECT_EQ(pane.Restore(&mesh_), 2);
  EXPECT_EQ(pane.state, GLASS_INTACT);
  EXPECT_EQ(mesh_.faces[0].texture, texture);
  EXPECT_EQ(mesh_.faces[1].texture, texture);
  EXPECT_NE(pane.velocity[0].y, before.y) << "new shard directions";
  for (uint32_t i = 0; i < pane.vertexCount; ++i) {
    EXPECT_NEAR(pane.velocity[i].Length(), 1.0f, 1e-5f);
    EXPECT_GT(pane.velocity[i].Dot(pane.direction), 0.0f) << "outward";
  }
}

TEST_F(Glass, ShardsAreCutAtTheNearPlaneAndTheSides) {
  const auto corner = [](float x, float y, float z, float u) {
    RasterVertex v;
    v.Set(x, y, z, u, 0, 100, 100, 100, 200);
    return v;
  };
  RasterVertex out[GLASS_SHARD_CORNERS];
  // One corner behind the camera: two new corners on the near plane.
  const RasterVertex crossing[3] = {corner(0, 0, -1, 0), corner(1, 0, 5, 1), corner(-1, 0, 5, 1)};
  ASSERT_EQ(ClipShard(crossing, out), 4);
  int onPlane = 0;
  for (int k = 0; k < 4; ++k) {
    EXPECT_GE(out[k].z, gNearPlane);
    if (out[k].z == gNearPlane) {
      ++onPlane;
      EXPECT_FLOAT_EQ(out[k].u, 0.5f);
      EXPECT_FLOAT_EQ(std::fabs(out[k].x), 0.5f);
    }
  }
  EXPECT_EQ(onPlane, 2);
  // Wholly behind the camera, or wholly beside the view: nothing.
  const RasterVertex behind[3] = {corner(0, 0, -1, 0), corner(1, 0, -5, 1), corner(-1, 0, 1, 1)};
  EXPECT_EQ(ClipShard(behind, out), 0);
  const RasterVertex beside[3] = {corner(20, 0, 10, 0), corner(30, 0, 10, 1), corner(20, 1, 10, 1)};
  EXPECT_EQ(ClipShard(beside, out), 0);
  // Across the right side x = z: the cut corners lie exactly on it.
  const RasterVertex right[3] = {corner(0, 0, 10, 0), corner(20, 0, 10, 1), corner(0, 1, 10, 0)};
  const int count = ClipShard(right, out);
  ASSERT_EQ(count, 4);
  for (int k = 0; k < count; ++k) EXPECT_LE(out[k].x, out[k].z);
  EXPECT_EQ(out[1].x, out[1].z);
  EXPECT_FLOAT_EQ(out[1].u, 0.5f);
  // Inside: the triangle as it is.
  const RasterVertex inside[3] = {corner(0, 0, 10, 0), corner(1, 0, 10, 1), corner(0, 1, 10, 0)};
  ASSERT_EQ(ClipShard(inside, out), 3);
  EXPECT_EQ(out[1].x, 1.0f);
}

TEST_F(Glass, ShardsBehindTheCameraAreNotDrawn) {
  struct Case {
    const char* name;
    float cameraX;  // the camera looks along +x from here; the pane lies at x = 0
    int drawShards;
    int drawn;
  };
  const Case cases[] = {
      {"in front", -50, 1, 2}, {"behind", 50, 1, 0}, {"in front, not drawn", -50, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Build(Square(0, 0)), 1);
    gCamera.drawPosition = Vec3{c.cameraX, 0, 0};
    mesh_.vertices[0].y += 0.5f;
    Update(0);
    EXPECT_EQ(Update(100, c.drawShards), c.drawn);
    EXPECT_EQ(gCamera.drawPosition.x, c.cameraX) << "camera put back";
  }
}

TEST_F(Glass, AMultiCarRaceHasNoGlass) {
  gMultiCar = 1;
  EXPECT_EQ(Build(Square(0, 0)), 0);
  panes_[0] = panes_[GLASS_WINDOW_LIST];  // a pane as if built
  mesh_.vertices[0].y += 0.5f;
  Update(0);
  EXPECT_EQ(panes_[0].state, GLASS_INTACT);
  EXPECT_FALSE(Hidden(0));
}

TEST_F(Glass, OnlyTheLocalCarsPanesBreak) {
  auto owned = std::make_unique<RaceCar>();
  RaceCar& car = *owned;
  BuildMesh(&car.body, Square(0, 0));
  car.drawPosition = Vec3{384, 0, 384};
  car.LoadGlass();
  ASSERT_EQ(car.bodyGlassCount, 1);
  EXPECT_EQ(car.interiorGlassCount, 0);
  car.body.vertices[0].y += 0.5f;
  car.isLocal = 0;
  car.UpdateGlass();
  EXPECT_EQ(car.bodyGlass[0].state, GLASS_INTACT);
  car.isLocal = 1;
  car.UpdateGlass();
  EXPECT_EQ(car.bodyGlass[0].state, GLASS_BREAKING);
  car.RestoreGlass();
  EXPECT_EQ(car.bodyGlass[0].state, GLASS_INTACT);
  EXPECT_EQ(car.body.faces[0].texture & MESH_TEXTURE_HIDDEN, 0);
}

}  // namespace
