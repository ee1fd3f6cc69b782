// Construction, destruction, cloning, restoring and the replay image of a
// car's physics, on a small car built in code.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Bytes.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "physics/CarPhysics.h"
#include "physics/CarPhysicsImage.h"
#include "physics/CarStatePacket.h"
#include "CarPhysicsTestCar.h"
#include "support/TempFolder.h"

namespace {

using cartest::BuildCar;
using cartest::FillState;
using cartest::RecordImage;
using cartest::WheelImage;

uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(CarPhysicsLife, ConstructionDefaults) {
  gMultiCar = 0;
  CarPhysics car;
  EXPECT_EQ(car.axisX.x, 1.0f);
  EXPECT_EQ(car.axisY.y, 1.0f);
  EXPECT_EQ(car.axisZ.z, 1.0f);
  EXPECT_EQ(car.prevAxisY.y, 1.0f);
  EXPECT_EQ(car.pointsRadius, 0.5f);
  EXPECT_EQ(car.now, 0);
  EXPECT_EQ(car.physicsClock, 0);
  EXPECT_EQ(car.stepMs, PHYSICS_STEP_MS);
  EXPECT_NE(car.settings, nullptr);
  EXPECT_EQ(car.packetSlot, nullptr);
  EXPECT_EQ(car.collisionHold, -1);
  EXPECT_EQ(car.roofClearance, 1.0f);
  EXPECT_EQ(FloatBits(car.throttle), THROTTLE_START_HOLD_BITS);
  EXPECT_EQ(car.engine.rpm, 800.0f);
  EXPECT_EQ(car.engine.temperature, 27.0f);
  EXPECT_EQ(car.engine.maxRpm, 5200.0f);
  EXPECT_EQ(car.clutchState.maxTorque, 400.0f);
  EXPECT_EQ(car.gearbox.gearCount, 5);
  EXPECT_EQ(car.gearbox.ratios[GEAR_NEUTRAL], 1e-8f);
  EXPECT_EQ(car.gearbox.ratios[5], 2.9665f);
  EXPECT_EQ(car.gearbox.ratios[GEAR_REVERSE], -16.5426f);
  EXPECT_EQ(car.gearbox.lowRangeExtra, 1.72f);
  EXPECT_EQ(car.frozen, 0);
  car.Freeze();
  EXPECT_EQ(car.frozen, 1);
}

TEST(CarPhysicsLife, MultiCarRaceGetsAPacketSlot) {
  gMultiCar = 1;
  gNewestPacketStamp[2] = 77;
  {
    CarPhysics car;
    EXPECT_NE(car.packetSlot, nullptr);
    EXPECT_EQ(car.netBrakeTorque, 4200.0f);
    EXPECT_EQ(car.physicsClock, car.now);
    EXPECT_EQ(gNewestPacketStamp[2], 0);
  }
  gMultiCar = 0;
}

TEST(CarPhysicsLife, WheelConstruction) {
  Wheel wheel;
  ASSERT_TRUE(wheel.Ready());
  EXPECT_EQ(wheel.contacts->count, 0);
  EXPECT_EQ(wheel.bestContact->count, 0);
  EXPECT_EQ(wheel.spinInertia, 0.01f);
  EXPECT_EQ(wheel.health, 1.0f);
  EXPECT_EQ(wheel.damperHealth, 1.0f);
  EXPECT_EQ(wheel.slipCurve, nullptr);
  EXPECT_EQ(sizeof(ContactBuffer), 52040u);
}

// Under ASan the leak checker sees any array the destructor misses.
TEST(CarPhysicsLife, DestructionFreesEveryArray) {
  CarPhysics car;
  BuildCar(car);
  car.packetSlot = new CarStatePacket[1];
}

class CarPhysicsSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMultiCar = 0;
    BuildCar(live_);
  }

  std::string WriteImage(const CarPhysicsSnapshot& snapshot) {
    DataFile* file = OpenFile("snap.img", FILE_WRITE);
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(snapshot.Write(file), 1);
    CloseFile(file);
    std::ifstream in(folder_.Path() + "/snap.img", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Reads the bytes back as a snapshot of the live car.
  int ReadImage(const std::string& bytes, CarPhysicsSnapshot* snapshot) {
    folder_.Write("back.img", bytes);
    PlatformForgetDirectories();
    DataFile* file = OpenFile("back.img", FILE_READ);
    EXPECT_NE(file, nullptr);
    const int result = snapshot->Read(file, live_);
    CloseFile(file);
    return result;
  }

  TempFolder folder_{"carphysics", TempFolder::ENTER};
  CarPhysics live_;
};

size_t ImageSize(const CarPhysics& car) {
  return CAR_SNAPSHOT_HOLDER_BYTES + CAR_PHYSICS_IMAGE_BYTES + car.pointCount * (12 * 3 + 36 + 24) +
         car.triangleCount * 40 + (2 + 1) * 2 + car.meshVertexCount * (12 + 1 + 4) + car.wheelCount * 500;
}

TEST_F(CarPhysicsSnapshotTest, CloneOwnsItsStateAndSharesTheModel) {
  CarPhysicsSnapshot* snapshot = live_.Clone();
  ASSERT_NE(snapshot, nullptr);
  const CarPhysics& body = *snapshot->body;
  EXPECT_EQ(snapshot->clock, live_.physicsClock);
  EXPECT_NE(body.bodyPoints, live_.bodyPoints);
  EXPECT_NE(body.wheels, live_.wheels);
  EXPECT_EQ(body.loadedPoints, live_.loadedPoints);
  EXPECT_EQ(body.triangles[0].vertexList, live_.triangles[0].vertexList);
  EXPECT_EQ(body.wheels[0].partner, &body.wheels[1]);
  EXPECT_EQ(RecordImage(body), RecordImage(live_));
  EXPECT_EQ(body.worldPoints[2].x, live_.worldPoints[2].x);
  EXPECT_EQ(WheelImage(body.wheels[1]), WheelImage(live_.wheels[1]));
  snapshot->Free();
  EXPECT_EQ(snapshot->body, nullptr);
  delete snapshot;
  EXPECT_EQ(live_.triangles[1].vertexList[0], 2);  // the shared list survived
}

TEST_F(CarPhysicsSnapshotTest, WriteReadRestoreRoundTrip) {
  CarPhysicsSnapshot* taken = live_.Clone();
  ASSERT_NE(taken, nullptr);
  const std::string image = WriteImage(*taken);
  EXPECT_EQ(image.size(), ImageSize(live_));
  EXPECT_EQ(ReadLe32(reinterpret_cast<const uint8_t*>(image.data())), 0u);  // body pointer slot

  CarPhysicsSnapshot read;
  ASSERT_EQ(ReadImage(image, &read), 1);
  EXPECT_EQ(read.clock, taken->clock);
  EXPECT_EQ(RecordImage(*read.body), RecordImage(*taken->body));
  EXPECT_EQ(WriteImage(read), image);
  for (int32_t i = 0; i < live_.wheelCount; ++i) {
    EXPECT_EQ(WheelImage(read.body->wheels[i]), WheelImage(live_.wheels[i]));
    EXPECT_NE(read.body->wheels[i].contacts, live_.wheels[i].contacts);
  }

  Vec3* const points = live_.bodyPoints;
  Wheel* const wheels = live_.wheels;
  ContactBuffer* const contacts = live_.wheels[0].contacts;
  FillState(live_, 9.0f);
  live_.gearbox.gear = GEAR_REVERSE;
  ASSERT_EQ(live_.RestoreSnapshot(read), 1);
  EXPECT_EQ(live_.bodyPoints, points);
  EXPECT_EQ(live_.wheels, wheels);
  EXPECT_EQ(live_.wheels[0].contacts, contacts);
  EXPECT_EQ(live_.wheels[0].partner, &live_.wheels[1]);
  EXPECT_EQ(live_.bodyPoints[1].y, 2.25f);
  EXPECT_EQ(live_.gearbox.gear, 2);
  EXPECT_EQ(live_.engine.rpm, 1001.0f);
  EXPECT_EQ(live_.triangles[0].dirty, 1);
  EXPECT_EQ(live_.triangles[1].dirty, 1);
  EXPECT_EQ(live_.now, live_.physicsClock);
  for (int32_t i = 0; i < live_.wheelCount; ++i) {
    EXPECT_EQ(WheelImage(live_.wheels[i]), WheelImage(taken->body->wheels[i]));
  }
  read.Free();
  taken->Free();
  delete taken;
}

TEST_F(CarPhysicsSnapshotTest, CarWithoutPointsOrWheelsRoundTrips) {
  CarPhysics empty;
  CarPhysicsSnapshot* snapshot = empty.Clone();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->body->bodyPoints, nullptr);
  EXPECT_EQ(snapshot->body->wheels, nullptr);
  EXPECT_EQ(empty.RestoreSnapshot(*snapshot), 1);
  EXPECT_EQ(WriteImage(*snapshot).size(), size_t{CAR_SNAPSHOT_HOLDER_BYTES + CAR_PHYSICS_IMAGE_BYTES});
  snapshot->Free();
  delete snapshot;
}

