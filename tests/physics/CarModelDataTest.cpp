// The generated sample car's model files read through the game's readers in
// both race-mode folders: a closed box hull whose points are the body mesh's
// vertices, four wheels, one grid cell; then its setup on top.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarModelFiles.h"
#include "physics/CarPhysics.h"
#include "render/MeshDirectory.h"

namespace {

const char* const kCarFolders[] = {"car\\Desert_Fox/single", "car\\Desert_Fox/multi"};

class CarModelSampleData : public ::testing::Test {
 protected:
  void SetUp() override { gFatalPending = false; }
  void TearDown() override { gFatalPending = false; }
};

Vec3 Centre(const CarPhysics& car) {
  return {0.5f * (car.pointsMin.x + car.pointsMax.x), 0.5f * (car.pointsMin.y + car.pointsMax.y),
          0.5f * (car.pointsMin.z + car.pointsMax.z)};
}

void ExpectClosedOutwardHull(const CarPhysics& car) {
  const Vec3 centre = Centre(car);
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    const BodyTriangle& tri = car.triangles[t];
    Vec3 out;
    car.loadedPoints[tri.a].Minus(&out, centre);
    EXPECT_GT(tri.normal.Dot(out), 0.0f) << "triangle " << t;
  }
}

// Every body-mesh vertex is its hull point in file coordinates, and its
// skin coordinates put it back on that point.
void ExpectMeshOnHull(const CarPhysics& car, const MeshDirectory& mesh) {
  ASSERT_EQ(static_cast<int32_t>(mesh.vertices.size()), car.skinVertexCount);
  ASSERT_EQ(car.skinVertexCount, car.pointCount);
  for (int32_t v = 0; v < car.pointCount; ++v) {
    const Vec3& p = car.loadedPoints[v];
    EXPECT_EQ(mesh.vertices[v].x, 24.0f * p.z);
    EXPECT_EQ(mesh.vertices[v].y, -24.0f * p.x);
    EXPECT_EQ(mesh.vertices[v].z, 24.0f * p.y);
  }
  for (int32_t t = 0; t < car.triangleCount; ++t) {
    const BodyTriangle& tri = car.triangles[t];
    for (int i = 0; i < tri.listCount; ++i) {
      const Vec3& s = car.skinRestCoords[tri.vertexList[i]];
      const Vec3 *a = &car.loadedPoints[tri.a], *b = &car.loadedPoints[tri.b], *c = &car.loadedPoints[tri.c];
      const Vec3 at = {a->x + s.x * (b->x - a->x) + s.y * (c->x - a->x),
                       a->y + s.x * (b->y - a->y) + s.y * (c->y - a->y),
                       a->z + s.x * (b->z - a->z) + s.y * (c->z - a->z)};
      const Vec3& want = car.loadedPoints[tri.vertexList[i]];
      EXPECT_FLOAT_EQ(at.x, want.x);
      EXPECT_FLOAT_EQ(at.y, want.y);
      EXPECT_FLOAT_EQ(at.z, want.z);
    }
  }
}

TEST_F(CarModelSampleData, BothModesLoadABoxCarOnItsMesh) {
  for (const char* folder : kCarFolders) {
    SCOPED_TRACE(folder);
    CarPhysics car;
    CarBindings bindings;
    ASSERT_TRUE(ReadCarModelFiles(folder, CarModelPath(folder, "tor").c_str(), &car, &bindings));
    EXPECT_EQ(car.pointCount, 8);
    EXPECT_EQ(car.triangleCount, 12);
    ASSERT_EQ(car.wheelCount, 4);
    EXPECT_EQ(bindings.count, 2);
    EXPECT_NEAR(car.pointsMax.x - car.pointsMin.x, 4.0f, 1e-5f);
    EXPECT_NEAR(car.pointsMax.y - car.pointsMin.y, 1.8f, 1e-5f);
    EXPECT_NEAR(car.pointsMax.z - car.pointsMin.z, 1.8f, 1e-5f);
    // The box's offset is the mesh's minimum corner (mesh axes: 24 z, 24 y, -24 x).
    EXPECT_FLOAT_EQ(car.box[3], car.pointsMin.z);
    EXPECT_FLOAT_EQ(car.box[4], car.pointsMin.y);
    EXPECT_FLOAT_EQ(car.box[5], -car.pointsMax.x);
    for (int32_t w = 0; w < 4; ++w) {
      EXPECT_LT(car.wheels[w].position.y, car.pointsMin.y + 0.5f);
      EXPECT_LT(std::fabs(car.wheels[w].position.x), car.pointsMax.x);
    }
    EXPECT_EQ(car.gridBounds[1] - car.gridBounds[0], 0);
    ExpectClosedOutwardHull(car);
    MeshDirectory mesh;
    ASSERT_TRUE(mesh.Read(folder));
    ExpectMeshOnHull(car, mesh);
    EXPECT_FALSE(gFatalPending);
  }
}

TEST_F(CarModelSampleData, SetupLoadsOnTheModel) {
  const GameConfig saved = gGameConfig;
  std::strcpy(gGameConfig.engineName, "2.5P_4L");
  CarPhysics car;
  CarBindings bindings;
  const char* folder = kCarFolders[0];
  ASSERT_TRUE(ReadCarModelFiles(folder, CarModelPath(folder, "tor").c_str(), &car, &bindings));
  EXPECT_EQ(car.LoadCarSetup(folder), 0);
  EXPECT_FALSE(gFatalPending);
  EXPECT_GT(car.mass, 0.0f);
  gGameConfig = saved;
}

}  // namespace
