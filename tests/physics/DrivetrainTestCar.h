// A car for the drivetrain and tyre tests, built in code: four or six
// wheels standing still on flat ground of one material, the differential
// tree of the setup, and straight-line curves written as ".fv" files into
// the test's scratch folder.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "physics/CarPhysics.h"
#include "physics/CarSetup.h"
#include "physics/Curve.h"
#include "support/TempFolder.h"
#include "terrain/GroundMap.h"

namespace drivetest {

inline Vec3 V(float x, float y, float z) {
  Vec3 v;
  v.Set(x, y, z);
  return v;
}

// A ".fv" file of two samples: the straight line from (x0, y0) to (x1, y1).
inline std::string LineFv(float x0, float x1, float y0, float y1) {
  std::string bytes;
  auto put = [&bytes](uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char(word >> shift));
  };
  auto putFloat = [&put](float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    put(word);
  };
  put(2);
  put(0);
  for (float v : {x0, x1, y0, y1, 0.0f, 1.0f}) putFloat(v);
  return bytes;
}

// The line as a loaded Curve, owned by the caller; the folder is the
// current directory (TempFolder::ENTER).
inline Curve* LineCurve(const TempFolder& folder, const std::string& name, float x0, float x1,
                        float y0, float y1, float low = CURVE_NO_VALUE,
                        float high = CURVE_NO_VALUE) {
  folder.Write(name, LineFv(x0, x1, y0, y1));
  return new Curve(name.c_str(), low, high);
}

constexpr uint8_t kMaterial = 15;  // grip 0.685 .. 0.985 in dry weather
constexpr float kRadius = 0.15f;
constexpr float kInertia = 0.01f;
// About a quarter of the car's weight per step for a mass of 1: the wheel
// can out-pull its traction on full throttle.
constexpr float kLoad = 0.0003f;

// One material everywhere, weather 0, for the life of a test.
class FlatGround {
 public:
  FlatGround() : materials_(GROUND_GRID_POINTS, kMaterial) {
    gGroundMaterials = materials_.data();
    gSurfaceWeather = 0;
  }
  ~FlatGround() { gGroundMaterials = nullptr; }
  FlatGround(const FlatGround&) = delete;
  FlatGround& operator=(const FlatGround&) = delete;

 private:
  std::vector<uint8_t> materials_;
};

// A wheel standing on the ground below its centre: axle along z, contact
// straight down, so that a positive spin rolls the car toward -x.
inline void StandOnGround(Wheel* wheel) {
  wheel->flags |= WHEEL_IN_CONTACT;
  wheel->contacts->current.normal = V(0.0f, -1.0f, 0.0f);
  wheel->contacts->current.offset = V(0.0f, -wheel->radius, 0.0f);
  wheel->load = kLoad;
  wheel->alignment = 1.0f;
}

inline void LiftIntoAir(Wheel* wheel) { wheel->flags &= ~WHEEL_IN_CONTACT; }

// Wheel `index` of the car as built (its curves replaced).
inline void SetUpWheel(Wheel* wheel, const TempFolder& folder, int32_t index) {
  delete wheel->slipCurve;
  delete wheel->sideSlipCurve;
  wheel->radius = kRadius;
  wheel->spinInertia = kInertia;
  wheel->sideGripFactor = 1.0f;
  wheel->axle = V(0.0f, 0.0f, 1.0f);
  wheel->rollDir = V(1.0f, 0.0f, 0.0f);  // axle x normal
  wheel->position = V(300.0f + 2.0f * float(index / 2), 1.0f, 300.0f + 2.0f * float(index % 2));
  wheel->mount = V(0.0f, -0.5f, 0.0f);
  wheel->slipCurve = LineCurve(folder, "slip.fv", 0.0f, 18.0f, 1.0f, 0.45f);
  wheel->sideSlipCurve = LineCurve(folder, "side.fv", 0.0f, 9.0f, 0.1f, 1.0f);
  StandOnGround(wheel);
}

// The engine curves the setup would load, as straight lines.
inline void SetUpCurves(CarPhysics* car, const TempFolder& folder) {
  car->wheelBrakeCurve = LineCurve(folder, "brake.fv", 0.0f, 1.0f, 0.0f, 1.0f);
  car->elasticityCurve = LineCurve(folder, "elastic.fv", -5000.0f, 5000.0f, 1.0f, 1.0f);
  car->torqueCurve = LineCurve(folder, "torque.fv", 0.0f, 6000.0f, 100.0f, 300.0f, 0.0f);
  car->engineBrakeCurve = LineCurve(folder, "engbrake.fv", 0.0f, 6000.0f, 10.0f, 70.0f);
  // Engaged at 0, open from 1 on (the value above the range).
  car->clutchCurve = LineCurve(folder, "clutch.fv", 0.0f, 1.0f, 1.0f, 0.0f, CURVE_NO_VALUE, 0.0f);
  car->clutchSlipCurve = LineCurve(folder, "clslip.fv", 0.0f, 2.0f, 1.0f, 0.5f);
  car->starterCurve = LineCurve(folder, "starter.fv", 0.0f, 1000.0f, 1.0f, 0.0f);
  car->clutchState.maxTorque = 1.5f * car->torqueCurve->MaxValue();
}

// layoutValue: "difimurendszer" (1 four wheels in the tree, 2 six; other
// values four in the tree and none free).
inline void BuildDriveCar(CarPhysics* car, const TempFolder& folder, int32_t wheelCount = 4,
                          int32_t layoutValue = 1) {
  car->wheelCount = wheelCount;
  car->wheels = new Wheel[wheelCount];
  for (int32_t i = 0; i < wheelCount; ++i) SetUpWheel(&car->wheels[i], folder, i);
  LinkAxlePartners(car->wheels, wheelCount);
  DiffLayout layout;
  layout.value = layoutValue;
  layout.code = layoutValue == 1 ? 4 : (layoutValue == 2 ? 6 : SETUP_FREE_WHEELS_NONE);
  layout.treeWheelCount = layoutValue == 2 ? 6 : 4;
  BuildDiffTree(layout, car);
  SetUpCurves(car, folder);
  car->position = V(301.0f, 1.5f, 301.0f);
  car->mass = 1.0f;
  car->maxBrakeForce = 1200.0f;
  car->frontBrakeShare = 0.7f;
  car->handbrakeForce = 1600.0f;
  car->isPlayerCar = 1;
  car->fourWheelDrive = 1;
  car->gearbox.gear = 1;
  car->engine.rpm = car->engine.idleRpm;
  for (Differential& node : car->diffs) node.open = 1;
}

// The tyre factors of the setup's defaults.
inline void DefaultTyreFactors() {
  gTyreGrip = gTyreSideGrip = gTyreRolling = 1.0f;
  gDriveTorqueFactor = gEngineBrakeFactor = 1.1f;
}

}  // namespace drivetest
