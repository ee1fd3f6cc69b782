// The player of the game program tests: the platform's scripted devices,
// watched so that the test's script runs at every keyboard read (once a pass
// of the menu loop, of a dialog's loop and once a race frame), the keys and
// mouse moves the script holds over several passes, and what the menu shows.
#pragma once

#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/Input.h"
#include "core/ScriptedInput.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/Platform.h"

// The keyboard of the scripted devices, every read first running a pass of
// the player's script.
class WatchedKeyboard final : public KeyboardDevice {
 public:
  WatchedKeyboard(std::unique_ptr<KeyboardDevice> keyboard, void (*onRead)())
      : keyboard_(std::move(keyboard)), onRead_(onRead) {}
  bool ReadState(uint8_t state[KEYBOARD_STATE_BYTES]) override {
    onRead_();
    return keyboard_->ReadState(state);
  }
  bool Acquire() override { return keyboard_->Acquire(); }

 private:
  std::unique_ptr<KeyboardDevice> keyboard_;
  void (*onRead_)();
};

// The scripted devices, watched: the script runs at every keyboard read and
// hears of every look for joysticks. Installed as the platform's device
// source for its lifetime.
class WatchedSource final : public InputDeviceSource {
 public:
  WatchedSource(void (*onKeyboardRead)(), void (*onJoystickScan)())
      : onKeyboardRead_(onKeyboardRead), onJoystickScan_(onJoystickScan) {
    PlatformSetInputDeviceSource(this);
  }
  ~WatchedSource() override { PlatformSetInputDeviceSource(nullptr); }
  std::unique_ptr<KeyboardDevice> CreateKeyboard() override {
    return std::make_unique<WatchedKeyboard>(devices.CreateKeyboard(), onKeyboardRead_);
  }
  std::unique_ptr<MouseDevice> CreateMouse() override { return devices.CreateMouse(); }
  int JoystickCount() override {
    onJoystickScan_();
    return devices.JoystickCount();
  }
  std::unique_ptr<JoystickDevice> OpenJoystick(int index) override {
    return devices.OpenJoystick(index);
  }

  scripted::ScriptedSource devices;

 private:
  void (*onKeyboardRead_)();
  void (*onJoystickScan_)();
};

// What the player holds, step after step, each step for a number of passes:
// keys, and the left mouse button, after an optional move of the pointer to
// a place of the centred 640 x 480 menu space (made on the step's first
// pass, from where the input manager has the pointer).
class HeldInput {
 public:
  void Hold(std::initializer_list<int> keys, int passes) {
    steps_.push_back({keys, passes, passes, false, 0, 0, false});
  }
  // The pointer moved to (x, y), the left button as `left`.
  void Point(int x, int y, bool left, int passes) {
    steps_.push_back({{}, passes, passes, true, x, y, left});
  }
  // A click: the pointer moved over (x, y), the button pressed there for
  // `passes` and let go.
  void Click(int x, int y, int passes) {
    Point(x, y, false, 2);
    Point(x, y, true, passes);
    Point(x, y, false, 2);
  }
  bool Empty() const { return steps_.empty(); }
  void Clear() { steps_.clear(); }
  // The key alone starts being held in this pass.
  bool StepStarts(int key) const {
    return !steps_.empty() && steps_.front().keys == std::vector<int>{key} &&
           steps_.front().passes == steps_.front().total;
  }

  // The devices for this pass, from the front step; nothing held without one.
  void Play(scripted::ScriptedSource& devices) {
    if (steps_.empty()) {
      devices.keyboard.Hold({});
      devices.mouse.Left(false);
      return;
    }
    Step& step = steps_.front();
    std::memset(devices.keyboard.state, 0, sizeof devices.keyboard.state);
    for (int key : step.keys) devices.keyboard.state[key] = KEY_DOWN_BIT;
    if (step.moves && step.passes == step.total) {
      devices.mouse.Move(step.x - gInputManagger.mouseX, step.y - gInputManagger.mouseY);
    }
    devices.mouse.Left(step.left);
    if (--step.passes == 0) steps_.pop_front();
  }

 private:
  struct Step {
    std::vector<int> keys;
    int passes;
    int total;
    bool moves;  // the pointer goes to (x, y) on the first pass
    int x, y;
    bool left;
  };
  std::deque<Step> steps_;
};

// The menu shows that screen, no race loaded.
inline bool MenuShows(int screen) {
  return gFrontEnd != nullptr && gFrontEnd->screens != nullptr && gEngine.loaded == 0 &&
         gFrontEnd->currentScreen == screen;
}

// The item Down puts the cursor on, as the menu loop steps it: from no
// cursor it starts after the default buttons; unselectable items are passed.
inline int CursorAfterDown(const MenuScreen& screen) {
  const int count = screen.ItemCount();
  int cursor = screen.cursor == MENU_ITEM_NONE ? screen.defaultButtons - 1 : screen.cursor;
  for (int tries = 0; tries < count; ++tries) {
    cursor = cursor + 1 >= count ? 0 : cursor + 1;
    if (screen.items[cursor].selectable != 0) return cursor;
  }
  return MENU_ITEM_NONE;
}
