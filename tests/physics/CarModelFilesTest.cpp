// The car model readers on hand-built files: the axis conversion, the
// triangle normals, box, wheels, grid and lists; and corrupt counts and
// indices refused with a fatal message naming the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Log.h"
#include "physics/CarModelFiles.h"
#include "physics/CarPhysics.h"
#include "platform/Platform.h"
#include "tests/support/TempFolder.h"

namespace {

// Little-endian fixture bytes, written by hand here.
struct Bytes {
  std::string data;
  Bytes& U16(uint16_t v) { return Raw(&v, 2); }
  Bytes& I16(int16_t v) { return Raw(&v, 2); }
  Bytes& F32(float v) { return Raw(&v, 4); }
  Bytes& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
  Bytes& Raw(const void* p, size_t n) {
    data.append(static_cast<const char*>(p), n);
    return *this;
  }
};

// Three points on the model axes and one at the origin; normals (1,0,0).
Bytes FourPoints() {
  Bytes b;
  b.U16(4);
  const float points[4][3] = {{24, 0, 0}, {0, 24, 0}, {0, 0, 24}, {0, 0, 0}};
  for (const auto& p : points) b.Vec(p[0], p[1], p[2]).Vec(0.5f, 0.25f, 2.0f).Vec(1, 0, 0);
  return b;
}

class CarModelFiles : public ::testing::Test {
 protected:
  void SetUp() override { gFatalPending = false; }
  void TearDown() override { gFatalPending = false; }
  std::string Write(const char* name, const Bytes& b) { return folder_.Write(name, b.data); }
  void LoadPoints() { ASSERT_TRUE(ReadVaz(Write("jeep.vaz", FourPoints()).c_str(), &car_)); }
  TempFolder folder_{"carmodel"};
  CarPhysics car_;
};

void ExpectVec(const Vec3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(CarModelFiles, PointsTurnIntoTheBodyFrame) {
  LoadPoints();
  ASSERT_EQ(car_.pointCount, 4);
  ExpectVec(car_.loadedPoints[0], 0, 0, 1);
  ExpectVec(car_.loadedPoints[1], -1, 0, 0);
  ExpectVec(car_.loadedPoints[2], 0, 1, 0);
  for (int i = 0; i < 4; ++i) {
    ExpectVec(car_.bodyPoints[i], car_.loadedPoints[i].x, car_.loadedPoints[i].y, car_.loadedPoints[i].z);
    ExpectVec(car_.worldPoints[i], car_.loadedPoints[i].x, car_.loadedPoints[i].y, car_.loadedPoints[i].z);
    ExpectVec(car_.pointInfo[i].normal, 0, 0, 1);
    EXPECT_FLOAT_EQ(car_.pointInfo[i].dentThreshold, 0.5f);
    EXPECT_FLOAT_EQ(car_.pointInfo[i].dentGain, 2.0f);
  }
  EXPECT_FLOAT_EQ(car_.pointsRadius, 1.0f);
  ExpectVec(car_.pointsMin, -1, 0, 0);
  ExpectVec(car_.pointsMax, 0, 1, 1);
}

TEST_F(CarModelFiles, TrianglesGetUnitNormalsAndTorListsBindThem) {
  LoadPoints();
  ASSERT_TRUE(ReadCvz(Write("jeep.cvz", Bytes().U16(2).U16(3).U16(0).U16(2).U16(3).U16(1).U16(0)).c_str(), &car_));
  ASSERT_EQ(car_.triangleCount, 2);
  ExpectVec(car_.triangles[0].normal, -1, 0, 0);  // (0,0,1) x (0,1,0)
  Bytes tor;
  tor.I16(2).Raw("\x07\x09", 2).Vec(0.25f, 0.5f, 0).Vec(1, 2, 3).I16(1).I16(1).I16(0);
  ASSERT_TRUE(ReadTor(Write("jeep.tor", tor).c_str(), &car_));
  EXPECT_EQ(car_.skinVertexCount, 2);
  EXPECT_EQ(car_.meshVertexBytes[1], 9);
  ExpectVec(car_.skinCoords[1], 1, 2, 3);
  ExpectVec(car_.skinRestCoords[0], 0.25f, 0.5f, 0);
  ASSERT_EQ(car_.triangles[0].listCount, 1);
  EXPECT_EQ(car_.triangles[0].vertexList[0], 1);
  EXPECT_EQ(car_.triangles[1].listCount, 0);
}

TEST_F(CarModelFiles, EmptyTorStillReadsOneListPerTriangle) {
  LoadPoints();
  ASSERT_TRUE(ReadCvz(Write("jeep.cvz", Bytes().U16(1).U16(3).U16(0).U16(2)).c_str(), &car_));
  EXPECT_TRUE(ReadTor(Write("jeep.tor", Bytes().I16(0).I16(0)).c_str(), &car_));
  EXPECT_FALSE(gFatalPending);
  gFatalPending = false;
  EXPECT_FALSE(ReadTor(Write("short.tor", Bytes().I16(0)).c_str(), &car_));
  EXPECT_TRUE(gFatalPending);
}

// A count that the file's bytes cannot hold is refused before anything is
// allocated for it: a 2-byte jeep.ker of FF FF once asked for 65,535 wheels.
TEST_F(CarModelFiles, CountsBeyondTheFileAreRefusedBeforeAllocating) {
  LoadPoints();
  ASSERT_TRUE(ReadCvz(Write("jeep.cvz", Bytes().U16(1).U16(3).U16(0).U16(2)).c_str(), &car_));
  const struct {
    const char* name;
    bool (*read)(const char*, CarPhysics*);
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"ffff.ker", ReadKer, Bytes().U16(0xFFFF), "more wheels than a car has"},
      {"many.ker", ReadKer, Bytes().U16(CAR_WHEEL_LIMIT + 1), "more wheels than a car has"},
      {"three.ker", ReadKer, Bytes().U16(3).Vec(0, 0, 0).Vec(0, 0, 0), "fewer wheels than the count"},
      {"ffff.vaz", ReadVaz, Bytes().U16(0xFFFF), "fewer points than the count"},
      {"ffff.cvz", ReadCvz, Bytes().U16(0xFFFF), "fewer triangles than the count"},
      {"7fff.tor", ReadTor, Bytes().I16(0x7FFF), "fewer entries than the count"},
      {"ffff.utk", ReadUtk, Bytes().U16(0xFFFF), "fewer pairs than the count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CarPhysics car;
    ASSERT_TRUE(ReadVaz(Write("jeep.vaz", FourPoints()).c_str(), &car));
    ASSERT_TRUE(ReadCvz(Write("jeep.cvz", Bytes().U16(1).U16(3).U16(0).U16(2)).c_str(), &car));
    gFatalPending = false;
    const std::string path = Write(c.name, c.bytes);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.read(path.c_str(), &car));
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gFatalPending);
    EXPECT_NE(output.find(path + ": " + c.message), std::string::npos) << output;
  }
}

