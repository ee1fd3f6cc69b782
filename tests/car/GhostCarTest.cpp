// The ghost car on hand-built ghost files and ghost meshes: what a file must
// hold to be taken, the mesh built from the run's car, the run played in
// real time, the recorder, the fade by distance and the save through the
// save helper. A refused file or mesh leaves no ghost and nothing fatal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "terrain/TerrainManagger.h"
#include "tests/car/CarFolderFixture.h"

namespace {

using car_test::Bytes;

constexpr char kGhostPath[] = "Saved\\data\\quarryGhost.dat";
constexpr char kGhostDisk[] = "Saved/data/quarryGhost.dat";
constexpr char kCarName[] = "Fox/single";
constexpr char kMeshFolder[] = "car/Fox/single/ghost/";

struct Sample {
  int32_t time;
  Vec3 position;
  float matrix[16];
};

Sample At(int32_t time, float x, float y, float z, float fill) {
  Sample s{time, {x, y, z}, {}};
  for (int k = 0; k < 16; ++k) s.matrix[k] = fill + static_cast<float>(k);
  return s;
}

// The ghost file as the game stores it: a 256-byte name, a uint32 count and
// 80-byte samples.
std::string GhostBytes(const std::string& name, uint32_t count, const std::vector<Sample>& samples) {
  Bytes b;
  std::string field = name;
  field.resize(256, '\0');
  b.Raw(field.data(), field.size());
  b.Raw(&count, 4);
  for (const Sample& s : samples) {
    b.I32(s.time).Vec(s.position);
    for (float m : s.matrix) b.F32(m);
  }
  return b.data;
}

std::string GhostBytes(const std::vector<Sample>& samples) {
  return GhostBytes(kCarName, static_cast<uint32_t>(samples.size()), samples);
}

// A mesh file pair: vertices as stored (x, z, y) and faces.
struct GhostMesh {
  std::vector<Vec3> vertices;
  std::vector<std::array<uint16_t, 3>> faces;
  int vertexCountField = -1;  // written instead of the real count when >= 0
  int faceCountField = -1;

  std::string VertexBytes() const {
    Bytes b;
    b.U16(static_cast<uint16_t>(vertexCountField >= 0 ? vertexCountField : vertices.size()));
    for (const Vec3& v : vertices) b.Vec(v);
    return b.data;
  }
  std::string FaceBytes() const {
    Bytes b;
    b.U16(static_cast<uint16_t>(faceCountField >= 0 ? faceCountField : faces.size()));
    for (const auto& f : faces) b.U16(f[0]).U16(f[1]).U16(f[2]);
    return b.data;
  }
};

// Four vertices of a tetrahedron around the mean (2, 4, 6) in mesh axes.
GhostMesh Tetrahedron() {
  GhostMesh mesh;
  mesh.vertices = {{1, 5, 3}, {3, 5, 3}, {2, 8, 5}, {2, 6, 5}};  // file order x, z, y
  mesh.faces = {{{0, 1, 2}}, {{0, 1, 3}}, {{0, 2, 3}}, {{1, 2, 3}}};
  return mesh;
}

std::string ReadDisk(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GhostCar : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    std::snprintf(gGhostFileName, sizeof gGhostFileName, "%s", kGhostPath);
    gTerrainManagger.cellSize = 72;
    WriteMesh(Tetrahedron());
  }
  void TearDown() override {
    ghost_.Free();
    gFatalPending = false;
    PlatformSetSaveFault(SAVE_FAULT_NONE);
  }

  void WriteMesh(const GhostMesh& mesh) {
    folder_.Write(std::string(kMeshFolder) + "verticle.dat", mesh.VertexBytes());
    folder_.Write(std::string(kMeshFolder) + "faces.dat", mesh.FaceBytes());
  }
  void WriteGhost(const std::string& bytes) { folder_.Write(kGhostDisk, bytes); }

  // Load of a run of samples; ASSERTs that it was taken.
  void LoadRun(const std::vector<Sample>& samples) {
    WriteGhost(GhostBytes(samples));
    ghost_.Load(1);
    ASSERT_EQ(ghost_.sampleCount, static_cast<int32_t>(samples.size()));
    ASSERT_GT(ghost_.mesh.vertexCount, 0);
  }

  TempFolder folder_{"ghost", TempFolder::ENTER};
  GosthCar ghost_;
};

// ---------------------------------------------------------------------------
// Ghost files

