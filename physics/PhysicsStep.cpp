// The fixed 14 ms step of a car: previous pose, the step's forces and
// impulses in their order, collisions, the move, and the terrain objects in
// motion.

#include <cfloat>
#include <cmath>
#include <limits>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "physics/CarPhysics.h"
#include "physics/StepSounds.h"
#include "race/GameLogic.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainObjectManagger.h"

// The step relies on single-precision evaluation: every float expression is
// rounded to float as written, with no wider intermediates.
static_assert(FLT_EVAL_METHOD == 0, "the physics needs float evaluation in float");

int32_t gAutoClutch = 0;

namespace {

constexpr float kStartHoldLimit = -1e8f;     // throttle below this: the start hold
constexpr float kSteerReduceSpeed = 0.042f;  // world units per step
constexpr float kRecoveryMaxSpeed = 0.0064f;
constexpr float kRecoveryMaxSpin = 0.02f;
constexpr int kDrivetrainSubSteps = 6;
constexpr int kJoystickBindingFirst = 256;   // binding codes above 255 are joystick controls
constexpr int kGearChangeSound = 19;
// Rounding room of an interpolated ground height over its highest corner.
constexpr float kGroundRoundingRoom = 0.001f;

bool SteeringOnJoystick() {
  return gGameConfig.keyBindings[BIND_STEER_LEFT] >= kJoystickBindingFirst ||
         gGameConfig.keyBindings[BIND_STEER_RIGHT] >= kJoystickBindingFirst;
}

// A differential option of the set-up forces the driver's switch: 0 off,
// 1 on, anything else leaves the switch alone.
void ForceSwitch(uint8_t option, int32_t bit) {
  if (option == 0) gDriveSwitches &= ~bit;
  if (option == 1) gDriveSwitches |= bit;
}

// One gear up (request > 0) or down. Returns 1 when the gear changed; a
// down shift from neutral gives -1, which the step turns into reverse.
int ShiftGear(Gearbox& box, int32_t request) {
  if (request > 0) {
    if (box.gear == GEAR_REVERSE) {
      box.gear = GEAR_NEUTRAL;
      return 1;
    }
    if (box.gear >= GEAR_NEUTRAL && box.gear < box.gearCount) {
      box.gear += 1;
      return 1;
    }
    return 0;
  }
  if (box.gear >= GEAR_NEUTRAL && box.gear <= box.gearCount) {
    box.gear -= 1;
    return 1;
  }
  return 0;
}

// The automatic gearbox's own choice in a forward gear: +1, -1 or 0.
int32_t AutomaticChoice(const Gearbox& box, const EngineState& engine) {
  const int32_t g = box.gear;
  if (g < 1 || g > GEAR_MAX_FORWARD) return 0;
  const float demand = std::fabs(engine.demand);
  const float s = demand < 0.25f ? 4.0f * demand : 1.0f;
  const float range = static_cast<float>(box.lowRange) * box.lowRangeExtra + 1.0f;
  const float eff = box.shaftSpeed * range / (1.0f + 0.2f * s);
  if (eff < box.downshiftAt[g]) return g >= 2 ? -1 : 0;
  if (eff > box.upshiftAt[g] && g < box.gearCount) return 1;
  return 0;
}

}  // namespace

int CarPhysics::Step() {
  if (frozen) return 0;
  prevAxisX = axisX;
  prevAxisY = axisY;
  prevAxisZ = axisZ;
  prevPosition = position;
  blendMoved = 0;
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& wheel = wheels[i];
    wheel.prevDrawPosition = wheel.position;
    wheel.prevAngle = wheel.angle;
    wheel.prevAxle = wheel.axle;
  }
  PontLekepzes();
  for (int32_t i = 0; i < wheelCount; i += 2) wheels[i].UpdateAxle(axisX);
  angularImpulse.Set(0.0f, 0.0f, 0.0f);
  linearImpulse.Set(0.0f, 0.0f, 0.0f);
  sharedAngularImpulse.Set(0.0f, 0.0f, 0.0f);
  sharedLinearImpulse.Set(0.0f, 0.0f, 0.0f);
  linearImpulse.y -= gGravityStep;
  StepPhysics(&steer, &throttle);
  KeepInsideWorld();
  return 1;
}

