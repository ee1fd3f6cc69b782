#include "core/Controls.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "core/Main.h"
#include "core/Scalar.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

int32_t gSteering = 0;
int32_t gThrottle = 0;
int32_t gBrake = 0;
int32_t gClutch = 0;
int32_t gShiftRequest = 0;
int32_t gHandbrake = 0;
int32_t gStarter = 0;
int32_t gLowRange = 0;
int32_t gDriveSwitches = 0;
int32_t gLookAngle = 0;
int gCameraView = 0;
float gCameraDistance = 2.5f;

namespace {

// ---------------------------------------------------------------------------
// Bindings

BindingCode Binding(int index) { return gGameConfig.keyBindings[index]; }

bool IsKey(BindingCode code) { return code < BINDING_KEY_END; }
bool IsHalfAxis(BindingCode code) {
  return code >= BINDING_AXIS_FIRST && code < BINDING_BUTTON_FIRST;
}
bool IsButton(BindingCode code) { return code >= BINDING_BUTTON_FIRST && code < BINDING_CODE_END; }

// Joystick bindings count only while the joysticks are in use.
bool JoysticksInUse() { return gJoystickEnabled != 0 && gJoystickManager != nullptr; }

int ButtonDevice(BindingCode code) {
  return (code - BINDING_BUTTON_FIRST) / BINDING_BUTTONS_PER_DEVICE;
}
int ButtonIndex(BindingCode code) {
  return (code - BINDING_BUTTON_FIRST) % BINDING_BUTTONS_PER_DEVICE;
}

// A new press this frame: the key PollKey reported, or a joystick button that
// went down at this frame's poll. Unbound codes never press.
bool Pressed(int index, uint8_t key) {
  const BindingCode code = Binding(index);
  if (IsKey(code)) return code == key;
  return IsButton(code) && JoysticksInUse() &&
         gJoystickManager->ButtonPressed(ButtonDevice(code), ButtonIndex(code));
}

// Down now: a key in the keyboard state, or a joystick button held.
bool Held(int index) {
  const BindingCode code = Binding(index);
  if (IsKey(code)) return gInputManagger.KeyHeld(code);
  return IsButton(code) && JoysticksInUse() &&
         gJoystickManager->ButtonHeld(ButtonDevice(code), ButtonIndex(code));
}

// The value a half-axis binding takes: the axis's distance from the centre
// on the binding's side (0..32768); false, leaving *value, when the axis
// stands on the other side.
bool HalfAxisValue(BindingCode code, int32_t* value) {
  const int half = code - BINDING_AXIS_FIRST;
  const int32_t axis =
      gJoystickManager->Axis(half / BINDING_AXES_PER_DEVICE, (half % BINDING_AXES_PER_DEVICE) / 2);
  const bool positiveHalf = half % 2 != 0;
  if (positiveHalf ? axis < 0 : axis > 0) return false;
  *value = positiveHalf ? axis : -axis;
  return true;
}

// ---------------------------------------------------------------------------
// Joystick axes

// Brake, throttle and clutch on half-axes take the axis directly, steering
// takes right minus left; each is clamped to its control's range.
void ReadJoystickAxes() {
  gJoystickManager->Poll();
  const struct {
    int binding;
    int32_t* control;
  } pedals[] = {{BIND_BRAKE, &gBrake}, {BIND_THROTTLE, &gThrottle}, {BIND_CLUTCH, &gClutch}};
  for (const auto& pedal : pedals) {
    int32_t value = 0;
    if (IsHalfAxis(Binding(pedal.binding)) && HalfAxisValue(Binding(pedal.binding), &value)) {
      *pedal.control = std::min(value, int32_t(CONTROL_MAX));
    }
  }
  const BindingCode left = Binding(BIND_STEER_LEFT);
  const BindingCode right = Binding(BIND_STEER_RIGHT);
  if (!IsHalfAxis(left) && !IsHalfAxis(right)) return;
  int32_t leftValue = 0;
  int32_t rightValue = 0;
  if (IsHalfAxis(left)) HalfAxisValue(left, &leftValue);
  if (IsHalfAxis(right)) HalfAxisValue(right, &rightValue);
  gSteering = std::clamp(rightValue - leftValue, int32_t(CONTROL_MIN_STEER), int32_t(CONTROL_MAX));
}

// ---------------------------------------------------------------------------
// One-shot keys

CarManagger* LocalCar() { return gCarList.count > 0 ? gCarList.cars[0] : nullptr; }

void TogglePause(CarManagger* car) {
  if (gGameConfig.gameModeType == MODE_REPLAY) {
    PostMessage(gHwnd, WM_UNLOAD, 0, 0);
    return;
  }
  if (car == nullptr) return;
  if (car->screenMode == HUD_SCREEN_PAUSE) {
    car->screenMode = HUD_SCREEN_RACE;
    car->replay.Resume();
  } else if (car->screenMode == HUD_SCREEN_RACE && gGameLogic.racePhase == RACE_PHASE_RUNNING) {
    car->screenMode = HUD_SCREEN_PAUSE;
    car->replay.Pause();
  }
}

void ToggleOverlay(CarManagger* car) {
  if (car == nullptr) return;
  if (car->screenMode == HUD_SCREEN_RACE && gGameLogic.racePhase == RACE_PHASE_RUNNING) {
    car->screenMode = HUD_SCREEN_MAP;
  } else if (car->screenMode == HUD_SCREEN_MAP) {
    car->screenMode = HUD_SCREEN_RACE;
  }
}

void ToggleDriveSwitches(uint8_t key) {
  const struct {
    int binding;
    int32_t bit;
  } switches[] = {{BIND_DRIVE_BIT7, DRIVE_BIT7},
                  {BIND_CENTRE_DRIVE, DRIVE_CENTRE},
                  {BIND_FRONT_DIFFERENTIAL, DRIVE_FRONT_DIFFERENTIAL},
                  {BIND_REAR_DIFFERENTIAL, DRIVE_REAR_DIFFERENTIAL}};
  for (const auto& driveSwitch : switches) {
    if (Pressed(driveSwitch.binding, key)) gDriveSwitches ^= driveSwitch.bit;
  }
  if (Pressed(BIND_LOW_RANGE, key)) gLowRange = gLowRange == 0 ? 1 : 0;
}

// Every lamp off goes on at the level that suits the event's light; every
// lamp on goes off.
void ToggleLights() {
  float* const lamps[] = {&gCarLightLevels[0], &gCarLightLevels[1], &gCarLightLevels[2],
                          &gCarLightLevels[3], &gDashLightLevel};
  for (float* lamp : lamps) *lamp = *lamp == 0.0f ? 1.1f - gLightIntensity : 0.0f;
}

constexpr int kHornSound = 20;
constexpr int kRainSound = 9;
constexpr int kEngineSoundCount = 4;
const int kOutsideEngineSounds[kEngineSoundCount] = {1, 2, 3, 7};
const int kInsideEngineSounds[kEngineSoundCount] = {4, 5, 6, 18};
constexpr int kEngineSoundPriority = 90000;
constexpr float kEngineSoundAttenuation = 10.0f;

void PlayHorn() { gSoundManager.Play(kHornSound, 0, 180001, 0.0f, 0.0f, 1.0f, 0, 1.0f); }

// The in-car view hears the inside engine sounds, every other view the
// outside ones.
void SwitchEngineSounds(int view) {
  const bool inside = view == CAMERA_VIEW_INSIDE;
  const int* stopped = inside ? kOutsideEngineSounds : kInsideEngineSounds;
  const int* started = inside ? kInsideEngineSounds : kOutsideEngineSounds;
  for (int i = 0; i < kEngineSoundCount; ++i) gSoundManager.Stop(stopped[i], 0);
  for (int i = 0; i < kEngineSoundCount; ++i) {
    gSoundManager.Play(started[i], 0, kEngineSoundPriority, gEngineSoundPos.x, -gEngineSoundPos.y,
                       gEngineSoundPos.z, 0, kEngineSoundAttenuation);
  }
}

struct ViewKey {
  uint8_t key;
  int view;               // -1: toggles views 1 and 2
  float headlightNear;    // where the headlights' light starts in this view
  float rainAttenuation;  // 1/100 dB
};
const ViewKey kViewKeys[] = {
    {DIK_F1, 0, 25.0f, -800.0f}, {DIK_F2, 3, 25.0f, -800.0f}, {DIK_F3, 4, 25.0f, -800.0f},
    {DIK_F4, 5, 1.0f, -800.0f},  {DIK_F5, 6, 1.0f, -1600.0f}, {DIK_F6, -1, 25.0f, -800.0f},
};
constexpr int kRainFrequency = 22050;

void ChooseView(uint8_t key) {
  for (const ViewKey& viewKey : kViewKeys) {
    if (viewKey.key != key) continue;
    gCameraView = viewKey.view >= 0 ? viewKey.view : (gCameraView != 1 ? 1 : 2);
    SwitchEngineSounds(gCameraView);
    if (gRaining == 1) gSoundManager.Update(kRainSound, 0, kRainFrequency, viewKey.rainAttenuation);
    gHeadlightNear = viewKey.headlightNear;
  }
}

// The camera follows the next car of the list, the first after the last.
void NextCameraCar() {
  gCameraCar = gCameraCar >= 0 && gCameraCar + 1 < gCarList.count ? gCameraCar + 1 : 0;
}

// ---------------------------------------------------------------------------
// Held keys

constexpr int32_t kLookStep = 9;
constexpr float kLookLeftLimit = -107.6923f;
constexpr float kLookRightLimit = 115.3846f;

void MoveLook() {
  if (Held(BIND_LOOK_LEFT)) {
    if (gLookAngle > kLookLeftLimit) gLookAngle -= kLookStep;
  } else if (Held(BIND_LOOK_RIGHT)) {
    if (gLookAngle < kLookRightLimit) gLookAngle += kLookStep;
  } else if (gLookAngle > 0) {
    gLookAngle = std::max(gLookAngle - kLookStep, 0);
  } else if (gLookAngle < 0) {
    gLookAngle = std::min(gLookAngle + kLookStep, 0);
  }
}

constexpr float kCameraDistanceMin = 2.5f;
constexpr float kCameraDistanceMax = 75.0f;

void MoveCameraDistance() {
  if (gInputManagger.KeyHeld(DIK_SUBTRACT)) {
    gCameraDistance =
        gCameraDistance > kCameraDistanceMin ? gCameraDistance - 1.0f : kCameraDistanceMin;
  }
  if (gInputManagger.KeyHeld(DIK_ADD) && gCameraDistance < kCameraDistanceMax)
    gCameraDistance += 1.0f;
}

// ---------------------------------------------------------------------------
// Continuous controls

constexpr int32_t kPedalRise = 1092;  // 0 to full in 30 steps
constexpr int32_t kPedalFall = 3276;  // full to 0 in 10 steps
constexpr int32_t kClutchStep = 234;  // 140 steps either way

int32_t ClampSteering(int64_t steering) {
  return int32_t(std::clamp<int64_t>(steering, CONTROL_MIN_STEER, CONTROL_MAX));
}

// s + (32768 - s) / 39: a 39th of the way to full right.
int32_t SteerRight(int32_t s) {
  return ClampSteering(int64_t((s * 0.00115966796875 + 1.0) * 840.2051282051282));
}
int32_t SteerLeft(int32_t s) {
  return ClampSteering(int64_t((s * 0.00115966796875 - 1.0) * 840.2051282051282));
}
// A step of 983 towards the centre; within 3 % of it, the centre.
int32_t SteerToCentre(int32_t s) {
  const float v = s * 3.0517578125e-05f;
  if (std::fabs(v) <= 0.03f) return 0;
  return ClampSteering(int64_t(s) + int32_t(Sign(v) * -983.04f));
}

// The pedals and the steering of the bindings of one kind (keys or joystick
// buttons), moved by whether those bindings are held.
void MapBindingsOfKind(bool (*ofKind)(BindingCode)) {
  const struct {
    int binding;
    int32_t* control;
    int32_t rise;
    int32_t fall;
  } pedals[] = {{BIND_THROTTLE, &gThrottle, kPedalRise, kPedalFall},
                {BIND_BRAKE, &gBrake, kPedalRise, kPedalFall},
                {BIND_CLUTCH, &gClutch, kClutchStep, kClutchStep}};
  for (const auto& pedal : pedals) {
    if (!ofKind(Binding(pedal.binding))) continue;
    const int32_t moved = *pedal.control + (Held(pedal.binding) ? pedal.rise : -pedal.fall);
    *pedal.control = std::clamp(moved, 0, int32_t(CONTROL_MAX));
  }
  if (ofKind(Binding(BIND_STEER_RIGHT)) && Held(BIND_STEER_RIGHT)) {
    gSteering = SteerRight(gSteering);
  } else if (ofKind(Binding(BIND_STEER_LEFT))) {
    gSteering = Held(BIND_STEER_LEFT) ? SteerLeft(gSteering) : SteerToCentre(gSteering);
  }
}

// int() of a force request, saturated; NaN gives 0.
int ToInt(float value) {
  if (std::isnan(value)) return 0;
  return int(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

}  // namespace

void HandleRaceKeys() {
  if (gGameLogic.gameMode == MODE_REPLAY) return;
  gShiftRequest = 0;
  if (JoysticksInUse()) ReadJoystickAxes();
  CarManagger* car = LocalCar();
  // The pause menu and the results read the keyboard themselves later in the
  // frame (Escape resumes from the pause menu there). A key taken here would
  // never reach them: a press is reported once.
  const bool screenTakesKeys =
      car != nullptr && (car->screenMode == HUD_SCREEN_PAUSE || car->screenMode == HUD_SCREEN_RESULTS);
  const uint8_t key = screenTakesKeys ? uint8_t(KEY_NONE) : gInputManagger.PollKey();
  if (key == DIK_ESCAPE) TogglePause(car);
  if (Pressed(BIND_OVERLAY, key)) ToggleOverlay(car);
  ToggleDriveSwitches(key);
  if (key == DIK_F12) gRasteriser.Screenshot();
  if (Pressed(BIND_LIGHTS, key)) ToggleLights();
  if (Pressed(BIND_HORN, key)) PlayHorn();
  ChooseView(key);
  if (key == DIK_F8) NextCameraCar();
  if (key == DIK_BACK) gGameLogic.Respawn();
  if (Pressed(BIND_SHIFT_UP, key)) {
    gShiftRequest = 1;
  } else if (Pressed(BIND_SHIFT_DOWN, key)) {
    gShiftRequest = -1;
  }
  gStarter = Held(BIND_STARTER) ? 1 : 0;
  gHandbrake = Held(BIND_HANDBRAKE) ? HANDBRAKE_ON : 0;
  MoveLook();
  MoveCameraDistance();
}

void MapControls() {
  if (JoysticksInUse()) MapBindingsOfKind(IsButton);
  MapBindingsOfKind(IsKey);
}

void PlayForceFeedback(int effect, float value, float period) {
  if (gJoystickManager == nullptr) return;
  if (effect == 0) {
    gJoystickManager->PlayEffect(0, 0, ToInt(value), ToInt(period), 1);
    return;
  }
  if (ToInt(value) == 0) return;
  gJoystickManager->PlayEffect(effect, value > 0.0f ? 1 : -1, ToInt(std::fabs(value)), 0, 0);
}

void ResetControls() {
  gSteering = gThrottle = gBrake = gClutch = 0;
  gShiftRequest = gHandbrake = gStarter = gLowRange = 0;
  gDriveSwitches = DRIVE_FRONT_DIFFERENTIAL | DRIVE_REAR_DIFFERENTIAL | DRIVE_CENTRE;
}