// A clock late in its range and coordinates whose seed term is clamped at
// its negative end once overflowed the seed's signed difference.
uint32_t LateTick() { return 0x7FFFFF00u; }

TEST_F(CarModelFiles, HugeTorCoordinatesSeedTheKeysWithoutOverflow) {
  LoadPoints();
  ASSERT_TRUE(ReadCvz(Write("jeep.cvz", Bytes().U16(1).U16(3).U16(0).U16(2)).c_str(), &car_));
  Bytes tor;
  tor.I16(2).Raw("\x01\x02", 2).Vec(1e4f, 1e4f, 0).Vec(3e38f, 3e38f, 3e38f).I16(0);
  PlatformSetTickSource(LateTick);
  const bool first = ReadTor(Write("huge.tor", tor).c_str(), &car_);
  const int32_t keys[2] = {car_.meshVertexKeys[0], car_.meshVertexKeys[1]};
  const bool second = ReadTor(Write("huge.tor", tor).c_str(), &car_);
  PlatformSetTickSource(nullptr);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_FALSE(gFatalPending);
  // The same clock and coordinates give the same keys.
  EXPECT_EQ(car_.meshVertexKeys[0], keys[0]);
  EXPECT_EQ(car_.meshVertexKeys[1], keys[1]);
}

TEST_F(CarModelFiles, BoxWheelsGridAndPairs) {
  LoadPoints();
  Bytes box;
  box.Vec(48, 24, 12).Vec(-24, -12, 0).Vec(0.5f, 0.25f, 1.0f);
  ASSERT_TRUE(ReadBox(Write("jeep.box", box).c_str(), &car_));
  const float expectedBox[6] = {2, 1, 0.5f, -1, -0.5f, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(car_.box[i], expectedBox[i]);
  EXPECT_FLOAT_EQ(car_.inertiaFactors[0], 1.0f);
  EXPECT_FLOAT_EQ(car_.inertiaFactors[1], 0.5f);
  EXPECT_FLOAT_EQ(car_.inertiaFactors[2], 0.25f);

  ASSERT_TRUE(ReadKer(Write("jeep.ker", Bytes().U16(2).Vec(24, 0, 0).Vec(0, 24, 0)).c_str(), &car_));
  ASSERT_EQ(car_.wheelCount, 2);
  ExpectVec(car_.wheels[0].position, 0, 0, 1);
  ExpectVec(car_.wheels[1].position, -1, 0, 0);

  Bytes blb;
  blb.F32(12.0f).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).F32(0.75f).I16(5);
  ASSERT_TRUE(ReadBlb(Write("jeep.blb", blb).c_str(), &car_));
  EXPECT_FLOAT_EQ(car_.gridCellSize, 12.0f);
  EXPECT_EQ(car_.gridCells[0].id, 5);
  EXPECT_FLOAT_EQ(car_.gridCells[0].weight, 0.75f);

  Bytes two;  // i 0..1, j 0, k -1..0: four cells, the index runs i fastest
  two.F32(1).I16(0).I16(0).I16(-1).I16(1).I16(0).I16(0);
  for (int16_t id = 0; id < 4; ++id) two.F32(0.0f).I16(id);
  ASSERT_TRUE(ReadBlb(Write("two.blb", two).c_str(), &car_));
  const int16_t bounds[6] = {0, 1, 0, 0, -1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(car_.gridBounds[i], bounds[i]);
  for (int16_t id = 0; id < 4; ++id) EXPECT_EQ(car_.gridCells[id].id, id);

  ASSERT_TRUE(ReadUtk(Write("jeep.utk", Bytes().U16(1).I16(3).I16(0)).c_str(), &car_));
  ASSERT_EQ(car_.linkCount, 1);
  EXPECT_EQ(car_.links[0].first, 3);
  EXPECT_EQ(car_.pointContacts[3].inContact, 0);
}

TEST_F(CarModelFiles, BindingsKeepTheirRecords) {
  CarBindings bindings;
  Bytes tng;
  tng.U16(1).U16(0).U16(1).Vec(24, 0, 0).Vec(0, 0, 24).U16(2).U16(7).Vec(1, 2, 3).U16(9).Vec(4, 5, 6);
  ASSERT_TRUE(ReadTng(Write("jeep.tng", tng).c_str(), &bindings));
  ASSERT_EQ(bindings.count, 1);
  const CarBinding& b = bindings.records[0];
  EXPECT_EQ(b.second, 1);
  ExpectVec(b.pointA, 0, 0, 1);
  ExpectVec(b.pointB, 0, 1, 0);
  ASSERT_EQ(b.vertices.size(), 2u);
  EXPECT_EQ(b.vertices[1], 9);
  ExpectVec(b.offsets[1], 4, 5, 6);
}

// Every corrupt file below is refused, the fatal path taken, and the
// message names the file.
struct CorruptCase {
  const char* name;
  int reader;  // 0 vaz, 1 cvz, 2 tng, 3 box, 4 ker, 5 blb, 6 tor, 7 utk
  Bytes bytes;
};

std::vector<CorruptCase> CorruptCases() {
  Bytes moreBindings;
  moreBindings.U16(5);
  Bytes reversed;
  reversed.F32(1).I16(1).I16(0).I16(0).I16(0).I16(0).I16(0).F32(0).I16(0);
  Bytes shortGrid;
  shortGrid.F32(1).I16(0).I16(0).I16(0).I16(1).I16(0).I16(0).F32(0).I16(0);
  Bytes zeroSize;
  zeroSize.F32(0).I16(0).I16(0).I16(0).I16(0).I16(0).I16(0).F32(0).I16(0);
  Bytes huge;
  huge.F32(1).I16(-32768).I16(-32768).I16(-32768).I16(32767).I16(32767).I16(32767);
  return {
      {"empty.vaz", 0, Bytes().U16(0)},
      {"short.vaz", 0, Bytes().U16(2).Vec(0, 0, 0)},
      {"corner.cvz", 1, Bytes().U16(1).U16(0).U16(1).U16(4)},
      {"short.cvz", 1, Bytes().U16(2).U16(0).U16(1).U16(2)},
      {"five.tng", 2, moreBindings},
      {"short.tng", 2, Bytes().U16(1).U16(0).U16(1).Vec(0, 0, 0).Vec(0, 0, 0).U16(3)},
      {"nan.box", 3, Bytes().Vec(1, 1, 1).Vec(0, 0, 0).Vec(1, 1, std::nanf(""))},
      {"short.ker", 4, Bytes().U16(4).Vec(0, 0, 0)},
      {"reversed.blb", 5, reversed},
      {"short.blb", 5, shortGrid},
      {"size.blb", 5, zeroSize},
      {"huge.blb", 5, huge},
      {"negative.tor", 6, Bytes().I16(-1)},
      {"entry.tor", 6, Bytes().I16(1).Raw("\x01", 1).Vec(0, 0, 0).I16(1).I16(1)},
      {"negindex.tor", 6, Bytes().I16(1).Raw("\x01", 1).Vec(0, 0, 0).I16(1).I16(-1)},
      {"index.utk", 7, Bytes().U16(1).I16(0).I16(4)},
      {"negative.utk", 7, Bytes().U16(1).I16(-1).I16(0)},
      {"short.utk", 7, Bytes().U16(2).I16(0).I16(1)},
  };
}

TEST_F(CarModelFiles, CorruptFilesAreFatalNamingTheFile) {
  for (const CorruptCase& c : CorruptCases()) {
    SCOPED_TRACE(c.name);
    CarPhysics car;
    ASSERT_TRUE(ReadVaz(Write("jeep.vaz", FourPoints()).c_str(), &car));
    ASSERT_TRUE(ReadCvz(Write("jeep.cvz", Bytes().U16(1).U16(3).U16(0).U16(2)).c_str(), &car));
    CarBindings bindings;
    gFatalPending = false;
    const std::string path = Write(c.name, c.bytes);
    testing::internal::CaptureStderr();
    bool read = true;
    switch (c.reader) {
      case 0: read = ReadVaz(path.c_str(), &car); break;
      case 1: read = ReadCvz(path.c_str(), &car); break;
      case 2: read = ReadTng(path.c_str(), &bindings); break;
      case 3: read = ReadBox(path.c_str(), &car); break;
      case 4: read = ReadKer(path.c_str(), &car); break;
      case 5: read = ReadBlb(path.c_str(), &car); break;
      case 6: read = ReadTor(path.c_str(), &car); break;
      default: read = ReadUtk(path.c_str(), &car); break;
    }
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(read);
    EXPECT_TRUE(gFatalPending);
    EXPECT_NE(output.find(path), std::string::npos) << output;
  }
}

}  // namespace
