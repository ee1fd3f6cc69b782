// Mesh folders read from small hand-built files: the axis swap of the
// vertices, the reversed corners of the texture coordinates, the unswapped
// normals, the menu objects' texture rule, and damaged folders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "render/Camera.h"
#include "render/MeshDirectory.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes* out, uint16_t value) {
  out->push_back(uint8_t(value));
  out->push_back(uint8_t(value >> 8));
}

void PutF32(Bytes* out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 32; shift += 8) out->push_back(uint8_t(bits >> shift));
}

void PutFloats(Bytes* out, std::initializer_list<float> values) {
  for (float value : values) PutF32(out, value);
}

// The six files of one folder, built field by field.
struct MeshFiles {
  Bytes vertices, faces, textures, mapcoords, normals, faceNormals;

  void Write(const TempFolder& folder, const std::string& sub) const {
    folder.Write(sub + "/verticle.dat", vertices);
    folder.Write(sub + "/faces.dat", faces);
    folder.Write(sub + "/textures.dat", textures);
    folder.Write(sub + "/mapcoord.dat", mapcoords);
    folder.Write(sub + "/norms.dat", normals);
    folder.Write(sub + "/fnorms.dat", faceNormals);
  }
};

// Four vertices, three faces, every value distinct.
MeshFiles Distinctive() {
  MeshFiles m;
  PutU16(&m.vertices, 4);
  PutFloats(&m.vertices, {1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -2, -3});
  PutU16(&m.faces, 3);
  for (uint16_t index : {0, 1, 2, 2, 1, 3, 3, 0, 1}) PutU16(&m.faces, index);
  for (uint16_t value : {0, 1, 2}) PutU16(&m.textures, value);
  for (int f = 0; f < 3; ++f) {
    // Pairs of corner 2, corner 1, corner 0.
    PutFloats(&m.mapcoords, {0.1f + f, 0.2f, 0.3f + f, 0.4f, 0.5f + f, 0.6f});
    PutFloats(&m.normals, {0, 0, 2, 0, 3, 0, 3, 0, 4});
    PutFloats(&m.faceNormals, {0, -5, 0});
  }
  return m;
}

void ExpectVec(const Vec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
}

class MeshDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    gFatalPending = false;
  }
  void TearDown() override {
    gFatalPending = false;
    PlatformResetMessages();
  }

  std::string Folder(const std::string& sub) const { return folder_.Path() + "/" + sub; }

  TempFolder folder_{"mesh_directory"};
  MeshObject object_;
};

TEST_F(MeshDirectoryTest, VerticesAreStoredXZYAndNormalsAsTheyStand) {
  Distinctive().Write(folder_, "rock");
  ASSERT_TRUE(object_.Load(Folder("rock").c_str(), 10));
  const Mesh& mesh = object_.mesh;
  ASSERT_EQ(mesh.vertexCount, 4);
  EXPECT_EQ(mesh.vertices[0].x, 1.0f);
  EXPECT_EQ(mesh.vertices[0].y, 3.0f);
  EXPECT_EQ(mesh.vertices[0].z, 2.0f);
  EXPECT_EQ(mesh.vertices[3].y, -3.0f);
  ASSERT_EQ(mesh.faceCount, 3);
  EXPECT_EQ(mesh.faces[1].vertex[0], 2);
  EXPECT_EQ(mesh.faces[1].vertex[2], 3);
  ExpectVec(mesh.cornerNormals[0], 0, 0, 1);
  ExpectVec(mesh.cornerNormals[1], 0, 1, 0);
  ExpectVec(mesh.cornerNormals[2], 0.6f, 0, 0.8f);
  ExpectVec(mesh.faceNormals[2], 0, -1, 0);
}

TEST_F(MeshDirectoryTest, TheFirstTextureCoordinatePairBelongsToCornerTwo) {
  Distinctive().Write(folder_, "rock");
  ASSERT_TRUE(object_.Load(Folder("rock").c_str(), 10));
  const MeshFace& face = object_.mesh.faces[1];
  EXPECT_FLOAT_EQ(face.u[2], 1.1f);
  EXPECT_FLOAT_EQ(face.v[2], 0.2f);
  EXPECT_FLOAT_EQ(face.u[1], 1.3f);
  EXPECT_FLOAT_EQ(face.u[0], 1.5f);
  EXPECT_FLOAT_EQ(face.v[0], 0.6f);
}

