// The car's per-frame and per-step operations around the fixed 14 ms physics
// steps: the race-start sequence, the controls of each step with replay
// recording and playback, the replay screen's commands and the steps of the
// other cars of a network race.

#include "car/CarSteps.h"

#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

enum : int32_t {
  START_HOLD = -10,   // race set up or restarted, clocks not set
  START_SETTLE = -1,  // clocks set, the car settles with neutral controls
  START_RACING = 4,
  SETTLE_MS = 1800,   // the settle before the start: 129 steps
};

const int kInsideSounds[4] = {4, 5, 6, 18};
const int kOutsideSounds[4] = {1, 2, 3, 7};
const int kSharedSounds[3] = {11, 21, 12};

bool IsReplayMode() { return gGameLogic.gameMode == MODE_REPLAY; }

bool ReplayPaused(const CarManagger& car) { return car.replay.state == REPLAY_PLAYING_PAUSED; }

void PlayEngineSound(int sound) {
  gSoundManager.Play(sound, 0, 90000, gEngineSoundPos.x, -gEngineSoundPos.y, gEngineSoundPos.z,
                     0, 10.0f);
}

void EmptyTyreTracks(CarManagger* car) {
  for (TyreTrack& track : car->tyreTracks) track.Empty();
}

// A new camera view chosen on the replay screen.
void ChangeView(CarManagger* car, int view) {
  for (TyreTrack& track : car->tyreTracks) track.hasPrevious = 0;
  gCameraView = view;
  if (!ReplayPaused(*car)) RestartEngineSounds(view, true);
  gHeadlightNear = view == CAMERA_VIEW_INSIDE ? 1.0f : 25.0f;
}

int32_t ClampSteer(int32_t steer) {
  if (steer < CONTROL_MIN_STEER) return CONTROL_MIN_STEER;
  return steer > CONTROL_MAX ? CONTROL_MAX : steer;
}

uint8_t LightByte(float level) {
  const float value = level * 255.0f;
  if (!(value > 0.0f)) return 0;  // also NaN
  return value >= 255.0f ? 255 : static_cast<uint8_t>(static_cast<int>(value));
}

void ApplySample(CarPhysics* physics, const ReplaySample& sample) {
  physics->SetControls(sample.steer, sample.throttle, sample.controlBits & 7, sample.brake,
                       sample.clutch);
}

}  // namespace

ReplaySample SampleFromControls() {
  ReplaySample sample;
  sample.steer = static_cast<int16_t>(ClampSteer(gLatchedSteer));
  sample.throttle = gLatchedThrottle;
  sample.brake = gBrake;
  sample.clutch = gClutch;
  const int pulse = (gDriveSwitches & DRIVE_BIT7) != 0 ? 1 : 0;
  int bits = (gHandbrake + pulse) & REPLAY_BITS_HANDBRAKE;
  if (gLowRange != 0) bits |= REPLAY_BIT_LOW_RANGE;
  bits |= (gDriveSwitches & 7) << REPLAY_BITS_DRIVE_SHIFT;
  if (gStarter != 0) bits |= REPLAY_BIT_STARTER;
  sample.controlBits = static_cast<uint8_t>(bits);
  sample.shift = static_cast<int8_t>(gShiftRequest & 0xff);
  for (int i = 0; i < 4; ++i) sample.lights[i] = LightByte(gCarLightLevels[i]);
  return sample;
}

void ControlsFromSample(const ReplaySample& sample) {
  gShiftRequest = sample.shift;
  gLowRange = (sample.controlBits & REPLAY_BIT_LOW_RANGE) != 0 ? 1 : 0;
  gStarter = (sample.controlBits & REPLAY_BIT_STARTER) != 0 ? 1 : 0;
  gDriveSwitches = (gDriveSwitches & ~0x0f) |
                   ((sample.controlBits & REPLAY_BITS_DRIVE) >> REPLAY_BITS_DRIVE_SHIFT);
  for (int i = 0; i < 4; ++i) gCarLightLevels[i] = static_cast<float>(sample.lights[i]) / 255.0f;
}

int NextCameraView(int view) {
  if (view == 0) return 3;
  if (view == 1 || view == 2 || view >= 8 || view < 0) return 0;
  return view + 1;
}

