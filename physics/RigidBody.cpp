// The car body as one rigid body: placement on the ground, the per-step
// integration of the gathered impulses, the shared impulse operations of
// every contact, and the conversions between body, world and drawing frames.
// All arithmetic is single precision in the written order: replays and
// network races re-simulate and need bit-identical results.

#include <cmath>
#include <new>

#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Matrix4.h"
#include "physics/CarPhysics.h"
#include "terrain/GroundMap.h"

const float gModelScale = 1.0f / 24.0f;
const float gGravityStep = 0.027405f * gModelScale;

namespace {

constexpr float kWorldEdgeLow = 12.0f;    // playable square of the 768-unit map
constexpr float kWorldEdgeHigh = 753.0f;
constexpr float kEdgePushGain = 0.0024f;
constexpr float kEdgeSpeedLead = 60.0f;   // steps of outward motion counted as depth
constexpr float kRestSpeed = 0.004f;
constexpr float kRestSpinSpeed = 0.002f;
constexpr float kRestYawRate = 0.004f;
constexpr float kMinRotation = 1e-10f;
constexpr float kWheelSpinLoss = 0.0005f;
constexpr float kCoplanarGap = 0.0001f;
constexpr float kDominantNormal = 0.577f;  // about 1 / sqrt(3)

// Push along one world axis toward the square: depth beyond the edge plus the
// distance the outward velocity would carry the body in kEdgeSpeedLead steps.
float EdgePush(float coordinate, float speed) {
  if (coordinate < kWorldEdgeLow) {
    const float lead = speed < 0.0f ? speed * kEdgeSpeedLead : 0.0f;
    return (kWorldEdgeLow - coordinate - lead) * kEdgePushGain;
  }
  if (coordinate > kWorldEdgeHigh) {
    const float lead = speed > 0.0f ? speed * kEdgeSpeedLead : 0.0f;
    return (kWorldEdgeHigh - coordinate - lead) * kEdgePushGain;
  }
  return 0.0f;
}

// Takes up to `limit` off the part of *v along the unit `axis`; removes the
// part entirely when it is no larger than the limit.
void DampAlong(Vec3* v, const Vec3& axis, float along, float limit) {
  if (std::fabs(along) > limit) {
    Vec3 part;
    axis.ScaledTo(&part, along);
    Vec3 unit;
    part.NormalizedTo(&unit);
    unit.ScaleInPlace(limit);
    v->Sub(unit);
  } else {
    Vec3 rest;
    v->RemoveComponent(&rest, axis);
    *v = rest;
  }
}

// The lever share a = |r| / (|r| + gyrationRadius); 0 for a push through the
// centre (also when the radius is not set, so no NaN can arise).
float LeverShare(const Vec3& r, float gyrationRadius) {
  const float length = r.Length();
  const float total = length + gyrationRadius;
  return total > 0.0f ? length / total : 0.0f;
}

// (the part of j across r) x r, times a / inertia.
Vec3 AngularPart(const Vec3& r, const Vec3& j, float a, float inertia) {
  Vec3 unitR;
  r.NormalizedTo(&unitR);
  Vec3 across;
  j.RemoveComponent(&across, unitR);
  Vec3 turn;
  across.CrossTo(&turn, r);
  turn.ScaleInPlace(a);
  turn.DivideBy(inertia);
  return turn;
}

void AccumulateImpulse(const CarPhysics& car, const Vec3& r, const Vec3& j, Vec3* linear,
                       Vec3* angular) {
  const float a = LeverShare(r, car.gyrationRadius);
  const float keep = 1.0f - a;
  linear->Add(Vec3{j.x * keep / car.mass, j.y * keep / car.mass, j.z * keep / car.mass});
  angular->Add(AngularPart(r, j, a, car.inertia));
}

// Two coordinates of v with the one along the normal's dominant axis dropped.
void Project2D(const Vec3& v, const Vec3& n, float* u, float* w) {
  if (std::fabs(n.x) > kDominantNormal) {
    *u = v.y;
    *w = v.z;
  } else if (std::fabs(n.z) > kDominantNormal) {
    *u = v.x;
    *w = v.y;
  } else {
    *u = v.x;
    *w = v.z;
  }
}

float EdgeCross(const Vec3& from, const Vec3& to, const Vec3& hit, const Vec3& n) {
  Vec3 e0;
  from.Minus(&e0, hit);
  Vec3 e1;
  to.Minus(&e1, hit);
  float u0, w0, u1, w1;
  Project2D(e0, n, &u0, &w0);
  Project2D(e1, n, &u1, &w1);
  return u0 * w1 - w0 * u1;
}

}  // namespace

