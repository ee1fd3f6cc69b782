// The generated sample car's meshes against its physical model, in both
// race-mode folders: every body vertex lies where the skin formula over its
// hull triangle puts it, the axle beams where their wheels put them; the
// meshes keep within what the car loader takes; the drawn wheel is the
// physics' wheel, and at rest the tyres stand on the ground under the
// arches with clear ground under the sills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "SampleCar.h"
#include "physics/CarSetup.h"
#include "render/MeshDirectory.h"

namespace {

const char* const kCarFolders[] = {"car\\Desert_Fox/single", "car\\Desert_Fox/multi"};
constexpr float kUnits = 24.0f;        // drawing units per physics unit
constexpr float kTolerance = 0.002f;   // drawing units

// A mesh vertex as the loader places it for a car of the setup's size: the
// file holds (x, z, y) at size 1.
Vec3 MeshVertex(const MeshDirectory& mesh, int i, float size = 1.0f) {
  const Vec3& f = mesh.vertices[i];
  return {f.x * size, f.z * size, f.y * size};
}

// The body-frame point P drawn at mesh (24 Pz, 24 Py, -24 Px).
Vec3 Drawn(const Vec3& p) { return {kUnits * p.z, kUnits * p.y, -kUnits * p.x}; }

void ExpectNear(const Vec3& got, const Vec3& want, const char* what, int vertex) {
  EXPECT_NEAR(got.x, want.x, kTolerance) << what << " vertex " << vertex;
  EXPECT_NEAR(got.y, want.y, kTolerance) << what << " vertex " << vertex;
  EXPECT_NEAR(got.z, want.z, kTolerance) << what << " vertex " << vertex;
}

Vec3 Combine(const Vec3& base, float a, const Vec3& da, float b, const Vec3& db, float c, const Vec3& dc) {
  return {base.x + a * da.x + b * db.x + c * dc.x, base.y + a * da.y + b * db.y + c * dc.y,
          base.z + a * da.z + b * db.z + c * dc.z};
}

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

class SampleCarBody : public samplecar::SampleCarTest {
 protected:
  // Model files and setup of a folder; the wheels' "jeep.ker" points kept
  // before the setup moves them onto their mounts.
  void LoadFolder(const char* folder, CarPhysics* car, CarBindings* bindings, std::vector<Vec3>* ker) {
    ASSERT_TRUE(ReadCarModelFiles(folder, CarModelPath(folder, "tor").c_str(), car, bindings));
    for (int32_t w = 0; w < car->wheelCount; ++w) ker->push_back(car->wheels[w].position);
    ASSERT_EQ(car->LoadCarSetup(folder), 0);
    ASSERT_FALSE(gFatalPending);
  }
};

TEST_F(SampleCarBody, EveryBodyVertexIsWhereItsSkinOrItsAxlePutsIt) {
  for (const char* folder : kCarFolders) {
    SCOPED_TRACE(folder);
    CarPhysics car;
    CarBindings bindings;
    std::vector<Vec3> ker;
    LoadFolder(folder, &car, &bindings, &ker);
    MeshDirectory body;
    ASSERT_TRUE(body.Read(folder));
    const int count = static_cast<int>(body.vertices.size());
    ASSERT_EQ(car.skinVertexCount, count);
    std::vector<int> owners(count, 0);
    // Skin: P = Pa + s (Pb - Pa) + t (Pc - Pa) + 24 u N, N = (Pb - Pa) x (Pc - Pa) x size / size^2.
    for (int32_t t = 0; t < car.triangleCount; ++t) {
      const BodyTriangle& tri = car.triangles[t];
      const Vec3& a = car.loadedPoints[tri.a];
      const Vec3 e1 = Minus(car.loadedPoints[tri.b], a), e2 = Minus(car.loadedPoints[tri.c], a);
      Vec3 n;
      e1.CrossTo(&n, e2);
      n.ScaleInPlace(car.carSize * car.invSizeSquared * kUnits);
      for (int i = 0; i < tri.listCount; ++i) {
        const int v = tri.vertexList[i];
        ASSERT_GE(v, 0);
        ASSERT_LT(v, count);
        ++owners[v];
        const Vec3& s = car.skinRestCoords[v];
        ExpectNear(MeshVertex(body, v, car.carSize), Drawn(Combine(a, s.x, e1, s.y, e2, s.z, n)), "skin", v);
      }
    }
    // Axle beams: Q = sO + u (P_A - sO) + v (P_B - sO) + w s K at the wheels'
    // points, which the setup places at the car's size s.
    ASSERT_EQ(bindings.count, 2);
    const float size = car.carSize;
    for (Vec3& point : ker) point.ScaleInPlace(size);
    for (int32_t k = 0; k < bindings.count; ++k) {
      const CarBinding& beam = bindings.records[k];
      EXPECT_EQ(beam.first, 2 * k);
      EXPECT_EQ(beam.second, 2 * k + 1);
      Vec3 origin = beam.pointA, axis = beam.pointB;
      origin.ScaleInPlace(size);
      axis.ScaleInPlace(size);
      const Vec3 e1 = Minus(ker[beam.first], origin), e2 = Minus(ker[beam.second], origin);
      EXPECT_GE(beam.vertices.size(), 16u) << "a beam and its differential";
      for (size_t i = 0; i < beam.vertices.size(); ++i) {
        const int v = beam.vertices[i];
        ASSERT_LT(v, count);
        ++owners[v];
        const Vec3& c = beam.offsets[i];
        ExpectNear(MeshVertex(body, v, size), Drawn(Combine(origin, c.x, e1, c.y, e2, c.z, axis)), "beam", v);
      }
    }
    for (int v = 0; v < count; ++v) EXPECT_EQ(owners[v], 1) << "vertex " << v << " placed once";
  }
}

// What the car loader takes, and the loader's placement: the body's minimum
// corner is the first triple of "jeep.box" (file order), so the body stays
// on its hull.
TEST_F(SampleCarBody, MeshesKeepWithinTheLoaderAndTheBoxHoldsTheMinimumCorner) {
  struct Mesh {
    const char* sub;
    uint16_t highestNumber;
  };
  // Numbers 4 and 5: the driver's and co-driver's figures (in the interior 4
  // is the co-driver's).
  const Mesh meshes[] = {{"", 5}, {"/belso", 4}, {"/kerek", 0}};
  for (const char* folder : kCarFolders) {
    SCOPED_TRACE(folder);
    CarPhysics car;
    CarBindings bindings;
    std::vector<Vec3> ker;
    LoadFolder(folder, &car, &bindings, &ker);
    size_t counts[3] = {};
    for (int m = 0; m < 3; ++m) {
      const std::string path = std::string(folder) + meshes[m].sub;
      SCOPED_TRACE(path);
      MeshDirectory mesh;
      ASSERT_TRUE(mesh.Read(path.c_str()));
      counts[m] = mesh.vertices.size();
      ASSERT_GT(mesh.vertices.size(), 0u);
      ASSERT_GT(mesh.faces.size(), 0u);
      EXPECT_LE(mesh.faces.size(), 32767u);
      bool used[6] = {};
      for (const MeshDirectoryFace& face : mesh.faces) {
        for (uint16_t v : face.vertex) ASSERT_LT(v, mesh.vertices.size());
        ASSERT_LE(face.textureValue, meshes[m].highestNumber);
        used[face.textureValue] = true;
        Vec3 n;
        Minus(MeshVertex(mesh, face.vertex[1]), MeshVertex(mesh, face.vertex[0]))
            .CrossTo(&n, Minus(MeshVertex(mesh, face.vertex[2]), MeshVertex(mesh, face.vertex[0])));
        EXPECT_GT(n.Length(), 1e-6f) << "no degenerate face";
        EXPECT_GT(n.Dot(face.faceNormal), 0.0f) << "the stored normal agrees with the winding";
      }
      for (uint16_t number = 0; number <= meshes[m].highestNumber; ++number) {
        EXPECT_TRUE(used[number]) << "number " << number;
      }
      if (m == 0) {
        Vec3 low = MeshVertex(mesh, 0, car.carSize);
        for (size_t v = 0; v < mesh.vertices.size(); ++v) {
          const Vec3 p = MeshVertex(mesh, static_cast<int>(v), car.carSize);
          low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        }
        EXPECT_FLOAT_EQ(kUnits * car.box[0], low.x);
        EXPECT_FLOAT_EQ(kUnits * car.box[1], low.z);
        EXPECT_FLOAT_EQ(kUnits * car.box[2], low.y);
      }
    }
    EXPECT_LE(counts[0], 3000u) << "body";
    EXPECT_LE(counts[1], counts[0]) << "the interior within the body's vertex count";
    std::printf("%s: body %zu, interior %zu, wheel %zu vertices\n", folder, counts[0], counts[1], counts[2]);
  }
}

// The wheel mesh is drawn centred on its vertex mean, axle along x, at the
// car's size: its tread is the physics' tyre, 24 drawing units to one
// physics unit.
TEST_F(SampleCarBody, TheDrawnWheelIsThePhysicsWheel) {
  CarPhysics car;
  CarBindings bindings;
  std::vector<Vec3> ker;
  LoadFolder(kCarFolders[0], &car, &bindings, &ker);
  MeshDirectory wheel;
  ASSERT_TRUE(wheel.Read("car\\Desert_Fox/single\\kerek"));
  Vec3 mean;
  float radius = 0.0f, halfWidth = 0.0f;
  for (size_t v = 0; v < wheel.vertices.size(); ++v) {
    const Vec3 p = MeshVertex(wheel, static_cast<int>(v), car.carSize);
    mean.Add(p);
    radius = std::max(radius, std::sqrt(p.y * p.y + p.z * p.z));
    halfWidth = std::max(halfWidth, std::fabs(p.x));
  }
  mean.ScaleInPlace(1.0f / static_cast<float>(wheel.vertices.size()));
  EXPECT_NEAR(mean.x, 0.0f, 1e-3f);
  EXPECT_NEAR(mean.y, 0.0f, 1e-3f);
  EXPECT_NEAR(mean.z, 0.0f, 1e-3f);
  const Wheel& physics = car.wheels[0];
  std::printf("wheel: drawn radius %.3f half width %.3f; physics x 24: %.3f, %.3f\n", radius, halfWidth,
              kUnits * physics.radius, kUnits * physics.halfWidth);
  // The suspension's rolling-radius factor moves the physics' tyre by a few
  // percent either way.
  EXPECT_NEAR(radius, kUnits * physics.radius, 0.04f * kUnits * physics.radius);
  EXPECT_NEAR(halfWidth, kUnits * physics.halfWidth, 0.1f * kUnits * physics.halfWidth);
  const float base = physics.radius / gTyreRadiusFactor / car.carSize;
  EXPECT_GE(base, 0.38f) << "about a tenth of the body's length";
  EXPECT_LE(base, 0.42f);
}

TEST_F(SampleCarBody, AtRestTheTyresStandOnTheGroundAndTheSillsClearIt) {
  CarPhysics car;
  Load(car);
  car.PlaceCar(72.0f, 82.0f, 1.0f, 0.0f);  // the level plain
  for (int32_t i = 0; i < 300; ++i) Step(car, 0, 0, CONTROL_MAX);
  for (int32_t w = 0; w < car.wheelCount; ++w) {
    const Wheel& wheel = car.wheels[w];
    const float above = wheel.position.y - GroundHeightAt(wheel.position.x, wheel.position.z);
    Vec3 local;
    car.WorldToLocal(&local, wheel.position);
    std::printf("wheel %d: centre %.4f above the ground (radius %.4f), body frame (%.3f, %.3f, %.3f)\n", w,
                above, wheel.radius, local.x, local.y, local.z);
    EXPECT_NEAR(above, wheel.radius, 0.03f * wheel.radius) << "wheel " << w;
  }
  const float ground = GroundHeightAt(car.position.x, car.position.z);
  float lowest = 1e9f;
  for (int32_t p = 0; p < car.pointCount; ++p) {
    Vec3 world = car.position;
    world.Add(car.rotatedPoints[p]);
    lowest = std::min(lowest, world.y - ground);
  }
  std::printf("body origin %.4f above the ground, lowest hull point %.4f\n", car.position.y - ground, lowest);
  EXPECT_GT(lowest, 0.3f * car.carSize) << "clear ground under the hull";
  // The springs carry the car at the share of its size it has at its design
  // size (the body origin 0.786 units up at size 1): with the design size's
  // springs the smaller car sank as far as the large one (0.766 of its size)
  // and rolled 1.4 times as far in a turn, and bots turning at 30 on the HUD
  // overturned.
  EXPECT_NEAR((car.position.y - ground) / car.carSize, 0.786f, 0.005f) << "the ride height at the car's size";
}

}  // namespace
