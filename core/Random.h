// The program's own pseudo-random generators.
#pragma once

#include <cstdint>

// State of RandomFloat; Engine::Load sets it to 0 before every race, so every
// race draws the same sequence.
extern uint32_t gRandomState;
// State of RandomFloatAlt; never reset, but the terrain objects set it to an
// object's index before drawing from it.
extern uint32_t gRandomAltState;

float RandomFloat();     // [0, 1); advances gRandomState only
float RandomFloatAlt();  // [0, 1); advances gRandomAltState only
// RandomFloatAlt's sequence on a state of the caller's.
float RandomFloatAltFrom(uint32_t* state);

// The program's 15-bit integer generator, in place of the C library's rand():
// 0..32767, its own state (seed 1 at program start, as rand()).
enum : int { GAME_RAND_MAX = 32767 };
int GameRand();
void GameSrand(uint32_t seed);