TEST_F(GhostCar, TakesSoundFilesOfZeroOneAndManySamples) {
  for (size_t n : {0u, 1u, 7u}) {
    std::vector<Sample> run;
    for (size_t i = 0; i < n; ++i) run.push_back(At(1000 + 40 * static_cast<int>(i), i, 2.0f * i, 3.0f, i));
    ASSERT_NO_FATAL_FAILURE(LoadRun(run)) << n << " samples";
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(ghost_.samples[i].time, run[i].time);
      EXPECT_EQ(ghost_.samples[i].position.y, run[i].position.y);
      EXPECT_EQ(std::memcmp(ghost_.samples[i].matrix.m, run[i].matrix, 64), 0);
    }
    EXPECT_EQ(ghost_.index, 0);
  }
}

TEST_F(GhostCar, RefusesBrokenFilesWithoutAGhost) {
  const std::vector<Sample> two = {At(0, 1, 2, 3, 0), At(40, 4, 5, 6, 0)};
  Sample nan = At(40, 1, 2, 3, 0);
  nan.matrix[5] = std::numeric_limits<float>::quiet_NaN();
  Sample inf = At(40, std::numeric_limits<float>::infinity(), 2, 3, 0);
  const std::string good = GhostBytes(two);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"head cut", good.substr(0, 259)},
      {"count past the file", GhostBytes(kCarName, 3, two)},
      {"count short of the file", GhostBytes(kCarName, 1, two)},
      {"file cut inside a sample", good.substr(0, good.size() - 1)},
      {"count past the capacity", GhostBytes(kCarName, 28801, {})},
      {"count of 2^32 - 1", GhostBytes(kCarName, 0xFFFFFFFFu, {})},
      {"non-finite matrix", GhostBytes({two[0], nan})},
      {"non-finite position", GhostBytes({inf})},
      {"name not terminated", GhostBytes(std::string(256, 'a'), 2, two)},
      {"no name", GhostBytes("", 2, two)},
      {"absolute name", GhostBytes("/etc/single", 2, two)},
      {"backslash root", GhostBytes("\\x\\single", 2, two)},
      {"name climbing out", GhostBytes("../../x", 2, two)},
  };
  for (const Case& c : cases) {
    WriteGhost(c.bytes);
    ghost_.Load(1);
    EXPECT_EQ(ghost_.sampleCount, 0) << c.what;
    EXPECT_EQ(ghost_.samples, nullptr) << c.what;
    EXPECT_EQ(ghost_.mesh.vertexCount, 0) << c.what;
    EXPECT_FALSE(gFatalPending) << c.what;
  }
  // The same folder takes the good file.
  ASSERT_NO_FATAL_FAILURE(LoadRun(two));
}

TEST_F(GhostCar, DisabledOrMissingLeavesNoGhostAndFreesTheOldRun) {
  ASSERT_NO_FATAL_FAILURE(LoadRun({At(0, 1, 2, 3, 0), At(40, 4, 5, 6, 0)}));
  ghost_.Load(0);
  EXPECT_EQ(ghost_.sampleCount, 0);
  EXPECT_EQ(ghost_.mesh.vertexCount, 0);
  std::remove(kGhostDisk);
  PlatformForgetDirectories();
  ghost_.Load(1);
  EXPECT_EQ(ghost_.sampleCount, 0);
  EXPECT_FALSE(gFatalPending);
}

// ---------------------------------------------------------------------------
// The ghost mesh

