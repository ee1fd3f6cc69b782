// The car state record of a network race: its fields, written and read byte
// by byte, and the quantisation of the wheel, drivetrain and steering values.

#include "physics/CarStatePacket.h"

#include "core/Bytes.h"
#include "race/net/NetMessageLayer.h"

// The message layer reads and writes these fields of the same record.
static_assert(int{CAR_STATE_BYTES} == int{NET_CAR_STATE_SIZE}, "one record size");
static_assert(int{CAR_STATE_PLAYER} == int{NET_CAR_STATE_PLAYER}, "one player byte");
static_assert(int{CAR_STATE_TIME} == int{NET_CAR_STATE_STAMP}, "one time stamp");
static_assert(int{CAR_STATE_AGE} == int{NET_CAR_STATE_AGE}, "one age field");
static_assert(sizeof(CarStatePacket) == CAR_STATE_BYTES, "the record is its bytes");

CarStatePacket gPacketBuffer;
int32_t gReceiveClock = 0;
NetMessageLayer* gCarStateLayer = &gNetMessageLayer;

namespace {

constexpr float kSpinUnitsPerRadian = 100.0f;
constexpr float kRadiansPerSpinUnit = 0.01f;
constexpr float kTravelUnitsPerStep = 64.0f;
constexpr float kSteerUnits = 32000.0f;
constexpr float kSteerPerUnit = 3.125e-05f;

// value truncated toward zero into low..high; a value past either end gives
// that end (wrapping would turn a fast wheel backwards), a NaN gives 0.
int32_t Saturate(float value, int32_t low, int32_t high) {
  if (!(value == value)) return 0;
  if (value >= static_cast<float>(high)) return high;
  if (value <= static_cast<float>(low)) return low;
  return static_cast<int32_t>(value);
}

void WriteI8(uint8_t* at, float value) {
  *at = static_cast<uint8_t>(static_cast<int8_t>(Saturate(value, INT8_MIN, INT8_MAX)));
}

void WriteI16(uint8_t* at, float value) {
  WriteLe16(at, static_cast<uint16_t>(static_cast<int16_t>(Saturate(value, INT16_MIN, INT16_MAX))));
}

float ReadI8(const uint8_t* at) { return static_cast<float>(static_cast<int8_t>(*at)); }
float ReadI16(const uint8_t* at) { return static_cast<float>(ReadLeI16(at)); }

bool WheelSent(int j) { return j >= 0 && j < CAR_STATE_WHEELS; }

}  // namespace

int32_t CarStatePacket::Time() const { return ReadLeI32(bytes + CAR_STATE_TIME); }

void CarStatePacket::SetTime(int32_t time) {
  WriteLe32(bytes + CAR_STATE_TIME, static_cast<uint32_t>(time));
}

void CarStatePacket::SetVector(int offset, const Vec3& v) {
  WriteLeFloat(bytes + offset, v.x);
  WriteLeFloat(bytes + offset + 4, v.y);
  WriteLeFloat(bytes + offset + 8, v.z);
}

Vec3 CarStatePacket::GetVector(int offset) const {
  return Vec3{ReadLeFloat(bytes + offset), ReadLeFloat(bytes + offset + 4),
              ReadLeFloat(bytes + offset + 8)};
}

void CarStatePacket::SetOrientation(const Vec3& axisX, const Vec3& axisY, const Vec3& /*axisZ*/) {
  SetVector(CAR_STATE_AXIS_X, axisX);
  SetVector(CAR_STATE_AXIS_Y, axisY);
}

void CarStatePacket::GetOrientation(Vec3* outX, Vec3* outY, Vec3* outZ) const {
  *outX = GetVector(CAR_STATE_AXIS_X);
  *outY = GetVector(CAR_STATE_AXIS_Y);
  outX->CrossTo(outZ, *outY);
}

void CarStatePacket::SetWheelA(int j, float travel, float /*mountHeight*/, float step) {
  if (WheelSent(j)) WriteI8(bytes + CAR_STATE_WHEEL_TRAVEL + j, travel * kTravelUnitsPerStep / step);
}

float CarStatePacket::GetWheelA(int j, float /*mountHeight*/, float step) const {
  if (!WheelSent(j)) return 0.0f;
  return ReadI8(bytes + CAR_STATE_WHEEL_TRAVEL + j) * step / kTravelUnitsPerStep;
}

void CarStatePacket::SetWheelB(int j, float spin) {
  if (WheelSent(j)) WriteI8(bytes + CAR_STATE_WHEEL_SPIN + j, spin * kSpinUnitsPerRadian);
}

float CarStatePacket::GetWheelB(int j) const {
  return WheelSent(j) ? ReadI8(bytes + CAR_STATE_WHEEL_SPIN + j) * kRadiansPerSpinUnit : 0.0f;
}

void CarStatePacket::SetEngine(float drive, float drag, float brake, float steer) {
  WriteI16(bytes + CAR_STATE_DRIVE_TORQUE, drive);
  WriteI16(bytes + CAR_STATE_DRAG_TORQUE, drag);
  WriteI16(bytes + CAR_STATE_BRAKE_TORQUE, brake);
  WriteI16(bytes + CAR_STATE_STEER, steer * kSteerUnits);
}

void CarStatePacket::GetEngine(float* outDrive, float* outDrag, float* outBrake,
                               float* outSteer) const {
  *outDrive = ReadI16(bytes + CAR_STATE_DRIVE_TORQUE);
  *outDrag = ReadI16(bytes + CAR_STATE_DRAG_TORQUE);
  *outBrake = ReadI16(bytes + CAR_STATE_BRAKE_TORQUE);
  *outSteer = ReadI16(bytes + CAR_STATE_STEER) * kSteerPerUnit;
}
