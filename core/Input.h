// Keyboard and mouse of the game window.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/InputDevices.h"
#include "platform/Platform.h"

// The 16-bit code of one control binding (GameConfig.keyBindings, profiles).
using BindingCode = uint16_t;

enum : int {
  BINDING_KEY_END = 230,         // 0..229: keyboard, the DirectInput scan code
  BINDING_AXIS_FIRST = 256,      // 256..279: joystick half-axis
  BINDING_BUTTON_FIRST = 280,    // 280..343: joystick button
  BINDING_CODE_END = 344,        // this and above: unbound, like 255
  BINDING_AXES_PER_DEVICE = 12,  // two halves of six axes
  BINDING_BUTTONS_PER_DEVICE = 32,
  KEY_NONE = 255,  // PollKey: no new key
};

// DirectInput scan codes the game asks for by number.
enum : uint8_t {
  DIK_ESCAPE = 1,
  DIK_BACK = 14,
  DIK_F1 = 59,
  DIK_F2 = 60,
  DIK_F3 = 61,
  DIK_F4 = 62,
  DIK_F5 = 63,
  DIK_F6 = 64,
  DIK_F8 = 66,
  DIK_SUBTRACT = 74,  // keypad minus
  DIK_ADD = 78,       // keypad plus
  DIK_F12 = 88,
};

class InputManagger {
 public:
  // Creates the keyboard and mouse devices for the game window, resets the
  // pointer and re-initialises the joysticks.
  void Init();
  // Releases the mouse, the keyboard, then the joysticks.
  void Release();
  // Reads the keyboard; the scan code of the lowest key held when that key
  // differs from the one the previous call saw, else KEY_NONE. A read while
  // the device is not acquired re-acquires it and reports KEY_NONE.
  uint8_t PollKey();
  // Reads the mouse, moves and clamps the pointer, computes the press edge.
  void PollMouse();
  // PollMouse, then the changed and clicked flags.
  void UpdateMouse();
  // Reads the keyboard state only; 1 on success.
  int ReadKeyboard();
  void GetMousePosition(int32_t* x, int32_t* y) const;
  void SetMousePosition(int32_t x, int32_t y);
  // True while scan code `code` is down in the last keyboard state read.
  bool KeyHeld(int code) const;

  int mouseChanged = 0;  // 1 when the last UpdateMouse saw any change
  int mouseClicked = 0;  // set by UpdateMouse on a new left press; cleared by its readers
  int pressEdge = 0;     // 1 on the poll in which the left button went down
  int buttonDown = 0;    // 1 while the left button was down at the last poll
  // The pointer: moved by the captured mouse's motion, or, with the mouse
  // free in a window, the desktop pointer's place mapped onto the area.
  int32_t mouseX = 0;    // pointer, relative units clamped to +-limitX
  int32_t mouseY = 0;    // pointer, clamped to +-limitY, y down
  float limitX = 0.0f;   // half extents of the pointer area; set by the front end and HUD
  float limitY = 0.0f;
  uint8_t keyboardState[KEYBOARD_STATE_BYTES] = {};  // by scan code, KEY_DOWN_BIT while held
  MouseState mouseState;                             // the last mouse read
  int32_t lastEdge = 0;  // the values the next UpdateMouse compares with
  int32_t heldLatch = 0;
  int32_t lastPolledKey = 0;
  int32_t lastButton = 0;
  int32_t lastX = 0;
  int32_t lastY = 0;
  int32_t pointerQuad = 0;  // the front end's quad index of the pointer

 private:
  std::unique_ptr<MouseDevice> mouse_;        // nullptr while there is none
  std::unique_ptr<KeyboardDevice> keyboard_;  // nullptr while there is none
};

extern InputManagger gInputManagger;

// Message box captioned "Engine test" naming a failed input set-up step.
void DirectInputError(WindowHandle owner, const char* text);
