// The tyre model: how much a wheel can push against the ground, how drive,
// brake and handbrake torques change its spin, and the force the tyre puts
// on the body. It runs in every drivetrain sub-step on the contact the
// wheel's ground contact found once per step.

#include <algorithm>
#include <cmath>

#include "core/Scalar.h"
#include "physics/CarPhysics.h"
#include "physics/CarSetup.h"
#include "physics/Drivetrain.h"
#include "terrain/GroundMap.h"

namespace {

constexpr float kSubSteps = 6.0f;
// The least traction of a step (a wheel in the air or lying flat): next to
// nothing, never 0.
constexpr float kLeastTraction = 1e-14f;

// K: the torque that changes a wheel of unit spin inertia by one radian per
// step in one sub-step.
float TorqueScale(const Wheel& wheel) { return wheel.radius * 11200000.0f; }

// A wheel without its contact buffers has no contact to work on.
bool Grounded(const Wheel& wheel) {
  return (wheel.flags & WHEEL_IN_CONTACT) != 0 && wheel.contacts != nullptr;
}

Vec3 ContactNormal(const Wheel& wheel) {
  return wheel.contacts != nullptr ? wheel.contacts->current.normal : Vec3{};
}

// The pass's drive and drag after the tyre's factors. Drive that works
// against the gear (forward torque in reverse, or backward torque in any
// other gear) brakes instead: it joins the holding torque with the drag.
struct PassTorques {
  float drive;    // h', 0 when converted
  float drag;     // g'
  float against;  // |h'| before the conversion
  bool converted;
  float hold;     // holdTorque
};

PassTorques ConvertTorques(const Wheel& wheel, float drive, float drag, const CarPhysics& car) {
  PassTorques t;
  t.drive = gDriveTorqueFactor * drive;
  t.drag = gEngineBrakeFactor * drag;
  t.against = std::fabs(t.drive);
  const float ratio = car.gearbox.GearRatio();
  t.converted = (ratio < 0.0f && t.drive > 0.0f) || (ratio >= 0.0f && t.drive < 0.0f);
  if (t.converted) {
    t.hold = wheel.handbrakeTorque + t.drag + t.against;
    t.drive = 0.0f;
  } else {
    t.hold = wheel.handbrakeTorque;
  }
  return t;
}

// The spin change of a brake of `amount` (spin x inertia): toward 0 by
// amount / inertia, at most to 0. A brake that can stop the wheel gives
// exactly -spin, since spin - (|spin| x inertia) / inertia may round past 0
// and turn the wheel back.
float BrakeChange(float spin, float amount, float inertia) {
  const float k = std::min(amount, std::fabs(spin) * inertia);
  if (k > 0.0f && k == std::fabs(spin) * inertia) return -spin;
  return spin > 0.0f ? -QuotientOrZero(k, inertia) : QuotientOrZero(k, inertia);
}

// v scaled down to length `limit` when it is longer.
void CapLength(Vec3* v, float limit) {
  if (!(v->Length() > limit)) return;
  Vec3 unit;
  v->NormalizedTo(&unit);
  unit.ScaledTo(v, limit);
}

// Limits the grip force to the friction ellipse: tractionLimit along the
// rolling direction, (1 + sideGrip / 4) x tractionLimit along the axle
// (`a`, the axle in the contact plane). A factor of 0 leaves no grip along
// the axle.
void FrictionEllipse(Vec3* grip, const Wheel& wheel, const Vec3& a) {
  const float k2 = 1.0f + 0.25f * wheel.sideGrip;
  grip->ScaleNormalComponent(a, QuotientOrZero(1.0f, k2));
  CapLength(grip, wheel.tractionLimit);
  grip->ScaleNormalComponent(a, k2);
}

float RollSpeedOf(const Wheel& w) {
  Vec3 flat;
  w.velocity.RemoveComponent(&flat, ContactNormal(w));
  Vec3 along;
  flat.ProjectOnto(&along, w.rollDir);
  const float speed = QuotientOrZero(along.Length(), w.radius);
  return w.velocity.Dot(w.rollDir) > 0.0f ? -speed : speed;
}

// The frame's values that come from the grounded wheel alone.
void WheelFrame(const Wheel& w, Wheel::TyreFrame* f) {
  const WheelContact& contact = w.contacts->current;
  const Vec3& n = contact.normal;
  // The rim's direction of travel at the contact; about `radius` long.
  contact.offset.CrossTo(&f->rim, w.axle);
  const float x = w.position.x / 3.0f;
  const float z = w.position.z / 3.0f;
  f->gripLow = GroundGripLow(x, z) * gTyreGrip;
  f->gripHigh = GroundGripHigh(x, z) * gTyreGrip;
  // The lateral force: against the contact velocity across the rolling
  // direction.
  Vec3 across;
  w.rollDir.CrossTo(&across, n);
  Vec3 sideways;
  w.contactVelocity.ProjectOnto(&sideways, across);
  Vec3 u;
  sideways.NormalizedTo(&u);
  u.ScaledTo(&f->sideForce, -w.load);
  f->sideForce.DivideBy(kSubSteps);
  f->rollSpeed = RollSpeedOf(w);
  w.rollDir.NormalizedTo(&f->rollUnit);
  Vec3 inPlane;
  w.axle.RemoveComponent(&inPlane, n);
  inPlane.NormalizedTo(&f->ellipseAxis);
}

// The velocity of the body at the wheel's mount.
void BodyFrame(const Wheel& w, const CarPhysics& car, Wheel::TyreFrame* f) {
  Vec3 mountOffset;
  car.BodyToWorld(&mountOffset, w.mount);
  f->patchBase = car.velocity;
  Vec3 turning;
  mountOffset.CrossTo(&turning, car.rotationVector);
  f->patchBase.Add(turning);
}

// The frame a pass of a grounded wheel works with: the held one, or worked
// out now (the body's part only when `car` is given).
const Wheel::TyreFrame& FrameOf(Wheel* w, const CarPhysics* car) {
  if (!w->tyreFrameHeld) {
    WheelFrame(*w, &w->tyreFrame);
    if (car != nullptr) BodyFrame(*w, *car, &w->tyreFrame);
  }
  return w->tyreFrame;
}

// Slip, grip, rolling resistance, the traction limit and the lateral force
// (at most the traction limit) of a wheel on the ground.
void PrepareGrounded(Wheel* w) {
  const Wheel::TyreFrame& frame = FrameOf(w, nullptr);
  Vec3 turning;
  frame.rim.ScaledTo(&turning, w->spin);
  Vec3 slip;
  w->contactVelocity.Minus(&slip, turning);
  const float s = slip.Length();
  w->slipInput = 9.0f * s;
  const float g = CurveAt(w->slipCurve, 9.0f * s);
  w->sideGrip = CurveAt(w->sideSlipCurve, 9.0f * g) * w->sideGripFactor * gTyreSideGrip;
  if (g > 0.95f) {
    w->flags |= WHEEL_GOOD_GRIP;
  } else {
    w->flags &= ~WHEEL_GOOD_GRIP;
  }
  const float low = frame.gripLow;
  const float high = frame.gripHigh;
  float mu = low + (high - low) * g;
  if (mu > 1.0f) mu = 1.0f;
  w->skidAmount = mu;
  w->rollingResistance = -w->spin * std::fabs(mu * w->load * gTyreRolling * 0.013f);
  // A wheel leaning with its axle along the normal (alignment near 0) grips
  // next to nothing.
  w->tractionLimit = std::max(std::fabs(mu * w->load) * w->alignment, kLeastTraction) / kSubSteps;
  Vec3 force = frame.sideForce;
  CapLength(&force, w->tractionLimit);
  w->sideForce.Add(force);
}

// A wheel in the air turns freely: the drive changes its spin at once, and
// the brakes (with any drive and drag working against the gear) stop it
// without turning it back.
void BrakeInAir(Wheel* w, const PassTorques& t) {
  float brakeSum = w->handbrakeTorque + w->brakeTorque;
  if (t.converted) brakeSum = brakeSum + t.drag + t.against;
  const float scale = TorqueScale(*w);
  w->tyreWork[Wheel::TYRE_DRIVE_STEP] = QuotientOrZero(t.drive, scale);
  w->spin += QuotientOrZero(t.drive, scale * w->spinInertia) + w->spinPending;
  w->spinPending = BrakeChange(w->spin, QuotientOrZero(brakeSum, scale), w->spinInertia);
}

// The traction step on the spin: the ground pulls the spin toward the
// rolling speed by at most the traction limit, then the brakes move it
// toward 0 without reversing it.
void ApplyTraction(Wheel* w) {
  const float inertia = w->spinInertia;
  const float resistStep = w->tyreWork[Wheel::TYRE_RESIST_STEP];
  w->tyreWork[Wheel::TYRE_DRIVE_STEP] += resistStep;
  w->spinPending += QuotientOrZero(resistStep, inertia);
  const float a = (w->rollSpeed - w->spin) * inertia;
  const float fx = Limited(a, w->tractionLimit);
  w->spinPending += QuotientOrZero(fx, inertia);
  w->driveForce = fx;  // the traction of the last sub-step
  const float t = w->tyreWork[Wheel::TYRE_HANDBRAKE_STEP] + resistStep;
  w->spin += -QuotientOrZero(t, inertia) + w->spinPending;
  w->spinPending = 0.0f;
  w->spin += BrakeChange(w->spin, std::fabs(t), inertia);
}

// Adds the velocity of the tyre's patch over the ground to gripForce: the
// body's velocity at the mount and the rim's turning.
void AddPatchVelocity(Wheel* w, const Wheel::TyreFrame& frame) {
  Vec3 patch = frame.patchBase;
  Vec3 rolling;
  w->rollDir.ScaledTo(&rolling, (w->tyreWork[Wheel::TYRE_DRIVE_SPIN_STEP] + w->spin) * w->radius);
  patch.Add(rolling);
  w->gripForce.Add(patch);
}

}  // namespace

