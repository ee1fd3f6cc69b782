// Mesh storage and the OpenGL mesh renderers, seen through a sink that
// records every triangle submitted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/MeshLighting.h"
#include "render/opengl/MeshRenderer.h"
#include "terrain/TerrainManagger.h"

namespace {

// ---------------------------------------------------------------------------
// Storage

TEST(MeshStorage, TheHundredAndFirstVertexGrowsTheArraysAndKeepsTheFirstHundred) {
  Mesh mesh;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(mesh.AddVertex(float(i), float(-i), 0.5f), i + 1);
  EXPECT_EQ(mesh.vertexCapacity, 100);
  EXPECT_EQ(mesh.AddVertex(7.0f, 8.0f, 9.0f), 101);
  EXPECT_EQ(mesh.vertexCapacity, 200);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(mesh.vertices[i].x, float(i));
    EXPECT_EQ(mesh.vertices[i].y, float(-i));
  }
  const RasterVertex& added = mesh.vertices[100];
  EXPECT_EQ(added.z, 9.0f);
  EXPECT_EQ(added.r, 255.0f);
  EXPECT_EQ(added.g, 255.0f);
  EXPECT_EQ(added.b, 255.0f);
  EXPECT_EQ(added.a, 255.0f);
}

TEST(MeshStorage, FacesGrowWithTheirNormalsAndKeepWhatWasSet) {
  Mesh mesh;
  for (int i = 0; i < 100; ++i) {
    mesh.AddFace(i, i + 1, i + 2);
    mesh.faceNormals[i].Set(float(i), 0.0f, 0.0f);
    mesh.CornerNormal(i, 2).Set(0.0f, float(i), 0.0f);
  }
  EXPECT_EQ(mesh.AddFace(1, 2, 3), 101);
  EXPECT_EQ(mesh.faceCapacity, 200);
  EXPECT_EQ(mesh.faces[100].cornerCount, 3);
  EXPECT_EQ(mesh.faces[100].vertex[2], 3);
  EXPECT_EQ(mesh.faces[150].cornerCount, 0);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(mesh.faces[i].vertex[0], i);
    EXPECT_EQ(mesh.faceNormals[i].x, float(i));
    EXPECT_EQ(mesh.CornerNormal(i, 2).y, float(i));
  }
}

TEST(MeshStorage, BoundingBoxCornersRunRoundZ0ThenZ1AndStampsAreCleared) {
  Mesh mesh;
  mesh.AddVertex(0, 0, 0);
  mesh.vertexStamps[0] = 12;
  mesh.SetBoundingBox(-1, 1, -2, 2, -3, 3);
  EXPECT_EQ(mesh.box[0].x, -1.0f);
  EXPECT_EQ(mesh.box[2].x, 1.0f);
  EXPECT_EQ(mesh.box[2].y, 2.0f);
  EXPECT_EQ(mesh.box[2].z, -3.0f);
  EXPECT_EQ(mesh.box[7].x, -1.0f);
  EXPECT_EQ(mesh.box[7].y, 2.0f);
  EXPECT_EQ(mesh.box[7].z, 3.0f);
  EXPECT_EQ(mesh.vertexStamps[0], 0);
}

TEST(MeshStorage, FreeEmptiesTheMeshForAnotherFill) {
  Mesh mesh;
  mesh.AddVertex(1, 2, 3);
  mesh.AddFace(0, 0, 0);
  mesh.Free();
  EXPECT_FALSE(mesh.vertices);
  EXPECT_FALSE(mesh.faceNormals);
  EXPECT_EQ(mesh.vertexCount + mesh.faceCount + mesh.vertexCapacity + mesh.faceCapacity, 0);
  EXPECT_EQ(mesh.AddVertex(4, 5, 6), 1);
  EXPECT_EQ(mesh.vertices[0].x, 4.0f);
}

