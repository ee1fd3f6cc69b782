#include "core/Input.h"

#include <cmath>
#include <cstring>

#include "core/Joystick.h"
#include "core/Log.h"
#include "core/Main.h"

namespace {

// Where the pointer starts, a few units up and left of the centre.
constexpr int32_t kPointerStartX = -6;
constexpr int32_t kPointerStartY = -11;

// The pointer moved by `delta`; past a limit it takes the limit's integer part.
int32_t MovePointer(int32_t position, int32_t delta, float limit) {
  const int64_t moved = int64_t(position) + delta;
  if (moved < -limit) return static_cast<int32_t>(-limit);
  if (moved > limit) return static_cast<int32_t>(limit);
  return static_cast<int32_t>(moved);
}

// The pointer over an uncaptured mouse: the window's share mapped onto the
// pointer area, -limit at the left or top edge, clamped as motion is.
int32_t PointerAt(float share, float limit) {
  const double position = std::floor(double(share) * 2.0 * limit - limit);
  if (position < -limit) return static_cast<int32_t>(-limit);
  if (position > limit) return static_cast<int32_t>(limit);
  return static_cast<int32_t>(position);
}

// A device that cannot be acquired yet is normal here: the window's focus
// reaches it through the event queue after the window is shown. The next
// poll acquires it.
template <class Device>
void AcquireAtStart(Device* device, const char* what) {
  if (device != nullptr && !device->Acquire()) LogPrint("%s not acquired yet\n", what);
}

}  // namespace

void InputManagger::Init() {
  InputDeviceSource& devices = PlatformInputDevices();
  keyboard_ = devices.CreateKeyboard();
  if (keyboard_ == nullptr) DirectInputError(gHwnd, "CreateDevice");
  AcquireAtStart(keyboard_.get(), "Keyboard");
  mouse_ = devices.CreateMouse();
  if (mouse_ == nullptr) DirectInputError(gHwnd, "CreateDevice");
  AcquireAtStart(mouse_.get(), "Mouse");
  lastEdge = 0;
  mouseX = lastX = kPointerStartX;
  pressEdge = 0;
  mouseY = lastY = kPointerStartY;
  // The last polled key survives the devices: a display change makes the
  // window and its devices again, and a key still held from before (the
  // Enter that left the race) must not count as a new press in the menu.
  if (gJoystickManager != nullptr) gJoystickManager->Init();
}

void InputManagger::Release() {
  mouse_.reset();
  keyboard_.reset();
  if (gJoystickManager != nullptr) gJoystickManager->Release();
}

int InputManagger::ReadKeyboard() {
  if (keyboard_ == nullptr) return 0;
  if (keyboard_->ReadState(keyboardState)) return 1;
  // A keyboard without the window's focus holds no key.
  std::memset(keyboardState, 0, sizeof keyboardState);
  return 0;
}

uint8_t InputManagger::PollKey() {
  if (ReadKeyboard() == 0) {
    if (keyboard_ != nullptr) keyboard_->Acquire();
    return KEY_NONE;
  }
  int lowest = KEY_NONE;
  for (int code = 0; code < KEY_NONE; ++code) {
    if (KeyHeld(code)) {
      lowest = code;
      break;
    }
  }
  if (lowest == lastPolledKey) return KEY_NONE;
  // A key counts as pressed anew only after a poll that saw none held.
  if (lowest == KEY_NONE && lastPolledKey > 0 && lastPolledKey < KEY_NONE) LogPrint("Input: keys released\n");
  lastPolledKey = lowest;
  return static_cast<uint8_t>(lowest);
}

bool InputManagger::KeyHeld(int code) const {
  return code >= 0 && code < KEYBOARD_STATE_BYTES && (keyboardState[code] & KEY_DOWN_BIT) != 0;
}

void InputManagger::PollMouse() {
  if (mouse_ == nullptr) return;
  if (!mouse_->ReadState(&mouseState)) {
    mouse_->Acquire();
    return;
  }
  float shareX = 0.0f;
  float shareY = 0.0f;
  if (mouse_->ReadPointer(&shareX, &shareY)) {
    mouseX = PointerAt(shareX, limitX);
    mouseY = PointerAt(shareY, limitY);
  } else {
    mouseX = MovePointer(mouseX, mouseState.dx, limitX);
    mouseY = MovePointer(mouseY, mouseState.dy, limitY);
  }
  buttonDown = (mouseState.buttons[0] & KEY_DOWN_BIT) != 0 ? 1 : 0;
  pressEdge = buttonDown != 0 && heldLatch == 0 ? 1 : 0;
  heldLatch = buttonDown;
}

void InputManagger::UpdateMouse() {
  PollMouse();
  if (mouseX == lastX && mouseY == lastY && pressEdge == lastEdge && buttonDown == lastButton) {
    mouseChanged = 0;
    return;
  }
  if (pressEdge != lastEdge && pressEdge == 1) mouseClicked = 1;
  lastX = mouseX;
  lastY = mouseY;
  lastEdge = pressEdge;
  lastButton = buttonDown;
  mouseChanged = 1;
}

void InputManagger::GetMousePosition(int32_t* x, int32_t* y) const {
  *x = mouseX;
  *y = mouseY;
}

void InputManagger::SetMousePosition(int32_t x, int32_t y) {
  mouseX = x;
  mouseY = y;
}

void DirectInputError(WindowHandle owner, const char* text) {
  MessageBox(owner, text, "Engine test", MB_OK);
}
