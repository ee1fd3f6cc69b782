// Joysticks and their force-feedback effects.
#pragma once

class JoystickManager {
 public:
  // Reads "Cfg\FFBEffects.cfg" and opens the joysticks.
  JoystickManager();
  ~JoystickManager();
  void Init();
  void Release();
};

// Owned by WinMain for the program's whole run.
extern JoystickManager* gJoystickManager;
