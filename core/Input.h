// Keyboard and mouse of the game window.
#pragma once

#include <cstdint>

class InputManagger {
 public:
  // Creates the keyboard and mouse devices for the game window.
  void Init();
  // Releases the mouse, the keyboard, then the joysticks.
  void Release();
};

extern InputManagger gInputManagger;

// Message box captioned "Engine test" naming a failed input set-up step.
void DirectInputError(const char* text);
