// The generated sample objects as the game loads them: their mesh folders
// hold consistent faces and inward normals, and they draw lit and textured
// (the frame kept when GROLVANE_TEST_ARTIFACTS names a folder). Runs in the
// data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "GlTestSupport.h"
#include "render/Camera.h"
#include "render/MeshDirectory.h"
#include "terrain/TerrainManagger.h"

namespace {

struct SampleObject {
  const char* folder;
  int8_t textureCount;  // files in "txt/"
  float x;              // where the frame shows it, draw units
  float turn;           // degrees about the vertical axis
};

const SampleObject kObjects[] = {
    {"objects/rock", 1, -120, 20},
    {"objects/tree", 2, 0, 0},
    {"objects/fencepost", 1, 110, 30},
};

Vec3 Position(const Mesh& mesh, int vertex) {
  return Vec3{mesh.vertices[vertex].x, mesh.vertices[vertex].y, mesh.vertices[vertex].z};
}

// (P2 - P1) x (P0 - P1), the direction Mesh::ComputeNormals gives the face.
Vec3 Winding(const Mesh& mesh, const MeshFace& face) {
  Vec3 edge2 = Position(mesh, face.vertex[2]);
  edge2.Sub(Position(mesh, face.vertex[1]));
  Vec3 edge0 = Position(mesh, face.vertex[0]);
  edge0.Sub(Position(mesh, face.vertex[1]));
  Vec3 normal;
  edge2.CrossTo(&normal, edge0);
  normal.Normalize();
  return normal;
}

class MeshSampleDataTest : public gl_test::DisplayTest {};

TEST_F(MeshSampleDataTest, FaceNormalsFollowTheWindingAndTexturesAreTheObjectsOwn) {
  for (const SampleObject& sample : kObjects) {
    SCOPED_TRACE(sample.folder);
    MeshObject object;
    ASSERT_TRUE(object.Load(sample.folder, 10));
    const Mesh& mesh = object.mesh;
    ASSERT_GT(mesh.faceCount, 0);
    for (int f = 0; f < mesh.faceCount; ++f) {
      const MeshFace& face = mesh.faces[f];
      EXPECT_GT(Winding(mesh, face).Dot(mesh.faceNormals[f]), 0.99f) << "face " << f;
      for (int k = 0; k < 3; ++k) {
        EXPECT_GT(mesh.CornerNormal(f, k).Dot(mesh.faceNormals[f]), 0.0f) << "face " << f;
      }
      EXPECT_TRUE(face.texture == 10 || (sample.textureCount > 1 && face.texture == 12))
          << "face " << f << " word " << face.texture;
    }
  }
}

// A top face has a normal pointing down into the object, and the object
// stands on y = 0.
TEST_F(MeshSampleDataTest, ObjectsStandOnTheirFootWithTheirTopsFacingDown) {
  for (const SampleObject& sample : kObjects) {
    SCOPED_TRACE(sample.folder);
    MeshObject object;
    ASSERT_TRUE(object.Load(sample.folder, 0));
    const Mesh& mesh = object.mesh;
    float lowest = 1e9f, highest = -1e9f;
    int highestFace = 0;
    for (int f = 0; f < mesh.faceCount; ++f) {
      for (int vertex : mesh.faces[f].vertex) {
        const float y = mesh.vertices[vertex].y;
        lowest = std::min(lowest, y);
        if (y > highest) highest = y, highestFace = f;
      }
    }
    EXPECT_NEAR(lowest, 0.0f, 0.5f);
    EXPECT_GT(highest, 10.0f);
    EXPECT_LT(mesh.faceNormals[highestFace].y, 0.0f);
  }
}

TEST_F(MeshSampleDataTest, TheObjectsDrawLitAndTextured) {
  gRasteriser.SetRenderMode(0);
  gRasteriser.SetClearColour(0xFFD8B070u);
  gRasteriser.Clear();
  // The eye above and in front, looking down a little toward -z; world y up.
  Matrix4 look;
  look.SetRotationX(170.0f);
  Camera camera;
  camera.position.Set(0, 110, 300);
  camera.SetMatrices(Matrix4{}, look);
  gLightIntensity = 1.0f;
  const Vec3 sun{0.5f, -0.7f, -0.5f};  // from the upper left, behind the eye
  MeshObject objects[3];
  for (int i = 0; i < 3; ++i) {
    const SampleObject& sample = kObjects[i];
    const int base = 10 * i;
    ASSERT_TRUE(objects[i].Load(sample.folder, base));
    objects[i].LoadTextures(sample.folder, sample.textureCount, base);
    Mesh& mesh = objects[i].mesh;
    mesh.light = 230;
    // As the car drawing does: rotation in the view matrix, position taken
    // off the viewer's.
    Matrix4 turn;
    turn.SetRotationY(sample.turn);
    Camera::SetViewMatrix(turn);
    camera.drawPosition.x -= sample.x;
    mesh.Draw(camera, sun, 0);
    camera.drawPosition.x += sample.x;
    EXPECT_EQ(mesh.inView, 0) << "the loaders' box reaches past the view and leaves it";
  }
  gRasteriser.Flush(0);
  const gl_test::Frame frame = gl_test::KeepFrame("mesh_sample_objects", 640, 480);
  // Something of each object covers the middle of its column.
  const int columns[3] = {128, 320, 496};
  for (int i = 0; i < 3; ++i) {
    int covered = 0;
    for (int y = 0; y < 480; ++y) {
      for (int dx = -20; dx <= 20; ++dx) {
        if (!(frame.At(columns[i] + dx, y) == frame.At(0, 0))) ++covered;
      }
    }
    EXPECT_GT(covered, 200) << kObjects[i].folder;
  }
}

}  // namespace
