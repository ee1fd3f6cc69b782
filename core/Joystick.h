// Joysticks and their force-feedback effects.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/InputDevices.h"

enum : int {
  JOYSTICK_DEVICES = 2,  // at most this many joysticks are used
  FFB_EFFECTS = 16,      // at most this many effects are read
};

// The force-feedback effects file.
constexpr const char FFB_EFFECTS_FILE[] = "Cfg\\FFBEffects.cfg";

// One effect of the effects file; times in microseconds, levels and gains in
// -10000..10000.
struct FfbEffectRecord {
  int32_t type = 0;         // 1..7 (HapticEffectType); others get no effect
  int32_t length = 0;       // "Length": duration, -1 = until stopped
  int32_t frequency = 0;    // "Frequency": period of a periodic effect
  int32_t power = 0;        // "Power": gain, and magnitude of constant and periodic effects
  int32_t offset = 0;       // "Offset" of a periodic effect
  int32_t direction = 0;    // "Direction": x of the Cartesian direction
  int32_t direction2 = 0;   // y of the direction, always 0
  uint8_t started = 0;      // set once the effect has been started; never cleared
  int32_t attackLevel = 0;  // "AttackLevel": 0 = no envelope
  int32_t attackTime = 0;
  int32_t fadeLevel = 0;
  int32_t fadeTime = 0;
  int32_t rampStart = 0;  // "RampStart" and "RampEnd" of a ramp effect
  int32_t rampEnd = 0;
};

// Reads the effects of an effects file in CfgReader syntax: the sections
// Effect0, Effect1, ... in order, stopping at the first whose "Effect" key is
// missing or empty, and after `capacity` records. Returns the count read.
int ReadFfbEffects(const char* fileName, FfbEffectRecord* records, int capacity);

class JoystickManager {
 public:
  // Reads FFB_EFFECTS_FILE; opens nothing yet.
  JoystickManager();
  // Releases the devices and effects.
  ~JoystickManager();
  // Opens up to two joysticks, creates the effects when force feedback is
  // enabled, polls once; gJoystickEnabled tells the outcome.
  void Init();
  // Init again; true when the joysticks are enabled afterwards.
  bool Reinit();
  // Reads every open joystick: axes, held and newly pressed buttons.
  void Poll();
  // Starts an effect, or changes the one already started. direction 0 (or a
  // looping effect) keeps the direction; samplePeriodUs 0 keeps the period.
  void PlayEffect(int effect, int direction, int gain, int samplePeriodUs, int loop);
  // Creates the effects on the first joystick with force feedback, releasing
  // earlier ones first; false when there is none or a creation failed.
  bool CreateEffects();
  void ReleaseEffects();
  // Closes the effects and the joysticks.
  void Release();

  // The axis value of the last poll; 0 for a device or axis that is not there.
  int32_t Axis(int device, int axis) const;
  bool ButtonHeld(int device, int button) const;
  bool ButtonPressed(int device, int button) const;

  FfbEffectRecord effects[FFB_EFFECTS];
  uint32_t heldButtons[JOYSTICK_DEVICES] = {};  // per device, bit b while button b is down
  JoystickState deviceData[JOYSTICK_DEVICES];   // the last state read, axes in their ranges
  int32_t effectCount = 0;
  // Per device, bit b when button b went down at the last poll.
  uint32_t pressedButtons[JOYSTICK_DEVICES] = {};
  int32_t axes[JOYSTICK_DEVICES][JOYSTICK_AXES] = {};

 private:
  struct AxisRange {
    int32_t min;
    int32_t max;
  };
  void OpenDevice(int index);
  bool ReadDevice(int device);

  std::unique_ptr<JoystickDevice> devices_[JOYSTICK_DEVICES];  // the first gJoystickCount are open
  int axisCounts_[JOYSTICK_DEVICES] = {};                      // 0..6
  int buttonCounts_[JOYSTICK_DEVICES] = {};                    // 0..32
  AxisRange axisRanges_[JOYSTICK_DEVICES][JOYSTICK_AXES] = {};
  std::unique_ptr<HapticDevice> haptic_;  // of the first force-feedback joystick
  int effectHandles_[FFB_EFFECTS];        // -1 = no effect
  HapticEffect playing_[FFB_EFFECTS];     // each effect's parameters as last given to the device
};

// Owned by WinMain for the program's whole run.
extern JoystickManager* gJoystickManager;

extern int gJoystickCount;         // joysticks opened by the last Init, 0..2
extern int gJoystickEnabled;       // 1 while the joysticks drive the controls
extern int gForceFeedbackReady;    // 1 while the effects exist
extern int gForceFeedbackEnabled;  // the menu's force-feedback option