TEST_F(GhostCar, BuildsTheMeshCentredOnTheGhostTexture) {
  ASSERT_NO_FATAL_FAILURE(LoadRun({At(0, 0, 0, 0, 0)}));
  const Mesh& mesh = ghost_.mesh;
  ASSERT_EQ(mesh.vertexCount, 4);
  ASSERT_EQ(mesh.faceCount, 4);
  // File (x, z, y) = (1, 5, 3) is mesh (1, 3, 5); the mean (2, 4, 6) comes off.
  const GhostMesh files = Tetrahedron();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(mesh.vertices[i].x, files.vertices[i].x - 2.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[i].y, files.vertices[i].z - 4.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[i].z, files.vertices[i].y - 6.0f);
    EXPECT_EQ(mesh.vertices[i].r, 250.0f);
    EXPECT_EQ(mesh.vertices[i].g, 250.0f);
    EXPECT_EQ(mesh.vertices[i].b, 250.0f);
    EXPECT_EQ(mesh.vertices[i].a, 20.0f);
  }
  EXPECT_NE(ghost_.textureWord, GHOST_NO_TEXTURE);
  EXPECT_NE(ghost_.textureWord & MESH_TEXTURE_TRANSLUCENT, 0);
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(mesh.faces[f].texture, ghost_.textureWord);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(mesh.faces[f].u[k], 0.0f);
      EXPECT_EQ(mesh.faces[f].v[k], 0.0f);
    }
  }
  // The box: x 1..3, y 3..5, z 5..8 less the mean.
  EXPECT_FLOAT_EQ(mesh.box[0].x, -1.0f);
  EXPECT_FLOAT_EQ(mesh.box[0].y, -1.0f);
  EXPECT_FLOAT_EQ(mesh.box[0].z, -1.0f);
  EXPECT_FLOAT_EQ(mesh.box[6].x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.box[6].y, 1.0f);
  EXPECT_FLOAT_EQ(mesh.box[6].z, 2.0f);

  // The texture is taken once per ghost object: the word stays at a reload,
  // and the mesh is built afresh, not appended to.
  const int word = ghost_.textureWord;
  ghost_.Load(1);
  EXPECT_EQ(ghost_.textureWord, word);
  EXPECT_EQ(ghost_.mesh.vertexCount, 4);
  EXPECT_EQ(ghost_.mesh.faceCount, 4);
}

TEST_F(GhostCar, RefusedMeshesLeaveNoGhostAndAreNotFatal) {
  const std::vector<Sample> run = {At(0, 1, 2, 3, 0), At(40, 4, 5, 6, 0)};
  struct Case {
    const char* what;
    GhostMesh mesh;
    const char* missing;  // a mesh file to remove, or nullptr
  };
  GhostMesh big = Tetrahedron();
  big.vertices.resize(1001, Vec3{1, 1, 1});
  GhostMesh manyFaces = Tetrahedron();
  manyFaces.faces.resize(1001, {{0, 1, 2}});
  GhostMesh outOfRange = Tetrahedron();
  outOfRange.faces[2][1] = 4;
  GhostMesh empty;
  GhostMesh cut = Tetrahedron();
  cut.vertexCountField = 5;
  GhostMesh cutFaces = Tetrahedron();
  cutFaces.faceCountField = 5;
  GhostMesh notFinite = Tetrahedron();
  notFinite.vertices[1].y = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"no vertex file", Tetrahedron(), "verticle.dat"},
      {"no face file", Tetrahedron(), "faces.dat"},
      {"1001 vertices", big, nullptr},
      {"1001 faces", manyFaces, nullptr},
      {"face index out of range", outOfRange, nullptr},
      {"no vertex", empty, nullptr},
      {"vertex file shorter than its count", cut, nullptr},
      {"face file shorter than its count", cutFaces, nullptr},
      {"vertex not finite", notFinite, nullptr},
  };
  WriteGhost(GhostBytes(run));
  for (const Case& c : cases) {
    WriteMesh(c.mesh);
    if (c.missing != nullptr) {
      std::remove((std::string(kMeshFolder) + c.missing).c_str());
      PlatformForgetDirectories();
    }
    ghost_.Load(1);
    EXPECT_EQ(ghost_.sampleCount, 0) << c.what;
    EXPECT_EQ(ghost_.mesh.vertexCount, 0) << c.what;
    EXPECT_FALSE(gFatalPending) << c.what;
  }
  // A mesh of exactly 1000 vertices and faces is taken.
  GhostMesh full = Tetrahedron();
  full.vertices.resize(1000, Vec3{2, 5, 6});
  full.faces.resize(1000, {{0, 1, 2}});
  WriteMesh(full);
  ghost_.Load(1);
  EXPECT_EQ(ghost_.sampleCount, 2);
  EXPECT_EQ(ghost_.mesh.vertexCount, 1000);
  EXPECT_EQ(ghost_.mesh.faceCount, 1000);
}

// ---------------------------------------------------------------------------
// Play

