// The drivetrain: engine, clutch, gearbox and the differential tree, run six
// sub-steps per physics step. Per-step torques are divided by 6 for a
// sub-step; wheel spins are radians per step, engine and node speeds rpm.

#include "physics/Drivetrain.h"

#include <cmath>

#include "core/Controls.h"
#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "physics/Curve.h"

namespace {

constexpr float kSubSteps = 6.0f;
constexpr float kSpinPerRpm = 0.0014959961904761905f;  // 3.141592 / 2100
// An open node splits evenly while the drive it receives stays below each
// side's traction limit times this (twice the 11 200 000 of the tyre's K).
constexpr float kTractionToTorque = 22400000.0f;

struct BrakeTorques {
  float front;  // wheels 0 and 1
  float rear;   // every other wheel
};

float BrakeOf(const BrakeTorques& brakes, int32_t wheelIndex) {
  return wheelIndex < 2 ? brakes.front : brakes.rear;
}

bool NodeLinked(const Differential* node) {
  if (node == nullptr || (node->kind != 1 && node->kind != 2)) return false;
  for (int32_t i = 0; i < node->WheelCount(); ++i) {
    if (node->links[i].wheel == nullptr) return false;
  }
  return true;
}

// The setup links a root of two wheel nodes; a car without its setup has
// no usable tree.
bool TreeLinked(const CarPhysics& car) {
  const Differential& root = car.diffs[0];
  return root.kind == 0 && NodeLinked(root.links[0].node) && NodeLinked(root.links[1].node);
}

// Wheels from here on belong to no node. A layout that leaves wheels beyond
// the tree yet names no free wheel (code 1000 with six wheels) would leave
// them without brakes or tyre forces: they count as free wheels too.
int32_t FirstFreeWheel(const CarPhysics& car, bool linked) {
  if (!linked) return 0;
  const int32_t treeWheels = 2 + car.diffs[0].links[1].node->WheelCount();
  const int32_t code = car.diffLayoutCode < 0 ? 0 : car.diffLayoutCode;
  return code < treeWheels ? code : treeWheels;
}

void GiveShare(Wheel* wheel, float drive, float brake, float drag, CarPhysics* car, int32_t pass) {
  if (pass == 0) {
    wheel->BrakePass(drive, brake, drag, car);
  } else {
    wheel->TractionPass(drive, brake, drag, car);
  }
}

// Engine, clutch and gearbox of a car driven on this machine.
void RunEngine(CarPhysics* car, float throttle, float brake, float clutchOpen) {
  EngineState& engine = car->engine;
  Clutch& clutch = car->clutchState;
  Gearbox& gearbox = car->gearbox;
  const float rootSpeed = car->diffs[0].speed;
  engine.Update(throttle, gStarter, *car);
  clutch.engineSideTorque = 0.0f;
  clutch.engineRpm = engine.rpm;
  clutch.engineTorque = engine.torque;
  clutch.shaftRpm = gearbox.EngineSpeed(rootSpeed);
  float pedal = clutchOpen;
  clutch.Update(&pedal, std::fabs(engine.frictionTorque), *car);
  engine.ApplyTorque(clutch.engineSideTorque);
  gearbox.SetShaftSpeed(rootSpeed);
  gearbox.SetInputTorque(clutch.gearboxTorque);
  gearbox.SetDragTorque(clutch.dragTorque);
  if (gMultiCar != 0 && car->isBot == 0) {
    car->netDriveTorque = gearbox.driveTorque;
    car->netDragTorque = gearbox.dragTorque;
    car->netBrakeTorque = brake * car->maxBrakeForce;
  }
}

// A car driven from another machine runs on the torques it sent; a negative
// drive torque means it is reversing, which the tyre model reads from the
// gear.
void TakeRemoteTorques(CarPhysics* car, BrakeTorques* brakes) {
  brakes->front = car->netBrakeTorque * car->frontBrakeShare * 0.5f;
  brakes->rear = (1.0f - car->frontBrakeShare) * car->netBrakeTorque * 0.5f;
  car->gearbox.dragTorque = car->netDragTorque;
  car->gearbox.driveTorque = car->netDriveTorque;
  car->gearbox.gear = car->netDriveTorque < 0.0f ? GEAR_REVERSE : GEAR_NEUTRAL;
}

void ResetWheels(CarPhysics* car) {
  const float rearHandbrake = static_cast<float>(car->handbrake) * car->handbrakeForce / kSubSteps;
  for (int32_t i = 0; i < car->wheelCount; ++i) {
    Wheel& wheel = car->wheels[i];
    wheel.spinPending = 0.0f;
    wheel.flags &= ~WHEEL_PREPARED;
    wheel.handbrakeTorque = i < 2 ? 0.0f : rearHandbrake;
  }
}

// Target rpm of the node's wheels when the node is to turn at `value` rpm:
// a locked node turns as one; an open two-wheel node moves each wheel by
// the node's change, weighted by the other wheel's traction weight; an open
// four-wheel node leaves its wheels alone.
void NodeTargets(const Differential& node, float value, float targets[4]) {
  for (int32_t i = 0; i < node.WheelCount(); ++i) {
    targets[i] = node.open ? node.links[i].wheel->Rpm() : value;
  }
  if (node.open == 0 || node.kind == 2) return;
  const float change = value - node.speed;
  const Wheel& first = *node.links[0].wheel;
  const Wheel& second = *node.links[1].wheel;
  targets[0] = first.Rpm() + QuotientOrZero(change * second.tractionWeight, node.weightSum);
  targets[1] = second.Rpm() + QuotientOrZero(change * first.tractionWeight, node.weightSum);
}

void WriteTargets(const Differential& node, float value) {
  float targets[4];
  NodeTargets(node, value, targets);
  for (int32_t i = 0; i < node.WheelCount(); ++i) {
    node.links[i].wheel->spinTarget = targets[i] * kSpinPerRpm;
  }
}

}  // namespace

