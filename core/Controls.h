// Car controls and race keys: the player's bindings turned into the control
// globals that the car, its physics and its replay read.
#pragma once

#include <cstdint>

// Per frame, before the screen is cleared: joystick axes, gears, switches,
// lights, horn, pause, views, screenshot, respawn, look and camera distance.
// Does nothing in replay mode.
void HandleRaceKeys();
// Per fixed physics step, before the local car's step: moves steering,
// throttle, brake and clutch towards what the held bindings ask.
void MapControls();
// A car's force request to the joysticks: effect 0 plays with `value` as its
// gain and `period` as its sample period, looping; any other effect plays
// with |value| as its gain in the direction of value's sign, and not at all
// when int(value) is 0.
void PlayForceFeedback(int effect, float value, float period);
// Zeroes every control word and sets gDriveSwitches to 7.
void ResetControls();

// The 20 bindings of GameConfig.keyBindings, by index.
enum ControlBinding : int {
  BIND_STEER_LEFT = 0,
  BIND_STEER_RIGHT = 1,
  BIND_THROTTLE = 2,
  BIND_BRAKE = 3,
  BIND_CLUTCH = 4,
  BIND_SHIFT_UP = 5,
  BIND_SHIFT_DOWN = 6,
  BIND_HANDBRAKE = 7,
  BIND_STARTER = 8,
  BIND_LOW_RANGE = 9,
  BIND_CENTRE_DRIVE = 10,
  BIND_FRONT_DIFFERENTIAL = 11,
  BIND_REAR_DIFFERENTIAL = 12,
  BIND_LIGHTS = 13,
  BIND_UNUSED = 14,
  BIND_HORN = 15,
  BIND_DRIVE_BIT7 = 16,
  BIND_LOOK_LEFT = 17,
  BIND_LOOK_RIGHT = 18,
  BIND_OVERLAY = 19,
};

// Bits of gDriveSwitches.
enum : int32_t {
  DRIVE_FRONT_DIFFERENTIAL = 0x01,
  DRIVE_REAR_DIFFERENTIAL = 0x02,
  DRIVE_CENTRE = 0x04,
  DRIVE_BIT7 = 0x80,
};

enum : int32_t {
  CONTROL_MAX = 32767,         // full throttle, brake, clutch; full right steering
  CONTROL_MIN_STEER = -32768,  // full left steering
  HANDBRAKE_ON = 2,            // gHandbrake while held
};

// Camera views of the car camera, 0..8; 4 is the in-car view.
enum : int {
  CAMERA_VIEW_COUNT = 9,
  CAMERA_VIEW_INSIDE = 4,
};

extern int32_t gSteering;       // -32768 (left) .. 32767 (right)
extern int32_t gThrottle;       // 0..32767
extern int32_t gBrake;          // 0..32767
extern int32_t gClutch;         // 0..32767
extern int32_t gShiftRequest;   // -1, 0, +1 for the frame of a shift key
extern int32_t gHandbrake;      // 0 or HANDBRAKE_ON
extern int32_t gStarter;        // 1 while the starter binding is held
extern int32_t gLowRange;       // 0 or 1, toggled
extern int32_t gDriveSwitches;  // DRIVE_ bits, each toggled; the physics resets the word
extern int32_t gLookAngle;      // multiples of 9 in -108..117, in-car look left/right
extern int gCameraView;         // 0..8, the car camera's mode
extern float gCameraDistance;   // 2.5..75, chase distance