TEST_F(GhostCar, PlaysTheRunInRealTimeFromTheFirstPlay) {
  // Samples at 5000, 5040 and 5120 ms; the run starts whenever Play first runs.
  ASSERT_NO_FATAL_FAILURE(LoadRun({At(5000, 0, 0, 0, 0), At(5040, 4, 8, -4, 10),
                                   At(5120, 12, 8, 4, 30)}));
  Vec3 position;
  Matrix4 matrix;
  struct Step {
    int32_t time;
    float x, y, z;
    float m0;       // matrix element 0
    int32_t index;  // afterwards
  };
  const Step steps[] = {
      {90000, 0, 0, 0, 0, 0},         // the start: the first sample
      {90010, 1, 2, -1, 2.5f, 0},      // a quarter of the first span
      {0, 1, 2, -1, 2.5f, 0},          // 0 repeats the last time
      {90040, 4, 8, -4, 10, 1},        // on the second sample
      {90080, 8, 8, 0, 20, 1},         // half the second span
      {90119, 11.9f, 8, 3.9f, 29.75f, 1},
  };
  for (const Step& s : steps) {
    ghost_.Play(s.time, &position, &matrix);
    EXPECT_NEAR(position.x, s.x, 1e-4f) << s.time;
    EXPECT_NEAR(position.y, s.y, 1e-4f) << s.time;
    EXPECT_NEAR(position.z, s.z, 1e-4f) << s.time;
    EXPECT_NEAR(matrix.m[0], s.m0, 1e-4f) << s.time;
    EXPECT_NEAR(matrix.m[15], s.m0 + 15.0f, 1e-4f) << s.time;
    EXPECT_EQ(ghost_.index, s.index) << s.time;
    EXPECT_EQ(ghost_.lastPosition.x, position.x) << s.time;
  }
  EXPECT_EQ(ghost_.lastTime, 90119);
  // Past the end: the last sample, matrix and all.
  ghost_.Play(90500, &position, &matrix);
  EXPECT_EQ(position.x, 12.0f);
  EXPECT_EQ(matrix.m[0], 30.0f);
  EXPECT_EQ(ghost_.index, 2);
  // From then on the position is the last sample's and the matrix is not written.
  matrix.m[0] = -7.0f;
  ghost_.Play(90600, &position, &matrix);
  EXPECT_EQ(position.x, 12.0f);
  EXPECT_EQ(matrix.m[0], -7.0f);
  // A rewind with the index back at the start plays the run again from
  // the next Play's time.
  ghost_.index = 0;
  ghost_.Rewind();
  ghost_.Play(200000, &position, &matrix);
  EXPECT_EQ(position.x, 0.0f);
  ghost_.Play(200020, &position, &matrix);
  EXPECT_NEAR(position.x, 2.0f, 1e-4f);
}

TEST_F(GhostCar, PlaysFewSamplesAndEqualTimesSafely) {
  Vec3 position{9, 9, 9};
  Matrix4 matrix;
  matrix.m[0] = -1.0f;
  // No samples: (0, 0, 0), the matrix and the last position untouched.
  ASSERT_NO_FATAL_FAILURE(LoadRun({}));
  ghost_.Play(1000, &position, &matrix);
  EXPECT_EQ(position.x, 0.0f);
  EXPECT_EQ(position.y, 0.0f);
  EXPECT_EQ(matrix.m[0], -1.0f);
  // One sample: always its position, never the matrix.
  ASSERT_NO_FATAL_FAILURE(LoadRun({At(300, 5, 6, 7, 3)}));
  for (int32_t time : {1000, 2000, 0}) {
    ghost_.Play(time, &position, &matrix);
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(position.z, 7.0f);
    EXPECT_EQ(matrix.m[0], -1.0f);
  }
  // Two frames at one physics time: t = 0 on the pair, never a division by
  // zero, and the run goes on past it.
  ASSERT_NO_FATAL_FAILURE(LoadRun({At(100, 0, 0, 0, 0), At(100, 5, 0, 0, 0),
                                   At(100, 6, 0, 0, 0), At(140, 10, 0, 0, 0)}));
  ghost_.Play(7000, &position, &matrix);
  EXPECT_TRUE(std::isfinite(position.x));
  EXPECT_EQ(ghost_.index, 2);
  EXPECT_EQ(position.x, 6.0f);
  ghost_.Play(7020, &position, &matrix);
  EXPECT_NEAR(position.x, 8.0f, 1e-4f);
  // Times running backwards in a foreign file keep t inside 0..1.
  ASSERT_NO_FATAL_FAILURE(LoadRun({At(1000, 0, 0, 0, 0), At(900, 10, 0, 0, 0),
                                   At(1200, 20, 0, 0, 0)}));
  for (int32_t time : {50000, 50050, 50150, 50199, 50250}) {
    ghost_.Play(time, &position, &matrix);
    EXPECT_GE(position.x, 0.0f) << time;
    EXPECT_LE(position.x, 20.0f) << time;
  }
}

// ---------------------------------------------------------------------------
// Fade, recorder and save