float CurveAt(const Curve* curve, float x) { return curve != nullptr ? curve->Eval(x) : 0.0f; }

// ---- Engine

void EngineState::Update(float throttle, int32_t starter, const CarPhysics& car) {
  frictionTorque = -0.8333333f;
  const float gap = (maxRpm - idleRpm) * throttle + idleRpm - rpm;
  const float elasticity = CurveAt(car.elasticityCurve, gap);
  demand = Limited(gap * 0.001f, 1.0f);
  // A damaged engine loses up to 70 % of its torque and stutters.
  const float clock = static_cast<float>(car.physicsClock);
  const float damage = car.frontDamage;
  // Undamaged, the product is a zero whatever its sign, so the sines are
  // left out; health comes out exactly 1 either way.
  const float stutter =
      damage == 0.0f ? 0.0f : std::sin(clock * 0.001f * 7.7254f) * std::sin(clock * 0.002f) * damage;
  const float health = (1.0f - stutter) * (1.0f - 0.7f * damage);
  // A gap of 0 (idling without throttle) counts as engine braking.
  float q = gap > 0.0f ? CurveAt(car.torqueCurve, rpm) * health
                       : -CurveAt(car.engineBrakeCurve, rpm) * health;
  q = q * elasticity;
  if (starter != 0) q += CurveAt(car.starterCurve, rpm) * 200.0f;
  if (rpm < stallRpm) frictionTorque -= 25.0f;
  const float fullLoad = std::fabs(q) / 480.0f;
  load = fullLoad > 1.0f ? 1.0f : fullLoad;
  torque = q / kSubSteps;
  temperature += (QuotientOrZero(140.0f * rpm, maxRpm) - temperature) * 0.001f;
  temperature += (27.0f - temperature) * 0.001f;
  heatFactor = 1.0f - temperature / 300.0f;
  rpm += QuotientOrZero(torque, engineInertia);
}

void EngineState::ApplyTorque(float t) {
  rpm += QuotientOrZero(t, engineInertia);
  if (rpm > 1.5f * maxRpm) rpm = 1.5f * maxRpm;
}

void EngineState::Finish(float extra) {
  frictionTorque += extra;
  rpm += QuotientOrZero(frictionTorque, engineInertia);
  if (rpm < 0.0f) rpm = 0.0f;
}

// ---- Clutch

float ClutchSlipFactor(const CarPhysics& car, float x, float base) {
  return base + CurveAt(car.clutchSlipCurve, x) * (1.0f - base);
}

float Clutch::AutomaticPedal(float idleRpm, int32_t gear) const {
  float p;
  if (engineRpm < shaftRpm) {
    p = 1.0f - (shaftRpm - engineRpm) * 0.1f;
    p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
  } else if (engineRpm < idleRpm) {
    p = 1.0f;
  } else if (engineRpm > idleRpm + 50.0f) {
    p = 0.0f;
  } else {
    p = (idleRpm + 50.0f - engineRpm) / 50.0f;
  }
  // In first gear the clutch closes by at most 0.0015 a sub-step.
  if (gear == 1 && pedal - p > 0.0015f) p = pedal - 0.0015f;
  return p;
}

