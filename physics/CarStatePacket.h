// The state of one car as it travels between the machines of a network race:
// a 104-byte "mX" datagram, written and read field by field (little-endian,
// IEEE single floats). Bytes 0-7 are the message header the in-race message
// layer fills (tag, checksum); it also writes the player byte and the age.
//
// Pose and motion travel as raw floats. Wheel travel and spin (one signed
// byte each), the drivetrain torques and the steering (16 bits each) are
// quantised: truncated toward zero and saturated at their field's range (a
// value past it keeps the nearest end instead of wrapping round to the other
// sign; a NaN travels as 0). Only the first CAR_STATE_WHEELS wheels of a car
// travel.
#pragma once

#include <cstdint>

#include "core/Vec3.h"

class NetMessageLayer;

enum : int {
  CAR_STATE_BYTES = 104,
  CAR_STATE_WHEELS = 4,
  // Offsets of the fields.
  CAR_STATE_FLAGS = 8,            // byte, CAR_STATE_FROM_HOST
  CAR_STATE_PLAYER = 9,           // byte, netId of the car (the message layer's)
  CAR_STATE_TIME = 12,            // int32, the car's physicsClock at packing, ms
  CAR_STATE_AGE = 16,             // int32 ms (the message layer's)
  CAR_STATE_AXIS_X = 20,          // 3 floats; axisZ is not sent: it is axisX x axisY
  CAR_STATE_AXIS_Y = 32,
  CAR_STATE_POSITION = 44,        // world units
  CAR_STATE_VELOCITY = 56,        // world units per step
  CAR_STATE_ANGULAR_VELOCITY = 68,  // radians per step
  CAR_STATE_WHEEL_TRAVEL = 80,    // int8 per wheel, travel x 64 / step
  CAR_STATE_WHEEL_SPIN = 84,      // int8 per wheel, spin x 100
  CAR_STATE_DRIVE_TORQUE = 96,    // int16 each
  CAR_STATE_BRAKE_TORQUE = 98,
  CAR_STATE_DRAG_TORQUE = 100,
  CAR_STATE_STEER = 102,          // int16, steer x 32000
};

enum : uint8_t {
  CAR_STATE_FROM_HOST = 1,  // flags bit the host sets on every state it sends
};

// The wheel travel step every caller passes: the travel byte counts 1/64 of it.
constexpr float CAR_STATE_TRAVEL_STEP = 0.1f;

struct CarStatePacket {
  uint8_t bytes[CAR_STATE_BYTES] = {};

  uint8_t Flags() const { return bytes[CAR_STATE_FLAGS]; }
  void SetFlags(uint8_t flags) { bytes[CAR_STATE_FLAGS] = flags; }
  int PlayerId() const { return bytes[CAR_STATE_PLAYER]; }
  void SetPlayerId(int player) { bytes[CAR_STATE_PLAYER] = static_cast<uint8_t>(player); }
  int32_t Time() const;
  void SetTime(int32_t time);

  // Stores axes x and y; the third argument is not sent.
  void SetOrientation(const Vec3& axisX, const Vec3& axisY, const Vec3& axisZ);
  // The two axes sent and outZ = outX x outY.
  void GetOrientation(Vec3* outX, Vec3* outY, Vec3* outZ) const;
  void SetPosition(const Vec3& position) { SetVector(CAR_STATE_POSITION, position); }
  Vec3 GetPosition() const { return GetVector(CAR_STATE_POSITION); }
  void SetVelocity(const Vec3& velocity) { SetVector(CAR_STATE_VELOCITY, velocity); }
  Vec3 GetVelocity() const { return GetVector(CAR_STATE_VELOCITY); }
  void SetAngularVelocity(const Vec3& w) { SetVector(CAR_STATE_ANGULAR_VELOCITY, w); }
  Vec3 GetAngularVelocity() const { return GetVector(CAR_STATE_ANGULAR_VELOCITY); }

  // Wheel j's (0..3) spring travel in units of step / 64; mountHeight is
  // not used. Other j are ignored (read as 0).
  void SetWheelA(int j, float travel, float mountHeight, float step);
  float GetWheelA(int j, float mountHeight, float step) const;
  // Wheel j's spin in units of 0.01 radian per step.
  void SetWheelB(int j, float spin);
  float GetWheelB(int j) const;
  // The drivetrain values exchanged (whole units) and the steering (-1..1
  // in units of 1/32000).
  void SetEngine(float drive, float drag, float brake, float steer);
  void GetEngine(float* outDrive, float* outDrag, float* outBrake, float* outSteer) const;

  void SetVector(int offset, const Vec3& v);
  Vec3 GetVector(int offset) const;
};

// The shared buffer every packing and every receiving of the car states goes
// through; packing keeps its flags byte.
extern CarStatePacket gPacketBuffer;
// The own car's physicsClock at its frame start: the reference time of the
// clock offsets.
extern int32_t gReceiveClock;
// The message layer the car states travel through: the program's
// gNetMessageLayer. A test holding several machines in one process points it
// at each machine's layer in turn.
extern NetMessageLayer* gCarStateLayer;

// A received state's offset ahead of this machine is used up to this many
// ms; a larger one (a stalled or wrong clock) would throw the car far ahead.
constexpr int32_t CAR_STATE_OFFSET_LIMIT_MS = 1000;
// A car sends its state at most once per this many ms.
constexpr int32_t CAR_STATE_SEND_INTERVAL_MS = 52;
// How long the host keeps its own version of a car that touched its car, ms.
constexpr int32_t CAR_STATE_COLLISION_HOLD_MS = 400;
