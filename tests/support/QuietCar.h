// A car object whose slots keep only its clocks and penalty points: the
// race clock is the physics clock, StartRace opens the start steps. Tests and
// benchmarks of the race rules derive from it to watch what they need.
#pragma once

#include "car/CarManagger.h"

class QuietCar : public CarManagger {
 public:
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
  int AddPenalty(int points) override {
    physics.penaltyPoints += points;
    return points;
  }
  void SetPenalty(int points) override { physics.penaltyPoints = points; }
  void SetRaceTime(int milliseconds) override { physics.physicsClock = milliseconds; }
  int GetRaceTime() override { return physics.physicsClock; }
  void StartRace() override { gStartCountdown = 0; }
};