void ExpectVec(const Vec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST(MeshNormals, OneTriangleGetsTheCrossProductOfItsEdgesEverywhere) {
  Mesh mesh;
  mesh.AddVertex(0, 0, 0);
  mesh.AddVertex(1, 0, 0);
  mesh.AddVertex(0, 1, 0);
  mesh.AddFace(0, 1, 2);
  mesh.ComputeNormals();
  ExpectVec(mesh.faceNormals[0], 0, 0, 1);
  for (int k = 0; k < 3; ++k) ExpectVec(mesh.CornerNormal(0, k), 0, 0, 1);
}

TEST(MeshNormals, CornersAtOnePositionAreSmoothedAcrossDuplicatedVertices) {
  // Two faces meeting at a right angle along x; the edge's vertices are
  // duplicated (a texture seam), so only positions tie them together.
  Mesh mesh;
  mesh.AddVertex(0, 0, 0);  // face 0: normal (0, 0, 1)
  mesh.AddVertex(1, 0, 0);
  mesh.AddVertex(0, 1, 0);
  mesh.AddVertex(1, 0, 0);  // face 1: normal (0, -1, 0), sharing the edge (0,0,0)-(1,0,0)
  mesh.AddVertex(0, 0, 0);
  mesh.AddVertex(0, 0, 1);
  mesh.AddFace(0, 1, 2);
  mesh.AddFace(4, 3, 5);
  mesh.ComputeNormals();
  ExpectVec(mesh.faceNormals[1], 0, -1, 0);
  const float half = std::sqrt(0.5f);
  ExpectVec(mesh.CornerNormal(0, 0), 0, -half, half);
  ExpectVec(mesh.CornerNormal(1, 1), 0, -half, half);
  ExpectVec(mesh.CornerNormal(0, 2), 0, 0, 1);
  ExpectVec(mesh.CornerNormal(1, 2), 0, -1, 0);
}

TEST(MeshNormals, ADegenerateFaceGetsZUpAndAddsNothingToItsNeighbours) {
  Mesh mesh;
  mesh.AddVertex(0, 0, 0);
  mesh.AddVertex(1, 0, 0);
  mesh.AddVertex(0, 1, 0);
  mesh.AddVertex(1, 0, 0);
  mesh.AddFace(3, 3, 3);  // three equal positions
  mesh.AddFace(0, 2, 1);  // normal (0, 0, -1)
  mesh.ComputeNormals();
  ExpectVec(mesh.faceNormals[0], 0, 0, 1);
  ExpectVec(mesh.CornerNormal(0, 0), 0, 0, -1);  // only face 1 counts
  ExpectVec(mesh.CornerNormal(1, 2), 0, 0, -1);
}

// ---------------------------------------------------------------------------
// Renderers

struct Submission {
  std::string kind;  // "opaque", "translucent" or "begin"
  int texture = 0;   // the word, or BeginTranslucent's count
  RasterVertex corners[3];
};

class Recorder final : public MeshTriangleSink {
 public:
  void BeginTranslucent(int n) override { calls.push_back({"begin", n, {}}); }
  void DrawTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                    int texture) override {
    Add("opaque", a, b, c, texture);
  }
  void DrawTranslucentTriangle(const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
                               int texture) override {
    Add("translucent", a, b, c, texture);
  }

  // The words of the triangles, sorted.
  std::vector<int> Words() const {
    std::vector<int> words;
    for (const Submission& call : calls) {
      if (call.kind != "begin") words.push_back(call.texture);
    }
    std::sort(words.begin(), words.end());
    return words;
  }

  std::vector<Submission> calls;

 private:
  void Add(const char* kind, const RasterVertex* a, const RasterVertex* b, const RasterVertex* c,
           int texture) {
    Submission call{kind, texture, {}};
    call.corners[0] = *a;
    call.corners[1] = *b;
    call.corners[2] = *c;
    calls.push_back(call);
  }
};