void CarPhysics::StepPhysics(const float* /*steer*/, const float* throttleAddress) {
  // Wrap-safe: physicsClock <= now < physicsClock + stepMs.
  const int32_t lag = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(physicsClock));
  const bool lastStepOfFrame = lag >= 0 && lag < stepMs;
  sharedImpulseCount = 0;
  waterContact = 0;

  rotationVector = angularVelocity;
  rotationVector.ScaleNormalComponent(axisX, inertiaFactors[0]);
  rotationVector.ScaleNormalComponent(axisY, inertiaFactors[1]);
  rotationVector.ScaleNormalComponent(axisZ, inertiaFactors[2]);

  TakeRecoveryRequest();
  TakeDriverInputs();
  ResetStepContacts();
  HullPointsAgainstGround();
  ObjectStage();
  PushAndSplashSounds(*this, lastStepOfFrame);
  for (int32_t i = 0; i < wheelCount; ++i) WheelGroundContact(&wheels[i], this, throttleAddress);
  for (int32_t i = 0; i < pointCount; ++i) {
    if (pointContacts[i].inContact == 0) {
      pointContacts[i].anchor = position;
      pointContacts[i].anchor.Add(rotatedPoints[i]);
    }
  }
  SetDifferentialLocks();
  gAutoClutch = isPlayerCar ? gGameConfig.automaticClutch : 1;
  if (isPlayerCar || isBot) ChangeGear();
  RunDrivetrain();
  ApplyWheelForces();
  UpdateGroundDistance(*this);
  CarSounds(*this, lastStepOfFrame);
  if (OwnedByThisMachine() && selfRightPending) {
    if (SelfRightStep()) selfRightPending = 0;
  }
  ApplyAirResistance();
  UpdateForceFeedback();
  UpdateDamageZones();
  if (hullChanged && ownerCar != nullptr) ownerCar->RecomputeCarNormals();
}

void CarPhysics::TakeRecoveryRequest() {
  if ((gearBits & 1) && groundPointCount > 1 && !selfRightPending &&
      velocity.Length() <= kRecoveryMaxSpeed && angularVelocity.Length() <= kRecoveryMaxSpin) {
    selfRightCount += 1;
    selfRightPending = 1;
  }
  groundPointCount = 0;
}

void CarPhysics::TakeDriverInputs() {
  const float speed = velocity.Length();
  if (wheelCount > 0) {
    if (!SteeringOnJoystick() && speed >= kSteerReduceSpeed) {
      wheels[0].steerAngle = steer / ((speed - kSteerReduceSpeed) * 10.0f + 1.0f);
    } else {
      wheels[0].steerAngle = steer;
    }
  }
  driveThrottle = throttle >= kStartHoldLimit ? throttle : 0.0f;
  driveBrake = brake;
  driveClutch = clutch;
  if (!(isBot && gMultiCar)) {
    ForceSwitch(gGameConfig.frontDifferential, DRIVE_FRONT_DIFFERENTIAL);
    ForceSwitch(gGameConfig.rearDifferential, DRIVE_REAR_DIFFERENTIAL);
  }
}

void CarPhysics::ResetStepContacts() {
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& wheel = wheels[i];
    if (wheel.contacts != nullptr) wheel.contacts->count = 0;
    wheel.normalLoss.Set(0.0f, 0.0f, 0.0f);
    wheel.sideForce.Set(0.0f, 0.0f, 0.0f);
    wheel.acceleration.Set(0.0f, 0.0f, 0.0f);
    wheel.tyreForce.Set(0.0f, 0.0f, 0.0f);
    wheel.flags = (wheel.flags & ~WHEEL_WAS_IN_CONTACT) |
                  ((wheel.flags & WHEEL_IN_CONTACT) ? WHEEL_WAS_IN_CONTACT : 0);
  }
  for (int32_t i = 0; i < triangleCount; ++i) triangles[i].dirty = 0;
  for (int32_t i = 0; i < pointCount; ++i) pointContacts[i].inContact = 0;
}