// The image cannot change what the live car owns or loaded: pointers,
// network links, vertex lists, the driver point range and the gear count.
TEST_F(CarPhysicsSnapshotTest, ImageNeverReplacesLivePointersOrConstants) {
  CarPhysicsSnapshot* taken = live_.Clone();
  ASSERT_NE(taken, nullptr);
  std::string image = WriteImage(*taken);
  taken->Free();
  delete taken;
  auto put32 = [&image](int32_t recordOffset, uint32_t value) {
    for (int i = 0; i < 4; ++i) image[static_cast<size_t>(8 + recordOffset + i)] = static_cast<char>(value >> (8 * i));
  };
  for (int32_t slot : {32, 148, 168, 180, 200, 220, 488, 596, 600, 716, 728, 784, 800, 1320}) put32(slot, 0x1234);
  put32(704, 0x00050004);  // driver points 4 .. 5
  put32(948, 9);           // gear count
  CarPhysicsSnapshot read;
  ASSERT_EQ(ReadImage(image, &read), 1);
  const CarPhysics& body = *read.body;
  EXPECT_EQ(body.settings, live_.settings);
  EXPECT_EQ(body.loadedPoints, live_.loadedPoints);
  EXPECT_EQ(body.gridCells, live_.gridCells);
  EXPECT_EQ(body.links, live_.links);
  EXPECT_EQ(body.packetSlot, live_.packetSlot);
  EXPECT_EQ(body.otherCars[0], live_.otherCars[0]);
  EXPECT_EQ(body.triangles[1].vertexList, live_.triangles[1].vertexList);
  EXPECT_EQ(body.driverPointFirst, 1);
  EXPECT_EQ(body.gearbox.gearCount, 5);
  EXPECT_EQ(body.diffs[1].links[0].wheel, &live_.wheels[0]);
  read.Free();
}