TEST_F(GhostCar, FadesByTheCameraDistanceInCells) {
  ASSERT_NO_FATAL_FAILURE(LoadRun({At(0, 384, 10, 384, 0), At(40, 384, 10, 384, 0)}));
  Vec3 position;
  Matrix4 matrix;
  ghost_.Play(1000, &position, &matrix);
  const Vec3 ghostAt = PhysicsToDraw(position);
  struct Case {
    float cells;  // camera distance, along x
    float alpha;
  };
  for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, 0}, Case{6, 17}, Case{12.5f, 127.5f},
                        Case{20, 255}, Case{300, 255}}) {
    gCamera.drawPosition = ghostAt;
    gCamera.drawPosition.x += 72.0f * c.cells;
    ghost_.UpdateFade();
    for (int i = 0; i < ghost_.mesh.vertexCount; ++i) {
      EXPECT_NEAR(ghost_.mesh.vertices[i].a, c.alpha, 1e-3f) << c.cells << " cells";
    }
  }
}

TEST_F(GhostCar, RecordsOneSamplePerFrameUpToTheCapacity) {
  ghost_.InitRecorder();
  ASSERT_NE(ghost_.samples, nullptr);
  EXPECT_EQ(ghost_.sampleCount, 28800);
  EXPECT_EQ(ghost_.index, 0);
  Matrix4 m;
  m.m[3] = 5.0f;
  // Times within 41 ms of 0 are never recorded.
  for (int32_t time : {0, 41, -41, 30}) ghost_.Record(time, Vec3{1, 2, 3}, m);
  EXPECT_EQ(ghost_.index, 0);
  ghost_.Record(42, Vec3{1, 2, 3}, m);
  ghost_.Record(-42, Vec3{4, 5, 6}, m);
  ASSERT_EQ(ghost_.index, 2);
  EXPECT_EQ(ghost_.samples[0].time, 42);
  EXPECT_EQ(ghost_.samples[1].position.y, 5.0f);
  EXPECT_EQ(ghost_.samples[1].matrix.m[3], 5.0f);
  for (int32_t i = 2; i < 28805; ++i) ghost_.Record(100 + i, Vec3{}, m);
  EXPECT_EQ(ghost_.index, 28800) << "a full recorder stops";
  EXPECT_EQ(ghost_.samples[28799].time, 100 + 28799);
  // A second InitRecorder starts empty.
  ghost_.InitRecorder();
  EXPECT_EQ(ghost_.index, 0);
  // Without a buffer nothing is recorded.
  ghost_.Free();
  ghost_.Record(1000, Vec3{}, m);
  EXPECT_EQ(ghost_.index, 0);
}

TEST_F(GhostCar, SavesTheRecordedRunWholeOrNotAtAll) {
  std::memset(gGameConfig.carName, 0, sizeof gGameConfig.carName);
  std::snprintf(gGameConfig.carName, sizeof gGameConfig.carName, "%s", kCarName);
  ghost_.InitRecorder();
  // Nothing recorded: nothing saved.
  ghost_.Save();
  EXPECT_TRUE(ReadDisk(kGhostDisk).empty());
  const std::vector<Sample> run = {At(1000, 1, 2, 3, 0.5f), At(1040, 4, 5, 6, 7)};
  for (const Sample& s : run) {
    Matrix4 m;
    std::memcpy(m.m, s.matrix, sizeof m.m);
    ghost_.Record(s.time, s.position, m);
  }
  // The folder is made when missing.
  std::filesystem::remove_all("Saved");
  PlatformForgetDirectories();
  ghost_.Save();
  const std::string saved = ReadDisk(kGhostDisk);
  EXPECT_EQ(saved, GhostBytes(run)) << "name, count and samples at their offsets";
  // A save that fails keeps the old file byte for byte.
  ghost_.Record(1080, Vec3{}, Matrix4{});
  for (PlatformSaveFault fault : {SAVE_FAULT_WRITE, SAVE_FAULT_SYNC, SAVE_FAULT_RENAME}) {
    PlatformSetSaveFault(fault);
    ghost_.Save();
    EXPECT_EQ(ReadDisk(kGhostDisk), saved) << fault;
  }
  PlatformSetSaveFault(SAVE_FAULT_NONE);
  ghost_.Save();
  // The player reads the recorder's file back.
  GosthCar player;
  player.Load(1);
  EXPECT_EQ(player.sampleCount, 3);
  EXPECT_EQ(player.samples[1].matrix.m[15], 22.0f);
  player.Free();
}

}  // namespace
