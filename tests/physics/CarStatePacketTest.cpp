// The car state record: every field at its offset, little-endian, and the
// quantised fields truncated toward zero and saturated at their range.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "core/Bytes.h"
#include "physics/CarStatePacket.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CarStatePacket, FieldsSitAtTheirOffsetsLittleEndian) {
  CarStatePacket packet;
  packet.SetFlags(1);
  packet.SetPlayerId(3);
  packet.SetTime(-2);
  packet.SetOrientation(Vec3{1.0f, 2.0f, 3.0f}, Vec3{4.0f, 5.0f, 6.0f}, Vec3{7.0f, 8.0f, 9.0f});
  packet.SetPosition(Vec3{300.0f, 20.5f, 400.25f});
  packet.SetVelocity(Vec3{0.5f, -0.25f, 2.0f});
  packet.SetAngularVelocity(Vec3{0.125f, 0.0f, -1.0f});
  packet.SetWheelA(2, 0.03f, 0.0f, CAR_STATE_TRAVEL_STEP);
  packet.SetWheelB(3, -0.257f);
  packet.SetEngine(1000.0f, -300.0f, 4200.0f, -0.5f);

  uint8_t want[CAR_STATE_BYTES] = {};
  want[8] = 1;
  want[9] = 3;
  WriteLe32(want + 12, 0xFFFFFFFEu);
  const float floats[] = {1, 2, 3, 4, 5, 6, 300.0f, 20.5f, 400.25f, 0.5f, -0.25f, 2.0f,
                          0.125f, 0.0f, -1.0f};
  for (int i = 0; i < 15; ++i) WriteLeFloat(want + 20 + 4 * i, floats[i]);
  want[82] = 19;
  want[87] = static_cast<uint8_t>(-25);
  WriteLe32(want + 96, 1000u | static_cast<uint32_t>(static_cast<uint16_t>(4200)) << 16);
  WriteLe32(want + 100, static_cast<uint16_t>(-300) | static_cast<uint32_t>(static_cast<uint16_t>(-16000)) << 16);
  for (int i = 0; i < CAR_STATE_BYTES; ++i) EXPECT_EQ(packet.bytes[i], want[i]) << "byte " << i;
}

TEST(CarStatePacket, OrientationSendsTwoAxesAndRebuildsTheThird) {
  CarStatePacket packet;
  packet.SetOrientation(Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 1.0f, 0.0f}, Vec3{5.0f, 5.0f, 5.0f});
  Vec3 x, y, z;
  packet.GetOrientation(&x, &y, &z);
  EXPECT_EQ(x.z, 1.0f);
  EXPECT_EQ(y.y, 1.0f);
  // (0, 0, 1) x (0, 1, 0) = (-1, 0, 0); the third axis given is not sent.
  EXPECT_EQ(z.x, -1.0f);
  EXPECT_EQ(z.y, 0.0f);
  EXPECT_EQ(z.z, 0.0f);
}

struct QuantCase {
  const char* what;
  enum { TRAVEL, SPIN, DRIVE, DRAG, BRAKE, STEER } field;
  float value;
  int stored;      // the integer in the record
  float readBack;
};