TEST_F(MeshDirectoryTest, TextureValuesBecomeWordsByTheMenuRule) {
  struct Case {
    const char* name;
    uint8_t multiCar;
    int base;
    int words[3];
    Vec3 envCentre;
  };
  // Face 1 (value 1) has corners 2, 1, 3: (7, 9, 8), (4, 6, 5), (-1, -3, -2).
  const Case cases[] = {
      {"single car", 0, 10, {10, 11 + MESH_TEXTURE_TRANSLUCENT, 12}, {0, 0, 0}},
      {"multi-car", 1, 10, {10, MESH_ENVMAP_WORD, 12}, {10.0f / 3, 4, 11.0f / 3}},
      {"multi-car, other base", 1, 30, {30, MESH_ENVMAP_WORD, 32}, {10.0f / 3, 4, 11.0f / 3}},
  };
  Distinctive().Write(folder_, "rock");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGameConfig.multiCar = c.multiCar;
    object_.Free();
    ASSERT_TRUE(object_.Load(Folder("rock").c_str(), c.base));
    for (int f = 0; f < 3; ++f) EXPECT_EQ(object_.mesh.faces[f].texture, c.words[f]) << f;
    ExpectVec(object_.mesh.envCentre, c.envCentre.x, c.envCentre.y, c.envCentre.z);
  }
}

TEST_F(MeshDirectoryTest, LoadingGivesTheLargeBoxAndClearsTheColourTable) {
  Distinctive().Write(folder_, "rock");
  gVertexColourAdd[2999][2] = 5.0f;
  ASSERT_TRUE(object_.Load(Folder("rock").c_str(), 0));
  EXPECT_EQ(gVertexColourAdd[2999][2], 0.0f);
  ExpectVec(object_.mesh.box[0], -10000, -10000, -10000);
  ExpectVec(object_.mesh.box[6], 10000, 10000, 10000);
}

TEST_F(MeshDirectoryTest, FolderNamesWithOrWithoutAFinalSeparatorReadTheSameFiles) {
  Distinctive().Write(folder_, "menu/dijak");
  for (const std::string suffix : {"", "/", "\\"}) {
    SCOPED_TRACE("suffix '" + suffix + "'");
    MeshObject object;
    ASSERT_TRUE(object.Load((Folder("menu/dijak") + suffix).c_str(), 0));
    EXPECT_EQ(object.mesh.faceCount, 3);
    EXPECT_FALSE(gFatalPending);
  }
}

TEST_F(MeshDirectoryTest, BuildPathJoinsWithOneSeparator) {
  struct Case {
    const char* folder;
    const char* expected;
  };
  const Case cases[] = {{"Menu\\dijak", "Menu\\dijak/verticle.dat"},
                        {"Menu\\dijak\\", "Menu\\dijak\\verticle.dat"},
                        {"car/a/menuobj/", "car/a/menuobj/verticle.dat"},
                        {"", "/verticle.dat"}};
  for (const Case& c : cases) {
    char path[64];
    EXPECT_TRUE(MeshDirectory::BuildPath(path, sizeof path, c.folder, MESH_VERTEX_FILE));
    EXPECT_STREQ(path, c.expected);
  }
  char small[8];
  EXPECT_FALSE(MeshDirectory::BuildPath(small, sizeof small, "folder", "verticle.dat"));
  EXPECT_STREQ(small, "");
}

TEST(MeshMenuCar, LoadMenuCarReadsTheCarsMenuObjectFolder) {
  TempFolder folder("mesh_menu_car", TempFolder::ENTER);
  Distinctive().Write(folder, "car/terepjaro/menuobj");
  MeshObject object;
  ASSERT_TRUE(object.LoadMenuCar("terepjaro", 4));
  EXPECT_EQ(object.mesh.faceCount, 3);
  EXPECT_EQ(object.mesh.faces[2].texture, 6);
}