void CarPhysics::ResetWheelsForPlacement() {
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& wheel = wheels[i];
    Vec3 offset;
    BodyToWorld(&offset, wheel.mount);
    wheel.position = Sum(position, offset);
    wheel.drawPosition = wheel.position;
    wheel.prevDrawPosition = wheel.position;
    wheel.olderDrawPosition = wheel.position;
    wheel.velocity = Vec3{};
    wheel.acceleration = Vec3{};
    wheel.spin = 0.0f;
    wheel.angle = 0.0f;
    wheel.drawAngle = 0.0f;
    wheel.prevAngle = 0.0f;
    wheel.drawAxle = wheel.axle;
    wheel.prevAxle = wheel.axle;
    wheel.health = 1.0f;
    wheel.damperHealth = 1.0f;
    wheel.trailing[0] = 0.0f;
  }
}

void CarPhysics::PlaceCar(float cellX, float cellZ, float height, float heading) {
  velocity = Vec3{};
  axisX.Set(1.0f, 0.0f, 0.0f);
  axisY.Set(0.0f, 1.0f, 0.0f);
  axisZ.Set(0.0f, 0.0f, 1.0f);
  axisX.RotateAroundAxis(axisY, heading);
  axisZ.RotateAroundAxis(axisY, heading);
  position.Set((cellX + 128.0f) * GROUND_CELL_SIZE, 0.0f, (cellZ + 128.0f) * GROUND_CELL_SIZE);
  position.y = GroundHeightAt(position.x, position.z) + height;
  placedPosition = position;
  ResetWheelsForPlacement();
  for (int32_t i = 0; i + 1 < wheelCount; i += 2) wheels[i].UpdateAxle(axisX);
  PontLekepzes();
  angularVelocity.Set(1e-6f, 1e-6f, 0.0f);
  ResetDrivetrain();
  angularImpulse = Vec3{};
  linearImpulse = Vec3{};
  sharedAngularImpulse = Vec3{};
  sharedLinearImpulse = Vec3{};
  groundDistance = -1.0f;
  objectPickups = 0;
  if (objectHits == nullptr) objectHits = new (std::nothrow) int32_t[CAR_OBJECT_HIT_LIMIT]();
  SettlePoseCopies();
}

// A fresh start for the drivetrain and the driver's controls: first gear of
// an automatic (neutral otherwise), the engine at idle, the differential
// nodes and the low range released; the axle locks of a single-car race
// start open with the centre locked, all three locked in a multi-car race.
void CarPhysics::ResetDrivetrain() {
  gearbox.gear = gearbox.automatic ? 1 : GEAR_NEUTRAL;
  gearbox.ClearShiftTimer();
  engine.rpm = engine.idleRpm;
  for (Differential& node : diffs) {
    node.open = 0;
    node.limitedSlip = 0;
  }
  gearbox.lowRange = 0;
  gSteering = gThrottle = gBrake = gClutch = 0;
  gShiftRequest = gHandbrake = gStarter = 0;
  gDriveSwitches = gMultiCar ? (DRIVE_FRONT_DIFFERENTIAL | DRIVE_REAR_DIFFERENTIAL | DRIVE_CENTRE) : DRIVE_CENTRE;
}

void CarPhysics::SettlePoseCopies() {
  drawAxisX = prevAxisX = axisX;
  drawAxisY = prevAxisY = axisY;
  drawAxisZ = prevAxisZ = axisZ;
  drawPosition = prevPosition = position;
  for (int32_t i = 0; i < pointCount; ++i) {
    worldPoints[i] = Sum(position, rotatedPoints[i]);
    pointContacts[i].anchor = worldPoints[i];
  }
  for (int32_t i = 0; i < wheelCount; ++i) {
    wheels[i].prevPosition = wheels[i].position;
    wheels[i].prevAngle = wheels[i].angle;
    wheels[i].prevAxle = wheels[i].axle;
  }
}