float Wheel::PrepareTraction(float brake) {
  trailing[5] = 1.0f;
  if ((flags & WHEEL_PREPARED) != 0) return 0.0f;
  brakeTorque = brake;
  if (Grounded(*this)) {
    PrepareGrounded(this);
  } else {
    tractionLimit = kLeastTraction / kSubSteps;
    skidAmount = 1.0f;
    slipInput = 0.0f;
    flags &= ~WHEEL_GOOD_GRIP;
  }
  tractionWeight = QuotientOrZero(brake, TorqueScale(*this)) + tractionLimit;
  flags |= WHEEL_PREPARED;
  return tractionLimit;
}

void Wheel::UpdateRollSpeed() { rollSpeed = RollSpeedOf(*this); }

void Wheel::HoldTyreFrame(const CarPhysics& car) {
  tyreFrameHeld = false;
  if (!Grounded(*this)) return;
  FrameOf(this, &car);
  tyreFrameHeld = true;
}

void Wheel::BrakePass(float drive, float, float drag, CarPhysics* car) {
  const PassTorques t = ConvertTorques(*this, drive, drag, *car);
  tyreWork[TYRE_HOLD_TORQUE] = t.hold;
  rollingSlide = rollDir.Dot(slideVelocity);
  if (!Grounded(*this)) {
    BrakeInAir(this, t);
    return;
  }
  rollSpeed = tyreFrameHeld ? tyreFrame.rollSpeed : RollSpeedOf(*this);
  spinPending = 0.0f;
  const float scale = TorqueScale(*this);
  float& driveStep = tyreWork[TYRE_DRIVE_STEP];
  float& resistStep = tyreWork[TYRE_RESIST_STEP];
  float& handbrakeStep = tyreWork[TYRE_HANDBRAKE_STEP];
  driveStep = QuotientOrZero(t.drive, scale);
  tyreWork[TYRE_DRIVE_SPIN_STEP] = QuotientOrZero(driveStep, spinInertia);
  const float against = Sign(-spin);
  resistStep = QuotientOrZero(damageDrag + against * brakeTorque, scale);
  // The brake-limiter option (bits 0 and 7 both set) keeps a grounded
  // wheel's brake step below its traction limit.
  const bool limited = (car->brakeLimiter & 0x81) == 0x81;
  if (limited && std::fabs(resistStep) > 0.95f * tractionLimit) {
    resistStep = Sign(resistStep) * (0.95f * tractionLimit);
  }
  handbrakeStep = QuotientOrZero(against * t.hold, scale);
  driveStep += handbrakeStep;
  spinPending = QuotientOrZero(driveStep, spinInertia);
}

void Wheel::TractionPass(float drive, float, float drag, CarPhysics* car) {
  tyreWork[TYRE_HOLD_TORQUE] = ConvertTorques(*this, drive, drag, *car).hold;
  rollingSlide = rollDir.Dot(slideVelocity);
  if (!Grounded(*this)) {
    spin += spinPending;
    spinPending = 0.0f;
    return;
  }
  const TyreFrame& frame = FrameOf(this, car);
  rollSpeed = frame.rollSpeed;
  // A spin changed outside the drivetrain since the last sub-step pushes on
  // the ground once.
  frame.rollUnit.ScaledTo(&gripForce, (spinTarget - spin) * spinInertia);
  spin = spinTarget;
  ApplyTraction(this);
  AddPatchVelocity(this, frame);
  const Vec3 n = ContactNormal(*this);
  Vec3 inPlane;
  gripForce.RemoveComponent(&inPlane, n);
  gripForce = inPlane;
  FrictionEllipse(&gripForce, *this, frame.ellipseAxis);
  Vec3 force;
  rollDir.ScaledTo(&force, rollingResistance);
  force.Add(gripForce);
  tyreForce.Add(force);
}
