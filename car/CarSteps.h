// The controls of one physics step as the replay records them, and the
// replay screen's commands.
#pragma once

#include "car/ReplayEngine.h"

class CarManagger;

// The replay screen's choices (gReplayCommand).
enum : int {
  REPLAY_COMMAND_NONE = 0,
  REPLAY_COMMAND_PAUSE = 3,
  REPLAY_COMMAND_PREVIOUS_BLOCK = 4,
  REPLAY_COMMAND_PLAY = 5,
  REPLAY_COMMAND_NEXT_BLOCK = 6,
  REPLAY_COMMAND_REWIND = 7,
  REPLAY_COMMAND_CLOSER = 8,
  REPLAY_COMMAND_PREVIOUS_VIEW = 9,
  REPLAY_COMMAND_FIXED_VIEW = 10,
  REPLAY_COMMAND_NEXT_VIEW = 11,
  REPLAY_COMMAND_FARTHER = 12,
};

// The sample of the current controls: the latched steering (clamped to
// 16 bits) and throttle, the pedals, the switch bits, the shift request and
// the light levels x 255 (clamped to 0..255).
ReplaySample SampleFromControls();
// Puts a played sample's shift, switches and lights back into the controls.
void ControlsFromSample(const ReplaySample& sample);
// The camera view after `view` going forward (0, 3, 4, 5, 6, 7, 8, 0) or
// backward (0, 8, 7, 6, 5, 4, 3, 0); views 1 and 2 leave the cycle.
int NextCameraView(int view);
int PreviousCameraView(int view);
// Starts the engine sounds of the in-car set (view 4) or the outside set,
// stopping the other set first when `switching`.
void RestartEngineSounds(int view, bool switching);
// Acts on one replay-screen command for the car.
void RunReplayCommand(CarManagger* car, int command);