void CarPhysics::HullPointsAgainstGround() {
  // Points clearly above the highest ground under the hull cannot be below
  // it: they skip the height query (whose only lasting effect, the ground
  // triangle it leaves for GroundNormal, every later caller makes anew).
  // A point off the map's numbers (NaN) keeps every point on the query.
  float highest = std::numeric_limits<float>::infinity();
  if (pointCount > 0) {
    Vec3 low = Sum(position, rotatedPoints[0]), high = low;
    bool finite = true;
    for (int32_t i = 0; i < pointCount; ++i) {
      const Vec3 point = Sum(position, rotatedPoints[i]);
      finite = finite && std::isfinite(point.x) && std::isfinite(point.z);
      low.Set(std::fmin(low.x, point.x), 0.0f, std::fmin(low.z, point.z));
      high.Set(std::fmax(high.x, point.x), 0.0f, std::fmax(high.z, point.z));
    }
    if (finite) highest = GroundHighestUnder(low.x, low.z, high.x, high.z) + kGroundRoundingRoom;
  }
  for (int32_t i = 0; i < pointCount; ++i) {
    pointInfo[i].displacement.Set(0.0f, 0.0f, 0.0f);
    Vec3 point = position;
    point.Add(rotatedPoints[i]);
    if (point.y > highest) continue;
    const float ground = GroundHeightAt(point.x, point.z);
    if (!(point.y < ground)) continue;
    const GroundPlane plane = GroundNormal();
    const float planeWords[4] = {plane.nx, plane.ny, plane.nz, plane.d};
    Vec3 pointVelocity;
    rotatedPoints[i].CrossTo(&pointVelocity, rotationVector);
    pointVelocity.Add(velocity);
    Vec3 movement;
    point.Minus(&movement, worldPoints[i]);
    RespondPointContact(point, movement, pointVelocity, planeWords, i, 0);
    groundPointCount += 1;
  }
}

void CarPhysics::ObjectStage() {
  objectHitCount = 0;
  nearestGatePost = -1;
  nearestGatePostDistance = 1e20f;
  GatherObjectHits();
  ClearStepSoundSums();
  for (int i = 0; i < CAR_LAMP_COUNT; ++i) lampLevels[i] = gCarLightLevels[i];
  HandleObjectHits();
}

void CarPhysics::SetDifferentialLocks() {
  Differential& root = diffs[0];
  if (isBot && gMultiCar) {
    for (Differential& node : diffs) {
      node.open = 0;
      node.limitedSlip = 0;
    }
    root.driveMode = 0;
    return;
  }
  const int32_t switches = gDriveSwitches;
  const bool centre = (switches & DRIVE_CENTRE) != 0;
  if (!fourWheelDrive) {
    root.driveMode = centre ? 0 : 1;
  } else {
    root.driveMode = 0;
    root.open = centre ? 0 : 1;
  }
  diffs[1].open = (switches & DRIVE_FRONT_DIFFERENTIAL) ? 0 : 1;
  diffs[2].open = (switches & DRIVE_REAR_DIFFERENTIAL) ? 0 : 1;
  root.limitedSlip = 0;
  diffs[1].limitedSlip = gGameConfig.frontDifferential == 1 ? 1 : 0;
  diffs[2].limitedSlip = gGameConfig.rearDifferential == 1 ? 1 : 0;
}

void CarPhysics::ChangeGear() {
  Gearbox& box = gearbox;
  if (box.shiftTimer != 0) box.shiftTimer -= 1;
  int32_t request = gShiftRequest;
  gShiftRequest = 0;
  if (box.automatic) {
    if (request < 0) {
      if (box.gear >= 1 && box.gear <= GEAR_MAX_FORWARD) {
        box.gear = GEAR_NEUTRAL;
      } else if (box.gear == GEAR_NEUTRAL) {
        box.gear = -1;
        box.ClearShiftTimer();
      }
    } else if (request > 0) {
      if (box.gear == GEAR_REVERSE) {
        box.gear = GEAR_NEUTRAL;
      } else if (box.gear == GEAR_NEUTRAL) {
        box.gear = 1;
        box.ClearShiftTimer();
      }
    }
    request = AutomaticChoice(box, engine);
  }
  if (request != 0 && ShiftGear(box, request)) {
    if (isPlayerCar) PlayAtCar(*this, kGearChangeSound, 90000, 0, 0.0f);
    if (box.automatic) {
      box.ClearShiftTimer();
    } else {
      box.StartShiftTimer();
    }
  }
  // The low-range switch is the local player's own: on the host the computer
  // drivers' cars also shift here, and they never engage it.
  box.lowRange = isPlayerCar ? gLowRange : 0;
  if (box.gear == -1) box.gear = GEAR_REVERSE;
}

float CarPhysics::ClutchForSubStep() const {
  if (gearbox.shiftTimer != 0) return 1.0f;
  if (gearbox.gear == GEAR_NEUTRAL) return 1.0f;
  return gAutoClutch ? 2.0f : 1.0f - driveClutch;
}

void CarPhysics::RunDrivetrain() {
  for (int32_t i = 0; i < wheelCount; ++i) {
    wheels[i].driveForce = 0.0f;
    wheels[i].HoldTyreFrame(*this);
  }
  for (int pass = 0; pass < kDrivetrainSubSteps; ++pass) {
    StepDrivetrain(this, steer, driveThrottle, driveBrake, ClutchForSubStep());
  }
  for (int32_t i = 0; i < wheelCount; ++i) wheels[i].ReleaseTyreFrame();
}

