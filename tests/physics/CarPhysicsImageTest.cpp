// The replay image's record layout: every field at its offset, pointer slots
// and unused bytes zero, nothing overlapping.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "physics/CarPhysics.h"
#include "physics/CarPhysicsImage.h"

namespace {

// A marker per element that differs from every other element's.
uint32_t Marker(int32_t imageOffset, int32_t width) {
  const uint32_t value = 0x51000000u + static_cast<uint32_t>(imageOffset) * 7u + 1u;
  if (width == 1) return static_cast<uint8_t>(imageOffset * 13 + 1);
  if (width == 2) return static_cast<uint16_t>(value);
  return value;
}

uint32_t ImageValue(const uint8_t* image, int32_t offset, int32_t width) {
  if (width == 4) return ReadLe32(image + offset);
  if (width == 2) return ReadLe16(image + offset);
  return image[offset];
}

// Fills every field of the layout with its marker through the in-memory
// offsets, encodes, and finds each marker at its image offset; every byte
// no field covers, and every pointer slot, is 0.
void CheckEveryFieldAtItsOffset(const ImageLayout& layout, void* object) {
  auto* memory = static_cast<uint8_t*>(object);
  std::vector<int> owner(static_cast<size_t>(layout.bytes), -1);
  for (size_t f = 0; f < layout.fieldCount; ++f) {
    const ImageField& field = layout.fields[f];
    const int32_t width = ImageFieldBytes(field.kind);
    for (int32_t b = 0; b < width * field.count; ++b) {
      ASSERT_LT(field.image + b, layout.bytes) << "field " << f;
      ASSERT_EQ(owner[static_cast<size_t>(field.image + b)], -1) << "overlap at " << field.image + b;
      owner[static_cast<size_t>(field.image + b)] = static_cast<int>(f);
    }
    if (field.kind == IMAGE_POINTER) continue;
    for (int32_t i = 0; i < field.count; ++i) {
      const uint32_t marker = Marker(field.image + i * width, width);
      std::memcpy(memory + field.member + static_cast<size_t>(i * width), &marker, static_cast<size_t>(width));
    }
  }
  std::vector<uint8_t> image(static_cast<size_t>(layout.bytes), 0xEE);
  EncodeImage(layout, object, image.data());
  for (int32_t at = 0; at < layout.bytes; ++at) {
    const int f = owner[static_cast<size_t>(at)];
    if (f < 0 || layout.fields[f].kind == IMAGE_POINTER) {
      EXPECT_EQ(image[static_cast<size_t>(at)], 0) << "byte " << at;
    }
  }
  for (size_t f = 0; f < layout.fieldCount; ++f) {
    const ImageField& field = layout.fields[f];
    if (field.kind == IMAGE_POINTER) continue;
    const int32_t width = ImageFieldBytes(field.kind);
    for (int32_t i = 0; i < field.count; ++i) {
      const int32_t at = field.image + i * width;
      EXPECT_EQ(ImageValue(image.data(), at, width), Marker(at, width)) << "offset " << at;
    }
  }
}

int32_t CoveredBytes(const ImageLayout& layout) {
  int32_t covered = 0;
  for (size_t f = 0; f < layout.fieldCount; ++f) {
    covered += ImageFieldBytes(layout.fields[f].kind) * layout.fields[f].count;
  }
  return covered;
}

TEST(CarPhysicsImage, EveryRecordFieldLiesAtItsOffset) {
  CarPhysics car;
  CarPhysicsRecord record = car;
  record.settings = nullptr;  // the copy owns nothing
  CheckEveryFieldAtItsOffset(CarRecordLayout(), &record);
  // Bytes 4-19, 564-575, 588-591 and 767 carry nothing.
  EXPECT_EQ(CoveredBytes(CarRecordLayout()), CAR_PHYSICS_IMAGE_BYTES - 16 - 12 - 4 - 1);
}

TEST(CarPhysicsImage, EveryWheelWordLiesAtItsOffset) {
  WheelRecord wheel;
  CheckEveryFieldAtItsOffset(WheelLayout(), &wheel);
  EXPECT_EQ(CoveredBytes(WheelLayout()), WHEEL_IMAGE_BYTES);
}

TEST(CarPhysicsImage, ElementRecordsCoverTheirBytes) {
  PointInfo info;
  CheckEveryFieldAtItsOffset(PointInfoLayout(), &info);
  BodyTriangle triangle;
  CheckEveryFieldAtItsOffset(TriangleLayout(), &triangle);
  EXPECT_EQ(CoveredBytes(TriangleLayout()), 38);  // 2 bytes of padding
  PointContact contact;
  CheckEveryFieldAtItsOffset(PointContactLayout(), &contact);
  EXPECT_EQ(CoveredBytes(PointContactLayout()), 24);
}

// Named fields set by name and looked for at the offsets the format gives,
// independently of the layout table.
struct NamedField {
  const char* name;
  int32_t offset;
  uint32_t bits;  // little-endian value expected at the offset (4 bytes, or 2 / 1 with width)
  int32_t width;
};

TEST(CarPhysicsImage, NamedRecordFieldsAtTheFormatsOffsets) {
  CarPhysicsRecord r;
  r.soundRpm2 = 2.0f;                // 0x40000000
  r.modelFlags = 0x10000;
  r.axisY.y = -1.0f;                 // 0xbf800000
  r.prevAxisZ.z = 0.5f;              // 0x3f000000
  r.pointCount = 11;
  r.meshVertexCount = 12;
  r.triangleCount = 13;
  r.objectHitCount = 14;
  r.skinVertexCount = 15;
  r.wheelCount = 16;
  r.mass = 1.0f;                     // 0x3f800000
  r.crossSection = 4.0f;             // 0x40800000
  r.position.z = 8.0f;               // 0x41000000
  r.sharedLinearImpulse.z = 2.0f;
  r.gridBounds[5] = -2;
  r.bodyMatrix[8] = 1.0f;
  r.swayAccel.x = 0.5f;
  r.linkCount = 17;
  r.volumeContactCount = 18;
  r.physicsClock = 0x01020304;
  r.gearBits = 1;
  r.driverPointLast = -1;
  r.otherCarCount = 3;
  r.lampLevels[3] = 1.0f;
  r.isLocal = 1;
  r.netId = 2;
  r.lastPartners = 0xabcd;
  r.collisionPartners = 0x0f;
  r.isPlayerCar = 1;
  r.isBot = 1;
  r.netDragTorque = 4.0f;
  r.damageFactors[2] = 2.0f;
  r.engine.rpm = 8.0f;
  r.engine.engineInertia = 2.0f;
  r.clutchState.maxTorque = 0.5f;
  r.gearbox.gear = 11;
  r.gearbox.gearCount = 5;
  r.gearbox.ratios[11] = -1.0f;
  r.gearbox.lowRange = 1;
  r.diffs[0].open = 1;
  r.diffs[0].limitedSlip = 2;
  r.diffs[1].kind = 1;
  r.diffs[2].speed = 4.0f;
  r.penaltyPoints = 5;
  r.lastPickup = 6;
  r.driveBrake = 1.0f;
  r.zoneMaximum[9] = 2.0f;
  r.roofClearance = 0.5f;
  r.waterContact = 1;
  r.frozen = 1;
  const NamedField kFields[] = {
      {"soundRpm2", 20, 0x40000000u, 4},   {"modelFlags", 28, 0x10000u, 4},
      {"axisY.y", 52, 0xbf800000u, 4},     {"prevAxisZ.z", 140, 0x3f000000u, 4},
      {"pointCount", 144, 11, 4},          {"meshVertexCount", 164, 12, 4},
      {"triangleCount", 176, 13, 4},       {"objectHitCount", 188, 14, 4},
      {"skinVertexCount", 196, 15, 4},     {"wheelCount", 216, 16, 4},
      {"mass", 224, 0x3f800000u, 4},       {"crossSection", 248, 0x40800000u, 4},
      {"position.z", 260, 0x41000000u, 4}, {"sharedLinearImpulse.z", 412, 0x40000000u, 4},
      {"gridBounds[5]", 486, 0xfffe, 2},   {"bodyMatrix[8]", 524, 0x3f800000u, 4},
      {"swayAccel.x", 576, 0x3f000000u, 4}, {"linkCount", 592, 17, 4},
      {"volumeContactCount", 628, 18, 4},  {"physicsClock", 652, 0x01020304u, 4},
      {"gearBits", 680, 1, 4},             {"driverPointLast", 706, 0xffff, 2},
      {"otherCarCount", 724, 3, 4},        {"lampLevels[3]", 752, 0x3f800000u, 4},
      {"isLocal", 756, 1, 2},              {"netId", 758, 2, 2},
      {"lastPartners", 764, 0xabcd, 2},    {"collisionPartners", 766, 0x0f, 1},
      {"isPlayerCar", 776, 1, 1},          {"isBot", 781, 1, 1},
      {"netDragTorque", 796, 0x40800000u, 4}, {"damageFactors[2]", 812, 0x40000000u, 4},
      {"engine.rpm", 824, 0x41000000u, 4}, {"engine.engineInertia", 868, 0x40000000u, 4},
      {"clutch.maxTorque", 908, 0x3f000000u, 4}, {"gearbox.gear", 916, 11, 4},
      {"gearbox.gearCount", 948, 5, 4},    {"gearbox.ratios[11]", 956 + 44, 0xbf800000u, 4},
      {"gearbox.lowRange", 1104, 1, 4},    {"diffs[0].open", 1108, 1, 2},
      {"diffs[0].limitedSlip", 1110, 2, 2}, {"diffs[1].kind", 1172 + 20, 1, 4},
      {"diffs[2].speed", 1236 + 60, 0x40800000u, 4}, {"penaltyPoints", 1300, 5, 4},
      {"lastPickup", 1314, 6, 2},          {"driveBrake", 1356, 0x3f800000u, 4},
      {"zoneMaximum[9]", 1456, 0x40000000u, 4}, {"roofClearance", 1464, 0x3f000000u, 4},
      {"waterContact", 1476, 1, 2},        {"frozen", 1478, 1, 2},
  };
  uint8_t image[CAR_PHYSICS_IMAGE_BYTES];
  EncodeImage(CarRecordLayout(), &r, image);
  for (const NamedField& field : kFields) {
    EXPECT_EQ(ImageValue(image, field.offset, field.width), field.bits) << field.name;
  }
}

TEST(CarPhysicsImage, NamedWheelWordsAtTheirOffsets) {
  WheelRecord w;
  w.mount.y = 1.0f;
  w.flags = 0x10005;
  w.radius = 2.0f;
  w.prevAngle = 0.5f;
  w.spinInertia = 4.0f;
  w.tyreWork[4] = 8.0f;
  w.prevAxle.z = -1.0f;
  w.alignment = 1.0f;
  w.dustTimer = 9;
  w.damperHealth = 0.5f;
  w.trailing[5] = 1.0f;
  const NamedField kWords[] = {
      {"mount.y", 28, 0x3f800000u, 4},   {"flags", 108, 0x10005, 4},
      {"radius", 120, 0x40000000u, 4},   {"prevAngle", 184, 0x3f000000u, 4},
      {"spinInertia", 216, 0x40800000u, 4}, {"tyreWork[4]", 312, 0x41000000u, 4},
      {"prevAxle.z", 368, 0xbf800000u, 4}, {"alignment", 420, 0x3f800000u, 4},
      {"dustTimer", 452, 9, 4},          {"damperHealth", 472, 0x3f000000u, 4},
      {"trailing[5]", 496, 0x3f800000u, 4},
  };
  uint8_t image[WHEEL_IMAGE_BYTES];
  EncodeImage(WheelLayout(), &w, image);
  for (const NamedField& field : kWords) {
    EXPECT_EQ(ImageValue(image, field.offset, field.width), field.bits) << field.name;
  }
}

}  // namespace
