// The car mesh loader on hand-built car folders: placement with a car size,
// the winding fix, smoothing over at most eight faces, texture words, the
// figure folders of a two-seater, every refused folder naming its file, the
// body's vertex-to-face lists and the normals after the body moves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "tests/car/CarFolderFixture.h"

namespace {

using car_test::BoxMesh;
using car_test::Bytes;
using car_test::CarFolder;
using car_test::LoaderCar;
using car_test::MeshFiles;
using car_test::NoBindings;

constexpr int kFirstTexture = 20;

void ExpectNear(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

Vec3 At(const Mesh& mesh, int i) {
  return {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
}

Vec3 UnitCross(const Mesh& mesh, int f) {
  Vec3 p0 = At(mesh, mesh.faces[f].vertex[0]);
  Vec3 e1 = At(mesh, mesh.faces[f].vertex[1]), e2 = At(mesh, mesh.faces[f].vertex[2]);
  e1.Sub(p0);
  e2.Sub(p0);
  e1.Cross(e2);
  e1.Normalize();
  return e1;
}

class CarMeshLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    gMultiCar = 0;
    car_.firstTexture = kFirstTexture;
  }
  void TearDown() override {
    gFatalPending = false;
    gMultiCar = 0;
  }

  // The car folder with a box body (texture 1), box interior and box wheel.
  void WriteCar(const MeshFiles& body, const MeshFiles& interior, const MeshFiles& wheel,
                const std::string& tng = NoBindings()) {
    body.Write(folder_.Folder(), "car/Test/");
    interior.Write(folder_.Folder(), "car/Test/belso/");
    wheel.Write(folder_.Folder(), "car/Test/kerek/");
    folder_.WriteModel(static_cast<int>(body.vertices.size()), kBoxCorner, tng);
  }
  void WriteStandardCar() { WriteCar(Body(), Interior(), Wheel()); }
  static MeshFiles Body() { return BoxMesh({10, 20, 30}, {4, 2, 6}, 1); }
  static MeshFiles Interior() { return BoxMesh({10, 21, 30}, {3, 1, 5}, 0); }
  static MeshFiles Wheel() { return BoxMesh({5, 1, 2}, {1, 2, 2}, 0); }

  void Load() {
    car_.LoadCarMesh(&car_.body, &car_.interior, "Test");
    car_.LoadWheelMesh(&car_.wheel, "Test");
  }

  static constexpr Vec3 kBoxCorner{1, 2, 3};
  CarFolder folder_;
  LoaderCar car_;
};

TEST_F(CarMeshLoad, PlacesTheBodyOnTheBoxCornerScaledByTheCarSize) {
  folder_.WriteSetup(2.0f);
  WriteStandardCar();
  Load();
  ASSERT_FALSE(gFatalPending);
  EXPECT_NE(car_.physics.modelFlags & CAR_MODEL_FILES_LOADED, 0);
  EXPECT_FLOAT_EQ(car_.bodyScale, 2.0f);
  // The box's first triple (1, 2, 3) in file order is (1, 3, 2) in mesh
  // axes; the setup's size scales it with the body: the minimum corner lands
  // at (2, 6, 4) and every vertex keeps its place relative to it, doubled.
  const Vec3 low{6, 24, 18}, corner{2, 6, 4};
  // Where file vertex i of `files` must be: (v - from) x 2 + to.
  const auto placed = [](const MeshFiles& files, int i, const Vec3& from, const Vec3& to) {
    Vec3 want = files.MeshVertex(i);
    want.Sub(from);
    want.ScaleInPlace(2.0f);
    want.Add(to);
    return want;
  };
  ASSERT_EQ(car_.body.vertexCount, 8);
  for (int i = 0; i < 8; ++i)
    ExpectNear(At(car_.body, i), placed(Body(), i, low, corner), "body vertex");
  ExpectNear(car_.body.box[0], corner, "box low corner");
  ExpectNear(car_.body.box[6], Vec3{18, 30, 12}, "box high corner");
  // The interior takes the body's transform, the same numbers kept twice.
  ExpectNear(car_.interiorMean, car_.bodyMean, "interior mean");
  ExpectNear(car_.interiorOffset, car_.bodyOffset, "interior offset");
  for (int i = 0; i < 8; ++i) {
    const Vec3 want = placed(Interior(), i, low, corner);
    ExpectNear(At(car_.interior, i), want, "interior vertex");
    ExpectNear(car_.physics.meshLoadedPositions[i], want, "physics copy of the interior");
  }
  // The wheel is centred on its mean and scaled.
  for (int i = 0; i < 8; ++i)
    ExpectNear(At(car_.wheel, i), placed(Wheel(), i, Vec3{5, 2, 1}, Vec3{}), "wheel vertex");
}

TEST_F(CarMeshLoad, EndsWithTheSkinDirtyTheListsBuiltAndTheDamageScaled) {
  WriteStandardCar();
  Load();
  ASSERT_FALSE(gFatalPending);
  for (int t = 0; t < car_.physics.triangleCount; ++t)
    EXPECT_EQ(car_.physics.triangles[t].dirty, 1);
  ASSERT_NE(car_.physics.vertexFaces, nullptr);
  EXPECT_EQ(car_.physics.meshVertexCount, 8);
  for (int v = 0; v < 8; ++v) {
    int uses = 0;
    for (int f = 0; f < car_.body.faceCount; ++f) {
      for (int corner : car_.body.faces[f].vertex) uses += corner == v ? 1 : 0;
    }
    EXPECT_EQ(car_.physics.vertexFaces[v][0], uses);
  }
  // Face normals from the placed corners.
  for (int f = 0; f < car_.body.faceCount; ++f)
    ExpectNear(car_.body.faceNormals[f], UnitCross(car_.body, f), "face normal");
  // The setup's thresholds (1.0) times the interior's extremes: the largest
  // z, the highest y and the z of the vertex that set it.
  float front = -1e10f, top = -1e10f, topZ = -1e10f;
  for (int i = 0; i < car_.interior.vertexCount; ++i) {
    const Vec3 v = At(car_.interior, i);
    if (v.y > top) {
      top = v.y;
      topZ = std::fmax(topZ, v.z);
    }
    front = std::fmax(front, v.z);
  }
  EXPECT_FLOAT_EQ(car_.physics.damageFactors[0], front);
  EXPECT_FLOAT_EQ(car_.physics.damageFactors[1], top);
  EXPECT_FLOAT_EQ(car_.physics.damageFactors[2], topZ);
}

TEST_F(CarMeshLoad, FacesTurnedAgainstTheirNormalSwapTheirLastTwoCorners) {
  MeshFiles wheel = Wheel();
  wheel.faces.clear();
  wheel.AddFace(0, 1, 3, 0);
  wheel.AddFace(0, 1, 3, 0, true);
  wheel.faces[1].normals[1] = Vec3{0, 1, 0};
  wheel.faces[1].normals[2] = Vec3{0, 0, 1};
  MeshFiles body = Body();
  body.AddFace(0, 1, 3, 1, true);
  WriteCar(body, Interior(), wheel);
  Load();
  ASSERT_FALSE(gFatalPending);
  const MeshFace& kept = car_.wheel.faces[0];
  EXPECT_EQ(kept.vertex[1], 1);
  EXPECT_EQ(kept.vertex[2], 3);
  const MeshFace& swapped = car_.wheel.faces[1];
  EXPECT_EQ(swapped.vertex[0], 0);
  EXPECT_EQ(swapped.vertex[1], 3);
  EXPECT_EQ(swapped.vertex[2], 1);
  EXPECT_FLOAT_EQ(swapped.u[1], 2.0f);
  EXPECT_FLOAT_EQ(swapped.v[1], 12.0f);
  EXPECT_FLOAT_EQ(swapped.u[2], 1.0f);
  EXPECT_FLOAT_EQ(swapped.v[2], 11.0f);
  // The wheel keeps its corner normals as read, exchanged with the corners.
  ExpectNear(car_.wheel.CornerNormal(1, 1), Vec3{0, 0, 1}, "corner normal 1");
  ExpectNear(car_.wheel.CornerNormal(1, 2), Vec3{0, 1, 0}, "corner normal 2");
  const MeshFace& bodyFace = car_.body.faces[12];
  EXPECT_EQ(bodyFace.vertex[1], 3);
  EXPECT_EQ(bodyFace.vertex[2], 1);
}

TEST_F(CarMeshLoad, VertexNormalsAverageTheFirstEightFacesOnly) {
  // A fan of ten faces round vertex 0, each stored with its own tilted normal.
  MeshFiles body;
  body.vertices.push_back({0, 0, 0});
  for (int j = 0; j < 10; ++j) {
    const float a = 0.6f * static_cast<float>(j);
    body.vertices.push_back({std::cos(a), std::sin(a), 0.0f});
  }
  std::vector<Vec3> normals;
  for (int j = 0; j < 10; ++j) {
    body.AddFace(0, static_cast<uint16_t>(1 + j), static_cast<uint16_t>(1 + (j + 1) % 10), 1);
    Vec3 n = body.faces.back().faceNormal;
    n.Add(Vec3{0.1f * static_cast<float>(j), 0.0f, 0.05f});
    n.Normalize();
    body.faces.back().faceNormal = n;
    normals.push_back(n);
  }
  WriteCar(body, Interior(), Wheel());
  Load();
  ASSERT_FALSE(gFatalPending);
  Vec3 centre;
  for (int j = 0; j < 8; ++j) centre.Add(normals[j]);
  centre.DivideBy(8.0f);
  for (int f = 0; f < 10; ++f) ExpectNear(car_.body.CornerNormal(f, 0), centre, "centre corner");
  // Rim vertex 2 lies in faces 0 and 1: their mean, not normalised.
  Vec3 rim = normals[0];
  rim.Add(normals[1]);
  rim.DivideBy(2.0f);
  ExpectNear(car_.body.CornerNormal(0, 2), rim, "rim corner");
  ExpectNear(car_.body.CornerNormal(1, 1), rim, "rim corner of the next face");
}

TEST_F(CarMeshLoad, TextureNumbersBecomeTheCarsTextureWords) {
  struct Case {
    int network;
    std::vector<uint16_t> bodyNumbers;
    std::vector<int> bodyWords;
    bool envCentre;
  };
  const int translucentWindow = (kFirstTexture + 3) | MESH_TEXTURE_TRANSLUCENT;
  const Case cases[] = {
      {0, {0, 1, 2, 3, 7}, {20, 21, 22, translucentWindow, 27}, false},
      {1, {0, 1, 2, 3, 7}, {20, 21, 22, MESH_ENVMAP_WORD, 27}, true},
      {1, {0, 1, 2, 5, 7}, {20, 21, 22, 25, 27}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    gMultiCar = c.network;
    MeshFiles body = Body();
    for (size_t f = 0; f < c.bodyNumbers.size(); ++f) body.faces[f].texture = c.bodyNumbers[f];
    MeshFiles interior = Interior();
    const uint16_t interiorNumbers[4] = {0, 3, 4, 6};
    for (int f = 0; f < 4; ++f) interior.faces[f].texture = interiorNumbers[f];
    MeshFiles wheel = Wheel();
    wheel.faces[0].texture = 2;
    WriteCar(body, interior, wheel);
    LoaderCar car;
    car.firstTexture = kFirstTexture;
    car.LoadCarMesh(&car.body, &car.interior, "Test");
    car.LoadWheelMesh(&car.wheel, "Test");
    ASSERT_FALSE(gFatalPending);
    for (size_t f = 0; f < c.bodyWords.size(); ++f)
      EXPECT_EQ(car.body.faces[f].texture, c.bodyWords[f]);
    const int interiorWords[4] = {20, translucentWindow, 25, 26};
    for (int f = 0; f < 4; ++f) EXPECT_EQ(car.interior.faces[f].texture, interiorWords[f]);
    EXPECT_EQ(car.wheel.faces[0].texture, 22);
    EXPECT_EQ(car.wheel.faces[1].texture, 20);
    Vec3 want;
    if (c.envCentre) {
      for (int k = 0; k < 3; ++k) want.Add(At(car.body, car.body.faces[3].vertex[k]));
      want.DivideBy(3.0f);
    }
    ExpectNear(car.body.envCentre, want, "environment-map centre");
  }
}

TEST_F(CarMeshLoad, TwoSeatersTakeTheirFigureFolders) {
  struct Case {
    int twoSeater;
    uint8_t driverFemale, coDriverFemale;
    int bodyVertices;      // identifies the body folder
    int interiorVertices;  // belso 8, belso_girl 6
  };
  const Case cases[] = {{0, 1, 1, 8, 8}, {1, 1, 0, 9, 8}, {1, 0, 1, 10, 6}};
  MeshFiles girl = Interior();
  girl.vertices.resize(6);
  girl.faces.resize(2);
  girl.Write(folder_.Folder(), "car/Test/belso_girl/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodyVertices);
    WriteCar(Body(), Interior(), Wheel());
    MeshFiles figureBody = Body();
    for (int extra = 8; extra < c.bodyVertices; ++extra) figureBody.vertices.push_back({0, 0, 0});
    const std::string figure =
        std::to_string(c.driverFemale) + std::to_string(c.coDriverFemale) + "/";
    if (c.twoSeater != 0) {
      figureBody.Write(folder_.Folder(), "car/Test/" + figure);
      folder_.WriteModel(c.bodyVertices, kBoxCorner, NoBindings(), figure);
      folder_.Write("car/Test/jeep.tor", "");  // must not be read
    }
    folder_.WriteVisual(c.twoSeater);
    gGameConfig.driverFemale = c.driverFemale;
    gGameConfig.coDriverFemale = c.coDriverFemale;
    LoaderCar car;
    car.LoadCarMesh(&car.body, &car.interior, "Test");
    ASSERT_FALSE(gFatalPending);
    EXPECT_EQ(car.twoSeater, c.twoSeater);
    EXPECT_EQ(car.body.vertexCount, c.bodyVertices);
    EXPECT_EQ(car.physics.skinVertexCount, c.bodyVertices);
    EXPECT_EQ(car.interior.vertexCount, c.interiorVertices);
  }
}

// A folder the loader refuses: the fatal message names the file.
struct Refusal {
  const char* name;
  std::function<void(MeshFiles* body, MeshFiles* interior, MeshFiles* wheel, int* torEntries,
                     std::string* tng)>
      change;
  const char* file;
};

std::vector<Refusal> Refusals() {
  return {
      {"body without vertices",
       [](MeshFiles* b, MeshFiles*, MeshFiles*, int* tor, std::string*) {
         b->vertices.clear();
         *tor = 0;
       },
       "car\\Test\\verticle.dat"},
      {"body without faces",
       [](MeshFiles* b, MeshFiles*, MeshFiles*, int*, std::string*) { b->faces.clear(); },
       "car\\Test\\faces.dat"},
      {"interior without vertices",
       [](MeshFiles*, MeshFiles* i, MeshFiles*, int*, std::string*) { i->vertices.clear(); },
       "car\\Test\\belso\\verticle.dat"},
      {"wheel without faces",
       [](MeshFiles*, MeshFiles*, MeshFiles* w, int*, std::string*) { w->faces.clear(); },
       "car\\Test\\kerek\\faces.dat"},
      {"tor count other than the body's",
       [](MeshFiles*, MeshFiles*, MeshFiles*, int* tor, std::string*) { *tor = 7; },
       "car\\Test\\verticle.dat"},
      {"tng vertex beyond the body",
       [](MeshFiles*, MeshFiles*, MeshFiles*, int*, std::string* tng) {
         *tng =
             Bytes().U16(1).U16(0).U16(1).Vec(0, 0, 0).Vec(0, 0, 1).U16(1).U16(8).Vec(1, 0, 0).data;
       },
       "car\\Test\\jeep.tng"},
      {"interior larger than the body",
       [](MeshFiles*, MeshFiles* i, MeshFiles*, int*, std::string*) {
         i->vertices.push_back({0, 0, 0});
       },
       "car\\Test\\belso\\verticle.dat"},
      {"body above 3000 vertices",
       [](MeshFiles* b, MeshFiles*, MeshFiles*, int* tor, std::string*) {
         b->vertices.resize(3001, Vec3{1, 1, 1});
         *tor = 3001;
       },
       "car\\Test\\verticle.dat"},
      {"body above 32767 faces",
       [](MeshFiles* b, MeshFiles*, MeshFiles*, int*, std::string*) {
         b->faces.resize(32768, b->faces[0]);
       },
       "car\\Test\\faces.dat"},
  };
}

TEST_F(CarMeshLoad, RefusedFoldersAreFatalNamingTheFile) {
  for (const Refusal& r : Refusals()) {
    SCOPED_TRACE(r.name);
    MeshFiles body = Body(), interior = Interior(), wheel = Wheel();
    int tor = 8;
    std::string tng = NoBindings();
    r.change(&body, &interior, &wheel, &tor, &tng);
    body.Write(folder_.Folder(), "car/Test/");
    interior.Write(folder_.Folder(), "car/Test/belso/");
    wheel.Write(folder_.Folder(), "car/Test/kerek/");
    folder_.WriteModel(tor, kBoxCorner, tng);
    gFatalPending = false;
    LoaderCar car;
    testing::internal::CaptureStderr();
    car.LoadCarMesh(&car.body, &car.interior, "Test");
    if (!gFatalPending) car.LoadWheelMesh(&car.wheel, "Test");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending);
    EXPECT_NE(output.find(r.file), std::string::npos) << output;
    // Nothing after the refusal ran: no lists for the body.
    if (std::string(r.name) != "wheel without faces") {
      EXPECT_EQ(car.physics.vertexFaces, nullptr);
    }
  }
}

MeshFace Face(int a, int b, int c) {
  MeshFace face;
  face.cornerCount = 3;
  face.vertex[0] = a;
  face.vertex[1] = b;
  face.vertex[2] = c;
  return face;
}

TEST(CarBodyAdjacency, ListsTheFirstEightFacesAndSkipsCornersOutsideTheMesh) {
  std::vector<MeshFace> faces;
  for (int f = 0; f < 10; ++f) faces.push_back(Face(0, 1 + f % 2, 2));
  faces.push_back(Face(3, 4, -1));  // corners outside a four-vertex mesh
  CarPhysics physics;
  physics.BuildAdjacency(4, nullptr, static_cast<int>(faces.size()), faces.data());
  ASSERT_NE(physics.vertexFaces, nullptr);
  EXPECT_EQ(physics.meshVertexCount, 4);
  EXPECT_EQ(physics.vertexFaces[0][0], 8);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(physics.vertexFaces[0][k], k - 1);
  EXPECT_EQ(physics.vertexFaces[1][0], 5);
  EXPECT_EQ(physics.vertexFaces[2][0], 8);
  EXPECT_EQ(physics.vertexFaces[3][0], 1);
  EXPECT_EQ(physics.vertexFaces[3][1], 10);
  // A second call replaces the first table (the leak check sees the old one freed).
  physics.BuildAdjacency(2, nullptr, 1, faces.data());
  EXPECT_EQ(physics.meshVertexCount, 2);
  EXPECT_EQ(physics.vertexFaces[0][0], 1);
  EXPECT_EQ(physics.vertexFaces[1][0], 1);
}

TEST_F(CarMeshLoad, NormalsFollowAMovedVertex) {
  WriteStandardCar();
  Load();
  ASSERT_FALSE(gFatalPending);
  std::vector<Vec3> interiorCorners(
      car_.interior.cornerNormals.get(),
      car_.interior.cornerNormals.get() + car_.interior.faceCount * 3);
  car_.body.vertices[7].y += 5.0f;
  // Corner 0 of face 0 on top of corner 1: a face without area.
  car_.body.vertices[car_.body.faces[0].vertex[0]].x =
      car_.body.vertices[car_.body.faces[0].vertex[1]].x;
  car_.body.vertices[car_.body.faces[0].vertex[0]].y =
      car_.body.vertices[car_.body.faces[0].vertex[1]].y;
  car_.body.vertices[car_.body.faces[0].vertex[0]].z =
      car_.body.vertices[car_.body.faces[0].vertex[1]].z;
  car_.RecomputeCarNormals();
  ExpectNear(car_.body.faceNormals[0], Vec3{}, "degenerate face");
  for (int f = 1; f < car_.body.faceCount; ++f)
    ExpectNear(car_.body.faceNormals[f], UnitCross(car_.body, f), "face normal");
  for (int f = 0; f < car_.body.faceCount; ++f) {
    for (int k = 0; k < 3; ++k) {
      const int v = car_.body.faces[f].vertex[k];
      Vec3 mean;
      const int16_t* entry = car_.physics.vertexFaces[v];
      for (int j = 1; j <= entry[0]; ++j) mean.Add(car_.body.faceNormals[entry[j]]);
      mean.DivideBy(static_cast<float>(entry[0]));
      ExpectNear(car_.body.CornerNormal(f, k), mean, "corner normal");
      EXPECT_TRUE(std::isfinite(car_.body.CornerNormal(f, k).x));
    }
  }
  for (int f = 0; f < car_.interior.faceCount; ++f)
    ExpectNear(car_.interior.faceNormals[f], UnitCross(car_.interior, f), "interior face");
  for (size_t c = 0; c < interiorCorners.size(); ++c) {
    ExpectNear(car_.interior.cornerNormals[c], interiorCorners[c], "interior corners untouched");
  }
}

}  // namespace
