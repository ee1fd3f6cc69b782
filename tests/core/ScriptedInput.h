// Scripted keyboard, mouse and joysticks and a recording force-feedback
// device, installed as the platform's input devices. A test writes the
// scripts; the devices the input code creates read them.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/InputDevices.h"

namespace scripted {

struct KeyboardScript {
  uint8_t state[KEYBOARD_STATE_BYTES] = {};
  bool acquired = true;  // false: reads fail, as without the window's focus
  int acquireCalls = 0;

  // Exactly these scan codes down.
  void Hold(std::initializer_list<int> codes) {
    std::memset(state, 0, sizeof state);
    for (int code : codes) state[code] = KEY_DOWN_BIT;
  }
};

struct MouseScript {
  MouseState next;  // the next read's report; its motion is consumed by the read
  bool acquired = true;
  int acquireCalls = 0;
  // An uncaptured pointer's place as shares of the window; only motion when unset.
  bool pointerFree = false;
  float shareX = 0.0f;
  float shareY = 0.0f;

  void PointAt(float x, float y) {
    pointerFree = true;
    shareX = x;
    shareY = y;
  }

  void Move(int dx, int dy) {
    next.dx += dx;
    next.dy += dy;
  }
  void Left(bool down) { next.buttons[0] = down ? KEY_DOWN_BIT : 0; }
};

// Every call a force-feedback device receives, and the effects it holds.
struct HapticLog {
  std::vector<std::string> calls;       // "create 1", "update 0", "run 0 x1", "destroy 0"...
  std::map<int, HapticEffect> effects;  // by handle: as created or last updated
  int failCreateAfter = -1;             // creations that succeed before one fails; -1 = all

  static std::string Iterations(uint32_t n) {
    return n == HAPTIC_REPEAT_FOREVER ? "forever" : std::to_string(n);
  }
};

class RecordingHaptic final : public HapticDevice {
 public:
  explicit RecordingHaptic(HapticLog* log) : log_(log) {}
  int CreateEffect(const HapticEffect& effect) override {
    log_->calls.push_back("create " + std::to_string(effect.type));
    if (log_->failCreateAfter == 0) return -1;
    if (log_->failCreateAfter > 0) --log_->failCreateAfter;
    const int handle = nextHandle_++;
    log_->effects[handle] = effect;
    return handle;
  }
  bool UpdateEffect(int handle, const HapticEffect& effect) override {
    log_->calls.push_back("update " + std::to_string(handle));
    log_->effects[handle] = effect;
    return true;
  }
  bool RunEffect(int handle, uint32_t iterations) override {
    log_->calls.push_back("run " + std::to_string(handle) + " x" +
                          HapticLog::Iterations(iterations));
    return true;
  }
  void StopEffect(int handle) override { log_->calls.push_back("stop " + std::to_string(handle)); }
  void DestroyEffect(int handle) override {
    log_->calls.push_back("destroy " + std::to_string(handle));
  }

 private:
  HapticLog* log_;
  int nextHandle_ = 0;
};

struct JoystickScript {
  std::string name = "Scripted joystick";
  int axisCount = 2;
  int buttonCount = 8;
  int povCount = 0;
  bool opens = true;            // false: opening it fails
  bool readable = true;         // false: reads fail (unplugged)
  JoystickState state;          // raw positions, -32768..32767
  HapticLog* haptic = nullptr;  // its force feedback; nullptr = none
};

class ScriptedJoystick final : public JoystickDevice {
 public:
  explicit ScriptedJoystick(JoystickScript* script) : script_(script) {}
  const char* Name() override { return script_->name.c_str(); }
  int AxisCount() override { return script_->axisCount; }
  int ButtonCount() override { return script_->buttonCount; }
  int PovCount() override { return script_->povCount; }
  bool Read(JoystickState* state) override {
    if (!script_->readable) return false;
    *state = script_->state;
    return true;
  }
  std::unique_ptr<HapticDevice> OpenHaptic() override {
    if (script_->haptic == nullptr) return nullptr;
    return std::make_unique<RecordingHaptic>(script_->haptic);
  }

 private:
  JoystickScript* script_;
};

class ScriptedKeyboard final : public KeyboardDevice {
 public:
  explicit ScriptedKeyboard(KeyboardScript* script) : script_(script) {}
  bool ReadState(uint8_t state[KEYBOARD_STATE_BYTES]) override {
    if (!script_->acquired) return false;
    std::memcpy(state, script_->state, KEYBOARD_STATE_BYTES);
    return true;
  }
  bool Acquire() override {
    ++script_->acquireCalls;
    return script_->acquired;
  }

 private:
  KeyboardScript* script_;
};

class ScriptedMouse final : public MouseDevice {
 public:
  explicit ScriptedMouse(MouseScript* script) : script_(script) {}
  bool ReadState(MouseState* state) override {
    if (!script_->acquired) return false;
    *state = script_->next;
    script_->next.dx = script_->next.dy = script_->next.dz = 0;
    return true;
  }
  bool Acquire() override {
    ++script_->acquireCalls;
    return script_->acquired;
  }
  bool ReadPointer(float* shareX, float* shareY) override {
    if (!script_->pointerFree) return false;
    *shareX = script_->shareX;
    *shareY = script_->shareY;
    return true;
  }

 private:
  MouseScript* script_;
};

// Installs itself as the platform's device source for its lifetime.
class ScriptedSource final : public InputDeviceSource {
 public:
  ScriptedSource() { PlatformSetInputDeviceSource(this); }
  ~ScriptedSource() override { PlatformSetInputDeviceSource(nullptr); }

  std::unique_ptr<KeyboardDevice> CreateKeyboard() override {
    if (!hasKeyboard) return nullptr;
    return std::make_unique<ScriptedKeyboard>(&keyboard);
  }
  std::unique_ptr<MouseDevice> CreateMouse() override {
    if (!hasMouse) return nullptr;
    return std::make_unique<ScriptedMouse>(&mouse);
  }
  int JoystickCount() override { return int(joysticks.size()); }
  std::unique_ptr<JoystickDevice> OpenJoystick(int index) override {
    if (index < 0 || index >= int(joysticks.size()) || !joysticks[size_t(index)].opens) {
      return nullptr;
    }
    return std::make_unique<ScriptedJoystick>(&joysticks[size_t(index)]);
  }

  bool hasKeyboard = true;
  bool hasMouse = true;
  KeyboardScript keyboard;
  MouseScript mouse;
  std::vector<JoystickScript> joysticks;  // keep its size while devices are open
};

}  // namespace scripted
