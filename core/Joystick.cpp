#include "core/Joystick.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "core/CfgReader.h"
#include "core/GameConfig.h"

int gJoystickCount = 0;
int gJoystickEnabled = 0;
int gForceFeedbackReady = 0;
int gForceFeedbackEnabled = 0;

namespace {

constexpr int32_t kRawAxisMin = -32768;
constexpr int32_t kRawAxisSpan = 65535;  // raw axes run -32768..32767

// The keys of an effect section after "Effect", with the field each fills.
struct EffectKey {
  const char* key;
  int32_t FfbEffectRecord::*field;
};
const EffectKey kEffectKeys[] = {
    {"Length", &FfbEffectRecord::length},         {"Frequency", &FfbEffectRecord::frequency},
    {"Power", &FfbEffectRecord::power},           {"Offset", &FfbEffectRecord::offset},
    {"Direction", &FfbEffectRecord::direction},   {"AttackLevel", &FfbEffectRecord::attackLevel},
    {"AttackTime", &FfbEffectRecord::attackTime}, {"FadeLevel", &FfbEffectRecord::fadeLevel},
    {"FadeTime", &FfbEffectRecord::fadeTime},     {"RampStart", &FfbEffectRecord::rampStart},
    {"RampEnd", &FfbEffectRecord::rampEnd},
};

// The leading decimal number of a value as atoi reads it, saturated to the
// int32 range; 0 when there is none.
int32_t ValueAsInt(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Looks the key up in the reader's section; a missing key reads as "".
void ReadKey(CfgReader* reader, const char* key) {
  CopyName(reader->key, key);
  reader->GetValue();
}

// A raw device position in the axis's range, as DirectInput scales it.
int32_t MapAxis(int32_t raw, int32_t min, int32_t max) {
  const int64_t fromMin =
      int64_t(std::clamp(raw, kRawAxisMin, kRawAxisMin + kRawAxisSpan)) - kRawAxisMin;
  return static_cast<int32_t>(min + fromMin * (int64_t(max) - min) / kRawAxisSpan);
}

bool KnownEffectType(int32_t type) {
  return type >= HAPTIC_CONSTANT && type <= HAPTIC_SAWTOOTH_DOWN;
}

// The effect as created: the record's Power is both its gain and its
// magnitude; the type decides which of the level fields the device uses.
HapticEffect Describe(const FfbEffectRecord& record) {
  HapticEffect effect;
  effect.type = record.type;
  effect.durationUs = record.length;
  effect.samplePeriodUs = 0;
  effect.gain = record.power;
  effect.direction[0] = record.direction;
  effect.direction[1] = record.direction2;
  effect.hasEnvelope = record.attackLevel != 0;
  effect.attackLevel = record.attackLevel;
  effect.attackTimeUs = record.attackTime;
  effect.fadeLevel = record.fadeLevel;
  effect.fadeTimeUs = record.fadeTime;
  effect.magnitude = record.power;
  effect.offset = record.offset;
  effect.periodUs = record.frequency;
  effect.rampStart = record.rampStart;
  effect.rampEnd = record.rampEnd;
  return effect;
}

}  // namespace

int ReadFfbEffects(const char* fileName, FfbEffectRecord* records, int capacity) {
  CfgReader reader;
  CopyName(reader.fileName, fileName);
  int count = 0;
  for (; count < capacity; ++count) {
    std::snprintf(reader.section, sizeof reader.section, "Effect%d", count);
    ReadKey(&reader, "Effect");
    if (reader.value[0] == '\0') break;
    FfbEffectRecord& record = records[count];
    record = FfbEffectRecord();
    record.type = ValueAsInt(reader.value);
    for (const EffectKey& key : kEffectKeys) {
      ReadKey(&reader, key.key);
      record.*key.field = ValueAsInt(reader.value);
    }
  }
  return count;
}

JoystickManager::JoystickManager() {
  std::fill(std::begin(effectHandles_), std::end(effectHandles_), -1);
  effectCount = ReadFfbEffects(FFB_EFFECTS_FILE, effects, FFB_EFFECTS);
}

JoystickManager::~JoystickManager() { Release(); }

void JoystickManager::Init() {
  // A new game window opens the joysticks again.
  Release();
  std::fill(std::begin(heldButtons), std::end(heldButtons), 0u);
  InputDeviceSource& source = PlatformInputDevices();
  const int offered = source.JoystickCount();
  for (int index = 0; index < offered && gJoystickCount < JOYSTICK_DEVICES; ++index) {
    OpenDevice(index);
  }
  if (gJoystickCount == 0) return;
  // Without a force-feedback device (or with effects that fail) the sticks
  // still steer, unshaken: the option is on in every new profile, and every
  // display change of another size makes the window and these devices again,
  // so a plain joystick would otherwise go dead at the first race at 800 x 600.
  if (gForceFeedbackEnabled != 0) CreateEffects();
  for (int device = 0; device < gJoystickCount; ++device) ReadDevice(device);
  gJoystickEnabled = 1;
}

bool JoystickManager::Reinit() {
  Init();
  return gJoystickEnabled != 0;
}

// Opens the joystick as the next device; one without any control is skipped.
void JoystickManager::OpenDevice(int index) {
  std::unique_ptr<JoystickDevice> device = PlatformInputDevices().OpenJoystick(index);
  if (device == nullptr) return;
  const int axisCount = std::clamp(device->AxisCount(), 0, int(JOYSTICK_AXES));
  const int buttonCount = std::clamp(device->ButtonCount(), 0, int(JOYSTICK_BUTTONS));
  if (axisCount == 0 && buttonCount == 0 && device->PovCount() <= 0) return;
  const int slot = gJoystickCount;
  // A device with more than two axes is taken for a wheel with pedals: its
  // further axes read -32768 (pressed) .. 0.
  for (int axis = 0; axis < JOYSTICK_AXES; ++axis) {
    const bool fullRange = axis == 0 || axisCount <= 2;
    axisRanges_[slot][axis] = fullRange ? AxisRange{-32768, 32768} : AxisRange{-32768, 0};
  }
  axisCounts_[slot] = axisCount;
  buttonCounts_[slot] = buttonCount;
  devices_[slot] = std::move(device);
  deviceData[slot] = JoystickState();
  ++gJoystickCount;
}

// Reads the device into deviceData, its axes scaled into their ranges and
// controls it does not have at rest. False when it cannot be read.
bool JoystickManager::ReadDevice(int device) {
  JoystickState raw;
  if (devices_[device] == nullptr || !devices_[device]->Read(&raw)) return false;
  JoystickState& data = deviceData[device];
  data = raw;
  for (int axis = 0; axis < JOYSTICK_AXES; ++axis) {
    const AxisRange& range = axisRanges_[device][axis];
    data.axes[axis] =
        axis < axisCounts_[device] ? MapAxis(raw.axes[axis], range.min, range.max) : 0;
  }
  std::fill(data.buttons + buttonCounts_[device], data.buttons + JOYSTICK_BUTTONS, 0);
  return true;
}

void JoystickManager::Poll() {
  for (int device = 0; device < JOYSTICK_DEVICES; ++device) {
    pressedButtons[device] = 0;
    if (!ReadDevice(device)) continue;
    std::copy(deviceData[device].axes, deviceData[device].axes + JOYSTICK_AXES, axes[device]);
    for (int button = 0; button < buttonCounts_[device]; ++button) {
      const uint32_t bit = 1u << button;
      if (deviceData[device].buttons[button] == 0) {
        heldButtons[device] &= ~bit;
      } else if ((heldButtons[device] & bit) == 0) {
        heldButtons[device] |= bit;
        pressedButtons[device] |= bit;
      }
    }
  }
}

int32_t JoystickManager::Axis(int device, int axis) const {
  if (device < 0 || device >= JOYSTICK_DEVICES || axis < 0 || axis >= JOYSTICK_AXES) return 0;
  return axes[device][axis];
}

bool JoystickManager::ButtonHeld(int device, int button) const {
  if (device < 0 || device >= JOYSTICK_DEVICES || button < 0 || button >= JOYSTICK_BUTTONS) {
    return false;
  }
  return (heldButtons[device] & (1u << button)) != 0;
}

bool JoystickManager::ButtonPressed(int device, int button) const {
  if (device < 0 || device >= JOYSTICK_DEVICES || button < 0 || button >= JOYSTICK_BUTTONS) {
    return false;
  }
  return (pressedButtons[device] & (1u << button)) != 0;
}

bool JoystickManager::CreateEffects() {
  ReleaseEffects();
  for (int device = 0; device < gJoystickCount && haptic_ == nullptr; ++device) {
    haptic_ = devices_[device]->OpenHaptic();
  }
  if (haptic_ == nullptr) return false;
  for (int i = 0; i < effectCount; ++i) {
    if (!KnownEffectType(effects[i].type)) continue;
    playing_[i] = Describe(effects[i]);
    effectHandles_[i] = haptic_->CreateEffect(playing_[i]);
    if (effectHandles_[i] < 0) return false;
  }
  gForceFeedbackReady = 1;
  return true;
}

void JoystickManager::ReleaseEffects() {
  for (int& handle : effectHandles_) {
    if (handle >= 0 && haptic_ != nullptr) haptic_->DestroyEffect(handle);
    handle = -1;
  }
  haptic_.reset();
  gForceFeedbackReady = 0;
}

void JoystickManager::PlayEffect(int effect, int direction, int gain, int samplePeriodUs,
                                 int loop) {
  if (effect < 0 || effect >= FFB_EFFECTS) return;
  if (gForceFeedbackReady == 0 || haptic_ == nullptr || effectHandles_[effect] < 0) return;
  const uint32_t iterations = loop != 0 ? HAPTIC_REPEAT_FOREVER : 1;
  // The first call only starts the effect, as created; its parameters wait
  // for the next call.
  if (effects[effect].started == 0) {
    haptic_->RunEffect(effectHandles_[effect], iterations);
    effects[effect].started = 1;
    return;
  }
  HapticEffect& playing = playing_[effect];
  playing.gain = std::clamp(gain, 0, int(HAPTIC_MAX_LEVEL));
  if (samplePeriodUs != 0) playing.samplePeriodUs = samplePeriodUs;
  if (direction != 0 && loop == 0) {
    playing.direction[0] = direction;
    playing.direction[1] = 0;
  }
  haptic_->UpdateEffect(effectHandles_[effect], playing);
  haptic_->RunEffect(effectHandles_[effect], iterations);
}

void JoystickManager::Release() {
  ReleaseEffects();
  for (std::unique_ptr<JoystickDevice>& device : devices_) device.reset();
  gJoystickCount = 0;
  gJoystickEnabled = 0;
}