void CarPhysics::KeepInsideWorld() {
  linearImpulse.x += EdgePush(position.x, velocity.x);
  linearImpulse.z += EdgePush(position.z, velocity.z);
}

void CarPhysics::IntegrateBody() {
  if (sharedImpulseCount != 0) {
    const float root = std::sqrt(static_cast<float>(sharedImpulseCount));
    sharedAngularImpulse.DivideBy(root);
    sharedLinearImpulse.DivideBy(root);
  }
  yawRateAverage = (axisY.Dot(angularVelocity) + 7.0f * yawRateAverage) / 8.0f;
  speedAverage = (velocity.Length() + 7.0f * speedAverage) * 0.125f;
  angularVelocity.Add(Sum(angularImpulse, sharedAngularImpulse));
  const float yaw = angularVelocity.Dot(axisY);
  if (speedAverage < kRestSpeed) {
    DampAlong(&velocity, axisZ, velocity.Dot(axisZ), (kRestSpeed - speedAverage) * 0.4f);
  }
  const float yawRate = std::fabs(yawRateAverage);
  if (yawRate < kRestYawRate && speedAverage < kRestSpinSpeed) {
    DampAlong(&angularVelocity, axisY, yaw, (kRestYawRate - yawRate) * 1.2f);
  }
  RotateBody();
  velocity.Add(Sum(linearImpulse, sharedLinearImpulse));
  position.Add(velocity);
  IntegrateWheels();
}

void CarPhysics::RotateBody() {
  rotationVector = angularVelocity;
  rotationVector.ScaleNormalComponent(axisX, inertiaFactors[0]);
  rotationVector.ScaleNormalComponent(axisY, inertiaFactors[1]);
  rotationVector.ScaleNormalComponent(axisZ, inertiaFactors[2]);
  const float angle = rotationVector.Length();
  if (!(angle > kMinRotation)) return;
  Vec3 axis;
  rotationVector.DividedTo(&axis, angle);
  axisX.RotateAroundAxis(axis, angle);
  axisY.RotateAroundAxis(axis, angle);
  axisZ.RotateAroundAxis(axis, angle);
}

void CarPhysics::IntegrateWheels() {
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& wheel = wheels[i];
    const Vec3 before = wheel.position;
    wheel.velocity.Add(wheel.acceleration);
    wheel.position.Add(wheel.velocity);
    wheel.velocity.y -= gGravityStep;
    wheel.prevForeAftOffset = wheel.foreAftOffset;
    wheel.prevLateralOffset = wheel.lateralOffset;
    wheel.prevTravel = wheel.travel;
    wheel.spareVectorA = wheel.spareVectorB;
    wheel.angle += wheel.spin;
    wheel.lastSpin = wheel.spin;
    if (std::fabs(wheel.spin) < kWheelSpinLoss) {
      wheel.spin = 0.0f;
    } else {
      wheel.spin -= wheel.spin > 0.0f ? kWheelSpinLoss : -kWheelSpinLoss;
    }
    wheel.prevPosition = before;
  }
}

void CarPhysics::ApplyImpulse(Vec3 r, Vec3 impulse) {
  AccumulateImpulse(*this, r, impulse, &linearImpulse, &angularImpulse);
}

void CarPhysics::ApplySharedImpulse(Vec3 r, Vec3 impulse) {
  AccumulateImpulse(*this, r, impulse, &sharedLinearImpulse, &sharedAngularImpulse);
  ++sharedImpulseCount;
}

void CarPhysics::ImpulseResponse(Vec3 r, Vec3 direction, float* linearPart,
                                 float* angularPart) const {
  const float a = LeverShare(r, gyrationRadius);
  *linearPart = (1.0f - a) / mass;
  Vec3 w = AngularPart(r, direction, a, inertia);
  w.ScaleNormalComponent(axisX, inertiaFactors[0]);
  w.ScaleNormalComponent(axisY, inertiaFactors[1]);
  w.ScaleNormalComponent(axisZ, inertiaFactors[2]);
  Vec3 spinAtPoint;
  r.CrossTo(&spinAtPoint, w);
  *angularPart = std::fabs(direction.Dot(spinAtPoint));
}