TEST(CarStatePacket, QuantisedFieldsTruncateTowardZeroAndSaturate) {
  const QuantCase cases[] = {
      {"steering 1.0", QuantCase::STEER, 1.0f, 32000, 1.0f},
      {"steering -0.5", QuantCase::STEER, -0.5f, -16000, -0.5f},
      {"wheel spin 0.257", QuantCase::SPIN, 0.257f, 25, 0.25f},
      {"wheel spin -0.257", QuantCase::SPIN, -0.257f, -25, -0.25f},
      {"wheel travel 0.03", QuantCase::TRAVEL, 0.03f, 19, 0.0296875f},
      {"wheel travel -0.03", QuantCase::TRAVEL, -0.03f, -19, -0.0296875f},
      {"drive torque 1234.9", QuantCase::DRIVE, 1234.9f, 1234, 1234.0f},
      {"drag torque -77.7", QuantCase::DRAG, -77.7f, -77, -77.0f},
      {"brake torque 4200", QuantCase::BRAKE, 4200.0f, 4200, 4200.0f},
      // Past the range: the nearest end, never wrapped round to the other sign.
      {"spin 1.3 (fast wheel)", QuantCase::SPIN, 1.3f, 127, 1.27f},
      {"spin 2.6", QuantCase::SPIN, 2.6f, 127, 1.27f},
      {"spin -1.5", QuantCase::SPIN, -1.5f, -128, -1.28f},
      {"travel 0.25", QuantCase::TRAVEL, 0.25f, 127, 127 * 0.1f / 64},
      {"travel -0.3", QuantCase::TRAVEL, -0.3f, -128, -0.2f},
      {"drive torque 40000", QuantCase::DRIVE, 40000.0f, 32767, 32767.0f},
      {"brake torque -1e9", QuantCase::BRAKE, -1e9f, -32768, -32768.0f},
      {"steering 1.5", QuantCase::STEER, 1.5f, 32767, 32767 * 3.125e-05f},
      {"steering -infinity", QuantCase::STEER, -kInf, -32768, -32768 * 3.125e-05f},
      {"NaN spin", QuantCase::SPIN, kNaN, 0, 0.0f},
      {"NaN drive torque", QuantCase::DRIVE, kNaN, 0, 0.0f},
  };
  for (const QuantCase& c : cases) {
    CarStatePacket packet;
    int stored = 0;
    float readBack = 0.0f;
    float drive = 0, drag = 0, brake = 0, steer = 0;
    switch (c.field) {
      case QuantCase::TRAVEL:
        packet.SetWheelA(1, c.value, 0.5f, CAR_STATE_TRAVEL_STEP);
        stored = static_cast<int8_t>(packet.bytes[CAR_STATE_WHEEL_TRAVEL + 1]);
        readBack = packet.GetWheelA(1, 0.5f, CAR_STATE_TRAVEL_STEP);
        break;
      case QuantCase::SPIN:
        packet.SetWheelB(1, c.value);
        stored = static_cast<int8_t>(packet.bytes[CAR_STATE_WHEEL_SPIN + 1]);
        readBack = packet.GetWheelB(1);
        break;
      default: {
        const bool isDrive = c.field == QuantCase::DRIVE, isDrag = c.field == QuantCase::DRAG;
        const bool isBrake = c.field == QuantCase::BRAKE, isSteer = c.field == QuantCase::STEER;
        packet.SetEngine(isDrive ? c.value : 0, isDrag ? c.value : 0, isBrake ? c.value : 0,
                         isSteer ? c.value : 0);
        const int offset = isDrive   ? CAR_STATE_DRIVE_TORQUE
                           : isDrag  ? CAR_STATE_DRAG_TORQUE
                           : isBrake ? CAR_STATE_BRAKE_TORQUE
                                     : CAR_STATE_STEER;
        stored = ReadLeI16(packet.bytes + offset);
        packet.GetEngine(&drive, &drag, &brake, &steer);
        readBack = isDrive ? drive : isDrag ? drag : isBrake ? brake : steer;
      }
    }
    EXPECT_EQ(stored, c.stored) << c.what;
    EXPECT_FLOAT_EQ(readBack, c.readBack) << c.what;
  }
}

TEST(CarStatePacket, OnlyFourWheelsTravel) {
  CarStatePacket packet;
  packet.SetWheelA(4, 0.05f, 0.0f, CAR_STATE_TRAVEL_STEP);
  packet.SetWheelB(4, 0.5f);
  packet.SetWheelA(-1, 0.05f, 0.0f, CAR_STATE_TRAVEL_STEP);
  packet.SetWheelB(-1, 0.5f);
  const CarStatePacket empty;
  EXPECT_EQ(0, std::memcmp(packet.bytes, empty.bytes, CAR_STATE_BYTES));
  packet.bytes[CAR_STATE_WHEEL_SPIN + 3] = 40;
  EXPECT_EQ(packet.GetWheelB(4), 0.0f);
  EXPECT_EQ(packet.GetWheelA(4, 0.0f, CAR_STATE_TRAVEL_STEP), 0.0f);
  EXPECT_FLOAT_EQ(packet.GetWheelB(3), 0.4f);
}

}  // namespace
