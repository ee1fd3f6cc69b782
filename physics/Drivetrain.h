// The drivetrain records of a car: engine, clutch, gearbox and the three
// differential nodes. They lie inside CarPhysics in this order and every word
// below, the spare ones included, has its place in the replay image
// (CarPhysicsImage.cpp), 4 bytes a word.
#pragma once

#include <cstdint>

class CarPhysics;
class Curve;
class Wheel;

enum : int32_t {
  GEAR_NEUTRAL = 0,
  GEAR_MAX_FORWARD = 10,  // forward gears are 1 .. gearCount, gearCount <= 10
  GEAR_REVERSE = 11,
  GEAR_SLOTS = 12,        // ratio table entries: neutral, 10 forward, reverse
  DIFF_NODE_COUNT = 3,    // node 0 the root, 1 the front, 2 the rear
};

// Engine state, 14 words.
struct EngineState {
  EngineState();

  // The engine's own torque of one sub-step from the throttle (0 .. 1), the
  // starter (non-zero while it turns) and the car's curves, damage and clock;
  // the torque already moves rpm once here.
  void Update(float throttle, int32_t starter, const CarPhysics& car);
  // The clutch's engine-side torque; rpm is held at most 1.5 x maxRpm.
  void ApplyTorque(float t);
  // Internal friction (plus `extra`) ends the sub-step; rpm never below 0.
  void Finish(float extra);

  int32_t spare0 = 0;           // not used by the drivetrain
  int32_t spare1 = 0;           // not used by the drivetrain
  float rpm = 0.0f;             // engine speed, rpm
  float spare3 = 0.0f;          // not used
  float heatFactor = 0.0f;      // 1 - temperature / 300
  float temperature = 0.0f;     // degrees, slowly follows the engine speed
  float load = 0.0f;            // |full-step torque| / 480, at most 1
  float demand = 0.0f;          // (target speed - rpm) / 1000 in -1 .. 1
  float torque = 0.0f;          // engine torque of the current sub-step
  float frictionTorque = 0.0f;  // internal friction of the current sub-step
  float stallRpm = 0.0f;        // setup "LEFULLADAS"
  float idleRpm = 0.0f;         // setup "ALAPJARAT"
  float maxRpm = 0.0f;          // setup "MAXFORDULATSZAM"
  float engineInertia = 0.0f;   // setup "motortehetetlenseg"
};

// Clutch, 11 words.
struct Clutch {
  Clutch();

  // Couples engine and gearbox for one sub-step. *pedal: 0 engaged .. 1
  // open, or above 1.5 for the automatic clutch, which writes the pedal it
  // chose back. dragLimit: the engine's friction the clutch may pass on as
  // drag. engineRpm, shaftRpm and engineTorque are set by the caller.
  void Update(float* pedal, float dragLimit, const CarPhysics& car);

  float pedal = 0.0f;             // clutch of the last sub-step: 0 engaged, 1 fully open
  float engineRpm = 0.0f;
  float shaftRpm = 0.0f;          // gearbox input speed expressed in engine rpm
  float engineTorque = 0.0f;
  float gearboxTorque = 0.0f;
  float engineSideTorque = 0.0f;
  float dragTorque = 0.0f;
  float slipFactor = 0.0f;
  float capacity = 0.0f;
  float maxTorque = 0.0f;         // 1.5 x the torque curve's maximum after setup
  float couplingTorque = 0.0f;

 private:
  // The automatic clutch's pedal for the current speeds.
  float AutomaticPedal(float idleRpm, int32_t gear) const;
};

// base + clutchSlipCurve(x) x (1 - base).
float ClutchSlipFactor(const CarPhysics& car, float x, float base);

// Gearbox, 48 words.
struct Gearbox {
  Gearbox();

  // ratios[gear]; a gear outside the table counts as neutral.
  float GearRatio() const;
  // R = (lowRange x lowRangeExtra + 1) x GearRatio().
  float EffectiveRatio() const;
  float EngineSpeed(float shaft) const { return shaft * EffectiveRatio(); }
  void SetShaftSpeed(float s) { shaftSpeed = s; }
  void SetInputTorque(float t) {
    inputTorque = t;
    driveTorque = t * EffectiveRatio();
  }
  void SetDragTorque(float t) { dragTorque = t * EffectiveRatio(); }
  // The clutch is held open for 18 steps after a manual shift; a timer
  // already running is not restarted.
  void StartShiftTimer() {
    if (shiftTimer == 0) shiftTimer = 18;
  }
  void ClearShiftTimer() { shiftTimer = 0; }