int PreviousCameraView(int view) {
  if (view == 3) return 0;
  if (view == 0) return 8;
  if (view == 1 || view == 2 || view > 8 || view < 0) return 7;
  return view - 1;
}

void RestartEngineSounds(int view, bool switching) {
  const bool inside = view == CAMERA_VIEW_INSIDE;
  const int* play = inside ? kInsideSounds : kOutsideSounds;
  if (switching) {
    const int* other = inside ? kOutsideSounds : kInsideSounds;
    for (int i = 0; i < 4; ++i) gSoundManager.Stop(other[i], 0);
    gSoundManager.Stop(11, 0);
  }
  for (int i = 0; i < 4; ++i) PlayEngineSound(play[i]);
  for (int sound : kSharedSounds) PlayEngineSound(sound);
  if (gRaining == 1) gSoundManager.Play(9, 0, 90000, 0.0f, 0.0f, 200.0f, 22050, 6.0f);
}

void RunReplayCommand(CarManagger* car, int command) {
  ReplayEngine& replay = car->replay;
  switch (command) {
    case REPLAY_COMMAND_PAUSE:
      replay.Pause();
      gSoundManager.StopAll();
      break;
    case REPLAY_COMMAND_PREVIOUS_BLOCK:
      EmptyTyreTracks(car);
      replay.PreviousBlock();
      break;
    case REPLAY_COMMAND_PLAY:
      replay.Resume();
      LogPrint("CarManagger: replay plays from %d ms, the car at (%.1f, %.1f)\n", replay.time,
               car->physics.position.x, car->physics.position.z);
      if (replay.IsAtEnd() == 0) RestartEngineSounds(gCameraView, false);
      break;
    case REPLAY_COMMAND_NEXT_BLOCK:
      EmptyTyreTracks(car);
      replay.NextBlock();
      break;
    case REPLAY_COMMAND_REWIND:
      EmptyTyreTracks(car);
      replay.StartPlayback(0);
      car->RestoreGlass();
      replay.Pause();
      gSoundManager.StopAll();
      break;
    case REPLAY_COMMAND_CLOSER:
      gCameraDistance += 1.0f;
      break;
    case REPLAY_COMMAND_FARTHER:
      if (gCameraDistance > 2.5f) gCameraDistance -= 1.0f;
      break;
    case REPLAY_COMMAND_FIXED_VIEW:
      gCameraView = gCameraView == 1 ? 2 : 1;
      break;
    case REPLAY_COMMAND_NEXT_VIEW:
      ChangeView(car, NextCameraView(gCameraView));
      break;
    case REPLAY_COMMAND_PREVIOUS_VIEW:
      ChangeView(car, PreviousCameraView(gCameraView));
      break;
    default:
      break;
  }
}

void RaceCar::BeginFrame() {
  gWaterClock = physics.physicsClock;
  gLatchedSteer = gSteering;
  gLatchedThrottle = gThrottle;

  if (gStartCountdown == START_HOLD) {
    if (gMultiCar == 0) {
      physics.now = SETTLE_MS;
      physics.physicsClock = 0;
      gStartCountdown = START_SETTLE;
    } else if (gGameConfig.isHost != 0 || (physics.modelFlags & CAR_MODEL_HOST_PACKET) != 0) {
      // A client waits for the host's start before its clock runs.
      physics.StampTime();
      physics.physicsClock = physics.now - SETTLE_MS;
      gStartCountdown = START_SETTLE;
    }
  }

  if (!IsReplayMode() && gStartCountdown >= 0 && gStartCountdown < START_RACING) {
    if (gStartCountdown == 1) startTick = static_cast<int>(GetTickCount());
    if (gStartCountdown == 2 &&
        TickDiff(GetTickCount(), static_cast<uint32_t>(startTick)) < 1) {
      gStartCountdown = 1;
    }
    if (gStartCountdown == 3 && gMultiCar == 0) {
      replay.StartRecording();
      replay.recordedTime = physics.physicsClock;
    }
    ++gStartCountdown;
  }

  if (IsReplayMode() && gMultiCar == 0) {
    if (gStartCountdown <= 0) {
      RestoreGlass();
      replay.StartPlayback(0);
      replay.Pause();
      EmptyTyreTracks(this);
      gStartCountdown = 1;
      gSoundManager.StopAll();
    }
    if (gStartCountdown == 1) RunReplayCommand(this, gReplayCommand);
  }
  gReplayCommand = REPLAY_COMMAND_NONE;

  if (!ReplayPaused(*this)) {
    const bool takeTime =
        IsReplayMode() ? gStartCountdown >= 0 : gStartCountdown != START_SETTLE;
    if (takeTime) physics.now = replay.GetTime();
  }
  physics.ReceiveState(1);
}

