// The car object: one per car in play, driven by the engine through its
// 23 virtual operations.
#pragma once

#include "core/Vec3.h"
#include "physics/CarPhysics.h"

class ParticleSystem;

// The car's replay: it records the controls of every physics step or plays
// them back.
class ReplayEngine {
 public:
  // A recording replay goes to its paused-recording state, a playing one to
  // its paused-playback state.
  void Pause();
  // Undoes Pause; playback time is shifted by the pause length.
  void Resume();
};

// CarManagger::screenMode: the local car's HUD screen.
enum : uint8_t {
  HUD_SCREEN_RACE = 0,
  HUD_SCREEN_PAUSE = 1,
  HUD_SCREEN_RESULTS = 2,
  HUD_SCREEN_REPLAY = 3,
  HUD_SCREEN_MAP = 4,
};

class CarManagger {
 public:
  // Slot order matters to nobody outside, but it is the design's order.
  virtual void Init(const char* carName, ParticleSystem* particles, int isLocal) = 0;
  virtual void Unload() = 0;
  virtual void BeginFrame() = 0;
  virtual void StepPhysics() = 0;
  virtual void StepCollisions() = 0;
  virtual void StepRules() = 0;
  virtual void EndSteps() = 0;
  virtual void BeginFrameRemote() = 0;
  virtual void StepPhysicsRemote() = 0;
  virtual void StepCollisionsRemote() = 0;
  virtual void StepRulesRemote() = 0;
  virtual void EndStepsRemote() = 0;
  virtual void AnimateCarParts() = 0;
  virtual void AnimateCoDriver() = 0;
  // Non-zero while another fixed 14 ms physics step is due for this car.
  virtual int StepDue() = 0;
  virtual void Render() = 0;
  virtual void EndFrame() = 0;
  virtual void UpdateCamera() = 0;
  virtual int AddPenalty(int points) = 0;
  virtual void SetPenalty(int points) = 0;
  virtual void SetRaceTime(int milliseconds) = 0;
  virtual int GetRaceTime() = 0;
  virtual void StartRace() = 0;

  // Recomputes the face and vertex normals of the body and interior meshes
  // from their current vertex positions.
  void RecomputeCarNormals();
  // Non-zero when the replay has filled its current recording block: the
  // moving terrain objects are then put to rest for the block's snapshot.
  int IsReplayBlockFull() const;

  CarPhysics physics;
  ReplayEngine replay;
  // The car camera's axes (rows): a world direction d lies at
  // (d . cameraBasis[0], d . cameraBasis[1], d . cameraBasis[2]) in camera
  // space. The physics places its sounds with them.
  Vec3 cameraBasis[3];
  uint8_t screenMode = HUD_SCREEN_RACE;  // HUD_SCREEN_; the race keys open pause and map

 protected:
  ~CarManagger() = default;  // CarList::UnloadAll frees the concrete car
};

enum : int { CARLIST_CAPACITY = 64 };

struct CarList {
  // Creates a car and appends it; the label is not used. Returns the car,
  // or nullptr when none could be created.
  CarManagger* Add(const char* label);
  // Every car's Unload, then the car is freed; the count becomes 0.
  void UnloadAll();

  CarManagger* cars[CARLIST_CAPACITY];
  int32_t count;
};

// Zero-initialised static storage; index 0 is this machine's own car.
extern CarList gCarList;

// Camera-space position of the engine sounds, (0, 0, 150) at the car's Init;
// the sounds play at (x, -y, z).
extern Vec3 gEngineSoundPos;

// The race-start countdown, shared with the race rules: -10 holds the start
// sequence back (the terrain spline's flight writes it every frame it flies),
// -1 = ready, 0 set by StartRace, then counted up to 4 by the start steps.
extern int gStartCountdown;
