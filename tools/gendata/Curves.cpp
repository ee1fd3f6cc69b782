// The sample car's curve files: the seven engine curves of its engine, in
// both the single-player and the multi-car folder of the vehicle, and the
// two tyre slip curves of each race mode under "car/Settings/".
#include <cmath>
#include <string>

#include "gendata/CurveWriter.h"
#include "gendata/Modules.h"

namespace {

// The vehicle folder under "car/" (named "Desert_Fox/single" or
// "Desert_Fox/multi" by the race set-up) and its engine folder.
constexpr const char kCarName[] = "Desert_Fox";
constexpr const char kEngineName[] = "2.5P_4L";
const char* const kCarModes[] = {"single", "multi"};

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Square01(float v) { return Clamp01(v) * Clamp01(v); }

// Drive torque over rpm: 40 % at the ends of the band, the peak at 3000 rpm.
// The curve's range tops out at 2.5 x the peak: the clutch holds 1.5 x the
// top of the range, and the engine's torque reaches the engine speed twice
// in a sub-step, so a clutch sized on the peak alone slips under full
// throttle and the engine hangs near 4500 rpm in every gear. With the
// headroom the clutch holds and the engine speed follows the gears.
constexpr float kTorquePeak = 200.0f;
constexpr float kTorqueRangeTop = 2.5f * kTorquePeak;
float Torque(float rpm) {
  const float fromPeak = (rpm - 3000.0f) / 2500.0f;
  return (1.0f - 0.6f * fromPeak * fromPeak) * kTorquePeak / kTorqueRangeTop;
}
// Engine-brake torque over rpm: rising with speed.
float EngineBrake(float rpm) { return 0.1f + 0.9f * Clamp01(rpm / 6000.0f); }
// Torque factor over the gap between target and actual rpm: none at the
// target, full a few hundred rpm away on either side.
float Elasticity(float gap) { return 1.0f - std::exp(-std::fabs(gap) / 300.0f); }
// Transmitted share over the clutch pedal: all when released, none when
// pressed, easing in between.
float ClutchShare(float pedal) {
  const float p = Clamp01(pedal);
  return 1.0f - p * p * (3.0f - 2.0f * p);
}
// Slip factor over the relative rpm difference across the clutch: falling.
float ClutchSlip(float difference) { return 1.0f / (1.0f + 4.0f * difference * difference); }
// Starter torque over rpm: strongest at rest, gone at 1000 rpm.
float Starter(float rpm) {
  const float left = 1.0f - Clamp01(rpm / 1000.0f);
  return left * left;
}
// Wheel brake over pedal: progressive.
float WheelBrake(float pedal) { return std::pow(Clamp01(pedal), 1.5f); }

// Longitudinal grip over slip input (9 x slip): full grip without slip,
// falling toward a sliding floor.
float SlipGripSingle(float slip) { return 0.45f + 0.55f / (1.0f + (slip / 3.0f) * (slip / 3.0f)); }
float SlipGripMulti(float slip) { return 0.5f + 0.5f / (1.0f + (slip / 3.5f) * (slip / 3.5f)); }
// Lateral grip factor over 9 x the longitudinal grip: rising.
float SideGripSingle(float input) { return 0.1f + 0.9f * Square01(input / 9.0f); }
float SideGripMulti(float input) { return 0.2f + 0.8f * Square01(input / 9.0f); }

struct NamedCurve {
  const char* file;
  CurveShape curve;  // xMin, xMax, yMin, yMax, sample count, shape
};

const NamedCurve kEngineCurves[] = {
    {"KerekFek.fv", {0.0f, 1.0f, 0.0f, 1.0f, 11, WheelBrake}},
    {"Rugalmassagi.fv", {-5000.0f, 5000.0f, 0.0f, 1.0f, 41, Elasticity}},
    {"Nyomatek.fv", {500.0f, 5500.0f, 0.0f, kTorqueRangeTop, 21, Torque}},
    {"Motorfek.fv", {0.0f, 6000.0f, 0.0f, 60.0f, 13, EngineBrake}},
    {"Kuplung.fv", {0.0f, 1.0f, 0.0f, 1.0f, 11, ClutchShare}},
    {"alt_csusz.fv", {0.0f, 2.0f, 0.0f, 1.0f, 11, ClutchSlip}},
    {"Inditomotor.fv", {0.0f, 1000.0f, 0.0f, 1.0f, 11, Starter}},
};

const NamedCurve kSingleSlipCurves[] = {
    {"kerek_csusz.fv", {0.0f, 18.0f, 0.0f, 1.0f, 19, SlipGripSingle}},
    {"kerekold_csusz.fv", {0.0f, 9.0f, 0.0f, 1.0f, 10, SideGripSingle}},
};
const NamedCurve kMultiSlipCurves[] = {
    {"kerek_csusz.fv", {0.0f, 18.0f, 0.0f, 1.0f, 19, SlipGripMulti}},
    {"kerekold_csusz.fv", {0.0f, 9.0f, 0.0f, 1.0f, 10, SideGripMulti}},
};

template <size_t N>
bool WriteFolder(DataTree& tree, const std::string& folder, const NamedCurve (&curves)[N]) {
  if (!tree.MakeFolder(folder)) return false;
  for (const NamedCurve& named : curves) {
    if (!WriteFvCurve(tree, folder + "/" + named.file, named.curve)) return false;
  }
  return true;
}

}  // namespace

bool WriteCurves(DataTree& tree) {
  for (const char* mode : kCarModes) {
    const std::string engineFolder =
        std::string("car/") + kCarName + "/" + mode + "/engines/" + kEngineName;
    if (!WriteFolder(tree, engineFolder, kEngineCurves)) return false;
  }
  return WriteFolder(tree, "car/Settings/Single", kSingleSlipCurves) &&
         WriteFolder(tree, "car/Settings/Multi", kMultiSlipCurves);
}