// Unit cube about the origin, two faces a side, stored normals pointing into
// the cube. Face 2s + t lies on side s: -x, +x, -y, +y, -z, +z.
void BuildCube(Mesh* mesh) {
  for (int i = 0; i < 8; ++i) {
    mesh->AddVertex(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
  }
  // Corners of each side, and its inward normal.
  const int sides[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  const float inward[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int s = 0; s < 6; ++s) {
    const int* q = sides[s];
    mesh->AddFace(q[0], q[1], q[2]);
    mesh->AddFace(q[2], q[3], q[0]);
    for (int f = 2 * s; f < 2 * s + 2; ++f) {
      mesh->faces[f].texture = f;
      mesh->faceNormals[f].Set(inward[s][0], inward[s][1], inward[s][2]);
      for (int k = 0; k < 3; ++k) {
        mesh->CornerNormal(f, k) = mesh->faceNormals[f];
        mesh->faces[f].u[k] = 0.1f * f + 0.01f * k;
        mesh->faces[f].v[k] = 0.5f + 0.01f * k;
      }
    }
  }
  mesh->SetBoundingBox(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
}

class MeshRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Camera::SetViewMatrix(Matrix4{});
    gNearPlane = 1.0f;
    gFarPlane = 2736.0f;
    gLightIntensity = 1.0f;
    std::memset(gCarLightLevels, 0, sizeof gCarLightLevels);
    std::memset(gVertexColourAdd, 0, sizeof gVertexColourAdd);
    gEnvMapTexture = 61;
    BuildCube(&cube);
  }
  void TearDown() override { std::memset(gVertexColourAdd, 0, sizeof gVertexColourAdd); }

  // Camera space = world space seen from the eye: x right, y down, z ahead.
  void Eye(float x, float y, float z) { camera.drawPosition.Set(x, y, z); }
  void Draw(Mesh& mesh, const Vec3& light = Vec3{0, 0, 1}, int headlights = 0) {
    DrawMeshLit(mesh, camera, light, headlights, recorder);
  }

  Camera camera;
  Mesh cube;
  Recorder recorder;
};

struct FacingCase {
  const char* name;
  Vec3 eye;
  std::vector<int> faces;
};

TEST_F(MeshRendererTest, ExactlyTheFacesTowardTheEyeAreSubmitted) {
  const FacingCase cases[] = {
      {"ahead along -z", {0, 0, -6}, {8, 9}},
      {"behind along +z, looking back", {0, 0, 6}, {10, 11}},
      {"off a corner: -z, +x and -y sides", {2, -3, -6}, {2, 3, 4, 5, 8, 9}},
  };
  for (const FacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.calls.clear();
    Eye(c.eye.x, c.eye.y, c.eye.z);
    // Looking back along -z: turn the camera half round about y.
    camera.matrix.SetRotationY(c.eye.z > 0 ? 180.0f : 0.0f);
    Draw(cube);
    EXPECT_EQ(recorder.Words(), c.faces);
    for (const Submission& call : recorder.calls) EXPECT_EQ(call.kind, "opaque");
  }
}

TEST_F(MeshRendererTest, SubmittedCornersAreCopiesMovedIntoCameraSpace) {
  Eye(0, 0, -6);
  Draw(cube);
  ASSERT_EQ(recorder.calls.size(), 2u);
  const Submission& first = recorder.calls[0];  // face 8: vertices 0, 1, 3
  EXPECT_EQ(first.texture, 8);
  EXPECT_FLOAT_EQ(first.corners[0].x, -0.5f);
  EXPECT_FLOAT_EQ(first.corners[0].z, 5.5f);
  EXPECT_FLOAT_EQ(first.corners[2].x, 0.5f);
  EXPECT_FLOAT_EQ(first.corners[2].y, 0.5f);
  EXPECT_FLOAT_EQ(first.corners[1].u, 0.81f);
  EXPECT_FLOAT_EQ(first.corners[1].v, 0.51f);
  EXPECT_EQ(cube.vertices[0].z, -0.5f) << "the mesh keeps its model-space positions";
}

// Every corner of every face submitted, lit or not, is its own vertex moved
// with the draw's camera, exactly as MeshToCamera moves it.
void ExpectCornersAtTheirVertices(const Mesh& mesh, const Camera& camera,
                                  const std::vector<Submission>& calls) {
  for (const Submission& call : calls) {
    if (call.kind == "begin") continue;
    const MeshFace& face = mesh.faces[call.texture & ~MESH_TEXTURE_TRANSLUCENT];
    for (int k = 0; k < 3; ++k) {
      const RasterVertex& v = mesh.vertices[face.vertex[k]];
      const Vec3 p = MeshToCamera(Vec3{v.x, v.y, v.z}, camera);
      EXPECT_EQ(call.corners[k].x, p.x) << "face " << call.texture << " corner " << k;
      EXPECT_EQ(call.corners[k].y, p.y);
      EXPECT_EQ(call.corners[k].z, p.z);
    }
  }
}

TEST_F(MeshRendererTest, EachDrawMovesTheVerticesWithItsOwnCameraAndMesh) {
  // Two draws of the cube from different eyes, then a smaller cube with the
  // same vertex numbers: no draw may keep positions of the one before.
  Mesh small;
  BuildCube(&small);
  for (int i = 0; i < small.vertexCount; ++i) small.vertices[i].x *= 0.5f;
  struct Step {
    Mesh* mesh;
    Vec3 eye;
    float turn;  // degrees about y
    bool lit;
  } const steps[] = {{&cube, {2, -3, -6}, 0.0f, true},   {&cube, {1, 2, -5}, 20.0f, true},
                     {&small, {1, 2, -5}, 20.0f, true},  {&cube, {0, 0, -6}, 0.0f, false},
                     {&small, {0, 1, -7}, 10.0f, false}, {&cube, {0, 1, -7}, 10.0f, true}};
  for (const Step& step : steps) {
    recorder.calls.clear();
    Eye(step.eye.x, step.eye.y, step.eye.z);
    camera.matrix.SetRotationY(step.turn);
    if (step.lit) {
      Draw(*step.mesh);
    } else {
      DrawMeshFaces(*step.mesh, camera, recorder);
    }
    ASSERT_FALSE(recorder.calls.empty());
    ExpectCornersAtTheirVertices(*step.mesh, camera, recorder.calls);
  }
}

TEST_F(MeshRendererTest, TranslucentFacesAreDrawnFromBehindWithHalfAlphaAndTheirWordUnflagged) {
  for (int f = 0; f < cube.faceCount; ++f) cube.faces[f].texture = f + MESH_TEXTURE_TRANSLUCENT;
  Eye(0, 0, -6);
  Draw(cube);
  ASSERT_EQ(recorder.calls.size(), 24u);
  for (size_t i = 0; i < recorder.calls.size(); i += 2) {
    EXPECT_EQ(recorder.calls[i].kind, "begin");
    EXPECT_EQ(recorder.calls[i].texture, 4);
    const Submission& triangle = recorder.calls[i + 1];
    EXPECT_EQ(triangle.kind, "translucent");
    EXPECT_EQ(triangle.texture, int(i / 2));
    for (const RasterVertex& corner : triangle.corners) EXPECT_EQ(corner.a, 128.0f);
  }
}

TEST_F(MeshRendererTest, EnvironmentMappedFacesDrawOpaqueWithTheMapAtOneTexel) {
  for (int f = 0; f < cube.faceCount; ++f) cube.faces[f].texture = MESH_ENVMAP_WORD;
  Eye(0, 0, -6);
  Draw(cube);
  ASSERT_EQ(recorder.calls.size(), 2u) << "facing still applies";
  for (const Submission& call : recorder.calls) {
    EXPECT_EQ(call.kind, "opaque");
    EXPECT_EQ(call.texture, 61);
    for (const RasterVertex& corner : call.corners) {
      EXPECT_EQ(corner.u, 1.0f);
      EXPECT_EQ(corner.v, 1.0f);
      EXPECT_EQ(corner.a, 255.0f);
    }
  }
}

TEST_F(MeshRendererTest, HiddenFacesAreSkippedTranslucentOrNot) {
  cube.faces[8].texture |= MESH_TEXTURE_HIDDEN;
  cube.faces[10].texture |= MESH_TEXTURE_HIDDEN | MESH_TEXTURE_TRANSLUCENT;
  cube.faces[11].texture |= MESH_TEXTURE_TRANSLUCENT;
  Eye(0, 0, -6);
  Draw(cube);
  EXPECT_EQ(recorder.Words(), (std::vector<int>{9, 11}));
}

TEST_F(MeshRendererTest, TheBoxDecidesInViewAndABoxBehindTheEyeDrawsNothing) {
  cube.inView = 7;
  Eye(0, 0, 6);  // looking along +z, the cube behind
  Draw(cube);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(cube.inView, 0);

  Eye(0, 0, -6);
  Draw(cube);
  EXPECT_EQ(cube.inView, 1);
  EXPECT_EQ(recorder.calls.size(), 2u);

  cube.inView = 7;
  recorder.calls.clear();
  Eye(5.8f, 0, -6);  // the box straddles the left side of the view
  Draw(cube);
  EXPECT_EQ(cube.inView, 7) << "partly in view leaves it";
  EXPECT_FALSE(recorder.calls.empty());
}

// One triangle facing the eye at (0, 0, -5), lit by light travelling +z;
// corner 0 faces the light (w = 1), corner 1 faces away (w = 0), corner 2
// half (w = 0.5).
struct LightingCase {
  const char* name;
  uint8_t light;
  float intensity;
  float tintRed;
  float lamps;  // each headlight's level
  int headlights;
  float add[3];  // gVertexColourAdd of vertex 0
  float corner0[3];
  float corner1Red;
  float corner2Red;
};

TEST_F(MeshRendererTest, LightingNumbers) {
  const LightingCase cases[] = {
      // w = 1: A = 825, B = 845 -> 255, D = 204; w = 0: A = 90, B = 110, D = 88;
      // w = 0.5: A = 208.4375, B = 228.4375, D = 182.75.
      {"full place light", 255, 1.0f, 1.0f, 0.0f, 0, {0, 0, 0}, {204, 204, 204}, 88.0f, 182.75f},
      // Red factor 0.3 x 0 + 0.7.
      {"tint", 255, 1.0f, 0.0f, 0.0f, 0, {0, 0, 0}, {142.8f, 204, 204}, 61.6f, 127.925f},
      // B = 20 without place light.
      {"no place light", 0, 1.0f, 1.0f, 0.0f, 0, {0, 0, 0}, {16, 16, 16}, 16.0f, 16.0f},
      // B = 51 / 255 x 0.5 x A + 20: 102.5, 29, 40.84375.
      {"dim place", 51, 0.5f, 1.0f, 0.0f, 0, {0, 0, 0}, {82, 82, 82}, 23.2f, 32.675f},
      // Lamps 0.4 + 0.4 > 0.5: B rises by 20 before the limit.
      {"headlit mesh", 255, 1.0f, 1.0f, 0.4f, 1, {0, 0, 0}, {204, 204, 204}, 104.0f, 198.75f},
      {"lamps on, other mesh", 255, 1.0f, 1.0f, 0.4f, 0, {0, 0, 0}, {204, 204, 204}, 88.0f,
       182.75f},
      {"lamps 0.25 + 0.25 not above 0.5", 255, 1.0f, 1.0f, 0.25f, 1, {0, 0, 0}, {204, 204, 204},
       88.0f, 182.75f},
      // Added light, clamped at 255 and at 0.
      {"colour table", 255, 1.0f, 1.0f, 0.0f, 0, {30, -250, 40.5f}, {234, 0, 244.5f}, 88.0f,
       182.75f},
      {"colour table above 255", 255, 1.0f, 1.0f, 0.0f, 0, {60, 51, 52}, {255, 255, 255}, 88.0f,
       182.75f},
  };
  Mesh triangle;
  triangle.AddVertex(-1, -1, 0);
  triangle.AddVertex(1, -1, 0);
  triangle.AddVertex(0, 1, 0);
  triangle.AddFace(0, 1, 2);
  triangle.faceNormals[0].Set(0, 0, 1);
  triangle.CornerNormal(0, 0).Set(0, 0, 1);
  triangle.CornerNormal(0, 1).Set(0, 0, -1);
  triangle.CornerNormal(0, 2).Set(0, 0.8660254f, 0.5f);
  triangle.SetBoundingBox(-1, 1, -1, 1, -1, 1);
  Eye(0, 0, -5);
  for (const LightingCase& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.calls.clear();
    triangle.light = c.light;
    gLightIntensity = c.intensity;
    triangle.tint[0] = c.tintRed;
    gCarLightLevels[0] = gCarLightLevels[1] = c.lamps;
    std::memcpy(gVertexColourAdd[0], c.add, sizeof c.add);
    Draw(triangle, Vec3{0, 0, 3}, c.headlights);  // the light is normalised
    ASSERT_EQ(recorder.calls.size(), 1u);
    const RasterVertex* corners = recorder.calls[0].corners;
    EXPECT_NEAR(corners[0].r, c.corner0[0], 1e-3f);
    EXPECT_NEAR(corners[0].g, c.corner0[1], 1e-3f);
    EXPECT_NEAR(corners[0].b, c.corner0[2], 1e-3f);
    EXPECT_NEAR(corners[1].r, c.corner1Red, 1e-3f);
    EXPECT_NEAR(corners[2].r, c.corner2Red, 1e-3f);
    EXPECT_EQ(triangle.vertices[0].r, corners[0].r) << "lit colours stay in the mesh";
  }
}

TEST_F(MeshRendererTest, TheLightTurnsIntoModelSpaceWithTheObject) {
  Mesh triangle;
  triangle.AddVertex(-1, -1, 0);
  triangle.AddVertex(1, -1, 0);
  triangle.AddVertex(0, 1, 0);
  triangle.AddFace(0, 1, 2);
  triangle.faceNormals[0].Set(0, 0, -1);  // turned half round, it faces the eye at -z
  for (int k = 0; k < 3; ++k) triangle.CornerNormal(0, k).Set(0, 0, -1);
  triangle.SetBoundingBox(-1, 1, -1, 1, -1, 1);
  Matrix4 halfTurn;
  halfTurn.SetRotationY(180.0f);
  Camera::SetViewMatrix(halfTurn);
  Eye(0, 0, -5);
  Draw(triangle, Vec3{0, 0, 1});
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_FLOAT_EQ(recorder.calls[0].corners[0].r, 204.0f);
  EXPECT_NEAR(recorder.calls[0].corners[1].x, -1.0f, 1e-5f) << "model x turned to -x";
}

TEST_F(MeshRendererTest, VerticesBeyondTheColourTableAddNothing) {
  Mesh mesh;
  for (int i = 0; i < VERTEX_COLOUR_ADD_COUNT; ++i) mesh.AddVertex(0, 0, 0);
  mesh.AddVertex(-1, -1, 0);  // vertex 3000
  mesh.AddVertex(1, -1, 0);
  mesh.AddVertex(0, 1, 0);
  mesh.AddFace(VERTEX_COLOUR_ADD_COUNT, VERTEX_COLOUR_ADD_COUNT + 1, VERTEX_COLOUR_ADD_COUNT + 2);
  mesh.faceNormals[0].Set(0, 0, 1);
  for (int k = 0; k < 3; ++k) mesh.CornerNormal(0, k).Set(0, 0, 1);
  mesh.SetBoundingBox(-1, 1, -1, 1, -1, 1);
  for (auto& entry : gVertexColourAdd) entry[0] = 40.0f;
  Eye(0, 0, -5);
  Draw(mesh);
  ASSERT_EQ(recorder.calls.size(), 1u);
  for (const RasterVertex& corner : recorder.calls[0].corners) EXPECT_FLOAT_EQ(corner.r, 204.0f);
}

TEST_F(MeshRendererTest, DrawFacesDrawsEveryFaceUnlitWithItsOwnTextureCoordinates) {
  for (int i = 0; i < cube.vertexCount; ++i) {
    cube.vertices[i].r = 10.0f;
    cube.vertices[i].g = 20.0f;
    cube.vertices[i].b = 30.0f;
    cube.vertices[i].a = 40.0f;
  }
  cube.faces[3].texture = 3 + MESH_TEXTURE_TRANSLUCENT;
  Eye(0, 0, -6);
  DrawMeshFaces(cube, camera, recorder);
  ASSERT_EQ(recorder.calls.size(), 12u) << "back faces too, no BeginTranslucent";
  for (int f = 0; f < 12; ++f) {
    const Submission& call = recorder.calls[f];
    EXPECT_EQ(call.kind, f == 3 ? "translucent" : "opaque");
    EXPECT_EQ(call.texture, f);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(call.corners[k].r, 10.0f);
      EXPECT_EQ(call.corners[k].b, 30.0f);
      EXPECT_EQ(call.corners[k].a, 40.0f);
      EXPECT_FLOAT_EQ(call.corners[k].u, 0.1f * f + 0.01f * k);
    }
  }
  EXPECT_EQ(cube.vertices[0].r, 10.0f);
}

}  // namespace
