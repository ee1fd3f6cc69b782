// The operations through which the car object drives its physics each frame:
// the tick stamp, the catch-up condition of the fixed steps, the control
// inputs and the drawing pose between two steps.

#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "platform/Platform.h"

namespace {

constexpr float kInputScale = 1.0f / 32768.0f;
constexpr int32_t kFullPedal = 0x7fff;
// The start hold lasts until a throttle input reaches this.
constexpr int32_t kStartHoldRelease = 2000;
// The stored throttle is below this while the start hold is on.
constexpr float kStartHoldBelow = -1e8f;

// a + t * (b - a)
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  Vec3 out;
  out.Set(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
  return out;
}

Vec3 LerpUnit(const Vec3& a, const Vec3& b, float t) {
  Vec3 out = Lerp(a, b, t);
  out.Normalize();  // a zero blend stays zero
  return out;
}

// 0 just after a step, 1 when the next one is due.
float DrawPoseFraction(int32_t now, int32_t physicsClock, int32_t stepMs) {
  const int32_t sinceStep =
      TickDiff(static_cast<uint32_t>(now) + static_cast<uint32_t>(stepMs),
               static_cast<uint32_t>(physicsClock));
  const float t = static_cast<float>(sinceStep) / static_cast<float>(stepMs);
  if (t < 0.0f) return 0.0f;
  if (t > 1.0f) return 1.0f;
  return t;
}

}  // namespace

int32_t CarPhysics::StampTime() {
  now = static_cast<int32_t>(GetTickCount());
  return now;
}

int32_t CarPhysics::SetRaceTime(int32_t t) {
  StampTime();
  // Unsigned arithmetic: the tick may lie near the signed wrap.
  physicsClock = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(t));
  return physicsClock;
}

// The physics clock only ever advances by whole steps; a single-car race
// bounds its catch-up on the clock that sets now (the replay engine's).
int CarPhysics::IsStepDue() {
  return TickDiff(static_cast<uint32_t>(now), static_cast<uint32_t>(physicsClock)) >= 0 ? 1 : 0;
}

void CarPhysics::SetControls(int32_t steerInput, int32_t throttleInput, int32_t controlBits,
                             int32_t brakeInput, int32_t clutchPedal) {
  // A network-driven car keeps what its received state set.
  if (isLocal == 0 && isBot == 0) return;
  if (throttle < kStartHoldBelow && throttleInput < kStartHoldRelease) {
    brakeInput = kFullPedal;  // held at the start; throttle keeps the sentinel
  } else {
    throttle = static_cast<float>(throttleInput) * kInputScale;
  }
  steer = static_cast<float>(steerInput) * kInputScale;
  gearBits = (controlBits & 4) != 0 ? (controlBits & 3) : (controlBits & 1);
  handbrake = (controlBits >> 1) & 1;
  brake = static_cast<float>(brakeInput) * kInputScale;
  clutch = static_cast<float>(kFullPedal - clutchPedal) * kInputScale;
}

void CarPhysics::InterpolateDrawPose() {
  const float t = DrawPoseFraction(now, physicsClock, stepMs);
  drawAxisX = LerpUnit(prevAxisX, axisX, t);
  drawAxisY = LerpUnit(prevAxisY, axisY, t);
  drawAxisZ = LerpUnit(prevAxisZ, axisZ, t);
  drawPosition = Lerp(prevPosition, position, t);
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& wheel = wheels[i];
    wheel.drawPosition = Lerp(wheel.prevDrawPosition, wheel.position, t);
    wheel.drawAxle = Lerp(wheel.prevAxle, wheel.axle, t);
    wheel.axle.Normalize();
    wheel.drawAngle = wheel.prevAngle + t * (wheel.angle - wheel.prevAngle);
  }
}
