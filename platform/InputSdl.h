// The translations between SDL2's input and the game's device layer, for the
// SDL devices and the platform tests only.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/InputDevices.h"

// The DirectInput scan code of the key at that position; 0 for keys the
// game has no code for.
uint8_t DirectInputScanCode(SDL_Scancode code);

// The point-of-view value of an SDL hat position: hundredths of a degree
// clockwise from ahead, JOYSTICK_POV_CENTRED when centred.
int32_t PovFromHat(uint8_t hat);

// The SDL description of an effect: square plays as sine (SDL2 has no
// square), microseconds become milliseconds, a negative length plays until
// stopped, levels of +-10000 become +-32767 with the effect's gain applied to
// the force level, the ramp levels and the periodic magnitude. False for an
// unknown type.
bool HapticEffectToSdl(const HapticEffect& effect, SDL_HapticEffect* out);