void RaceCar::StepPhysics() {
  if (ReplayPaused(*this)) return;
  ReplaySample sample;
  if (!IsReplayMode() && gStartCountdown > 0) sample = SampleFromControls();

  if (replay.state == REPLAY_IDLE || replay.state == REPLAY_RECORDING) {
    ApplySample(&physics, sample);
    if (gMultiCar == 0) {
      replay.CheckBlock();
      replay.AddSample(sample);
    }
  } else if (replay.state == REPLAY_RECORDING_FULL) {
    ApplySample(&physics, sample);
  } else if (const ReplaySample* played = replay.CurrentSample()) {
    ControlsFromSample(*played);
    ApplySample(&physics, *played);
  }
  physics.Step();
}

void RaceCar::StepCollisions() {
  if (!ReplayPaused(*this)) physics.StepCollisions();
}

void RaceCar::StepRules() {
  if (ReplayPaused(*this)) return;
  physics.PostStep();
  gGameLogic.Frame(this);
  replay.PlaybackStep();
  physics.UpdateTouchedObjects();
  if (physics.now != 0 && particles != nullptr) particles->Update(PHYSICS_STEP_MS);
}

void RaceCar::EndSteps() {
  if (ReplayPaused(*this)) {
    Vec3 offset = cameraEye;
    offset.Sub(cameraTarget);
    Vec3 up = {0.0f, 1.0f, 0.0f};
    offset.RotateAroundAxis(up, gFrameTimeFactor * 0.02f);
    if (gCameraView != 1 && gCameraView != 2 && gCameraView != 7 && gCameraView != 8) {
      cameraEye = cameraTarget;
      cameraEye.Add(offset);
    }
  } else {
    physics.InterpolateDrawPose();
    const Gearbox& box = physics.gearbox;
    gShiftRequest = box.shiftTimer != 0 ? 0 : box.gear;
    if (box.shiftTimer == 1 && box.gear != 0) {
      gSoundManager.Play(19, 1, 190000, 0.0f, 0.0f, 39.0f, 0, 10.0f);
    }
    physics.PlayForceFeedback();
  }
  gGameLogic.NetFrame(this);
  gDriveSwitches &= ~DRIVE_BIT7;
  BreakLights();
  physics.SendState(1);
}

void RaceCar::BeginFrameRemote() {
  if (physics.otherCarCount > 0 && physics.otherCars[0] != nullptr) {
    physics.now = physics.otherCars[0]->now;
    physics.physicsClock = physics.otherCars[0]->physicsClock;
  }
  physics.ReceiveState(0);
}

void RaceCar::StepPhysicsRemote() {
  if (physics.isBot != 0) {
    physics.SetControls(aiSteer, aiThrottle, 1, aiBrake, 0);
  } else {
    physics.SetControls(0, 0, 1, 0, 0);
  }
  physics.Step();
}

void RaceCar::StepCollisionsRemote() { physics.StepCollisions(); }

void RaceCar::StepRulesRemote() {
  physics.PostStep();
  gGameLogic.Frame(this);
}

void RaceCar::EndStepsRemote() {
  if (!ReplayPaused(*this)) physics.InterpolateDrawPose();
  BreakLights();
  gGameLogic.NetFrame(this);
  physics.SendState(0);
}

int RaceCar::StepDue() {
  if (physics.frozen != 0 || ReplayPaused(*this)) return 0;
  if (gMultiCar == 0) replay.BoundLag(&physics);
  return physics.IsStepDue();
}
