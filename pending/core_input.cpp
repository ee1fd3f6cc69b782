// Placeholders for the random numbers, frame clock, keyboard and mouse
// (InputManagger), car controls and race keys (HandleRaceKeys, MapControls)
// and joysticks (JoystickManager).

#include "core/Controls.h"
#include "core/FrameClock.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "core/Random.h"
#include "pending/Pending.h"

uint32_t gRandomState = 0;
uint32_t gRandomAltState = 0;
float gFrameTimeFactor = 0.0f;
int gCameraView = 0;

float RandomFloat() { return 0.0f; }
float RandomFloatAlt() { return 0.0f; }

void FrameClock::Reset() { PENDING_NOTICE("frame clock"); }
void FrameClock::Tick() {}

void InputManagger::Init() { PENDING_NOTICE("keyboard and mouse input"); }
void InputManagger::Release() {}
void DirectInputError(const char* text) {}

JoystickManager::JoystickManager() { PENDING_NOTICE("joysticks and force feedback"); }
JoystickManager::~JoystickManager() = default;
void JoystickManager::Init() {}
void JoystickManager::Release() {}

void HandleRaceKeys() { PENDING_NOTICE("race keys"); }
void MapControls() {}