TEST_F(MeshDirectoryTest, DrawPreviewSetsThePlaceLightAndGivesTheScreenBack) {
  Distinctive().Write(folder_, "rock");
  ASSERT_TRUE(object_.Load(Folder("rock").c_str(), 0));
  gScreenWidth = 800;
  gScreenHeight = 600;
  gScreenHalfWidth = 400;
  gScreenHalfHeight = 300;
  gLightIntensity = 0.25f;
  gGlobalIllum = 0.5f;
  object_.DrawPreview(45, 160, 125, 1, -35);
  EXPECT_EQ(gScreenWidth, 800.0f);
  EXPECT_EQ(gScreenHeight, 600.0f);
  EXPECT_EQ(gScreenHalfWidth, 400.0f);
  EXPECT_EQ(gScreenHalfHeight, 300.0f);
  EXPECT_EQ(gLightIntensity, 1.0f);
  EXPECT_EQ(gGlobalIllum, 1.0f);
  EXPECT_EQ(object_.mesh.light, 200);
  EXPECT_EQ(object_.mesh.tint[1], 0.8f);
}

TEST_F(MeshDirectoryTest, TheSkyDomeOrderKeepsXYZ) {
  Distinctive().Write(folder_, "skydome");
  MeshDirectory directory;
  ASSERT_TRUE(directory.Read(Folder("skydome").c_str()));
  Mesh mesh;
  directory.FillMesh(&mesh, MESH_ORDER_XYZ);
  EXPECT_EQ(mesh.vertices[1].y, 5.0f);
  EXPECT_EQ(mesh.vertices[1].z, 6.0f);
  EXPECT_EQ(mesh.faces[2].texture, 2) << "the file's value, for the reader's own rule";
}

TEST_F(MeshDirectoryTest, TheGeometryReadNeedsOnlyTwoFiles) {
  MeshFiles m = Distinctive();
  folder_.Write("ghost/verticle.dat", m.vertices);
  folder_.Write("ghost/faces.dat", m.faces);
  MeshDirectory directory;
  ASSERT_TRUE(directory.ReadGeometry(Folder("ghost").c_str()));
  EXPECT_FALSE(gFatalPending);
  Mesh mesh;
  directory.FillMesh(&mesh, MESH_ORDER_XZY);
  EXPECT_EQ(mesh.faceCount, 3);
  ExpectVec(mesh.faceNormals[0], 0, 0, 1);
}

// ---------------------------------------------------------------------------
// Damaged folders (the sanitizers watch every read)

TEST_F(MeshDirectoryTest, FacesWithAVertexOutOfRangeAreDroppedWithTheirRecords) {
  MeshFiles m = Distinctive();
  m.faces.clear();
  PutU16(&m.faces, 3);
  for (uint16_t index : {0, 1, 2, 0, 1, 4, 3, 2, 1}) PutU16(&m.faces, index);
  m.Write(folder_, "broken");
  ASSERT_TRUE(object_.Load(Folder("broken").c_str(), 10));
  const Mesh& mesh = object_.mesh;
  ASSERT_EQ(mesh.faceCount, 2);
  EXPECT_EQ(mesh.faces[1].vertex[0], 3);
  EXPECT_EQ(mesh.faces[1].texture, 12) << "the third face keeps its own texture value";
  EXPECT_FLOAT_EQ(mesh.faces[1].u[2], 2.1f) << "and its own texture coordinates";
}