void Clutch::Update(float* p, float dragLimit, const CarPhysics& car) {
  const EngineState& engine = car.engine;
  const float slip = std::fabs(engineRpm - shaftRpm);
  slipFactor = ClutchSlipFactor(car, QuotientOrZero(slip, engine.maxRpm * 0.333f), 0.98f);
  if (*p > 1.5f) *p = AutomaticPedal(engine.idleRpm, car.gearbox.gear);
  engineSideTorque += engineTorque;
  // Above its range the clutch curve gives 0: a fully open pedal passes nothing.
  const float share = CurveAt(car.clutchCurve, *p);
  capacity = share * maxTorque * slipFactor / kSubSteps;
  dragTorque = Limited(dragLimit, capacity);
  const float ratio = std::fabs(car.gearbox.EffectiveRatio());
  const float coupling =
      share * (shaftRpm - engineRpm) * engine.engineInertia * slipFactor / kSubSteps;
  couplingTorque = Limited(QuotientOrZero(coupling, ratio), capacity);
  engineSideTorque += couplingTorque;
  gearboxTorque = -couplingTorque;
  pedal = *p;
}

// ---- Gearbox

float Gearbox::GearRatio() const {
  return gear >= 0 && gear < GEAR_SLOTS ? ratios[gear] : ratios[GEAR_NEUTRAL];
}

float Gearbox::EffectiveRatio() const {
  return (static_cast<float>(lowRange) * lowRangeExtra + 1.0f) * GearRatio();
}

// ---- Differential tree

float Differential::SumTraction(float a, float b) {
  float traction = 0.0f;
  float weight = 0.0f;
  if (kind == 0) {
    // With only the rear node driven the front node is not summed; its
    // wheels are prepared with the others.
    if (driveMode == 0) {
      traction += links[0].node->SumTraction(a, a);
      weight += links[0].node->weightSum;
    }
    traction += links[1].node->SumTraction(b, b);
    weight += links[1].node->weightSum;
  } else {
    for (int32_t i = 0; i < WheelCount(); ++i) {
      Wheel& wheel = *links[i].wheel;
      traction += wheel.PrepareTraction(a);
      weight += wheel.tractionWeight;
    }
  }
  tractionSum = traction;
  weightSum = weight;
  return traction;
}

float Differential::AverageSpeed() {
  if (kind == 0) {
    if (driveMode == 1) {
      speed = links[1].node->AverageSpeed();
    } else {
      const float first = links[0].node->AverageSpeed();
      const float second = links[1].node->AverageSpeed();
      speed = (second + first) / 2.0f;
    }
    return speed;
  }
  float sum = 0.0f;
  for (int32_t i = 0; i < WheelCount(); ++i) sum += links[i].wheel->Rpm();
  speed = sum / static_cast<float>(WheelCount());
  return speed;
}

void Differential::DistributeToChildren(float h, float b, float g, CarPhysics* car, int32_t pass) {
  Differential* first = links[0].node;
  Differential* second = links[1].node;
  if (driveMode == 1) {
    first->Distribute(0.0f, b, 0.0f, car, pass);
    second->Distribute(h, b, g, car, pass);
    return;
  }
  float t;
  if (open == 0) {
    t = QuotientOrZero(first->weightSum, weightSum);
  } else if (first->tractionSum * kTractionToTorque > h &&
             second->tractionSum * kTractionToTorque > h) {
    t = 0.5f;
  } else {
    t = QuotientOrZero(second->weightSum, weightSum);
  }
  first->Distribute(t * h, b, t * g, car, pass);
  second->Distribute((1.0f - t) * h, b, (1.0f - t) * g, car, pass);
}