void CarPhysics::ApplyWheelForces() {
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& wheel = wheels[i];
    Vec3 r = wheel.position;
    if (wheel.contacts != nullptr) r.Add(wheel.contacts->current.offset);
    r.Sub(position);
    Vec3 impulse;
    wheel.tyreForce.NegatedTo(&impulse);
    ApplyImpulse(r, impulse);
    wheel.EmitDust(this);
  }
}

bool CarPhysics::OwnedByThisMachine() const {
  if (isBot) return true;
  const int32_t localId = gGameConfig.isHost ? 0 : gGameConfig.localSlot;
  return netId == localId;
}

// Drag grows with the square of the speed along each body axis, weighted by
// the axis's inertia factor. The long axis (axisX) takes its squared
// component unchanged like the other two, so a car has drag at every speed.
void CarPhysics::ApplyAirResistance() {
  if (!(mass > 0.0f)) return;
  const float alongX = velocity.Dot(axisX);
  const float alongY = velocity.Dot(axisY);
  const float alongZ = velocity.Dot(axisZ);
  const float b = alongY * alongY;
  const float c = alongZ * alongZ;
  const float l = alongX * alongX;
  const float k = velocity.Length() * crossSection *
                  (b * inertiaFactors[1] + c * inertiaFactors[2] + l * inertiaFactors[0]) / mass;
  Vec3 drag;
  velocity.ScaledTo(&drag, k);
  linearImpulse.Sub(drag);
}

int CarPhysics::StepCollisions() {
  if (frozen) return 0;
  if (collisionPass == 0 && gMultiCar) ApplyRemoteState();
  collisionPass += 1;
  CollideCars();
  return 0;
}

int CarPhysics::PostStep() {
  if (frozen) return 0;
  UpdateCameraSway();
  gRelaxingFromPostStep = 1;
  RebuildSkin();
  gRelaxingFromPostStep = 0;
  for (int32_t i = 0; i < pointCount; ++i) {
    worldPoints[i] = position;
    worldPoints[i].Add(rotatedPoints[i]);
  }
  IntegrateBody();
  physicsClock += stepMs;
  return 0;
}

void RestMovingObjects() {
  int32_t* list = gTerrainObjectManagger.activeList;
  for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && list[i] != ACTIVE_LIST_END; ++i) {
    if (list[i] != ACTIVE_LIST_HOLE) gTerrainObjectManagger.RestObject(list[i], 1);
  }
  list[0] = ACTIVE_LIST_END;
}

int CarPhysics::UpdateTouchedObjects() {
  if (ownerCar != nullptr && ownerCar->IsReplayBlockFull()) {
    RestMovingObjects();
  } else {
    int32_t* list = gTerrainObjectManagger.activeList;
    int last = -1;
    for (int i = 0; i < TERRAIN_ACTIVE_LIMIT && list[i] != ACTIVE_LIST_END; ++i) {
      last = i;
      if (list[i] == ACTIVE_LIST_HOLE) continue;
      if (gTerrainObjectManagger.StepObject(list[i]) != 0 &&
          gTerrainObjectManagger.RestObject(list[i], 0) != 0) {
        list[i] = ACTIVE_LIST_HOLE;
      }
    }
    for (int i = last; i > 0 && list[i] == ACTIVE_LIST_HOLE; --i) list[i] = ACTIVE_LIST_END;
  }
  DecaySoundLevels();
  return 0;
}

void CarPhysics::Repair() {
  for (int32_t i = 0; i < pointCount; ++i) {
    bodyPoints[i] = loadedPoints[i];
    pointInfo[i].displacement.Set(0.0f, 0.0f, 0.0f);
  }
  for (int32_t i = 0; i < meshVertexCount && skinRestCoords != nullptr; ++i) {
    skinCoords[i] = skinRestCoords[i];
  }
  for (int32_t i = 0; i < triangleCount; ++i) triangles[i].dirty = 1;
  RebuildSkin();
  if (ownerCar != nullptr) ownerCar->RecomputeCarNormals();
  for (int32_t i = 0; i < wheelCount; ++i) {
    wheels[i].slideVelocity.Set(0.0f, 0.0f, 0.0f);
    wheels[i].load = 0.0f;
    wheels[i].skidAmount = 0.0f;
  }
}
