// The CarPhysicsImage layout tables and their field-by-field coder. Every
// field is stored little-endian at its offset; pointer slots are written as 0
// and never read back; bytes no field covers are written as 0.

#include "physics/CarPhysicsImage.h"

#include <cstring>

#include "core/Bytes.h"
#include "core/Files.h"
#include "physics/CarPhysics.h"

namespace {

using R = CarPhysicsRecord;
using W = WheelRecord;

#define F32(at, Type, member, n) ImageField{at, IMAGE_F32, n, offsetof(Type, member)}
#define I32(at, Type, member, n) ImageField{at, IMAGE_I32, n, offsetof(Type, member)}
#define I16(at, Type, member, n) ImageField{at, IMAGE_I16, n, offsetof(Type, member)}
#define U16(at, Type, member, n) ImageField{at, IMAGE_U16, n, offsetof(Type, member)}
#define U8(at, Type, member, n) ImageField{at, IMAGE_U8, n, offsetof(Type, member)}
#define PTR(at, n) ImageField{at, IMAGE_POINTER, n, 0}

#define DIFF(k)                                                  \
  U16(1108 + 64 * (k), R, diffs[k].open, 1),                     \
  U16(1110 + 64 * (k), R, diffs[k].limitedSlip, 1),              \
  I32(1112 + 64 * (k), R, diffs[k].spare, 4),                    \
  I32(1128 + 64 * (k), R, diffs[k].kind, 1),                     \
  I32(1132 + 64 * (k), R, diffs[k].driveMode, 1),                \
  PTR(1136 + 64 * (k), 4),                                       \
  F32(1152 + 64 * (k), R, diffs[k].tractionSum, 1),              \
  F32(1156 + 64 * (k), R, diffs[k].weightSum, 1),                \
  I32(1160 + 64 * (k), R, diffs[k].spare13, 1),                  \
  I32(1164 + 64 * (k), R, diffs[k].spare14, 1),                  \
  F32(1168 + 64 * (k), R, diffs[k].speed, 1)

// Bytes 4-19, 564-575, 588-591 and 767 hold nothing that anything reads.
const ImageField kCarRecordFields[] = {
    I32(0, R, headerWord, 1), F32(20, R, soundRpm2, 1), F32(24, R, soundRpm3, 1),
    I32(28, R, modelFlags, 1), PTR(32, 1),
    F32(36, R, axisX, 3), F32(48, R, axisY, 3), F32(60, R, axisZ, 3),
    F32(72, R, drawAxisX, 3), F32(84, R, drawAxisY, 3), F32(96, R, drawAxisZ, 3),
    F32(108, R, prevAxisX, 3), F32(120, R, prevAxisY, 3), F32(132, R, prevAxisZ, 3),
    I32(144, R, pointCount, 1), PTR(148, 4),
    I32(164, R, meshVertexCount, 1), PTR(168, 2),
    I32(176, R, triangleCount, 1), PTR(180, 2),
    I32(188, R, objectHitCount, 1), I32(192, R, rigidHull, 1), I32(196, R, skinVertexCount, 1),
    PTR(200, 4), I32(216, R, wheelCount, 1), PTR(220, 1),
    F32(224, R, mass, 1), F32(228, R, inertia, 1), F32(232, R, gyrationRadius, 1),
    F32(236, R, inertiaFactors, 3), F32(248, R, crossSection, 1),
    F32(252, R, position, 3), F32(264, R, velocity, 3), F32(276, R, placedPosition, 3),
    F32(288, R, drawPosition, 3), F32(300, R, prevPosition, 3),
    F32(312, R, angularVelocity, 3), F32(324, R, rotationVector, 3),
    F32(336, R, yawRateAverage, 1), F32(340, R, speedAverage, 1),
    F32(344, R, prevLinearImpulse, 3), F32(356, R, prevAngularImpulse, 3),
    F32(368, R, angularImpulse, 3), F32(380, R, linearImpulse, 3),
    F32(392, R, sharedAngularImpulse, 3), F32(404, R, sharedLinearImpulse, 3),
    F32(416, R, box, 6), F32(440, R, pointsMin, 3), F32(452, R, pointsMax, 3),
    F32(464, R, pointsRadius, 1), F32(468, R, carSize, 1), F32(472, R, gridCellSize, 1),
    I16(476, R, gridBounds, 6), PTR(488, 1), F32(492, R, bodyMatrix, 9),
    F32(528, R, swayUp, 3), F32(540, R, swayVelocity, 3), F32(552, R, swayRest, 3),
    F32(576, R, swayAccel, 3),
    I32(592, R, linkCount, 1), PTR(596, 2),
    F32(604, R, volumeOffsetSum, 3), F32(616, R, volumeImpulseSum, 3),
    I32(628, R, volumeContactCount, 1), I32(632, R, groundPointCount, 1),
    F32(636, R, invSizeSquared, 1), I32(640, R, nearestGatePost, 1),
    F32(644, R, nearestGatePostDistance, 1),
    I32(648, R, now, 1), I32(652, R, physicsClock, 1), I32(656, R, stepMs, 1),
    I32(660, R, lastPacketTime, 1),
    F32(664, R, steer, 1), F32(668, R, throttle, 1), F32(672, R, brake, 1), F32(676, R, clutch, 1),
    I32(680, R, gearBits, 1), I32(684, R, handbrake, 1),
    F32(688, R, handbrakeForce, 1), F32(692, R, maxBrakeForce, 1), F32(696, R, frontBrakeShare, 1),
    I32(700, R, hullChanged, 1), I16(704, R, driverPointFirst, 1), I16(706, R, driverPointLast, 1),
    I32(708, R, diffLayoutCode, 1), I32(712, R, selfRightPending, 1), PTR(716, 2),
    I32(724, R, otherCarCount, 1), PTR(728, 3), F32(740, R, lampLevels, 4),
    I16(756, R, isLocal, 1), I16(758, R, netId, 1), I16(760, R, sendCheck, 1),
    U8(762, R, sendBytes, 2), U16(764, R, lastPartners, 1), U8(766, R, collisionPartners, 1),
    I32(768, R, lastSendTime, 1), I32(772, R, collisionHold, 1),
    U8(776, R, isPlayerCar, 1), U8(777, R, brakeLimiter, 1), U8(778, R, hullDenting, 1),
    U8(779, R, fourWheelDrive, 1), U8(780, R, packetState, 1), U8(781, R, isBot, 1),
    I16(782, R, collisionPass, 1), PTR(784, 1),
    F32(788, R, netBrakeTorque, 1), F32(792, R, netDriveTorque, 1), F32(796, R, netDragTorque, 1),
    PTR(800, 1), F32(804, R, damageFactors, 3),
    I32(816, R, engine.spare0, 1), I32(820, R, engine.spare1, 1), F32(824, R, engine.rpm, 1),
    F32(828, R, engine.spare3, 1), F32(832, R, engine.heatFactor, 1),
    F32(836, R, engine.temperature, 1), F32(840, R, engine.load, 1), F32(844, R, engine.demand, 1),
    F32(848, R, engine.torque, 1), F32(852, R, engine.frictionTorque, 1),
    F32(856, R, engine.stallRpm, 1), F32(860, R, engine.idleRpm, 1), F32(864, R, engine.maxRpm, 1),
    F32(868, R, engine.engineInertia, 1),
    F32(872, R, clutchState.pedal, 1), F32(876, R, clutchState.engineRpm, 1),
    F32(880, R, clutchState.shaftRpm, 1), F32(884, R, clutchState.engineTorque, 1),
    F32(888, R, clutchState.gearboxTorque, 1), F32(892, R, clutchState.engineSideTorque, 1),
    F32(896, R, clutchState.dragTorque, 1), F32(900, R, clutchState.slipFactor, 1),
    F32(904, R, clutchState.capacity, 1), F32(908, R, clutchState.maxTorque, 1),
    F32(912, R, clutchState.couplingTorque, 1),
    I32(916, R, gearbox.gear, 1), I32(920, R, gearbox.spare1, 1), F32(924, R, gearbox.inputTorque, 1),
    I32(928, R, gearbox.spare3, 1), F32(932, R, gearbox.shaftSpeed, 1),
    F32(936, R, gearbox.driveTorque, 1), F32(940, R, gearbox.dragTorque, 1),
    I32(944, R, gearbox.shiftTimer, 1), I32(948, R, gearbox.gearCount, 1),
    I32(952, R, gearbox.automatic, 1), F32(956, R, gearbox.ratios, 12),
    F32(1004, R, gearbox.upshiftAt, 12), F32(1052, R, gearbox.downshiftAt, 12),
    F32(1100, R, gearbox.lowRangeExtra, 1), I32(1104, R, gearbox.lowRange, 1),
    DIFF(0), DIFF(1), DIFF(2),
    I32(1300, R, penaltyPoints, 1), F32(1304, R, groundDistance, 1), F32(1308, R, wheelSpeed, 1),
    I16(1312, R, objectPickups, 1), I16(1314, R, lastPickup, 1), I32(1316, R, selfRightCount, 1),
    PTR(1320, 7),
    F32(1348, R, driveThrottle, 1), F32(1352, R, driveClutch, 1), F32(1356, R, driveBrake, 1),
    F32(1360, R, ffbOutputs, 5), F32(1380, R, zoneAverage, 10), F32(1420, R, zoneMaximum, 10),
    I32(1460, R, damageCountdown, 1), F32(1464, R, roofClearance, 1), F32(1468, R, frontDamage, 1),
    I32(1472, R, sharedImpulseCount, 1), I16(1476, R, waterContact, 1), I16(1478, R, frozen, 1),
};

const ImageField kWheelFields[] = {
    F32(0, W, position, 3), F32(12, W, prevPosition, 3), F32(24, W, mount, 3),
    F32(36, W, drawPosition, 3), F32(48, W, prevDrawPosition, 3),
    F32(60, W, olderDrawPosition, 3), F32(72, W, sparePosition, 3),
    F32(84, W, velocity, 3), F32(96, W, acceleration, 3), I32(108, W, flags, 1),
    F32(112, W, mountHeight, 1), F32(116, W, maxLift, 1), F32(120, W, radius, 1),
    F32(124, W, halfWidth, 1), F32(128, W, spring, 1), F32(132, W, damper, 1),
    F32(136, W, leverRatio, 1), F32(140, W, foreAftOffset, 1), F32(144, W, prevForeAftOffset, 1),
    F32(148, W, lateralOffset, 1), F32(152, W, prevLateralOffset, 1),
    F32(156, W, moveForce, 1), F32(160, W, moveDamping, 1), F32(164, W, lastSpin, 1),
    F32(168, W, angle, 1), F32(172, W, spin, 1), F32(176, W, spinPending, 1),
    F32(180, W, drawAngle, 1), F32(184, W, prevAngle, 1),
    F32(188, W, slideVelocity, 3), F32(200, W, tyreForce, 3), F32(212, W, rollingSlide, 1),
    F32(216, W, spinInertia, 1), F32(220, W, tractionLimit, 1), F32(224, W, tractionWeight, 1),
    F32(228, W, damageDrag, 1), F32(232, W, load, 1), F32(236, W, driveForce, 1),
    F32(240, W, skidAmount, 1), F32(244, W, slipInput, 1),
    F32(248, W, spareVectorA, 3), F32(260, W, spareVectorB, 3),
    F32(272, W, travel, 1), F32(276, W, prevTravel, 1), F32(280, W, steerAngle, 1),
    F32(284, W, handbrakeTorque, 1), F32(288, W, brakeTorque, 1), F32(292, W, sideGripFactor, 1),
    F32(296, W, tyreWork, 5), F32(316, W, spinTarget, 1), F32(320, W, rollingResistance, 1),
    F32(324, W, gripForce, 3), F32(336, W, axle, 3), F32(348, W, drawAxle, 3),
    F32(360, W, prevAxle, 3), F32(372, W, springForce, 3), F32(384, W, contactVelocity, 3),
    F32(396, W, sideForce, 3), F32(408, W, rollDir, 3), F32(420, W, alignment, 1),
    PTR(424, 1), F32(428, W, normalLoss, 3), PTR(440, 2),
    F32(448, W, rollSpeed, 1), I32(452, W, dustTimer, 1), PTR(456, 2),
    F32(464, W, sideGrip, 1), F32(468, W, health, 1), F32(472, W, damperHealth, 1),
    F32(476, W, trailing, 6),
};

const ImageField kPointInfoFields[] = {
    F32(0, PointInfo, dentThreshold, 1), F32(4, PointInfo, dentOffset, 1),
    F32(8, PointInfo, dentGain, 1), F32(12, PointInfo, normal, 3),
    F32(24, PointInfo, displacement, 3),
};

// Bytes 38-39 are padding.
const ImageField kTriangleFields[] = {
    U16(0, BodyTriangle, a, 1), U16(2, BodyTriangle, b, 1), U16(4, BodyTriangle, c, 1),
    U16(6, BodyTriangle, listCount, 1), F32(8, BodyTriangle, normal, 3),
    F32(20, BodyTriangle, worldNormal, 3), PTR(32, 1), I16(36, BodyTriangle, dirty, 1),
};

const ImageField kPointContactFields[] = {
    I16(0, PointContact, inContact, 1), U8(2, PointContact, spare, 6),
    F32(8, PointContact, anchor, 3), I32(20, PointContact, spareTail, 1),
};

const ImageField kVec3Fields[] = {F32(0, Vec3, x, 1), F32(4, Vec3, y, 1), F32(8, Vec3, z, 1)};
const ImageField kByteFields[] = {ImageField{0, IMAGE_U8, 1, 0}};
const ImageField kInt16Fields[] = {ImageField{0, IMAGE_I16, 1, 0}};
const ImageField kInt32Fields[] = {ImageField{0, IMAGE_I32, 1, 0}};
// The body pointer's value is meaningless in a file.
const ImageField kHolderFields[] = {PTR(0, 1), I32(4, CarPhysicsSnapshot, clock, 1)};

#undef F32
#undef I32
#undef I16
#undef U16
#undef U8
#undef PTR
#undef DIFF

template <size_t N>
ImageLayout MakeLayout(const ImageField (&fields)[N], int32_t bytes) {
  return ImageLayout{fields, N, bytes};
}

void PutLe(uint8_t* out, uint32_t value, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe(const uint8_t* in, int32_t bytes) {
  if (bytes == 4) return ReadLe32(in);
  if (bytes == 2) return ReadLe16(in);
  return in[0];
}

// The element's value as an integer of its width (memory widths equal the
// image widths for every kind but pointers, which are never coded).
uint32_t LoadNative(const uint8_t* at, int32_t width) {
  if (width == 4) {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
  }
  if (width == 2) {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
  }
  return at[0];
}

void StoreNative(uint8_t* at, uint32_t value, int32_t width) {
  if (width == 4) {
    std::memcpy(at, &value, 4);
  } else if (width == 2) {
    const uint16_t half = static_cast<uint16_t>(value);
    std::memcpy(at, &half, 2);
  } else {
    at[0] = static_cast<uint8_t>(value);
  }
}

void EncodeField(const ImageField& field, const uint8_t* object, uint8_t* out) {
  const int32_t width = ImageFieldBytes(field.kind);
  for (int32_t i = 0; i < field.count; ++i) {
    const uint32_t value =
        field.kind == IMAGE_POINTER ? 0u : LoadNative(object + field.member + static_cast<size_t>(i * width), width);
    PutLe(out + field.image + i * width, value, width);
  }
}

void DecodeField(const ImageField& field, const uint8_t* in, uint8_t* object) {
  if (field.kind == IMAGE_POINTER) return;
  const int32_t width = ImageFieldBytes(field.kind);
  for (int32_t i = 0; i < field.count; ++i) {
    StoreNative(object + field.member + static_cast<size_t>(i * width), GetLe(in + field.image + i * width, width), width);
  }
}

}  // namespace

static_assert(sizeof(float) == 4 && sizeof(Vec3) == 12, "image fields are 32-bit floats");
static_assert(sizeof(EngineState) == 56 && sizeof(Clutch) == 44 && sizeof(Gearbox) == 192,
              "drivetrain records are 4 bytes a word");

int32_t ImageFieldBytes(ImageFieldKind kind) {
  switch (kind) {
    case IMAGE_I16:
    case IMAGE_U16:
      return 2;
    case IMAGE_U8:
      return 1;
    default:
      return 4;
  }
}

const ImageLayout& CarRecordLayout() {
  static const ImageLayout layout = MakeLayout(kCarRecordFields, CAR_PHYSICS_IMAGE_BYTES);
  return layout;
}

const ImageLayout& WheelLayout() {
  static const ImageLayout layout = MakeLayout(kWheelFields, WHEEL_IMAGE_BYTES);
  return layout;
}

const ImageLayout& PointInfoLayout() {
  static const ImageLayout layout = MakeLayout(kPointInfoFields, 36);
  return layout;
}

const ImageLayout& TriangleLayout() {
  static const ImageLayout layout = MakeLayout(kTriangleFields, 40);
  return layout;
}

const ImageLayout& PointContactLayout() {
  static const ImageLayout layout = MakeLayout(kPointContactFields, 24);
  return layout;
}

void EncodeImage(const ImageLayout& layout, const void* object, uint8_t* out) {
  std::memset(out, 0, static_cast<size_t>(layout.bytes));
  for (size_t i = 0; i < layout.fieldCount; ++i) {
    EncodeField(layout.fields[i], static_cast<const uint8_t*>(object), out);
  }
}

void DecodeImage(const ImageLayout& layout, const uint8_t* in, void* object) {
  for (size_t i = 0; i < layout.fieldCount; ++i) {
    DecodeField(layout.fields[i], in, static_cast<uint8_t*>(object));
  }
}

#define SIMPLE_LAYOUT(Name, fields, bytes)                     \
  const ImageLayout& Name() {                                  \
    static const ImageLayout layout = MakeLayout(fields, bytes); \
    return layout;                                             \
  }
SIMPLE_LAYOUT(Vec3Layout, kVec3Fields, 12)
SIMPLE_LAYOUT(ByteLayout, kByteFields, 1)
SIMPLE_LAYOUT(Int16Layout, kInt16Fields, 2)
SIMPLE_LAYOUT(Int32Layout, kInt32Fields, 4)
SIMPLE_LAYOUT(SnapshotHolderLayout, kHolderFields, CAR_SNAPSHOT_HOLDER_BYTES)
#undef SIMPLE_LAYOUT

int WriteRecords(DataFile* file, const ImageLayout& layout, const void* array, size_t stride, int32_t count) {
  uint8_t buffer[WHEEL_IMAGE_BYTES];  // the largest element layout
  const size_t bytes = static_cast<size_t>(layout.bytes);
  for (int32_t i = 0; i < count; ++i) {
    if (array == nullptr) {
      std::memset(buffer, 0, bytes);
    } else {
      EncodeImage(layout, static_cast<const uint8_t*>(array) + stride * static_cast<size_t>(i), buffer);
    }
    if (file->Write(buffer, bytes) != bytes) return 0;
  }
  return 1;
}

int ReadRecords(DataFile* file, const ImageLayout& layout, void* array, size_t stride, int32_t count) {
  uint8_t buffer[WHEEL_IMAGE_BYTES];
  const size_t bytes = static_cast<size_t>(layout.bytes);
  for (int32_t i = 0; i < count; ++i) {
    if (file->Read(buffer, bytes) != bytes) return 0;
    DecodeImage(layout, buffer, static_cast<uint8_t*>(array) + stride * static_cast<size_t>(i));
  }
  return 1;
}

int SkipBytes(DataFile* file, int32_t bytes) {
  uint8_t scratch[256];
  while (bytes > 0) {
    const size_t chunk = bytes < 256 ? static_cast<size_t>(bytes) : sizeof scratch;
    if (file->Read(scratch, chunk) != chunk) return 0;
    bytes -= static_cast<int32_t>(chunk);
  }
  return 1;
}