// An open node splits evenly while every wheel can take its share, and
// otherwise favours the wheels with the smaller traction weight. A locked
// node splits by traction weight: a locked four-wheel node does so over all
// four wheels, so that every wheel of the group runs both passes.
void Differential::WheelShares(float h, float shares[4]) const {
  const int32_t count = WheelCount();
  bool allTake = true;
  for (int32_t i = 0; i < count; ++i) {
    if (!(links[i].wheel->tractionLimit * kTractionToTorque > h)) allTake = false;
  }
  if (kind == 1) {
    float t;
    if (open == 0) {
      t = QuotientOrZero(links[0].wheel->tractionWeight, weightSum);
    } else {
      t = allTake ? 0.5f : QuotientOrZero(links[1].wheel->tractionWeight, weightSum);
      if (limitedSlip != 0 && t < 0.4285f) t = 0.4285f;
    }
    shares[0] = t;
    shares[1] = 1.0f - t;
    return;
  }
  float inverse[4];
  float inverseSum = 0.0f;
  for (int32_t i = 0; i < 4; ++i) {
    inverse[i] = QuotientOrZero(1.0f, links[i].wheel->tractionWeight);
    inverseSum += inverse[i];
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (open == 0) {
      shares[i] = QuotientOrZero(links[i].wheel->tractionWeight, weightSum);
    } else {
      shares[i] = allTake ? 0.25f : QuotientOrZero(inverse[i], inverseSum);
    }
  }
}

void Differential::Distribute(float h, float b, float g, CarPhysics* car, int32_t pass) {
  if (kind == 0) {
    DistributeToChildren(h, b, g, car, pass);
    return;
  }
  float shares[4];
  WheelShares(h, shares);
  for (int32_t i = 0; i < WheelCount(); ++i) {
    GiveShare(links[i].wheel, shares[i] * h, b, shares[i] * g, car, pass);
  }
}

namespace {

void FeedBackWheelSpeeds(CarPhysics* car, bool linked) {
  for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].spinTarget = car->wheels[i].spin;
  if (!linked) return;
  Differential& root = car->diffs[0];
  root.AverageSpeed();
  const Differential& front = *root.links[0].node;
  const Differential& rear = *root.links[1].node;
  float f;
  float r;
  if (root.driveMode == 1) {
    // The front node's speed was not refreshed: its wheels speak for it.
    f = (front.links[1].wheel->Rpm() + front.links[0].wheel->Rpm()) / 2.0f;
    r = rear.speed;
  } else if (root.open != 0) {
    f = front.speed;
    r = rear.speed;
  } else {
    f = r = (rear.speed + front.speed) / 2.0f;
  }
  // Undriven, an open front axle keeps its wheels' own speeds.
  if (root.driveMode == 0 || front.open == 0) WriteTargets(front, f);
  WriteTargets(rear, r);
}

}  // namespace

void WheelSpeedFeedback(CarPhysics* car) { FeedBackWheelSpeeds(car, TreeLinked(*car)); }

// ---- The sub-step

void StepDrivetrain(CarPhysics* car, float steer, float throttle, float brake, float clutchOpen) {
  BrakeTorques brakes;
  brakes.front = brake * car->maxBrakeForce * car->frontBrakeShare * 0.5f;
  brakes.rear = (1.0f - car->frontBrakeShare) * car->maxBrakeForce * brake * 0.5f;
  ResetWheels(car);
  const bool driven = car->isPlayerCar != 0 || car->isBot != 0;
  if (driven) {
    RunEngine(car, throttle, brake, clutchOpen);
  } else if (gMultiCar != 0) {
    TakeRemoteTorques(car, &brakes);
  }
  const bool linked = TreeLinked(*car);
  Differential& root = car->diffs[0];
  if (linked) root.SumTraction(brakes.front, brakes.rear);
  for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].PrepareTraction(BrakeOf(brakes, i));
  for (int32_t i = FirstFreeWheel(*car, linked); i < car->wheelCount; ++i) {
    Wheel& wheel = car->wheels[i];
    const float wheelBrake = BrakeOf(brakes, i);
    wheel.PrepareTraction(wheelBrake);
    wheel.BrakePass(0.0f, wheelBrake, 0.0f, car);
    wheel.TractionPass(0.0f, wheelBrake, 0.0f, car);
  }
  if (linked) {
    // The brake handed down is the front one; each wheel brakes with the
    // value it was prepared with.
    root.Distribute(car->gearbox.driveTorque, brakes.front, car->gearbox.dragTorque, car, 0);
    root.Distribute(car->gearbox.driveTorque, brakes.front, car->gearbox.dragTorque, car, 1);
  }
  FeedBackWheelSpeeds(car, linked);
  for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].spin = car->wheels[i].spinTarget;
  if (driven) {
    car->clutchState.shaftRpm = car->gearbox.EngineSpeed(root.speed);
    car->engine.Finish(0.0f);
  }
}
