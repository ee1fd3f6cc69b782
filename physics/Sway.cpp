// Two small routines around the fixed step: the camera sway (a damped up
// vector that leans with the car's accelerations, and the sway matrix the
// drawing applies) and the self-righting that puts a car resting on its
// side or roof back on its wheels.
//
// Single precision in the written order, like the rest of the step.

#include <cmath>

#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "terrain/GroundMap.h"

namespace {

constexpr float kSwayDamping = 0.9f;      // swayVelocity kept per step
constexpr float kSwayPushGain = -1.8f;    // per unit of mean linear impulse
constexpr float kSwayAccelHistory = 20.0f;  // parts of the old swayAccel in 21
constexpr float kSwayAccelParts = 21.0f;
constexpr float kSwayLift = 0.008f;
constexpr float kSwaySpring = 0.018f;
constexpr float kTinyLength = 1e-10f;
constexpr float kRightingTurn = 0.024f;   // spin added per step, radians per step
constexpr float kRightingTurnGrowth = 0.0001f;  // per step the recovery has run
constexpr float kRightingSpinKept = 0.86f;
constexpr float kRightingSpeedKept = 0.8f;
constexpr float kRightingLift = 0.001f;
constexpr int32_t kRightingStepLimit = 350;
constexpr float kUprightDot = 0.99f;      // about 8 degrees from the ground normal
constexpr float kWheelMotionKept = 0.3f;

// The point of the ground under a wheel on the anti-diagonal split.
Vec3 GroundUnder(const Wheel& wheel) {
  const float x = wheel.position.x;
  const float z = wheel.position.z;
  return Vec3{x, GroundHeightAtAntiDiagonal(x, z), z};
}

// unit(u x v), turned to point upward.
Vec3 UpwardNormal(const Vec3& u, const Vec3& v) {
  Vec3 n;
  u.CrossTo(&n, v);
  n.NormalizedTo(&n);
  if (n.y < 0.0f) n.NegatedTo(&n);
  return n;
}

// One component of the smoothed acceleration: 20 parts history, one part
// the new mean impulse taken away.
float SmoothedAccel(float accel, float impulse) {
  return (kSwayAccelHistory * accel - impulse) / kSwayAccelParts;
}

// Rows of the sway matrix: row 1 is `up`; rows 0 and 2 are the other two
// axes carried by the rotation that takes `rest` to `up`, so that the
// matrix stays a rotation. That rotation turns right-handed by the angle
// about Q = rest x up, which RotateAroundAxis (a turn by minus its angle)
// takes as minus the angle.
void SetSwayMatrix(const Vec3& rest, const Vec3& up, float* matrix) {
  Vec3 axis;
  rest.CrossTo(&axis, up);
  // Rounding can leave |Q| a little above 1, outside asin's domain.
  float sine = axis.Length();
  if (sine > 1.0f) sine = 1.0f;
  const float angle = std::asin(sine);
  axis.NormalizeSafe();
  Vec3 rows[3] = {Vec3{1.0f, 0.0f, 0.0f}, up, Vec3{0.0f, 0.0f, 1.0f}};
  rows[0].RotateAroundAxis(axis, -angle);
  rows[2].RotateAroundAxis(axis, -angle);
  for (int row = 0; row < 3; ++row) {
    matrix[3 * row] = rows[row].x;
    matrix[3 * row + 1] = rows[row].y;
    matrix[3 * row + 2] = rows[row].z;
  }
}

// The ground plane under the four first wheels: the mean of the upward
// normals of two triangles of their ground points. World up for a car with
// fewer wheels, and when the wheels stand on one line or point.
Vec3 RightingGroundNormal(const CarPhysics& car) {
  const Vec3 worldUp{0.0f, 1.0f, 0.0f};
  if (car.wheelCount < 4) return worldUp;
  Vec3 g[4];
  for (int k = 0; k < 4; ++k) g[k] = GroundUnder(car.wheels[k]);
  Vec3 n = UpwardNormal(Difference(g[2], g[0]), Difference(g[1], g[0]));
  n.Add(UpwardNormal(Difference(g[2], g[1]), Difference(g[3], g[1])));
  n.Normalize();
  return n.LengthSquared() > 0.0f ? n : worldUp;
}

// The axis to turn about. A car past its side (normal . up < 0) rolls about
// its own long axis only; when that leaves no direction (a car exactly on
// its roof, or pitched right over) the long axis itself is taken.
Vec3 RightingAxis(const CarPhysics& car, const Vec3& groundNormal) {
  Vec3 axis;
  groundNormal.CrossTo(&axis, car.axisY);
  if (groundNormal.Dot(car.axisY) >= 0.0f) return axis;
  Vec3 roll;
  axis.ProjectOnto(&roll, car.axisX);
  if (!(roll.Length() > kTinyLength)) return car.axisX;
  roll.Normalize();
  return roll;
}

}  // namespace

void CarPhysics::UpdateCameraSway() {
  Vec3 meanImpulse = linearImpulse;
  meanImpulse.Add(prevLinearImpulse);
  meanImpulse.DivideBy(2.0f);
  prevAngularImpulse = angularImpulse;
  prevLinearImpulse = linearImpulse;
  if (gMultiCar != 0 && isLocal == 0) return;
  swayVelocity.ScaleInPlace(kSwayDamping);
  // The push, and every term added to it, in drawn-frame order z, y, x.
  const Vec3 w = Scaled(meanImpulse, kSwayPushGain);
  Vec3 push{drawAxisZ.Dot(w), drawAxisY.Dot(w), drawAxisX.Dot(w)};
  swayAccel.Set(SmoothedAccel(swayAccel.x, meanImpulse.x), SmoothedAccel(swayAccel.y, meanImpulse.y),
                SmoothedAccel(swayAccel.z, meanImpulse.z));
  const float lift = drawAxisX.y < 0.0f ? kSwayLift : (1.0f - drawAxisZ.y) * kSwayLift;
  Vec3 q;
  WorldToDrawFrame(&q, Vec3{0.0f, lift, 0.0f});
  push.Add(Vec3{q.z, q.y, q.x});
  push.Add(Scaled(Difference(swayRest, swayUp), kSwaySpring));
  swayVelocity.Add(push);
  swayUp.Add(swayVelocity);
  swayUp.Normalize();
  Vec3 kept;
  swayVelocity.RemoveComponent(&kept, swayUp);
  swayVelocity = kept;
  SetSwayMatrix(swayRest, swayUp, bodyMatrix);
}

int CarPhysics::SelfRightStep() {
  const Vec3 n = RightingGroundNormal(*this);
  const Vec3 axis = RightingAxis(*this, n);
  const float turn = kRightingTurn + kRightingTurnGrowth * static_cast<float>(selfRightPending);
  angularVelocity.Add(Scaled(axis, turn));
  angularVelocity.ScaleInPlace(kRightingSpinKept);
  velocity.ScaleInPlace(kRightingSpeedKept);
  velocity.Add(Scaled(n, kRightingLift));
  selfRightPending += 1;
  if (!(selfRightPending > kRightingStepLimit || n.Dot(axisY) > kUprightDot)) return 0;
  angularVelocity = Vec3{};
  velocity = Vec3{};
  linearImpulse = Vec3{};
  angularImpulse = Vec3{};
  for (int32_t i = 0; i < wheelCount; ++i) {
    wheels[i].velocity.ScaleInPlace(kWheelMotionKept);
    wheels[i].acceleration.ScaleInPlace(kWheelMotionKept);
  }
  return 1;
}