  int32_t gear = 0;               // GEAR_NEUTRAL, 1 .. gearCount, or GEAR_REVERSE
  int32_t spare1 = 0;             // not used
  float inputTorque = 0.0f;       // torque the clutch passes in
  int32_t spare3 = 0;             // not used
  float shaftSpeed = 0.0f;        // drive-shaft speed = the root node's speed
  float driveTorque = 0.0f;       // inputTorque x effective ratio, fed into the tree
  float dragTorque = 0.0f;        // clutch drag x effective ratio
  int32_t shiftTimer = 0;         // steps left with the clutch held open after a shift
  int32_t gearCount = 0;          // setup "fokozatok", 1 .. GEAR_MAX_FORWARD
  int32_t automatic = 0;          // setup "automatavalto"
  float ratios[GEAR_SLOTS] = {};  // [0] neutral (1e-8, never 0), [11] reverse (negative)
  float upshiftAt[GEAR_SLOTS] = {};
  float downshiftAt[GEAR_SLOTS] = {};
  float lowRangeExtra = 0.0f;     // setup "terepvalto" - 1
  int32_t lowRange = 0;           // 1 while the low range is engaged

};

struct Differential;

// A differential's link: its two child nodes (kind 0) or its two or four
// wheels (kinds 1 and 2). Never part of the replay image.
union DiffLink {
  Differential* node;
  Wheel* wheel;
};

// One differential node, 16 words.
struct Differential {
  uint16_t open = 0;          // 1: the two sides may turn at different speeds; 0 locked
  uint16_t limitedSlip = 0;
  int32_t spare[4] = {};      // words 1-4, not used
  int32_t kind = 0;           // 0 two child nodes, 1 two wheels, 2 four wheels
  int32_t driveMode = 0;      // root only: 0 both children driven, 1 only the rear node
  DiffLink links[4] = {};
  float tractionSum = 0.0f;
  float weightSum = 0.0f;
  int32_t spare13 = 0;        // not used
  int32_t spare14 = 0;        // not used
  float speed = 0.0f;         // rpm

  // Prepares the node's wheels for the sub-step, the first child's with
  // brake a and the second's with b (a node of wheels uses a for all);
  // returns and stores the sum of their traction limits, and stores the sum
  // of their traction weights.
  float SumTraction(float a, float b);
  // Mean wheel rpm under the node, stored in `speed`.
  float AverageSpeed();
  // Splits drive and drag over the node's wheels and hands each its share
  // with the brake: pass 0 Wheel::BrakePass, pass 1 Wheel::TractionPass.
  void Distribute(float drive, float brake, float drag, CarPhysics* car, int32_t pass);
  // Wheels of a node of wheels (kind 1 or 2).
  int32_t WheelCount() const { return kind == 2 ? 4 : 2; }

 private:
  void DistributeToChildren(float drive, float brake, float drag, CarPhysics* car, int32_t pass);
  // Each wheel's fraction of the node's drive and drag.
  void WheelShares(float drive, float shares[4]) const;
};

// After both torque passes: every wheel's spinTarget, with the wheels of a
// locked node (and of both axles under a locked root) held to one speed.
void WheelSpeedFeedback(CarPhysics* car);

// One drivetrain sub-step (the step runs six per 14 ms step): engine,
// clutch, gearbox, differential tree and the wheels' traction. steer is not
// used; clutchOpen 0 engaged .. 1 open, 2 the automatic clutch. A car whose
// tree is not linked (no setup loaded) drives no wheel: all of them roll
// and brake as free wheels.
void StepDrivetrain(CarPhysics* car, float steer, float throttle, float brake, float clutchOpen);

// ---- Arithmetic shared by the drivetrain and the tyre model.

// n / d, or 0 when d is 0. A zero inertia, radius, ratio or weight sum comes
// only from a setup that left the value at 0; the torque then moves nothing
// instead of turning into infinity or NaN.
inline float QuotientOrZero(float n, float d) { return d != 0.0f ? n / d : 0.0f; }
// v clamped to -limit .. limit (limit is not assumed to be positive).
inline float Limited(float v, float limit) { return v < -limit ? -limit : (v > limit ? limit : v); }
// The curve's value at x; 0 for a missing curve, as for an unloaded one.
float CurveAt(const Curve* curve, float x);
