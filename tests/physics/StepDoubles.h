// Doubles for the physics step's tests: a recording sound manager, a car
// object with a camera basis that counts RecomputeCarNormals, and a terrain
// object manager whose awake objects follow a script.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "car/CarManagger.h"
#include "support/QuietCar.h"
#include "core/Vec3.h"

namespace stepdouble {

struct SoundCall {
  bool play;  // Play, else Update3D
  int sound;
  int priority;  // Play only
  Vec3 at;
  int frequency;
  float attenuation;
};

extern std::vector<SoundCall> sounds;
extern int recomputeNormalsCalls;
extern int replayBlockFull;
// Result of StepObject and RestObject for an index; every rest is recorded.
extern std::function<int(int32_t)> stepObject;
extern std::function<int(int32_t, int)> restObject;
extern std::vector<std::pair<int32_t, int>> rested;

void Reset();
std::vector<SoundCall> SoundsOf(int sound);

// A car object with the identity as its camera basis.
class Car final : public QuietCar {
 public:
  Car();
};

}  // namespace stepdouble
