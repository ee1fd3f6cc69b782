// Doubles for the physics step's tests: a recording sound manager, a car
// object with a camera basis that counts RecomputeCarNormals, and a terrain
// object manager whose awake objects follow a script.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "car/CarManagger.h"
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
class Car final : public CarManagger {
 public:
  Car();
  ~Car() = default;
  void Init(const char*, ParticleSystem*, int) override {}
  void Unload() override {}
  void BeginFrame() override {}
  void StepPhysics() override {}
  void StepCollisions() override {}
  void StepRules() override {}
  void EndSteps() override {}
  void BeginFrameRemote() override {}
  void StepPhysicsRemote() override {}
  void StepCollisionsRemote() override {}
  void StepRulesRemote() override {}
  void EndStepsRemote() override {}
  void AnimateCarParts() override {}
  void AnimateCoDriver() override {}
  int StepDue() override { return 0; }
  void Render() override {}
  void EndFrame() override {}
  void UpdateCamera() override {}
  int AddPenalty(int points) override { return points; }
  void SetPenalty(int) override {}
  void SetRaceTime(int) override {}
  int GetRaceTime() override { return 0; }
  void StartRace() override {}
};

}  // namespace stepdouble