struct BadImage {
  const char* what;
  int32_t recordOffset;  // -1: truncate instead
  uint32_t value;
  int32_t width;
  size_t keepBytes;      // for truncation: bytes kept from the image
};

TEST_F(CarPhysicsSnapshotTest, MismatchedTruncatedAndCorruptImagesAreRejected) {
  CarPhysicsSnapshot* taken = live_.Clone();
  ASSERT_NE(taken, nullptr);
  const std::string image = WriteImage(*taken);
  taken->Free();
  delete taken;
  const size_t full = image.size();
  const size_t triangleListAt = 8 + CAR_PHYSICS_IMAGE_BYTES + 3 * (12 * 3 + 36) + 6;  // first listCount
  const BadImage kCases[] = {
      {"gear above the gear count", 916, 6, 4, 0},
      {"gear between forward and reverse", 916, 10, 4, 0},
      {"negative gear", 916, 0xffffffffu, 4, 0},
      {"gear past reverse", 916, 12, 4, 0},
      {"more points", 144, 4, 4, 0},
      {"fewer triangles", 176, 1, 4, 0},
      {"other mesh vertex count", 164, 300, 4, 0},
      {"other skin vertex count", 196, 2, 4, 0},
      {"more wheels", 216, 4, 4, 0},
      {"other link count", 592, 0, 4, 0},
      {"four other cars", 724, 4, 4, 0},
      {"negative other cars", 724, 0xffffffffu, 4, 0},
      {"too many object hits", 188, 1025, 4, 0},
      {"negative object hits", 188, 0x80000000u, 4, 0},
      {"network id past the players", 758, 4, 2, 0},
      {"negative network id", 758, 0xffff, 2, 0},
      {"longer vertex list", static_cast<int32_t>(triangleListAt - 8), 3, 2, 0},
      {"empty file", -1, 0, 0, 0},
      {"holder only", -1, 0, 0, 8},
      {"record cut", -1, 0, 0, 8 + 700},
      {"arrays cut", -1, 0, 0, 8 + CAR_PHYSICS_IMAGE_BYTES + 40},
      {"vertex lists cut", -1, 0, 0, triangleListAt + 2 * 40 - 6 + 3},
      {"last byte missing", -1, 0, 0, full - 1},
  };
  for (const BadImage& bad : kCases) {
    SCOPED_TRACE(bad.what);
    std::string bytes = image;
    if (bad.recordOffset < 0) {
      bytes.resize(bad.keepBytes);
    } else {
      for (int i = 0; i < bad.width; ++i) {
        bytes[static_cast<size_t>(8 + bad.recordOffset + i)] = static_cast<char>(bad.value >> (8 * i));
      }
    }
    CarPhysicsSnapshot read;
    EXPECT_EQ(ReadImage(bytes, &read), 0);
    EXPECT_EQ(read.body, nullptr);
  }
  CarPhysicsSnapshot good;
  EXPECT_EQ(ReadImage(image, &good), 1);  // the untouched image still reads
  good.Free();
}

TEST_F(CarPhysicsSnapshotTest, RestoreRefusesAnotherCarsSnapshot) {
  CarPhysics other;
  CarPhysicsSnapshot* snapshot = other.Clone();
  ASSERT_NE(snapshot, nullptr);
  live_.gearbox.gear = 3;
  EXPECT_EQ(live_.RestoreSnapshot(*snapshot), 0);
  EXPECT_EQ(live_.gearbox.gear, 3);
  snapshot->Free();
  delete snapshot;
}

}  // namespace