TEST_F(MeshDirectoryTest, ShortFaceRecordFilesReadZerosPastTheirEnd) {
  MeshFiles m;
  PutU16(&m.vertices, 3);
  PutFloats(&m.vertices, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  PutU16(&m.faces, 2);
  for (uint16_t index : {2, 1, 0, 0, 1, 2}) PutU16(&m.faces, index);
  PutU16(&m.textures, 5);                                      // one of two values
  PutFloats(&m.mapcoords, {0.5f, 0.25f});                      // one pair of six
  PutFloats(&m.normals, {0, 0, 0, std::numeric_limits<float>::quiet_NaN(), 1, 0});
  PutFloats(&m.faceNormals, {std::numeric_limits<float>::infinity(), 0, 0});
  m.Write(folder_, "short");
  ASSERT_TRUE(object_.Load(Folder("short").c_str(), 0));
  const Mesh& mesh = object_.mesh;
  ASSERT_EQ(mesh.vertexCount, 3);
  EXPECT_EQ(mesh.vertices[0].y, 3.0f);
  ASSERT_EQ(mesh.faceCount, 2);
  EXPECT_EQ(mesh.faces[1].vertex[0], 0);
  EXPECT_EQ(mesh.faces[0].texture, 5);
  EXPECT_EQ(mesh.faces[1].texture, 0);
  EXPECT_EQ(mesh.faces[0].u[2], 0.5f);
  EXPECT_EQ(mesh.faces[0].u[0], 0.0f);
  for (int corner = 0; corner < 6; ++corner) {
    SCOPED_TRACE(corner);
    ExpectVec(mesh.cornerNormals[corner], 0, 0, 1);  // zero, NaN or missing
  }
  ExpectVec(mesh.faceNormals[0], 0, 0, 1);
  ExpectVec(mesh.faceNormals[1], 0, 0, 1);
}

TEST_F(MeshDirectoryTest, EmptyFilesGiveAnEmptyMesh) {
  MeshFiles().Write(folder_, "empty");
  ASSERT_TRUE(object_.Load(Folder("empty").c_str(), 0));
  EXPECT_EQ(object_.mesh.vertexCount, 0);
  EXPECT_EQ(object_.mesh.faceCount, 0);
}

// A count the file cannot hold is fatal naming the file: a faces.dat of just
// FF FF once made a mesh of 65,535 empty faces.
TEST_F(MeshDirectoryTest, ACountBeyondTheFileIsFatalNamingTheFile) {
  const struct {
    const char* sub;
    const char* file;  // the damaged one
    uint16_t vertexCount, faceCount;
    size_t vertexBytes, faceBytes;  // stored after the counts
  } cases[] = {
      {"faces", "faces.dat", 4, 0xFFFF, 48, 0},
      {"vertices", "verticle.dat", 300, 0, 0, 0},
      {"partial", "faces.dat", 4, 2, 48, 11},
      {"stray", "verticle.dat", 2, 0, 13, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    MeshFiles m;
    PutU16(&m.vertices, c.vertexCount);
    m.vertices.resize(m.vertices.size() + c.vertexBytes);
    PutU16(&m.faces, c.faceCount);
    m.faces.resize(m.faces.size() + c.faceBytes);
    m.Write(folder_, c.sub);
    gFatalPending = false;
    MeshObject object;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(object.Load(Folder(c.sub).c_str(), 0));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending);
    EXPECT_NE(output.find(Folder(c.sub) + "/" + c.file), std::string::npos) << output;
    EXPECT_EQ(object.mesh.faceCount, 0);
  }
}

// A folder's mesh takes its arrays at their size in one allocation each.
TEST_F(MeshDirectoryTest, LoadingReservesTheArraysOnce) {
  MeshFiles m = Distinctive();
  m.faces.clear();
  PutU16(&m.faces, 250);
  for (int f = 0; f < 250; ++f) {
    for (uint16_t index : {0, 1, 2}) PutU16(&m.faces, index);
  }
  m.Write(folder_, "many");
  ASSERT_TRUE(object_.Load(Folder("many").c_str(), 0));
  EXPECT_EQ(object_.mesh.faceCount, 250);
  EXPECT_EQ(object_.mesh.faceCapacity, 250);
  EXPECT_EQ(object_.mesh.vertexCapacity, 4);
  // Adding beyond the reservation grows by the usual step.
  object_.mesh.AddFace(0, 1, 2);
  EXPECT_EQ(object_.mesh.faceCapacity, 250 + MESH_GROWTH);
  EXPECT_EQ(object_.mesh.faces[249].vertex[2], 2);
}

TEST_F(MeshDirectoryTest, AMissingFileTakesTheFatalPath) {
  MeshFiles m = Distinctive();
  folder_.Write("partial/verticle.dat", m.vertices);
  folder_.Write("partial/faces.dat", m.faces);
  EXPECT_FALSE(object_.Load(Folder("partial").c_str(), 0));
  EXPECT_TRUE(gFatalPending);
}

}  // namespace