void CarPhysics::PontLekepzes() {
  const Vec3* source = rigidHull != 0 ? loadedPoints : bodyPoints;
  for (int32_t i = 0; i < pointCount; ++i) BodyToWorld(&rotatedPoints[i], source[i]);
}

Vec3* CarPhysics::BodyToWorld(Vec3* out, const Vec3& v) const {
  Vec3 sum;
  axisX.ScaledTo(&sum, v.x);
  Vec3 part;
  axisY.ScaledTo(&part, v.y);
  sum.Add(part);
  axisZ.ScaledTo(&part, v.z);
  sum.Add(part);
  *out = sum;
  return out;
}

Vec3* CarPhysics::WorldToBody(Vec3* out, const Vec3& p) const {
  Vec3 d;
  p.Minus(&d, position);
  out->Set(d.Dot(axisX), d.Dot(axisY), d.Dot(axisZ));
  return out;
}

Vec3* CarPhysics::WorldToLocal(Vec3* out, const Vec3& p) const {
  Vec3 d;
  p.Minus(&d, drawPosition);
  return WorldToDrawFrame(out, d);
}

Vec3* CarPhysics::WorldToDrawFrame(Vec3* out, const Vec3& v) const {
  const Vec3 copy = v;
  out->Set(copy.Dot(drawAxisX), copy.Dot(drawAxisY), copy.Dot(drawAxisZ));
  return out;
}

float* CarPhysics::GetWorldMatrix(float* out) const {
  Matrix4 axes;
  Matrix4 sway;
  for (int k = 0; k < 16; ++k) axes.m[k] = sway.m[k] = 0.0f;
  const Vec3 columns[3] = {drawAxisZ, drawAxisY, Vec3{-drawAxisX.x, -drawAxisX.y, -drawAxisX.z}};
  for (int c = 0; c < 3; ++c) {
    axes.m[c] = columns[c].x;
    axes.m[4 + c] = columns[c].y;
    axes.m[8 + c] = columns[c].z;
  }
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < 3; ++c) sway.m[4 * row + c] = bodyMatrix[3 * row + c];
  }
  axes.Multiply(sway);
  for (int k = 0; k < 16; ++k) out[k] = axes.m[k];
  return out;
}

void CarPhysics::ResetBodyMatrix() {
  for (int k = 0; k < 9; ++k) bodyMatrix[k] = (k % 4 == 0) ? 1.0f : 0.0f;
  swayUp.Set(0.0f, 1.0f, 0.0f);
  swayRest.Set(0.0f, 1.0f, 0.0f);
  swayVelocity = Vec3{};
  swayAccel = Vec3{};
}

int SegmentHitsTriangle(const Vec3& p0, const Vec3& p1, const Vec3& n, const Vec3& a,
                        const Vec3& b, const Vec3& c, Vec3* hitPoint, float* t) {
  Vec3 d;
  p0.Minus(&d, a);
  const float d0 = d.Dot(n);
  p1.Minus(&d, a);
  const float d1 = d.Dot(n);
  if (d0 * d1 >= 0.0f || std::fabs(d0 - d1) <= kCoplanarGap) return 0;
  *t = d0 / (d0 - d1);
  if (!(*t > 0.0f && *t < 1.0f)) return 0;
  Vec3 hit;
  p1.Minus(&hit, p0);
  hit.ScaleInPlace(*t);
  hit.Add(p0);
  *hitPoint = hit;
  const float ab = EdgeCross(a, b, hit, n);
  const float bc = EdgeCross(b, c, hit, n);
  const float ca = EdgeCross(c, a, hit, n);
  return static_cast<int>((ab > 0.0f && bc > 0.0f && ca > 0.0f) ||
                          (ab < 0.0f && bc < 0.0f && ca < 0.0f));
}
